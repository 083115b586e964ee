#pragma once

#include "MorrowSQLiteExport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

class SQLiteDatabaseConnectionDetails;
class SQLiteTable;

// The table models of one database (tables and views with their columns,
// keys, indexes, foreign keys and triggers), shared by every copy of one
// connection so that the edit-row, grid and completion paths do not read the
// schema again for every request. Get it from the details' dbcHelper().
//
// Safe for concurrent readers and reloaders: the array and the stale flag sit
// behind a short lock that is never held while the schema is read, so a load
// may make connection details (and so call back into this cache) freely.
class MORROWSQLITE_EXPORT SQLiteDatabaseConnectionHelper {
public:
    using Tables = QList<std::shared_ptr<SQLiteTable>>;

    // Starts stale; loads nothing yet.
    explicit SQLiteDatabaseConnectionHelper(std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc);
    ~SQLiteDatabaseConnectionHelper();
    SQLiteDatabaseConnectionHelper(const SQLiteDatabaseConnectionHelper&) = delete;
    SQLiteDatabaseConnectionHelper& operator=(const SQLiteDatabaseConnectionHelper&) = delete;

    // The details every table load uses.
    const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc() const { return m_dbc; }

    // Marks the cache stale; the next sqliteTables() reloads.
    void setTablesNeedReload();
    void reloadTablesIfNeeded();
    // Reads the tables when stale, leaving the cache stale until they are
    // stored: a reader meanwhile loads for itself rather than getting none.
    // For loads started in the background.
    void reloadTablesIfNeededInBackground();
    // Reads every table and view (no system tables) whatever the flag. A
    // failed read is not reported: whatever the reader returned is kept.
    void reloadTables();
    // Reloads when stale, then answers the cached tables.
    Tables sqliteTables();
    // The first cached table of that name, ignoring letter case; never reloads.
    std::shared_ptr<SQLiteTable> tableFromTableName(const QString& name) const;
    // The primary-key column names of that table, sorted by plain string
    // comparison and without duplicates; empty for an unknown table.
    QStringList sqlitePrimaryKeyColumnsInTable(const QString& name) const;

    Tables tables() const;
    void setTables(const Tables& tables);
    bool tablesNeedReload() const;

private:
    // Stores a load's result unless a load that started later stored first.
    void storeTables(const Tables& tables, quint64 generation);

    const std::shared_ptr<SQLiteDatabaseConnectionDetails> m_dbc;
    mutable std::mutex m_mutex;
    Tables m_tables;
    bool m_needsReload = true;
    // Counts setTablesNeedReload calls, so a background load that a change
    // overtook leaves the cache stale.
    quint64 m_staleMarks = 0;
    quint64 m_startedLoads = 0;
    quint64 m_storedLoad = 0;
};
