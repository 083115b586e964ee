#include "Windows/QBWindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

// Fits and centres a window again when the window manager's frame arrives,
// then goes: a user's later move is the user's.
class QBWindowFrameWatcher final : public QObject {
public:
    explicit QBWindowFrameWatcher(QWidget* window) : QObject(window), m_window(window) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            && m_window->frameGeometry() != m_window->geometry()) {
            m_window->removeEventFilter(this);
            QBWindowPlacement::centerOnScreen(m_window);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

QRect QBWindowPlacement::fittedGeometry(const QRect& geometry, const QMargins& frame, const QRect& available, const QSize& least)
{
    if (available.isEmpty())
        return geometry;
    const QRect room = available.marginsRemoved(frame);
    QRect fitted = geometry;
    fitted.setWidth(std::max(std::min(geometry.width(), room.width()), std::min(least.width(), room.width())));
    fitted.setHeight(std::max(std::min(geometry.height(), room.height()), std::min(least.height(), room.height())));
    fitted.moveLeft(std::clamp(fitted.left(), room.left(), std::max(room.left(), room.right() + 1 - fitted.width())));
    fitted.moveTop(std::clamp(fitted.top(), room.top(), std::max(room.top(), room.bottom() + 1 - fitted.height())));
    return fitted;
}

QMargins QBWindowPlacement::frameMargins(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect content = window->geometry();
    if (frame != content)
        return QMargins(content.left() - frame.left(), content.top() - frame.top(), frame.right() - content.right(),
                        frame.bottom() - content.bottom());
    return QMargins(0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), 0, 0);
}

void QBWindowPlacement::centerOnScreen(QWidget* window)
{
    if (!window)
        return;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins margins = frameMargins(window);
    QRect wanted(QPoint(), window->size());
    wanted.moveCenter(available.marginsRemoved(margins).center());
    const QRect fitted = fittedGeometry(wanted, margins, available, window->minimumSize());
    if (fitted.size() != window->size()) {
        // The least size follows the room, or Qt keeps the window above it.
        window->setMinimumSize(window->minimumSize().boundedTo(fitted.size()));
        window->resize(fitted.size());
    }
    // move() places the frame's corner.
    window->move(fitted.topLeft() - QPoint(margins.left(), margins.top()));
    if (window->frameGeometry() == window->geometry() && !window->findChild<QBWindowFrameWatcher*>(QString(), Qt::FindDirectChildrenOnly))
        new QBWindowFrameWatcher(window);
}
