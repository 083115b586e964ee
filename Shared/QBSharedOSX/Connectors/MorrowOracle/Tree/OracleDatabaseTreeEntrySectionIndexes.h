/*
 * Declares the folder node that lists the indexes of one table. It keeps the table's name and
 * owner next to what the base section holds, and load, saving and restoring all work from these
 * two strings.
 */
#pragma once

#include "MorrowOracleExport.h"
#include <MorrowOracle/Tree/OracleCatalogSection.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>

class MORROWORACLE_EXPORT OracleDatabaseTreeEntrySectionIndexes : public OracleCatalogSection {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntrySectionIndexes"); }
    QString displayName() const override { return QObject::tr("Indexes"); }
    // Must not be empty when load runs, which otherwise reports an error and returns no entries.
    const QString& tableName() const { return m_tableName; }
    void setTableName(const QString& name) { m_tableName = name; }
    // Empty in trees saved before the owner was kept: the name alone then.
    const QString& tableOwner() const { return m_tableOwner; }
    void setTableOwner(const QString& owner) { m_tableOwner = owner; }
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_tableName;
    QString m_tableOwner;
};
