/*
 * Passes mouse events that reach this view on to a widget of a sibling view under the same point.
 * hitTest() only answers which widget a point belongs to, while the three mouse handlers go
 * through forward(), which searches the siblings directly. Points are compared in the parent's
 * coordinates, and each candidate's position is subtracted to get its local point.
 */
#include "QBClickThroughTabView.h"

#include <QApplication>
#include <QMouseEvent>

namespace {

// The deepest visible widget of the view under its local point, or the view itself.
QWidget* deepestAt(QWidget* view, const QPoint& local)
{
    if (!view->isVisible() || !view->rect().contains(local))
        return nullptr;
    // childAt() already descends to the innermost visible child; null means the point lies on the
    // view's own surface.
    QWidget* child = view->childAt(local);
    return child ? child : view;
}

} // namespace

QBClickThroughTabView::QBClickThroughTabView(QWidget* parent)
    : QStackedWidget(parent)
{
}

QBClickThroughTabView::~QBClickThroughTabView() = default;

QWidget* QBClickThroughTabView::hitTest(const QPoint& pointInParent) const
{
    QWidget* answer = deepestAt(const_cast<QBClickThroughTabView*>(this), pointInParent - pos());
    // Only a plain view (not a control or any other subclass) is empty space.
    if (answer && answer->metaObject() == &QWidget::staticMetaObject) {
        if (QWidget* below = findNextSiblingBelowPoint(pointInParent))
            return below;
    }
    return answer;
}

QWidget* QBClickThroughTabView::findNextSiblingBelowPoint(const QPoint& pointInParent) const
{
    QWidget* parent = parentWidget();
    if (!parent)
        return nullptr;
    // The list follows the parent's child order and is searched from the start, so the first match
    // wins whether it comes before or after this view. Windows are skipped because their positions
    // are not relative to the parent.
    for (QObject* object : parent->children()) {
        auto* sibling = qobject_cast<QWidget*>(object);
        if (!sibling || sibling == this || sibling->isWindow())
            continue;
        if (QWidget* hit = deepestAt(sibling, pointInParent - sibling->pos()))
            return hit;
        for (QObject* childObject : sibling->children()) {
            auto* child = qobject_cast<QWidget*>(childObject);
            if (child && !child->isWindow()) {
                // This catches a child whose area reaches outside its sibling. With the sibling at
                // (100, 50) and the child at (10, 20), the point (115, 75) becomes (5, 5) in the
                // child.
                if (QWidget* hit = deepestAt(child, pointInParent - sibling->pos() - child->pos()))
                    return hit;
            }
        }
    }
    return nullptr;
}

QWidget* QBClickThroughTabView::findNextSiblingBelowEventLocation(const QMouseEvent* event) const
{
    return findNextSiblingBelowPoint(mapToParent(event->position().toPoint()));
}

bool QBClickThroughTabView::forward(QMouseEvent* event)
{
    QWidget* target = findNextSiblingBelowEventLocation(event);
    if (!target)
        return false;
    const QPointF global = event->globalPosition();
    // The copy carries the position in the target's coordinates. It can live on the stack because
    // sendEvent() delivers it before returning.
    QMouseEvent copy(event->type(), target->mapFromGlobal(global), event->scenePosition(), global, event->button(),
                     event->buttons(), event->modifiers(), event->pointingDevice());
    QApplication::sendEvent(target, &copy);
    // Accepting the original keeps Qt from passing it on to the parent as well.
    event->setAccepted(true);
    return true;
}

void QBClickThroughTabView::mousePressEvent(QMouseEvent* event)
{
    if (!forward(event))
        QStackedWidget::mousePressEvent(event);
}

void QBClickThroughTabView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!forward(event))
        QStackedWidget::mouseReleaseEvent(event);
}

void QBClickThroughTabView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!forward(event))
        QStackedWidget::mouseDoubleClickEvent(event);
}

#include "moc_QBClickThroughTabView.cpp"
