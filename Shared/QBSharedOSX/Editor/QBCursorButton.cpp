#include "Editor/QBCursorButton.h"

#include <QEnterEvent>

QBCursorButton::QBCursorButton(QWidget* parent) : QToolButton(parent)
{
    // The cursor area follows the button's bounds as it moves or resizes.
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void QBCursorButton::enterEvent(QEnterEvent* event)
{
    setCursor(Qt::PointingHandCursor);
    event->accept();
}

void QBCursorButton::leaveEvent(QEvent* event)
{
    setCursor(Qt::ArrowCursor);
    event->accept();
}

#include "moc_QBCursorButton.cpp"
