/*
 * Declares the leaf of the tree, a field of a collection. It loads nothing: whoever creates it
 * sets the path, name and key flag, or the stored tree restores them.
 */
#pragma once

#include "MorrowMongoDBMacOSExport.h"
#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <QStringList>

#include <memory>

class MORROWMONGODBMACOS_EXPORT MongoDBDatabaseTreeEntryColumn : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MongoDBDatabaseTreeEntryColumn"); }
    const QStringList& collectionPath() const { return m_collectionPath; }
    void setCollectionPath(const QStringList& path) { m_collectionPath = path; }
    const QString& columnName() const { return m_columnName; }
    void setColumnName(const QString& name) { m_columnName = name; }
    bool isPrimaryKey() const { return m_isPrimaryKey; }
    /* Affects the icon and the stored state only; the name is not checked, so the creator has to
       decide, as the server entry does by comparing with "_id". */
    void setIsPrimaryKey(bool value) { m_isPrimaryKey = value; }
    QString displayName() const override { return m_columnName; }
    QIcon image() const override;
    bool canHaveChildren() const override { return false; }
    bool hasMenu() override { return false; }
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    /* Path of the collection that holds the field, not of the field itself. */
    QStringList m_collectionPath;
    QString m_columnName;
    bool m_isPrimaryKey = false;
};
