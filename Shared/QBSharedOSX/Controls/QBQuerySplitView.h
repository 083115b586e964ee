#pragma once

#include "QBSharedExport.h"

#include <QSplitter>

class QBQuerySplitView;

// Told when the user starts and stops dragging a divider.
class QBSHARED_EXPORT QBQuerySplitViewDelegate {
public:
    virtual ~QBQuerySplitViewDelegate();
    virtual void userBeganDragging(QBQuerySplitView* splitView) = 0;
    virtual void userFinishedDragging(QBQuerySplitView* splitView) = 0;
};

// The owner's split-view delegate, which the split view passes messages on to.
class QBSHARED_EXPORT QBSplitViewDelegate {
public:
    virtual ~QBSplitViewDelegate();
    virtual void splitViewDidResizeSubviews(QBQuerySplitView* splitView);
};

// The split view between a query tab's editor and its results. It runs its
// own divider drag with a grab band two points thicker than the drawn
// divider, tells a dragging delegate when a drag starts and ends, and posts
// the will- and did-resize notifications around it.
class QBSHARED_EXPORT QBQuerySplitView : public QSplitter {
    Q_OBJECT
public:
    static inline const QString willResizeSubviewsNotification = QStringLiteral("NSSplitViewWillResizeSubviewsNotification");
    static inline const QString didResizeSubviewsNotification = QStringLiteral("NSSplitViewDidResizeSubviewsNotification");

    explicit QBQuerySplitView(Qt::Orientation orientation = Qt::Vertical, QWidget* parent = nullptr);

    // Not owned; the split view stays its own platform delegate.
    void setDelegate(QBSplitViewDelegate* delegate) { m_actualDelegate = delegate; }
    QBSplitViewDelegate* actualDelegate() const { return m_actualDelegate; }
    QBQuerySplitViewDelegate* draggingDelegate() const { return m_draggingDelegate; }
    // Not owned.
    void setDraggingDelegate(QBQuerySplitViewDelegate* delegate) { m_draggingDelegate = delegate; }

    // Subview index's frame moved past it along the split axis, as thick as
    // the divider plus 2; a null rectangle when there is no such subview.
    QRect dividerRectAtIndex(int index) const;
    // The first divider whose band holds the point, or QBNotFound.
    qint64 dividerIndexAtPoint(const QPoint& point) const;
    void setPositionOfDividerAtIndex(int position, int index);
    void splitViewDidResizeSubviews();

    // The drag, as the mouse drives it (points in the split view's coordinates).
    bool mouseDownAt(const QPointF& point);
    void mouseDraggedTo(const QPointF& point);
    void mouseUpAt(const QPointF& point);
    bool isDragging() const { return m_dragIndex >= 0; }

protected:
    QSplitterHandle* createHandle() override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void postNoteWillResize();
    void postNoteDidResize();

    QBSplitViewDelegate* m_actualDelegate = nullptr;
    QBQuerySplitViewDelegate* m_draggingDelegate = nullptr;
    int m_dragIndex = -1;
};
