#include "QBDimView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

QBDimView::QBDimView(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
}

QBDimView::~QBDimView() = default;

QColor QBDimView::dimColor()
{
    QColor color(85, 85, 85);
    color.setAlphaF(0.6f);
    return color;
}

void QBDimView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), dimColor());
}

void QBDimView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void QBDimView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void QBDimView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

void QBDimView::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

#include "moc_QBDimView.cpp"
