#pragma once

#include "MorrowSQLiteExport.h"

#include <QString>

class SQLiteTable;

// Addresses exactly one row of a table without a primary key. Matching a
// keyless row by its values alone reaches every identical copy of it, so
// the match is narrowed to the rowid of its first hit.
class MORROWSQLITE_EXPORT SQLiteRowLocator {
public:
    SQLiteRowLocator() = delete;

    // The first of rowid, _rowid_ and oid that no column shadows; empty for
    // a view, a WITHOUT ROWID or virtual table, or when all three are
    // column names.
    static QString rowIdNameForTable(const SQLiteTable& table);
    // "<rowid> = (SELECT <rowid> FROM <table> WHERE <conditions> ORDER BY
    // <rowid> LIMIT 1 OFFSET <identicalAbove>)": of the rows that match,
    // the one after as many others in rowid order, which is the order a
    // read of the whole table gives identical rows (a table's b-tree and
    // every index order rows equal in all columns by rowid). The table name
    // comes escaped, the conditions ready-made.
    static QString singleRowCondition(const QString& escapedTableName, const QString& rowIdName,
                                      const QString& conditions, qint64 identicalAbove = 0);
};
