#pragma once

#include "MorrowSQLiteExport.h"

#include <QList>
#include <QString>

#include <memory>

class SQLiteTable;
class SQLiteTableColumn;
class SQLTableIndexColumn;

// One index of an SQLite table. It keeps no SQL text: CREATE INDEX is written
// from these fields.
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
    // Exact, case-sensitive match of the old name.
    void renameColumn(const QString& oldName, const QString& newName);
    // Same table object, independent column copies.
    std::shared_ptr<SQLiteTableIndex> copy() const;

    bool unique() const { return m_unique; }
    void setUnique(bool value) { m_unique = value; }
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
    bool m_unique = false;
    bool m_isNewIndex = false;
    std::weak_ptr<SQLiteTable> m_table;
    QString m_indexName;
    QList<std::shared_ptr<SQLTableIndexColumn>> m_indexColumns;
};
