/*
 * Opens the database picker in a popup frame, follows its size reports and tears it down when
 * either side closes. A close arrives from the picker's own callback or from the popup's Close or
 * Hide event; both run cleanup() first and the caller's onClose after it. Callbacks and queued
 * work hold the bridge through a QPointer, since they may run after it is gone. m_contentSize is
 * the size without the frame, and the popup itself is larger by the frame width on each side.
 */
#include "Controls/DatabasePicker/SQLDatabasePickerBridge.h"

#include "Controls/DatabasePicker/MorrowDatabasePickerViewController.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

SQLDatabasePickerBridge::SQLDatabasePickerBridge() = default;

MorrowDatabasePickerViewController* SQLDatabasePickerBridge::pickerViewController() const
{
    return m_pickerViewController;
}

// Cancels a queued resize through its shared flag and takes the filter off before the popover
// goes, so that its hiding is not reported to an object being destroyed.
SQLDatabasePickerBridge::~SQLDatabasePickerBridge()
{
    if (m_resizeWorkItem)
        *m_resizeWorkItem = true;
    if (m_popover) {
        m_popover->removeEventFilter(this);
        m_popover->deleteLater();
    }
}

void SQLDatabasePickerBridge::showPickerWithRootItems(const QList<SQLDatabaseItemPtr>& rootItems,
                                                      const std::optional<QStringList>& initialSelectionPathIdentifiers,
                                                      const QRect& rect, QWidget* anchorView, Qt::Edge preferredEdge,
                                                      std::function<void(const QList<SQLDatabaseItemPtr>&)> onSelectionChanged,
                                                      std::function<void()> onClose)
{
    // The lambdas below may outlive the bridge, so they test this pointer before each use.
    QPointer<SQLDatabasePickerBridge> weak(this);
    auto* controller = new MorrowDatabasePickerViewController(
        rootItems, initialSelectionPathIdentifiers, std::move(onSelectionChanged),
        [weak](double width, double height) {
            if (weak)
                weak->pickerSizeChanged(width, height);
        },
        [weak, onClose] {
            // cleanup() stops the observing before it hides the popover, so the Hide event that
            // follows does not call onClose a second time.
            if (weak)
                weak->cleanup();
            if (onClose)
                onClose();
        });

    // A popup closes when the user clicks elsewhere, as a transient popover does.
    auto* popover = new QFrame(anchorView ? anchorView->window() : nullptr, Qt::Popup);
    popover->setFrameShape(QFrame::StyledPanel);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(controller);
    controller->loadView();
    controller->setPreferredContentSize(QSize(initialWidth, initialHeight));
    m_contentSize = QSize(initialWidth, initialHeight);
    // The popup has to hold the frame too: with a frame width of 1, a content of 620 x 255 gives a
    // popup of 622 x 257.
    popover->resize(m_contentSize + QSize(2 * popover->frameWidth(), 2 * popover->frameWidth()));

    m_closeObserver = [weak, onClose] {
        if (!weak)
            return;
        weak->cleanup();
        if (onClose)
            onClose();
    };
    // The filter, the flag and the pointers are set before show(): place() moves m_popover, and a
    // close straight after showing must already find the observer.
    popover->installEventFilter(this);
    m_observing = true;
    m_pickerViewController = controller;
    m_popover = popover;
    place(rect, anchorView, preferredEdge);
    popover->show();
    controller->setFocus(Qt::PopupFocusReason);
}

// Works in global coordinates: centres the content along the chosen edge, then shifts it onto the
// screen. For a 620 wide content below a 40 x 20 rectangle at global (100, 50), x is 119 - 310 =
// -191, which a screen starting at 0 turns into 0; y is 69. Without an anchor the popover keeps
// the position it has.
void SQLDatabasePickerBridge::place(const QRect& rect, QWidget* anchorView, Qt::Edge edge)
{
    if (!anchorView)
        return;
    const QRect global(anchorView->mapToGlobal(rect.topLeft()), rect.size());
    QPoint origin;
    switch (edge) {
    case Qt::TopEdge:
        origin = QPoint(global.center().x() - m_contentSize.width() / 2, global.top() - m_contentSize.height());
        break;
    case Qt::LeftEdge:
        origin = QPoint(global.left() - m_contentSize.width(), global.center().y() - m_contentSize.height() / 2);
        break;
    case Qt::RightEdge:
        origin = QPoint(global.right(), global.center().y() - m_contentSize.height() / 2);
        break;
    case Qt::BottomEdge:
        origin = QPoint(global.center().x() - m_contentSize.width() / 2, global.bottom());
        break;
    }
    // Kept on the anchor's screen where it fits.
    if (QScreen* screen = anchorView->screen()) {
        const QRect room = screen->availableGeometry();
        // The width test also protects std::clamp, whose upper bound must not lie below the lower
        // one. QRect::right() is left + width - 1, hence the + 1: on a screen spanning 0 to 1919
        // the largest x for 620 is 1300.
        if (m_contentSize.width() <= room.width())
            origin.setX(std::clamp(origin.x(), room.left(), room.right() + 1 - m_contentSize.width()));
        if (m_contentSize.height() <= room.height())
            origin.setY(std::clamp(origin.y(), room.top(), room.bottom() + 1 - m_contentSize.height()));
    }
    m_popover->move(origin);
}

// Closing can bring both a Close and a Hide event; the first one makes cleanup() clear
// m_observing, so the second passes unreported. The event itself is not consumed.
bool SQLDatabasePickerBridge::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_popover && m_observing && (event->type() == QEvent::Close || event->type() == QEvent::Hide)) {
        // Called through a copy, because cleanup() sets m_closeObserver to null while the observer
        // is still running.
        const std::function<void()> observer = m_closeObserver;
        if (observer)
            observer();
    }
    return QObject::eventFilter(watched, event);
}

void SQLDatabasePickerBridge::pickerSizeChanged(double width, double height)
{
    if (!m_popover)
        return;
    // Rounded up so that no fraction of the content is cut: 400.2 x 300 becomes 401 x 300.
    const QSize size(int(std::ceil(width)), int(std::ceil(height)));
    if (m_contentSize == size)
        return;
    m_pendingSize = size;
    if (m_resizeWorkItem)
        *m_resizeWorkItem = true; // cancelled
    // Each queued resize has a flag of its own, shared with its lambda. A newer report sets the
    // old flag, so of several reports in one turn just the last one starts an animation.
    auto cancelled = std::make_shared<bool>(false);
    m_resizeWorkItem = cancelled;
    QPointer<SQLDatabasePickerBridge> weak(this);
    QBDispatch::mainQueue()->async([weak, cancelled] {
        if (*cancelled || !weak || !weak->m_popover || !weak->m_pendingSize)
            return;
        const QSize target = *weak->m_pendingSize;
        weak->m_pendingSize.reset();
        if (weak->m_pickerViewController)
            weak->m_pickerViewController->setPreferredContentSize(target);
        // Set at the start of the animation, not at its end, so a repeated report of the same size
        // returns early while the popup is still growing.
        weak->m_contentSize = target;
        ++weak->m_resizeAnimations;
        // The popover is the animation's parent, so the animation cannot outlive the widget it
        // resizes.
        auto* animation = new QPropertyAnimation(weak->m_popover, "size", weak->m_popover);
        animation->setDuration(resizeMilliseconds);
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        // The cast holds because showPickerWithRootItems() stores a QFrame in m_popover.
        const int frame = 2 * static_cast<QFrame*>(weak->m_popover.data())->frameWidth();
        animation->setEndValue(target + QSize(frame, frame));
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

// Can be called repeatedly, as each part is guarded by its own state. The order matters: observing
// ends and m_popover is cleared before hide(), whose Hide event would otherwise come back through
// eventFilter().
void SQLDatabasePickerBridge::cleanup()
{
    if (m_resizeWorkItem) {
        *m_resizeWorkItem = true;
        m_resizeWorkItem.reset();
    }
    m_pendingSize.reset();
    if (m_observing) {
        m_observing = false;
        if (m_popover)
            m_popover->removeEventFilter(this);
        m_closeObserver = nullptr;
    }
    if (m_popover) {
        QWidget* popover = m_popover;
        m_popover = nullptr;
        // Closing may come from inside the picker: the popover goes later.
        popover->hide();
        popover->deleteLater();
    }
    m_pickerViewController = nullptr;
}

#include "moc_SQLDatabasePickerBridge.cpp"
