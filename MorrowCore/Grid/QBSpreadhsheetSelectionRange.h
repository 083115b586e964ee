/*
 * Describes a rectangle of cells as two independent index runs, one for rows and one for columns.
 * The rectangle's questions are answered by its runs, so the rules for ends and empty runs live in
 * one place. These are plain values without checks, and callers must keep location + length within
 * 64 bits.
 */
#pragma once

#include "MorrowCoreExport.h"

#include <QString>

// A run of rows or columns: (location, length), unsigned.
struct QBIndexRange {
    quint64 location = 0;
    // {2, 3} covers 2, 3 and 4, and its end() is 5.
    quint64 length = 0;

    // One past the last index.
    quint64 end() const { return location + length; }
    // location <= index <= location + length - 1; an empty run holds nothing.
    bool contains(quint64 index) const { return length != 0 && index >= location && index - location < length; }
    // Compares the stored pairs, not the indexes covered: {0, 0} and {5, 0} are both empty yet
    // unequal.
    friend bool operator==(const QBIndexRange& a, const QBIndexRange& b)
    {
        return a.location == b.location && a.length == b.length;
    }
};

// One rectangle of a spreadsheet selection.
class MORROWCORE_EXPORT QBSpreadhsheetSelectionRange {
public:
    QBSpreadhsheetSelectionRange() = default;
    QBSpreadhsheetSelectionRange(QBIndexRange rowRange, QBIndexRange columnRange)
        : m_rowRange(rowRange), m_columnRange(columnRange)
    {
    }

    QBIndexRange rowRange() const { return m_rowRange; }
    void setRowRange(QBIndexRange value) { m_rowRange = value; }
    QBIndexRange columnRange() const { return m_columnRange; }
    void setColumnRange(QBIndexRange value) { m_columnRange = value; }

    bool containsRow(quint64 row) const { return m_rowRange.contains(row); }
    bool containsColumn(quint64 column) const { return m_columnRange.contains(column); }
    // A rectangle with no columns holds no cell, although containsRow can still be true for it.
    bool containsCell(quint64 row, quint64 column) const { return containsRow(row) && containsColumn(column); }
    quint64 firstRow() const { return m_rowRange.location; }
    // Exclusive, so the last row is rowEnd() - 1, which is meaningful just for a run that is not
    // empty.
    quint64 rowEnd() const { return m_rowRange.end(); }
    quint64 firstColumn() const { return m_columnRange.location; }
    quint64 columnEnd() const { return m_columnRange.end(); }

    // "<QBSpreadhsheetSelectionRange: rowRange=(2,1), colRange=(3,2)>".
    QString description() const;

    friend bool operator==(const QBSpreadhsheetSelectionRange& a, const QBSpreadhsheetSelectionRange& b)
    {
        return a.m_rowRange == b.m_rowRange && a.m_columnRange == b.m_columnRange;
    }

private:
    QBIndexRange m_rowRange;
    QBIndexRange m_columnRange;
};
