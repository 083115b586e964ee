/*
 * Lays out, edits and draws one text, centred vertically in its cell. Drawing and editing both
 * take their rectangle from drawingRectForBounds, so the editor appears where the text was drawn.
 */
#include "Outline/VerticalCenterTextFieldCell.h"

#include "Outline/SQLiteTreeCells.h"
#include <QLineEdit>
#include <QPainter>

#include <cmath>

VerticalCenterTextFieldCell::VerticalCenterTextFieldCell(const QString& text)
    : m_text(text)
{
}

QRectF VerticalCenterTextFieldCell::baseDrawingRectForBounds(const QRectF& bounds) const
{
    // Only the sides move in: with a margin of 2, a width of 100 becomes 96.
    return bounds.adjusted(SQLiteTreeCells::kTextMargin, 0, -SQLiteTreeCells::kTextMargin, 0);
}

QSizeF VerticalCenterTextFieldCell::cellSizeForBounds(const QRectF& bounds) const
{
    return {bounds.width(), SQLiteTreeCells::textSize(m_font, m_text).height()};
}

QRectF VerticalCenterTextFieldCell::drawingRectForBounds(const QRectF& bounds) const
{
    QRectF rect = baseDrawingRectForBounds(bounds);
    if (m_isEditingOrSelecting)
        return rect;
    const double height = cellSizeForBounds(bounds).height();
    if (rect.height() > height) {
        rect.moveTop(rect.top() + (rect.height() - height) * 0.5);
        rect.setHeight(height);
    }
    return rect;
}

QRectF VerticalCenterTextFieldCell::placeEditor(const QRectF& frame, QLineEdit* editor)
{
    // Computed while the flag is clear, so the editor lands on the drawn line.
    const QRectF rect = drawingRectForBounds(frame);
    m_isEditingOrSelecting = true;
    if (editor) {
        editor->setFrame(false);
        editor->setTextMargins(0, 0, 0, 0);
        editor->setFont(m_font);
        // toAlignedRect rounds outwards, so a span from 4.5 to 19.5 becomes 4 to 20 and no part is
        // cut off.
        editor->setGeometry(rect.toAlignedRect());
    }
    m_isEditingOrSelecting = false;
    return rect;
}

QRectF VerticalCenterTextFieldCell::selectWithFrame(const QRectF& frame, QLineEdit* editor, int start, int length)
{
    const QRectF rect = placeEditor(frame, editor);
    if (editor) {
        // The text has to come first, since setText clears the selection.
        editor->setText(m_text);
        editor->setSelection(start, length);
    }
    return rect;
}

QRectF VerticalCenterTextFieldCell::editWithFrame(const QRectF& frame, QLineEdit* editor)
{
    const QRectF rect = placeEditor(frame, editor);
    if (editor)
        editor->setText(m_text);
    return rect;
}

void VerticalCenterTextFieldCell::drawWithFrame(QPainter* painter, const QRectF& frame, const QColor& color) const
{
    SQLiteTreeCells::drawText(painter, drawingRectForBounds(frame), m_font, color, m_text, Qt::ElideMiddle);
}
