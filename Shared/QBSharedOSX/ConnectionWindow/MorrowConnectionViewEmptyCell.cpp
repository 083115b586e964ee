/*
 * Draws the empty-group cell as a dashed rounded frame with centred text, in tones of the
 * palette's text colour.
 */
#include "MorrowConnectionViewEmptyCell.h"

#include <QPainter>

MorrowConnectionViewEmptyCell::MorrowConnectionViewEmptyCell(bool gridForm, QWidget* parent)
    : QWidget(parent)
    , m_gridForm(gridForm)
{
    if (gridForm)
        setFixedSize(140, 160);
    else
        setFixedHeight(50);
}

void MorrowConnectionViewEmptyCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = palette().color(QPalette::WindowText);
    color.setAlphaF(0.25);
    painter.setPen(QPen(color, 1, Qt::DashLine));
    // The half pixel centres the 1-wide pen on a pixel row; in a 140 by 160 cell the frame
    // measures 127 by 147.
    painter.drawRoundedRect(QRectF(rect()).adjusted(6.5, 6.5, -6.5, -6.5), 6, 6);
    color.setAlphaF(0.55);
    painter.setPen(color);
    painter.drawText(rect(), Qt::AlignCenter, m_gridForm ? tr("No connections") : tr("No connections in this group"));
}

#include "moc_MorrowConnectionViewEmptyCell.cpp"
