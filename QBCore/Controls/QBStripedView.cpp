/*
 * Paints half-transparent grey diagonals: lineStarts works out where they begin from gap,
 * thickness and offset, and paintEvent draws one line from each start.
 */
#include "Controls/QBStripedView.h"

#include <QPainter>

#include <algorithm>

QBStripedView::QBStripedView(QWidget* parent)
    : QWidget(parent)
{
    stripedViewCustomInit();
}

void QBStripedView::stripedViewCustomInit()
{
    m_lineThickness = 15;
    m_lineGap = 30;
}

void QBStripedView::setLineGap(double value)
{
    m_lineGap = value;
    update();
}

void QBStripedView::setLineThickness(double value)
{
    m_lineThickness = value;
    update();
}

void QBStripedView::setLeftOffset(double value)
{
    m_leftOffset = value;
    update();
}

QList<double> QBStripedView::lineStarts(double width, double height) const
{
    QList<double> starts;
    const double step = m_lineGap + 2 * m_lineThickness;
    // A step of zero or less would never carry x past the width, and the loop would not end.
    if (step <= 0)
        return starts;
    // Lines lean right as they rise, so the first must start well left of the view to fill its
    // upper left corner. With the defaults, a 100 by 50 view has a step of 60 and starts at -115,
    // -55, 5 and 65.
    for (double x = m_leftOffset - std::max(width, height) - m_lineThickness; x <= width; x += step)
        starts.append(x);
    return starts;
}

void QBStripedView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.setRenderHint(QPainter::Antialiasing);
    QColor grey(Qt::lightGray);
    grey.setAlphaF(0.5);
    painter.setPen(QPen(grey, m_lineThickness));
    const double w = width();
    const double h = height();
    const double t = m_lineThickness;
    // Rising in y-up terms: from (x − T, −T) to (x + T + H, T + H), flipped.
    for (double x : lineStarts(w, h))
        painter.drawLine(QPointF(x - t, h + t), QPointF(x + t + h, h - (t + h)));
}

#include "moc_QBStripedView.cpp"
