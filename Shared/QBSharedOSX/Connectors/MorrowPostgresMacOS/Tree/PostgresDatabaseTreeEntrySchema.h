/*
 * Declares the tree entry for one schema, which shows the schema's name and always offers to
 * expand. Its folders are made synchronously, and its search scope is created on demand.
 */
#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QBCore/Platform/QBNotificationCenter.h>

class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeEntrySchema : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("PostgresDatabaseTreeEntrySchema"); }
    static std::shared_ptr<PostgresDatabaseTreeEntrySchema> create(const QString& schema);

    const QString& schema() const { return m_schema; }
    const QString& defaultSchemaName() const { return m_defaultSchemaName; }
    QString displayName() const override { return m_schema; }
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    // Makes the folders at once; answers false.
    bool loadEntriesAsync(bool force) override;

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_schema;
    // Null after create; only a restore from a dictionary fills it.
    QString m_defaultSchemaName;
    // Null until searchScope() is first called, then kept for as long as the entry lives.
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
