/*
 * Declares the index entry, which adds an index name, a table name and a table owner to
 * OracleObjectEntry and saves them with the entry.
 */
#pragma once

#include "MorrowOracleExport.h"
#include <MorrowOracle/Tree/OracleObjectEntry.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>

class MORROWORACLE_EXPORT OracleDatabaseTreeEntryTableIndex : public OracleObjectEntry {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntryTableIndex"); }
    void initWithIndexName(const QString& indexName, const QString& tableName);
    const QString& indexName() const { return m_indexName; }
    const QString& tableName() const { return m_tableName; }
    const QString& tableOwner() const { return m_tableOwner; }
    // Call this after initWithIndexName and before menu(), whose scripts take the owner through
    // indexPath().
    void setTableOwner(const QString& owner) { m_tableOwner = owner; }
    // [table owner, index name] for the scripts.
    QStringList indexPath() const;
    QIcon image() const override;
    double tableCellHeight() const override { return 26; }
    QString tableCellIdentifier() const override { return QStringLiteral("MorrowColumnDetailsTableCellView"); }
    // Returns a value in every case, escaped when the connection offers an escaper and plain
    // otherwise.
    std::optional<QString> dragDropString() const override;
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_indexName;
    // Kept for callers and the saved form; indexPath() does not include it.
    QString m_tableName;
    // The schema part of indexPath(), taken from the table rather than stored as a separate index
    // owner.
    QString m_tableOwner;
};
