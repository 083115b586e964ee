#include "QBSheetKeys.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace {

quintptr nativeWindow(const QWidget* widget)
{
    const QWindow* handle = widget && widget->isVisible() ? widget->windowHandle() : nullptr;
    return handle && handle->handle() ? quintptr(handle->winId()) : 0;
}

// The sheet itself, its widgets and the windows it opens (a completion list).
bool isInSheet(const QWidget* widget, const QWidget* sheet)
{
    for (; widget; widget = widget->parentWidget()) {
        if (widget == sheet)
            return true;
    }
    return false;
}

// The message by which a window is named active, which Qt also reads as its
// window taking the keyboard.
quint32 activeWindowAtom()
{
    static const quint32 atom = [] {
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return quint32(XCB_ATOM_NONE);
        const char name[] = "_NET_ACTIVE_WINDOW";
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const quint32 found = reply ? reply->atom : quint32(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }();
    return atom;
}

} // namespace

QBSheetKeys::QBSheetKeys(QWidget* sheet, QWidget* window, quint32 activeWindowAtom, bool fromWindowBefore)
    : QObject(sheet)
    , m_sheet(sheet)
    , m_window(nativeWindow(window))
    , m_activeWindowAtom(activeWindowAtom)
    , m_forwarding(fromWindowBefore)
{
    sheet->installEventFilter(this);
    qApp->installNativeEventFilter(this);
    if (!m_forwarding)
        return;
    qApp->installEventFilter(this);
    // Qt's first change of focus comes after every key it was given for the
    // window that had the keyboard, in the order they were typed.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &QBSheetKeys::stopForwarding);
}

QBSheetKeys::~QBSheetKeys()
{
    // Gone with the application too, which no longer filters anything then.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeNativeEventFilter(this);
        application->removeEventFilter(this);
    }
}

void QBSheetKeys::follow(QWidget* sheet, QWidget* window, bool fromWindowBefore)
{
    if (QGuiApplication::platformName() != u"xcb" || !sheet || !nativeWindow(sheet) || !nativeWindow(window))
        return;
    new QBSheetKeys(sheet, window, activeWindowAtom(), fromWindowBefore);
}

void QBSheetKeys::stopRenaming()
{
    if (!m_renaming)
        return;
    m_renaming = false;
    qApp->removeNativeEventFilter(this);
    deleteOnceStopped();
}

void QBSheetKeys::stopForwarding()
{
    if (!m_forwarding)
        return;
    m_forwarding = false;
    disconnect(qApp, &QGuiApplication::focusWindowChanged, this, &QBSheetKeys::stopForwarding);
    qApp->removeEventFilter(this);
    deleteOnceStopped();
}

void QBSheetKeys::deleteOnceStopped()
{
    if (m_renaming || m_forwarding)
        return;
    if (m_sheet)
        m_sheet->removeEventFilter(this);
    deleteLater();
}

bool QBSheetKeys::eventFilter(QObject* watched, QEvent* event)
{
    // A sheet shown again has the keyboard handed over anew, by its own
    // begin.
    if (watched == m_sheet && event->type() == QEvent::Hide) {
        stopRenaming();
        stopForwarding();
        return false;
    }
    // A key Qt gives to another window's widget (the window named as its
    // receiver goes first and passes it on) was typed for the sheet.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!m_forwarding || !m_sheet || !widget || isInSheet(widget, m_sheet))
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // No command of the wrong window takes a key meant as text.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
        break;
    default:
        return false;
    }
    QWidget* focus = m_sheet->focusWidget();
    if (!focus || !focus->isVisible())
        focus = m_sheet;
    const std::unique_ptr<QEvent> copy(event->clone());
    QCoreApplication::sendEvent(focus, copy.get());
    return true;
}

bool QBSheetKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!m_renaming || eventType != "xcb_generic_event_t")
        return false;
    const xcb_window_t sheet = xcb_window_t(nativeWindow(m_sheet));
    if (!sheet)
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
    case XCB_FOCUS_IN: {
        auto* focus = reinterpret_cast<xcb_focus_in_event_t*>(event);
        if (focus->detail == XCB_NOTIFY_DETAIL_POINTER)
            return false;
        if (focus->event == m_window)
            focus->event = sheet;
        // The sheet has the keyboard from the window system itself now, or
        // another window of ours has it and the keys are that window's.
        else
            stopRenaming();
        return false;
    }
    case XCB_CLIENT_MESSAGE: {
        // The window's own activation (asked for before it was shown) is
        // read by Qt as its taking the keyboard, as a focus-in is.
        auto* activation = reinterpret_cast<xcb_client_message_event_t*>(event);
        if (activation->type == m_activeWindowAtom && activation->window == m_window)
            activation->window = sheet;
        return false;
    }
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
        // A key the window system still gives the window the sheet is over,
        // which Qt would drop as blocked. A release has the press's layout.
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        if (key->event == m_window) {
            key->event = sheet;
            key->child = XCB_NONE;
        }
        return false;
    }
    default:
        return false;
    }
}

#include "moc_QBSheetKeys.cpp"
