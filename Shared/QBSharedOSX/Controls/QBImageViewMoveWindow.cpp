/*
 * Hands a left press to the window system, which then moves the window; other presses, or one
 * before a native window exists, go to QLabel.
 */
#include "Controls/QBImageViewMoveWindow.h"

#include <QMouseEvent>
#include <QWindow>

QBImageViewMoveWindow::QBImageViewMoveWindow(QWidget* parent)
    : QLabel(parent)
{
}

void QBImageViewMoveWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && window()->windowHandle()) {
        window()->windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

#include "moc_QBImageViewMoveWindow.cpp"
