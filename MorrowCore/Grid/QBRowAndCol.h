#pragma once

#include "MorrowCoreExport.h"

#include <QHashFunctions>
#include <QString>

#include <functional>

// One cell coordinate of the result grid.
class MORROWCORE_EXPORT QBRowAndCol {
public:
    QBRowAndCol() = default;
    QBRowAndCol(qint64 row, qint64 col) : m_row(row), m_col(col) {}

    static QBRowAndCol rowAndCol() { return {}; }
    static QBRowAndCol rowAndColWithRow(qint64 row, qint64 col) { return {row, col}; }

    qint64 row() const { return m_row; }
    void setRow(qint64 row) { m_row = row; }
    qint64 col() const { return m_col; }
    void setCol(qint64 col) { m_col = col; }

    // "Row: 3, Col: 7".
    QString description() const;

    // The corners of the rectangle spanned by two opposite corners, compared
    // as signed values, row and column independently.
    static QBRowAndCol theTopLeftMostForRectangleMadeBy(const QBRowAndCol& a, const QBRowAndCol& b);
    static QBRowAndCol theBottomRightMostForRectangleMadeBy(const QBRowAndCol& a, const QBRowAndCol& b);

    friend bool operator==(const QBRowAndCol& a, const QBRowAndCol& b) { return a.m_row == b.m_row && a.m_col == b.m_col; }
    friend bool operator!=(const QBRowAndCol& a, const QBRowAndCol& b) { return !(a == b); }

private:
    qint64 m_row = 0;
    qint64 m_col = 0;
};

// Row first, then column.
inline size_t qHash(const QBRowAndCol& value, size_t seed = 0)
{
    return qHashMulti(seed, value.row(), value.col());
}

template <>
struct std::hash<QBRowAndCol> {
    size_t operator()(const QBRowAndCol& value) const { return qHash(value); }
};
