#include "QBDatabaseResultSetRow.h"

#include "Logging/QBLogHelper.h"
#include "Platform/QBError.h"
#include "Platform/QBNull.h"
#include "Platform/QBRange.h"
#include "QBCoreConstants.h"

QBDatabaseResultSetRow::QBDatabaseResultSetRow(qint64 capacity)
{
    if (capacity > 0)
        m_cells.reserve(capacity);
}

QBDatabaseResultSetRowPtr QBDatabaseResultSetRow::array()
{
    return std::make_shared<QBDatabaseResultSetRow>();
}

QBDatabaseResultSetRowPtr QBDatabaseResultSetRow::arrayWithCapacity(qint64 capacity)
{
    return std::make_shared<QBDatabaseResultSetRow>(capacity);
}

QBDatabaseResultSetRowPtr QBDatabaseResultSetRow::rowWithResultSetRowIndex(quint64 resultSetRowIndex)
{
    auto row = std::make_shared<QBDatabaseResultSetRow>();
    row->m_resultSetRowIndex = resultSetRowIndex;
    return row;
}

QBDatabaseResultSetRowPtr QBDatabaseResultSetRow::rowWithArray(const QVariantList& values)
{
    auto row = std::make_shared<QBDatabaseResultSetRow>();
    row->addObjectsFrom(values);
    return row;
}

QBDatabaseResultSetRowPtr QBDatabaseResultSetRow::arrayWithCells(const QList<QBDatabaseResultSetRowPtr>& rows)
{
    auto row = std::make_shared<QBDatabaseResultSetRow>(rows.size());
    for (const QBDatabaseResultSetRowPtr& cell : rows)
        row->addObject(cell ? QVariant::fromValue(cell) : QVariant());
    return row;
}

QBDatabaseResultSetRowPtr QBDatabaseResultSetRow::copy() const
{
    return std::make_shared<QBDatabaseResultSetRow>(*this);
}

qint64 QBDatabaseResultSetRow::indexOfObject(const QVariant& value) const
{
    const qint64 index = m_cells.indexOf(value);
    return index < 0 ? QBNotFound : index;
}

void QBDatabaseResultSetRow::addObjectsFrom(const QVariantList& values)
{
    m_cells.reserve(m_cells.size() + values.size());
    for (const QVariant& value : values)
        m_cells.append(cellValue(value));
}

void QBDatabaseResultSetRow::insertObject(const QVariant& value, qint64 index)
{
    m_cells.insert(index, cellValue(value));
}

void QBDatabaseResultSetRow::replaceObjectAt(qint64 index, const QVariant& value)
{
    m_cells.replace(index, cellValue(value));
}

void QBDatabaseResultSetRow::removeObjectAt(qint64 index)
{
    m_cells.removeAt(index);
}

void QBDatabaseResultSetRow::removeObject(const QVariant& value)
{
    // No cell is ever missing, so a missing value matches none.
    if (value.isValid())
        m_cells.removeAll(value);
}

bool QBDatabaseResultSetRow::setObject(const QVariant& value, qint64 index, QBError* error)
{
    if (index >= 0 && index < m_cells.size()) {
        m_cells.replace(index, cellValue(value));
        return true;
    }
    if (index == m_cells.size()) {
        m_cells.append(cellValue(value));
        return true;
    }
    const QString message = QStringLiteral("Index %1 out of bounds (%2)").arg(index).arg(m_cells.size());
    QBLogHelper::sharedInstance().logMessage(message);
    QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 1, message));
    return false;
}

QVariant QBDatabaseResultSetRow::cellValue(const QVariant& value)
{
    return value.isValid() ? value : QBNull();
}
