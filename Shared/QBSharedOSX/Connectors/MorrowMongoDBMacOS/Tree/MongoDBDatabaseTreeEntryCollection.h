/*
 * Declares the tree entry for a collection, identified by a path of names. Its label, its queries
 * and its stored form all derive from that path, so the path has to be set, or restored from a
 * dictionary, before the entry is shown or loaded.
 */
#pragma once

#include "MorrowMongoDBMacOSExport.h"
#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <QStringList>

#include <memory>
#include <optional>

class MORROWMONGODBMACOS_EXPORT MongoDBDatabaseTreeEntryCollection : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MongoDBDatabaseTreeEntryCollection"); }
    const QStringList& collectionPath() const { return m_collectionPath; }
    void setCollectionPath(const QStringList& path) { m_collectionPath = path; }
    // The last part of the path: shop, orders shows orders. An empty path asks for index -1, for
    // which value returns an empty string instead of failing.
    QString displayName() const override { return m_collectionPath.value(m_collectionPath.size() - 1); }
    std::optional<QString> dragDropString() const override { return displayName(); }
    QIcon image() const override;
    // True before any load, so the entry can be expanded to fetch its fields.
    bool canHaveChildren() const override { return true; }
    bool hasMenu() override { return true; }
    QMenu* menu(QWidget* parent) override;
    // A NoSQL tab of the collection's first 1,000 documents, run at once.
    void onDoubleClicked() override { selectTopRows(); }
    void cmdDown() override { selectTopRows(); }
    void selectTopRows();
    bool loadEntriesAsync(bool force) override;
    // On the loading thread: the fields in the core's order.
    QBDatabaseTreeEntryList loadColumns(const std::shared_ptr<MorrowDBC>& dbc, QBError* error);
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QStringList m_collectionPath;
};
