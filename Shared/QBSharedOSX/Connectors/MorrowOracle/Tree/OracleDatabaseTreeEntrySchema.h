#pragma once

#include "MorrowOracleExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QVariantMap>

#include <memory>

// One schema: its four sections, made at once without a query.
class MORROWORACLE_EXPORT OracleDatabaseTreeEntrySchema : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntrySchema"); }
    void initWithParentSchema(const QString& schema) { m_schema = schema; }
    const QString& schema() const { return m_schema; }
    QString displayName() const override { return m_schema; }
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    // Makes the sections (new ones when forced); answers false.
    bool loadEntriesAsync(bool force) override;
    std::shared_ptr<QBDatabaseTreeSearchScope> searchScope() override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_schema;
    QString m_defaultSchemaName;
    std::shared_ptr<QBDatabaseTreeSearchScope> m_searchScope;
};
