#pragma once

#include "MorrowHelpersExport.h"

#include <QList>
#include <QMetaType>
#include <QVariant>

#include <memory>

class QBError;
class QBDatabaseResultSetRow;
using QBDatabaseResultSetRowPtr = std::shared_ptr<QBDatabaseResultSetRow>;

// One row of a result set: its cells (SQL NULL is QBNull()), its position in
// the set and the mark of a row added in the grid but not saved yet.
// Rows are shared: the set, the grid's sorted views and the edit tracker hold
// the same row, which stays valid after it left its set. A row has no lock of
// its own; see QBDatabaseResultSet for who may touch it when.
//
// The operations follow a growable list, so connectors fill a row exactly as
// they would fill a list of cells. A missing value (an invalid QVariant)
// handed to any changing operation is stored as QBNull().
class MORROWHELPERS_EXPORT QBDatabaseResultSetRow final {
public:
    QBDatabaseResultSetRow() = default;
    // An empty row with room reserved for the given number of cells.
    explicit QBDatabaseResultSetRow(qint64 capacity);

    static QBDatabaseResultSetRowPtr array();
    static QBDatabaseResultSetRowPtr arrayWithCapacity(qint64 capacity);
    // An empty row with the given position number (the edit tracker's search probe).
    static QBDatabaseResultSetRowPtr rowWithResultSetRowIndex(quint64 resultSetRowIndex);
    // A row holding the given values as cells, at position 0.
    static QBDatabaseResultSetRowPtr rowWithArray(const QVariantList& values);
    static QBDatabaseResultSetRowPtr arrayWithArray(const QVariantList& values) { return rowWithArray(values); }
    static QBDatabaseResultSetRowPtr rowWith(const QVariantList& values) { return rowWithArray(values); }
    // A row whose cells are the given rows.
    static QBDatabaseResultSetRowPtr arrayWithCells(const QList<QBDatabaseResultSetRowPtr>& rows);

    // A new row with the same cell values, position and new-row mark; its
    // cell list is its own.
    QBDatabaseResultSetRowPtr copy() const;
    QBDatabaseResultSetRowPtr mutableCopy() const { return copy(); }

    quint64 count() const { return quint64(m_cells.size()); }
    qint64 size() const { return m_cells.size(); }

    // The cell at the index, or an invalid QVariant outside 0..count-1.
    QVariant objectAtIndex(qint64 index) const
    {
        return index >= 0 && index < m_cells.size() ? m_cells.at(index) : QVariant();
    }
    QVariant objectAt(qint64 index) const { return objectAtIndex(index); }
    QVariant objectAtIndexedSubscript(qint64 index) const { return objectAtIndex(index); }
    QVariant firstObject() const { return objectAtIndex(0); }
    QVariant lastObject() const { return objectAtIndex(m_cells.size() - 1); }
    // The index of the first cell equal to the value, or QBNotFound.
    qint64 indexOfObject(const QVariant& value) const;
    // A snapshot of the cells.
    QVariantList asArray() const { return m_cells; }

    QVariantList::const_iterator begin() const { return m_cells.cbegin(); }
    QVariantList::const_iterator end() const { return m_cells.cend(); }

    void addObject(const QVariant& value) { m_cells.append(cellValue(value)); }
    // Connectors hand cells over as temporaries: moved in, never copied.
    void addObject(QVariant&& value)
    {
        if (value.isValid())
            m_cells.append(std::move(value));
        else
            m_cells.append(cellValue(value));
    }
    void addObjectsFrom(const QVariantList& values);
    // Inserts before the index (0..count).
    void insertObject(const QVariant& value, qint64 index);
    // Replaces the cell at the index (below count).
    void replaceObjectAt(qint64 index, const QVariant& value);
    // Removes the cell at the index (below count).
    void removeObjectAt(qint64 index);
    // Removes every cell equal to the value.
    void removeObject(const QVariant& value);
    // Below the count replaces, at the count appends. A larger index changes
    // nothing and is reported as "Index <i> out of bounds (<count>)".
    bool setObject(const QVariant& value, qint64 index, QBError* error = nullptr);

    bool isNewRow() const { return m_isNewRow; }
    void setIsNewRow(bool isNewRow) { m_isNewRow = isNewRow; }
    quint64 resultSetRowIndex() const { return m_resultSetRowIndex; }
    void setResultSetRowIndex(quint64 resultSetRowIndex) { m_resultSetRowIndex = resultSetRowIndex; }

private:
    static QVariant cellValue(const QVariant& value);

    QVariantList m_cells;
    quint64 m_resultSetRowIndex = 0;
    bool m_isNewRow = false;
};

Q_DECLARE_METATYPE(QBDatabaseResultSetRowPtr)
