#include "Controls/QBQuerySplitView.h"

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBRange.h>

#include <QChildEvent>
#include <QMouseEvent>

#include <cmath>

namespace {

// Hands every mouse event of the divider to the split view's own drag.
class QBQuerySplitViewHandle : public QSplitterHandle {
public:
    QBQuerySplitViewHandle(Qt::Orientation orientation, QBQuerySplitView* parent)
        : QSplitterHandle(orientation, parent), m_view(parent) {}

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_view->mouseDownAt(mapTo(m_view, event->position()));
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_view->isDragging())
            m_view->mouseDraggedTo(mapTo(m_view, event->position()));
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_view->isDragging())
            m_view->mouseUpAt(mapTo(m_view, event->position()));
        event->accept();
    }

private:
    QBQuerySplitView* m_view;
};

} // namespace

QBQuerySplitViewDelegate::~QBQuerySplitViewDelegate() = default;
QBSplitViewDelegate::~QBSplitViewDelegate() = default;
void QBSplitViewDelegate::splitViewDidResizeSubviews(QBQuerySplitView*) {}

QBQuerySplitView::QBQuerySplitView(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent)
{
    connect(this, &QSplitter::splitterMoved, this, [this] { splitViewDidResizeSubviews(); });
}

QSplitterHandle* QBQuerySplitView::createHandle()
{
    return new QBQuerySplitViewHandle(orientation(), this);
}

void QBQuerySplitView::childEvent(QChildEvent* event)
{
    QSplitter::childEvent(event);
    // The band reaches 2 points into the subview after a divider.
    if (event->added() && event->child()->isWidgetType() && !qobject_cast<QSplitterHandle*>(event->child()))
        event->child()->installEventFilter(this);
}

bool QBQuerySplitView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove
        && event->type() != QEvent::MouseButtonRelease)
        return QSplitter::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (!widget || widget->parentWidget() != this)
        return QSplitter::eventFilter(watched, event);
    const QPointF point = widget->mapTo(this, mouse->position());
    if (event->type() == QEvent::MouseButtonPress) {
        if (mouse->button() == Qt::LeftButton && dividerIndexAtPoint(point.toPoint()) != QBNotFound)
            return mouseDownAt(point);
        return false;
    }
    if (!isDragging())
        return false;
    if (event->type() == QEvent::MouseMove)
        mouseDraggedTo(point);
    else
        mouseUpAt(point);
    return true;
}

QRect QBQuerySplitView::dividerRectAtIndex(int index) const
{
    if (index < 0 || index >= count())
        return QRect();
    QRect frame = widget(index)->geometry();
    const int band = handleWidth() + 2;
    if (orientation() == Qt::Horizontal) {
        frame.moveLeft(frame.left() + frame.width());
        frame.setWidth(band);
    } else {
        frame.moveTop(frame.top() + frame.height());
        frame.setHeight(band);
    }
    return frame;
}

qint64 QBQuerySplitView::dividerIndexAtPoint(const QPoint& point) const
{
    if (count() < 2)
        return QBNotFound;
    for (int index = 0; index <= count() - 2; ++index)
        if (dividerRectAtIndex(index).contains(point))
            return index;
    return QBNotFound;
}

void QBQuerySplitView::setPositionOfDividerAtIndex(int position, int index)
{
    moveSplitter(position, index + 1);
}

void QBQuerySplitView::splitViewDidResizeSubviews()
{
    if (m_actualDelegate)
        m_actualDelegate->splitViewDidResizeSubviews(this);
}

void QBQuerySplitView::postNoteWillResize()
{
    QBNotificationCenter::defaultCenter().post(willResizeSubviewsNotification, QVariant::fromValue<QObject*>(this));
}

void QBQuerySplitView::postNoteDidResize()
{
    QBNotificationCenter::defaultCenter().post(didResizeSubviewsNotification, QVariant::fromValue<QObject*>(this));
}

bool QBQuerySplitView::mouseDownAt(const QPointF& point)
{
    const QPoint hit(int(point.x()), int(std::floor(point.y())));
    const qint64 index = dividerIndexAtPoint(hit);
    if (index == QBNotFound) {
        QBLog(
            QStringLiteral("%1 No divider. Exiting").arg(QStringLiteral("%1:%2").arg(QStringLiteral("QBQuerySplitView"),
                                                                                     QStringLiteral("mouseDown:"))));
        return false;
    }
    postNoteWillResize();
    if (m_draggingDelegate)
        m_draggingDelegate->userBeganDragging(this);
    m_dragIndex = int(index);
    return true;
}

void QBQuerySplitView::mouseDraggedTo(const QPointF& point)
{
    if (m_dragIndex < 0)
        return;
    setPositionOfDividerAtIndex(int(orientation() == Qt::Horizontal ? point.x() : point.y()), m_dragIndex);
}

void QBQuerySplitView::mouseUpAt(const QPointF& point)
{
    if (m_dragIndex < 0)
        return;
    mouseDraggedTo(point);
    m_dragIndex = -1;
    if (handleWidth() > 0)
        unsetCursor();
    if (m_draggingDelegate)
        m_draggingDelegate->userFinishedDragging(this);
    postNoteDidResize();
}

void QBQuerySplitView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        mouseDownAt(event->position());
    event->accept();
}

void QBQuerySplitView::mouseMoveEvent(QMouseEvent* event)
{
    mouseDraggedTo(event->position());
    event->accept();
}

void QBQuerySplitView::mouseReleaseEvent(QMouseEvent* event)
{
    mouseUpAt(event->position());
    event->accept();
}

void QBQuerySplitView::resizeEvent(QResizeEvent* event)
{
    QSplitter::resizeEvent(event);
    splitViewDidResizeSubviews();
}

#include "moc_QBQuerySplitView.cpp"
