#include "ViewQBNX.h"

#include <QScrollArea>
#include <QWidget>

namespace QBView {

namespace {

void tearDown(QWidget* view)
{
    if (auto* scrollArea = qobject_cast<QAbstractScrollArea*>(view)) {
        if (auto* area = qobject_cast<QScrollArea*>(scrollArea)) {
            if (QWidget* content = area->takeWidget())
                content->deleteLater();
        }
    } else {
        for (;;) {
            const QList<QWidget*> children = view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            if (children.isEmpty())
                break;
            QWidget* last = children.last();
            tearDown(last);
            last->deleteLater();
        }
    }
    view->setParent(nullptr);
}

} // namespace

void qbnx_removeAllSubviews(QWidget* view)
{
    if (view)
        tearDown(view);
}

} // namespace QBView
