#pragma once

#include "QBSharedExport.h"

#include <QCursor>
#include <QFrame>
#include <QPointer>

#include <array>
#include <optional>

// A popover the user resizes by dragging its left, right or bottom edge or a
// bottom corner, between a minimum and a maximum content size. It stays
// centred under its anchor, so a horizontal drag changes the width by twice
// the mouse movement and the dragged edge follows the mouse.
//
// The drag zones are thin widgets laid over the content's edges, as tracking
// rectangles are; each zone shows its resize cursor. Main thread only.
class QBSHARED_EXPORT QBResizablePopover : public QFrame {
    Q_OBJECT

public:
    static constexpr int borderWidth = 1;

    enum Region { None = 0, LeftEdge = 1, BottomLeftCorner = 2, BottomEdge = 3, RightEdge = 4, BottomRightCorner = 5 };

    // A zero (or empty) maximum means the first screen's size less 110 each way; a zero
    // bottom height, the content's height when it is installed.
    QBResizablePopover(const QSize& minSize, const QSize& maxSize, qreal heightForBottom, QWidget* parent = nullptr);
    ~QBResizablePopover() override;

    // The maximum a zero maximum stands for on a screen of that size.
    static QSize maximumForScreenSize(const QSize& screenSize);
    // The system's resize cursor named by the resource name; the arrow for
    // an unknown name.
    static QCursor loadCursor(const QString& resourceName);

    // Takes the view (ownership too) as content, sized to the initial size
    // or, for an empty size, to its own size; installs the drag zones.
    void setContentViewController(QWidget* content, const QSize& initialSize);
    QWidget* contentViewController() const { return m_content; }
    QSize contentSize() const;
    // Resizes the content, keeping the popover centred under its anchor.
    void setContentSize(const QSize& size);
    // Shows the popover below the anchor rectangle (global coordinates),
    // centred on it.
    void showRelativeToRect(const QRect& anchor);

    QSize minSize() const { return m_min; }
    QSize maxSize() const { return m_max; }
    qreal bottomHeight() const { return m_bottomHeight; }
    int region() const { return m_region; }
    bool isPressed() const { return m_down.has_value(); }
    // The zone's rectangle in the content's coordinates (y down).
    QRect trackerRect(int region) const;
    // The zone widget laid over the content, or null.
    QWidget* tracker(int region) const;
    Qt::CursorShape cursorShape() const { return m_cursorShape; }

    // The interaction, as the zones report it (points in global coordinates).
    void mouseEntered(int region);
    void mouseExited();
    void mouseDown(const QPoint& globalPosition);
    void mouseDragged(const QPoint& globalPosition);
    void mouseUp();

    void setTrackers();
    void clearTrackers();
    // Logs "Resized".
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateCursor();
    void placeUnderAnchor();

    QSize m_min;
    QSize m_max;
    qreal m_bottomHeight;
    int m_region = None;
    std::optional<QPoint> m_down;
    QSize m_size;
    Qt::CursorShape m_cursorShape = Qt::ArrowCursor;
    QPointer<QWidget> m_content;
    std::array<QPointer<QWidget>, 6> m_trackers;
    std::optional<QRect> m_anchor;
};
