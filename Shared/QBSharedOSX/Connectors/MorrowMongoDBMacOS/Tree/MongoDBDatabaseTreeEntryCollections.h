/*
 * Declares the "Collections" folder that a database entry puts under itself as its one child. The
 * folder turns the collection listing into child entries in load, which returns them to its
 * caller.
 */
#pragma once

#include "MorrowMongoDBMacOSExport.h"
#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

class MORROWMONGODBMACOS_EXPORT MongoDBDatabaseTreeEntryCollections : public QBDatabaseTreeCatalogSection {
public:
    // registerClasses files the factory for this class under the same spelling, and stored trees
    // carry it, so changing it here alone would leave saved folders without a matching class.
    QString className() const override { return QStringLiteral("MongoDBDatabaseTreeEntryCollections"); }
    QString displayName() const override { return QStringLiteral("Collections"); }
    bool hasMenu() override { return true; }
    QMenu* menu(QWidget* parent) override;
    // On the loading thread: a collection per listed name, sorted ignoring case.
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_parentSchema;
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
