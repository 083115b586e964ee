/*
 * Caches a connection's table list and rereads it when marked stale. The mutex guards the list,
 * the flag and the counters, but is released during database reads so that other threads can still
 * use the old list. Loads are numbered as they start, and a result is stored only if no
 * later-numbered one is already in place.
 */
#include "Connection/SQLiteDatabaseConnectionHelper.h"

#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include "Schema/SQLiteTable.h"
#include "Schema/SQLiteTableColumn.h"
#include "Schema/SQLiteTableManager.h"

#include <algorithm>

SQLiteDatabaseConnectionHelper::SQLiteDatabaseConnectionHelper(std::shared_ptr<SQLiteDatabaseConnectionDetails> dbc)
    : m_dbc(std::move(dbc))
{
}

SQLiteDatabaseConnectionHelper::~SQLiteDatabaseConnectionHelper() = default;

// The counter lets a background load notice a mark that arrives while it is reading, which the
// flag, already true, could not show.
void SQLiteDatabaseConnectionHelper::setTablesNeedReload()
{
    std::lock_guard lock(m_mutex);
    m_needsReload = true;
    ++m_staleMarks;
}

// The flag stays set during the read, so a sqliteTables() call meanwhile does its own load instead
// of returning the old list.
void SQLiteDatabaseConnectionHelper::reloadTablesIfNeededInBackground()
{
    quint64 generation = 0;
    quint64 marks = 0;
    {
        std::lock_guard lock(m_mutex);
        if (!m_needsReload)
            return;
        generation = ++m_startedLoads;
        marks = m_staleMarks;
    }
    const Tables loaded = SQLiteTableManager::tablesForDatabase(m_dbc, nullptr, nullptr);
    std::lock_guard lock(m_mutex);
    if (generation < m_storedLoad)
        return;
    m_storedLoad = generation;
    m_tables = loaded;
    // If marks was 4 and a change during the read made it 5, the list is stored but the flag stays
    // set, so the next request reads again.
    if (marks == m_staleMarks)
        m_needsReload = false;
}

void SQLiteDatabaseConnectionHelper::reloadTablesIfNeeded()
{
    quint64 generation = 0;
    {
        // Clearing the flag before the read keeps a load that makes details
        // of this connection (the pool's client copies them) from loading again.
        std::lock_guard lock(m_mutex);
        if (!m_needsReload)
            return;
        m_needsReload = false;
        generation = ++m_startedLoads;
    }
    storeTables(SQLiteTableManager::tablesForDatabase(m_dbc, nullptr, nullptr), generation);
}

void SQLiteDatabaseConnectionHelper::reloadTables()
{
    // Clearing the flag before the read means a mark set during it survives and causes another
    // load.
    quint64 generation = 0;
    {
        std::lock_guard lock(m_mutex);
        m_needsReload = false;
        generation = ++m_startedLoads;
    }
    storeTables(SQLiteTableManager::tablesForDatabase(m_dbc, nullptr, nullptr), generation);
}

void SQLiteDatabaseConnectionHelper::storeTables(const Tables& tables, quint64 generation)
{
    // If load 1 finishes after load 2 has stored, 1 < 2 and its tables are dropped.
    std::lock_guard lock(m_mutex);
    // A slower load that started earlier must not replace a newer schema.
    if (generation < m_storedLoad)
        return;
    m_storedLoad = generation;
    m_tables = tables;
}

SQLiteDatabaseConnectionHelper::Tables SQLiteDatabaseConnectionHelper::sqliteTables()
{
    reloadTablesIfNeeded();
    return tables();
}

std::shared_ptr<SQLiteTable> SQLiteDatabaseConnectionHelper::tableFromTableName(const QString& name) const
{
    // Searching a copy keeps the mutex free during the loop.
    const Tables cached = tables();
    for (const auto& table : cached) {
        if (table && table->name().compare(name, Qt::CaseInsensitive) == 0)
            return table;
    }
    return nullptr;
}

QStringList SQLiteDatabaseConnectionHelper::sqlitePrimaryKeyColumnsInTable(const QString& name) const
{
    QStringList names;
    const auto table = tableFromTableName(name);
    if (!table)
        return names;
    for (const auto& column : table->columns()) {
        if (column && column->isPrimaryKey() && !names.contains(column->name()))
            names.append(column->name());
    }
    // Sorted by name, not by position in the key: PRIMARY KEY (b, a) gives a, b.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b) < 0; });
    return names;
}

SQLiteDatabaseConnectionHelper::Tables SQLiteDatabaseConnectionHelper::tables() const
{
    std::lock_guard lock(m_mutex);
    return m_tables;
}

// Leaves the stale flag alone, so if it is set, the next sqliteTables() still rereads.
void SQLiteDatabaseConnectionHelper::setTables(const Tables& tables)
{
    std::lock_guard lock(m_mutex);
    // Loads still running were started before this and must not replace it.
    m_storedLoad = ++m_startedLoads;
    m_tables = tables;
}

bool SQLiteDatabaseConnectionHelper::tablesNeedReload() const
{
    std::lock_guard lock(m_mutex);
    return m_needsReload;
}
