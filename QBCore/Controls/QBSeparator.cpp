/*
 * Draws a line one pixel high that stretches in width and takes its colour from the application
 * palette's mid role.
 */
#include "Controls/QBSeparator.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

#include <mutex>

QBSeparator::QBSeparator(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(1);
}

QColor QBSeparator::separatorColor()
{
    static std::once_flag once;
    static QColor color;
    // Read just once, so later palette changes do not reach the separators.
    std::call_once(once, [] { color = QApplication::palette().color(QPalette::Mid); });
    return color;
}

void QBSeparator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(0, 0), size()), separatorColor());
}

#include "moc_QBSeparator.cpp"
