#include "Windows/QBWindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Set on a window while a watcher waits for its frame.
const char* const kWatchingFrame = "morrowWatchingFrame";

// Fits (and centres) a window again when the window manager's frame
// arrives, then goes: a user's later move is the user's. Until then the
// frame was a guess; the geometry asked for is placed again with the real
// one, so a window restored where it was saved stays there.
class QBWindowFrameWatcher final : public QObject {
public:
    QBWindowFrameWatcher(QWidget* window, bool centre, const QRect& requested)
        : QObject(window), m_window(window), m_centre(centre), m_requested(requested)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            && m_window->frameGeometry() != m_window->geometry()) {
            m_window->removeEventFilter(this);
            m_window->setProperty(kWatchingFrame, QVariant());
            if (m_centre)
                QBWindowPlacement::centerOnScreen(m_window);
            else
                QBWindowPlacement::keepOnScreen(m_window, m_requested);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    bool m_centre;
    QRect m_requested;
};

// Puts the window at the geometry, its frame's corner where the margins say.
void placeWindow(QWidget* window, const QRect& requested, const QRect& fitted, const QMargins& margins, bool centre)
{
    if (fitted.size() != window->size()) {
        // The least size follows the room, or Qt keeps the window above it.
        window->setMinimumSize(window->minimumSize().boundedTo(fitted.size()));
        window->resize(fitted.size());
    }
    // The frame's corner goes there: with the frame not known yet, the
    // window manager is asked to put its frame at the point (north-west
    // gravity), where move() would put the content and the title bar above it.
    const QPoint frameCorner = fitted.topLeft() - QPoint(margins.left(), margins.top());
    if (QWindow* handle = window->windowHandle())
        handle->setFramePosition(frameCorner);
    else
        window->move(frameCorner);
    if (window->frameGeometry() == window->geometry() && !window->property(kWatchingFrame).toBool()) {
        window->setProperty(kWatchingFrame, true);
        new QBWindowFrameWatcher(window, centre, requested);
    }
}

const QScreen* screenOf(const QWidget* window)
{
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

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
    // Platforms without a window manager draw no frame.
    const QString platform = QGuiApplication::platformName();
    if (platform == u"offscreen" || platform == u"minimal" || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return QMargins();
    return QMargins(0, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), 0, 0);
}

void QBWindowPlacement::centerOnScreen(QWidget* window)
{
    const QScreen* screen = window ? screenOf(window) : nullptr;
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins margins = frameMargins(window);
    QRect wanted(QPoint(), window->size());
    wanted.moveCenter(available.marginsRemoved(margins).center());
    placeWindow(window, wanted, fittedGeometry(wanted, margins, available, window->minimumSize()), margins, true);
}

void QBWindowPlacement::keepOnScreen(QWidget* window)
{
    if (window)
        keepOnScreen(window, window->geometry());
}

void QBWindowPlacement::keepOnScreen(QWidget* window, const QRect& requested)
{
    const QScreen* screen = window ? screenOf(window) : nullptr;
    if (!screen)
        return;
    const QMargins margins = frameMargins(window);
    const QRect fitted = fittedGeometry(requested, margins, screen->availableGeometry(), window->minimumSize());
    if (fitted == window->geometry() && window->frameGeometry() != window->geometry())
        return;
    placeWindow(window, requested, fitted, margins, false);
}
