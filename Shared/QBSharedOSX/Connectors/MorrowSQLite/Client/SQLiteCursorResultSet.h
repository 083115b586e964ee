#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>

class SQLiteCursor;
struct sqlite3_mutex;

// The live statement of a run as the shared filler reads it: rows go from
// SQLite straight into the filler's batch. Valid only while the block that
// opened the database runs; callers wanting a cursor that outlives the block
// get a MorrowMemoryResultSet. From the first step to the last (or to its
// end) it keeps the connection's lock, so the calls of each row re-enter a
// lock this thread holds instead of taking it anew for every value; it lets
// go now and then, and it lives on the stack of the block's own thread.
class MORROWSQLITE_EXPORT SQLiteCursorResultSet final : public DatabaseResultSet {
public:
    explicit SQLiteCursorResultSet(SQLiteCursor& cursor);
    ~SQLiteCursorResultSet() override;

    bool next(QBError* error = nullptr) override;
    QStringList columnNames() override { return m_columnNames; }
    // The storage classes (1 to 5) of the current row's values.
    QVariantList columnTypes() override;
    // Row statements change nothing.
    qint64 numberOfAffectedRows() override { return -1; }
    QVariant objectForColumnIndex(quint64 index) override;
    void addCurrentRowTo(QBDatabaseResultSetRowBatch& batch) override;

private:
    void releaseConnection();

    SQLiteCursor& m_cursor;
    QStringList m_columnNames;
    sqlite3_mutex* m_held = nullptr;
    int m_rowsHeld = 0;
};
