#include "Controls/QBNoScrollScrollView.h"

#include <QNativeGestureEvent>

bool QBNoScrollScrollView::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture
        && static_cast<QNativeGestureEvent*>(event)->gestureType() == Qt::SwipeNativeGesture) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::Gesture)
        return true;
    return QScrollArea::event(event);
}

#include "moc_QBNoScrollScrollView.cpp"
