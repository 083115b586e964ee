#include "Client/SQLiteCursorResultSet.h"

#include "Wrapper/SQLiteCursor.h"

SQLiteCursorResultSet::SQLiteCursorResultSet(SQLiteCursor& cursor) : m_cursor(cursor)
{
    const int count = m_cursor.columnCount();
    m_columnNames.reserve(count);
    for (int column = 0; column < count; ++column)
        m_columnNames.append(m_cursor.columnNameForIndex(column));
}

SQLiteCursorResultSet::~SQLiteCursorResultSet() = default;

bool SQLiteCursorResultSet::next(QBError* error)
{
    return m_cursor.next(error);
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
