/*
 * Walks the rows of a shared in-memory result set by position and keeps the current row in a
 * pointer of its own. next() moves position and row together, and objectForColumnIndex reads from
 * that row alone. The column names are taken once, at construction, and their count is the limit
 * for column indexes.
 */
#include "MorrowMemoryResultSet.h"

#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>

MorrowMemoryResultSet::MorrowMemoryResultSet() : MorrowMemoryResultSet(std::make_shared<QBDatabaseResultSet>()) {}

// The set must not be null, because its names are read at once. This also relies on
// m_internalResultSet being declared before m_columnNames, since members are initialised in that
// order.
MorrowMemoryResultSet::MorrowMemoryResultSet(std::shared_ptr<QBDatabaseResultSet> resultSet)
    : m_internalResultSet(std::move(resultSet))
    , m_columnNames(m_internalResultSet->columnNames())
{
}

MorrowMemoryResultSet::MorrowMemoryResultSet(const QStringList& columnNames, const QList<QVariantList>& rows)
    : m_internalResultSet(std::make_shared<QBDatabaseResultSet>())
    , m_columnNames(columnNames)
{
    m_internalResultSet->setColumnNames(columnNames);
    QList<std::shared_ptr<QBDatabaseResultSetRow>> built;
    built.reserve(rows.size());
    for (const QVariantList& values : rows)
        built.append(QBDatabaseResultSetRow::rowWithArray(values));
    m_internalResultSet->addRows(built);
}

MorrowMemoryResultSet::~MorrowMemoryResultSet() = default;

bool MorrowMemoryResultSet::next(QBError*)
{
    // Compared before anything moves, so at the end position and row stay as they are: with two
    // rows the calls give true, true, false and the position stays 1.
    if (m_currentPosition + 1 >= qint64(m_internalResultSet->numberOfRows()))
        return false;
    ++m_currentPosition;
    m_currentRow = m_internalResultSet->dataRowForIndex(quint64(m_currentPosition));
    return true;
}

QStringList MorrowMemoryResultSet::columnNames()
{
    return m_columnNames;
}

QVariantList MorrowMemoryResultSet::columnTypes()
{
    return m_internalResultSet->columnTypes();
}

QList<std::shared_ptr<QBDatabaseResultSetRow>> MorrowMemoryResultSet::rows() const
{
    return m_internalResultSet->rows();
}

qint64 MorrowMemoryResultSet::numberOfAffectedRows()
{
    return m_internalResultSet->numberOfRowsAffected().value_or(-1);
}

QVariant MorrowMemoryResultSet::objectForColumnIndex(quint64 index)
{
    if (!m_currentRow || index >= quint64(m_columnNames.size()))
        return {};
    return m_currentRow->objectAtIndex(qint64(index));
}
