#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Controls/NSImageViewWithCursor.h>

#include <QPointF>

class QBHorizontalResizer;

class QBSHARED_EXPORT QBHorizontalResizerProtocol {
public:
    virtual ~QBHorizontalResizerProtocol();
    // The point is in window coordinates (y down).
    virtual void horizontalRulerDraggedToPoint(QBHorizontalResizer* resizer, const QPointF& point) = 0;
};

// A drag handle with the up-down resize cursor that reports each drag
// position to its delegate, starting with the press itself.
class QBSHARED_EXPORT QBHorizontalResizer : public NSImageViewWithCursor {
    Q_OBJECT
public:
    explicit QBHorizontalResizer(QWidget* parent = nullptr);

    QBHorizontalResizerProtocol* dragDelegate() const { return m_dragDelegate; }
    // Not owned.
    void setDragDelegate(QBHorizontalResizerProtocol* delegate) { m_dragDelegate = delegate; }
    QPointF lastDragLocation() const { return m_lastDragLocation; }
    // The point reported for a window position: its x, and its y moved by
    // where the press was taken from the bottom of the handle, less 27.
    QPointF reportedPoint(const QPointF& windowPosition) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QBHorizontalResizerProtocol* m_dragDelegate = nullptr;
    QPointF m_lastDragLocation;
};
