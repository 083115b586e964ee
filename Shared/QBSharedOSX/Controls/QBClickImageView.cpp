/*
 * Takes focus on a press of any button.
 */
#include "Controls/QBClickImageView.h"

#include <QBCore/Logging/QBLogHelper.h>

#include <QMouseEvent>

QBClickImageView::QBClickImageView(QWidget* parent)
    : QLabel(parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

void QBClickImageView::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    event->accept();
    // QWidget passes a double-click here with its own event type, so the second press takes focus
    // but is not logged.
    if (event->button() == Qt::LeftButton && event->type() == QEvent::MouseButtonPress)
        QBLog(QStringLiteral("Clicked"));
}

#include "moc_QBClickImageView.cpp"
