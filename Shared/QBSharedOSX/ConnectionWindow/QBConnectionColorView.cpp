/*
 * Keeps a fill colour and a darker border colour derived from it, and paints them as a rounded
 * shape. Setting a colour schedules a repaint, and painting reads only the two stored values.
 */
#include "ConnectionWindow/QBConnectionColorView.h"

#include <QBCore/Extensions/ColorDarkLight.h>

#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>

QBConnectionColorView::QBConnectionColorView(QWidget* parent)
    : QWidget(parent)
{
}

void QBConnectionColorView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color.isValid() ? color : QColor();
    m_darkerColor = color.isValid() ? QBColor::darkerColor(color) : QColor();
    update();
}

void QBConnectionColorView::paintEvent(QPaintEvent* event)
{
    if (!m_backgroundColor.isValid())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect());
    QPainterPath path;
    path.addRoundedRect(QRectF(event->rect()), 2, 2);
    // The corners stay unpainted, and of the border's width of 2 only the inner 1 lands on the
    // fill.
    painter.setClipPath(path, Qt::IntersectClip);
    painter.fillPath(path, m_backgroundColor);
    // The stroke is centred on the clipped outline, so half of it shows.
    painter.strokePath(path, QPen(m_darkerColor, 2));
}

#include "moc_QBConnectionColorView.cpp"
