/*
 * Measures and paints a header cell through SQLiteTreeCells, so both use the same font and text.
 */
#include "Outline/OutlineHeaderCell.h"

#include "Outline/SQLiteTreeCells.h"
#include <QPainter>

#include <cmath>

QSizeF OutlineHeaderCell::cellSize() const
{
    const QSizeF text = SQLiteTreeCells::textSize(m_font, m_text);
    // Text width plus both side margins and 3 extra; the height is fixed.
    return {text.width() + 2 * SQLiteTreeCells::kTextMargin + 3, 100};
}

void OutlineHeaderCell::drawWithFrame(QPainter* painter, const QRectF& frame, const QColor& color) const
{
    SQLiteTreeCells::drawText(painter, frame, m_font, color, m_text, Qt::ElideRight, Qt::AlignLeft | Qt::AlignVCenter);
}
