#include "QBTypeAheadKeys.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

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

QBTypeAheadKeys::QBTypeAheadKeys()
    : QObject(qApp)
{
    m_started.start();
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this] { finishIfReady(); });
    QTimer::singleShot(kLongestGapMs, this, [this] { finish(); });
}

QBTypeAheadKeys::~QBTypeAheadKeys()
{
    // Gone with the application too, which no longer filters anything then.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

QBTypeAheadKeys* QBTypeAheadKeys::start()
{
    return new QBTypeAheadKeys();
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

#include "moc_QBTypeAheadKeys.cpp"
