/*
 * Steps a running SQLite statement and passes its values on, holding the connection's mutex across
 * many rows. next() takes the mutex, steps the cursor and lets go at the end or on failure; the
 * destructor covers a reader that stops early. Values belong to the row of the latest successful
 * next().
 */
#include "Client/SQLiteCursorResultSet.h"

#include "Wrapper/SQLiteCursor.h"

#include <sqlite3.h>

namespace {

// Rows stepped under one hold of the connection's lock: short enough that
// any other caller of the connection waits well under a millisecond.
constexpr int rowsPerConnectionHold = 256;

} // namespace

SQLiteCursorResultSet::SQLiteCursorResultSet(SQLiteCursor& cursor) : m_cursor(cursor)
{
    const int count = m_cursor.columnCount();
    m_columnNames.reserve(count);
    for (int column = 0; column < count; ++column)
        m_columnNames.append(m_cursor.columnNameForIndex(column));
}

SQLiteCursorResultSet::~SQLiteCursorResultSet()
{
    releaseConnection();
}

bool SQLiteCursorResultSet::next(QBError* error)
{
    // The first call takes the lock with the count at 0, and the 257th brings it to 256, so the
    // lock is dropped and taken again before that step.
    if (m_held && ++m_rowsHeld >= rowsPerConnectionHold)
        releaseConnection();
    if (!m_held) {
        // SQLite has no connection mutex in some threading modes; with null the stepping goes on
        // unlocked.
        m_held = m_cursor.connectionMutex();
        if (m_held)
            sqlite3_mutex_enter(m_held);
    }
    const bool row = m_cursor.next(error);
    if (!row)
        releaseConnection();
    return row;
}

void SQLiteCursorResultSet::releaseConnection()
{
    if (m_held)
        sqlite3_mutex_leave(m_held);
    m_held = nullptr;
    m_rowsHeld = 0;
}

QVariantList SQLiteCursorResultSet::columnTypes()
{
    QVariantList types;
    types.reserve(m_columnNames.size());
    for (int column = 0; column < m_columnNames.size(); ++column)
        types.append(m_cursor.columnTypeForIndex(column));
    return types;
}

QVariant SQLiteCursorResultSet::objectForColumnIndex(quint64 index)
{
    if (index >= quint64(m_columnNames.size()))
        return {};
    return m_cursor.objectForColumnIndex(int(index));
}

void SQLiteCursorResultSet::addCurrentRowTo(QBDatabaseResultSetRowBatch& batch)
{
    m_cursor.addCurrentRowTo(batch);
}
