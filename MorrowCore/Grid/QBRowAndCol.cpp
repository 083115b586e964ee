/*
 * Builds a coordinate's text form and the corners of a rectangle from two points.
 */
#include "QBRowAndCol.h"

#include <algorithm>

QString QBRowAndCol::description() const
{
    return QStringLiteral("Row: %1, Col: %2").arg(m_row).arg(m_col);
}

QBRowAndCol QBRowAndCol::theTopLeftMostForRectangleMadeBy(const QBRowAndCol& a, const QBRowAndCol& b)
{
    // Corners (5, 2) and (3, 7) give (3, 2), which is neither input.
    return {std::min(a.m_row, b.m_row), std::min(a.m_col, b.m_col)};
}

QBRowAndCol QBRowAndCol::theBottomRightMostForRectangleMadeBy(const QBRowAndCol& a, const QBRowAndCol& b)
{
    return {std::max(a.m_row, b.m_row), std::max(a.m_col, b.m_col)};
}
