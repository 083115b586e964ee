#pragma once

#include "MorrowCoreExport.h"

#include <QVariant>

// One changed cell of a row read from the database.
class MORROWCORE_EXPORT QBResultSetUpdateValueEntry {
public:
    QBResultSetUpdateValueEntry() = default;
    QBResultSetUpdateValueEntry(quint64 column, quint64 row, QVariant updatedValue, QVariant origionalValue)
        : m_column(column), m_row(row), m_updatedValue(std::move(updatedValue)),
          m_origionalValue(std::move(origionalValue))
    {
    }

    // Position in the result set's column names.
    quint64 column() const { return m_column; }
    void setColumn(quint64 value) { m_column = value; }
    // The row's resultSetRowIndex.
    quint64 row() const { return m_row; }
    void setRow(quint64 value) { m_row = value; }
    QVariant updatedValue() const { return m_updatedValue; }
    void setUpdatedValue(const QVariant& value) { m_updatedValue = value; }
    // The value before the first edit.
    QVariant origionalValue() const { return m_origionalValue; }
    void setOrigionalValue(const QVariant& value) { m_origionalValue = value; }

private:
    quint64 m_column = 0;
    quint64 m_row = 0;
    QVariant m_updatedValue;
    QVariant m_origionalValue;
};
