#pragma once

#include "QBSharedExport.h"

#include <QStackedWidget>

class QMouseEvent;

// A tab view laid over other views that lets clicks on its empty parts reach
// the views behind it; clicks on its controls stay with them.
class QBSHARED_EXPORT QBClickThroughTabView : public QStackedWidget {
    Q_OBJECT

public:
    explicit QBClickThroughTabView(QWidget* parent = nullptr);
    ~QBClickThroughTabView() override;

    // The view a click at the point (in the parent's coordinates) is meant
    // for: a sibling below when the click lands on a plain, empty view.
    QWidget* hitTest(const QPoint& pointInParent) const;
    // The first sibling (in the parent's order, skipping this view) or
    // direct child of a sibling under the point; null when none is.
    QWidget* findNextSiblingBelowPoint(const QPoint& pointInParent) const;
    QWidget* findNextSiblingBelowEventLocation(const QMouseEvent* event) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Hands the event to the view below; false when there is none.
    bool forward(QMouseEvent* event);
};
