#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowCore/Grid/QBEditRowHelper.h>

#include <memory>

class SQLiteDatabaseConnectionDetails;
class SQLiteTable;

// Turns one edited or new grid row of an SQLite table into an INSERT or an
// UPDATE, runs it and reads the stored row back. Columns come from the
// connection's table cache. A row of a table without a primary key is
// matched by all its loaded values and narrowed to one rowid, and an UPDATE
// run here must change exactly one row or it is rolled back.
class MORROWSQLITE_EXPORT SQLiteEditRowHelper : public QBEditRowHelper {
public:
    SQLiteEditRowHelper();
    ~SQLiteEditRowHelper() override;

    // Keeps only the first component: the table name.
    void setTablePath(const QStringList& value) override;

    using QBEditRowHelper::loadTableColumns;
    void loadTableColumns(const std::optional<QStringList>& columnNames, QBError* error = nullptr) override;
    // A null text when the table is not in the cache.
    QString generateInsert() override;
    QString generateUpdate() override;
    // A table's rowid (a WITHOUT ROWID table's key), which names the row
    // with or without a declared key; nothing for a view or a virtual
    // table, nor before SQLite 3.35, which has no RETURNING.
    QStringList returnedColumnNames(bool insert) override;
    // A rowid table without a key among the grid's columns.
    bool placesIdenticalRows() override;
    bool applyChanges(QBError* error = nullptr) override;

    std::shared_ptr<SQLiteDatabaseConnectionDetails> sqliteDBC() const;

private:
    QString tableName() const;
    // The one cached table of this name, ignoring case and diacritics.
    std::shared_ptr<SQLiteTable> findTable() const;
    // Runs the statement; an UPDATE of a table must change exactly one row.
    bool runStatement(const QString& statement, bool checkSingleRow, QBError* error);
    void readBackRow();
};
