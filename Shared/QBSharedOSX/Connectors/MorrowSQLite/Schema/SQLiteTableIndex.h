#pragma once

#include "MorrowSQLiteExport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class SQLiteTable;
class SQLiteTableColumn;
class SQLTableIndexColumn;

// One index of an SQLite table. CREATE INDEX is written from these fields,
// except for an index read from the database that is still as it was read:
// its stored text is written back, so what the fields cannot hold (key
// expressions, a WHERE clause) survives a rebuild.
class MORROWSQLITE_EXPORT SQLiteTableIndex {
public:
    SQLiteTableIndex();
    ~SQLiteTableIndex();

    // "name COLLATE NOCASE DESC, id": each column with its options, joined with ", ".
    QString columnDisplay() const;
    // Appends an index column named after the table column.
    void addColumn(const std::shared_ptr<SQLiteTableColumn>& column, const QString& sortDirection,
                   const QString& collation);
    qsizetype numberOfColumns() const { return m_indexColumns.size(); }
    std::shared_ptr<SQLTableIndexColumn> columnAtIndex(qsizetype index) const { return m_indexColumns.at(index); }
    // A position outside the list changes nothing.
    void deleteColumnAtIndex(qsizetype index);
    // Exact, case-sensitive match of the old name. The stored text follows,
    // its expressions and WHERE clause included.
    void renameColumn(const QString& oldName, const QString& newName);
    // Same table object, independent column copies.
    std::shared_ptr<SQLiteTableIndex> copy() const;

    // The CREATE INDEX text read from the database, and the fields it was
    // read into as they stand now.
    void setStoredSQL(const QString& sql);
    // Takes over the other index's stored text and the fields it was read into.
    void setStoredSQLFrom(const SQLiteTableIndex& other);
    const QString& storedSQL() const { return m_storedSQL; }
    // The stored text while unique, name and key columns are still the ones
    // it was read into; null otherwise.
    QString storedSQLIfUnchanged() const;

    bool unique() const { return m_unique; }
    void setUnique(bool value) { m_unique = value; }
    // Made with a WHERE clause: it holds only the rows the clause takes.
    bool partial() const { return m_partial; }
    void setPartial(bool value) { m_partial = value; }
    bool isNewIndex() const { return m_isNewIndex; }
    void setIsNewIndex(bool value) { m_isNewIndex = value; }
    // Not owned.
    std::shared_ptr<SQLiteTable> table() const { return m_table.lock(); }
    void setTable(const std::shared_ptr<SQLiteTable>& value) { m_table = value; }
    const QString& indexName() const { return m_indexName; }
    void setIndexName(const QString& value) { m_indexName = value; }
    const QList<std::shared_ptr<SQLTableIndexColumn>>& indexColumns() const { return m_indexColumns; }
    void setIndexColumns(const QList<std::shared_ptr<SQLTableIndexColumn>>& value) { m_indexColumns = value; }

private:
    struct Fields {
        bool unique = false;
        QString name;
        // Name, collation and direction of each key column.
        QList<QStringList> columns;
        bool operator==(const Fields&) const = default;
    };
    Fields fields() const;

    bool m_unique = false;
    bool m_partial = false;
    bool m_isNewIndex = false;
    std::weak_ptr<SQLiteTable> m_table;
    QString m_indexName;
    QList<std::shared_ptr<SQLTableIndexColumn>> m_indexColumns;
    QString m_storedSQL;
    // The fields as the stored text gives them.
    Fields m_storedFields;
};
