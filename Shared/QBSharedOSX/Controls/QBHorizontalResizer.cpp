/*
 * Reports the press and each left-button move to the delegate in window coordinates. The press
 * position stays fixed for the whole drag, so the handle keeps its offset from the pointer.
 */
#include "Controls/QBHorizontalResizer.h"

#include <QMouseEvent>

QBHorizontalResizerProtocol::~QBHorizontalResizerProtocol() = default;

QBHorizontalResizer::QBHorizontalResizer(QWidget* parent)
    : NSImageViewWithCursor(parent)
{
    setViewCursor(Qt::SizeVerCursor);
}

// With a handle 10 high pressed at y 4, a window y of 300 gives 300 + 6 - 27 = 279.
QPointF QBHorizontalResizer::reportedPoint(const QPointF& windowPosition) const
{
    // y-up "window y − press y + 27", turned into y-down window terms.
    return QPointF(windowPosition.x(), windowPosition.y() + (height() - m_lastDragLocation.y()) - 27);
}

void QBHorizontalResizer::mousePressEvent(QMouseEvent* event)
{
    // Must be stored before reportedPoint() is called, since that reads it.
    m_lastDragLocation = event->position();
    if (m_dragDelegate)
        m_dragDelegate->horizontalRulerDraggedToPoint(this, reportedPoint(mapTo(window(), event->position())));
    event->accept();
}

void QBHorizontalResizer::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    if (m_dragDelegate)
        m_dragDelegate->horizontalRulerDraggedToPoint(this, reportedPoint(mapTo(window(), event->position())));
    event->accept();
}

void QBHorizontalResizer::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

#include "moc_QBHorizontalResizer.cpp"
