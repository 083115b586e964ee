#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowSQLite/Schema/SQLObject.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class MorrowResultsForeignKeyModel;
class QBError;
class SQLiteForeignKeyColumnMapping;
class SQLiteTable;

// One foreign key of an SQLite table: its column pairs, the referenced table
// and the clauses written after the reference (ON DELETE ..., starting with
// a blank; null when there are none).
class MORROWSQLITE_EXPORT SQLiteTableForeignKey : public SQLObject {
public:
    using Mappings = QList<std::shared_ptr<SQLiteForeignKeyColumnMapping>>;

    SQLiteTableForeignKey();
    ~SQLiteTableForeignKey() override;

    // The keys of the table from the rows of its foreign-key pragma (keys
    // "id", "seq", "table", "from", "to", "on_delete", "on_update", "match",
    // "deferred"), one key per "id", in ascending "id" order.
    static QList<std::shared_ptr<SQLiteTableForeignKey>>
    foreignKeysForTable(const std::shared_ptr<SQLiteTable>& table, const QList<QVariantMap>& lookup,
                        QBError* error = nullptr);

    // "FOREIGN KEY (a, b) REFERENCES t (x, y)" followed by the extra clauses.
    QString sql() const;
    void addNewMapping();
    // A position outside the list changes nothing.
    void removeColumnAtIndex(qsizetype index);
    // Shares the mapping objects; never new.
    std::shared_ptr<SQLiteTableForeignKey> copyForeignKey() const;
    // Copies every mapping.
    std::shared_ptr<SQLiteTableForeignKey> copy() const;

    QStringList localColumns() const;
    QStringList targetColumns() const;
    // The key as grids and completion use it, from the named table to its
    // target, column pairs in key order.
    std::shared_ptr<MorrowResultsForeignKeyModel> resultsForeignKey(const QString& parentTable) const;
    QString displayName() const override;
    QString description() const;

    bool isNewKey() const { return m_isNewKey; }
    void setIsNewKey(bool value) { m_isNewKey = value; }
    const Mappings& columnMappings() const { return m_columnMappings; }
    void setColumnMappings(const Mappings& value) { m_columnMappings = value; }
    const QString& localTable() const { return m_localTable; }
    void setLocalTable(const QString& value) { m_localTable = value; }
    const QString& targetTable() const { return m_targetTable; }
    void setTargetTable(const QString& value) { m_targetTable = value; }
    const QString& extraData() const { return m_extraData; }
    void setExtraData(const QString& value) { m_extraData = value; }

private:
    bool m_isNewKey = false;
    Mappings m_columnMappings;
    QString m_localTable;
    QString m_targetTable;
    QString m_extraData;
};
