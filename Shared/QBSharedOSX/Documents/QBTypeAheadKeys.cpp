#include "QBTypeAheadKeys.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

namespace {

// Longer than any open of a file takes to show its tab on a loaded machine,
// short enough that keys typed into nothing come back soon.
constexpr int kLongestGapMs = 4000;

bool isKeyEvent(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::InputMethod
           || type == QEvent::ShortcutOverride;
}

} // namespace

QBTypeAheadKeys::QBTypeAheadKeys(QWidget* window)
    : QObject(qApp)
    , m_window(window)
{
    m_started.start();
    qApp->installEventFilter(this);
    if (QGuiApplication::platformName() == u"xcb")
        qApp->installNativeEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this] { finishIfReady(); });
    QTimer::singleShot(kLongestGapMs, this, [this] { finish(); });
}

QBTypeAheadKeys::~QBTypeAheadKeys()
{
    // Gone with the application too, which no longer filters anything then.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
        application->removeNativeEventFilter(this);
    }
}

QBTypeAheadKeys* QBTypeAheadKeys::start(QWidget* window)
{
    return new QBTypeAheadKeys(window ? window->window() : nullptr);
}

void QBTypeAheadKeys::deliverTo(QWidget* editor)
{
    m_editor = editor;
    m_targetKnown = true;
    if (!editor) {
        finish();
        return;
    }
    finishIfReady();
}

void QBTypeAheadKeys::finishIfReady()
{
    if (m_finished)
        return;
    // A question wants the keyboard: it gets the keys from now on.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible() && modal->isActiveWindow()) {
        finish();
        return;
    }
    if (m_targetKnown && m_editor && QApplication::focusWidget() == m_editor && m_editor->isActiveWindow())
        finish();
}

void QBTypeAheadKeys::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    qApp->removeEventFilter(this);
    qApp->removeNativeEventFilter(this);
    // Without an editor the focus takes them, unless it is a question's:
    // keys typed as text answer no question.
    QWidget* target = m_editor ? m_editor.data() : QApplication::focusWidget();
    if (!m_editor && QApplication::activeModalWidget())
        target = nullptr;
    const QPointer<QWidget> guard(target);
    for (const std::unique_ptr<QEvent>& event : m_events) {
        if (!guard)
            break;
        QCoreApplication::sendEvent(guard, event.get());
    }
    m_events.clear();
    deleteLater();
}

bool QBTypeAheadKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (m_finished || !isKeyEvent(type))
        return false;
    finishIfReady();
    if (m_finished)
        return false;
    // The editor has the keys already: the ones kept go first.
    if (m_editor && watched == m_editor) {
        finish();
        return false;
    }
    // A window or widget of the program's: the same key reaches it twice
    // at most (window, then widget), and is kept at the first.
    if (!watched->isWidgetType() && !qobject_cast<QWindow*>(watched))
        return false;
    if (type == QEvent::ShortcutOverride) {
        // No command of the wrong window takes a key meant as text.
        event->accept();
        return true;
    }
    m_events.emplace_back(event->clone());
    return true;
}

bool QBTypeAheadKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (m_finished || eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    QWidget* window = m_editor ? m_editor->window() : m_window.data();
    QWindow* handle = window && window->isVisible() ? window->windowHandle() : nullptr;
    if (!handle || !handle->handle())
        return false;
    // A release has the press's layout.
    auto* key = static_cast<xcb_key_press_event_t*>(message);
    key->event = xcb_window_t(handle->winId());
    key->child = XCB_NONE;
    return false;
}

#include "moc_QBTypeAheadKeys.cpp"
