/*
 * Turns toast requests from any thread into cards stacked in one list on the main thread. A toast
 * joins the list when shown, and its dismissal callback removes and deletes it. Its place in the
 * list sets its distance from the bottom, so order and gaps matter.
 */
#include "Controls/Toasts/ToastManager.h"

#include "Controls/Toasts/ToastView.h"

#include <QBCore/Platform/QBDispatch.h>

#include <QWidget>

ToastManager& ToastManager::sharedInstance()
{
    // Never deleted, so the raw this pointer in queued tasks stays valid.
    static ToastManager* const manager = new ToastManager;
    return *manager;
}

void ToastManager::showToastInWindow(QWidget* window, const QString& title, const QString& message)
{
    showToastIn(window, title, message, defaultDuration());
}

void ToastManager::showToastIn(QWidget* window, const QString& title, const QString& message, double duration)
{
    // A window made on the main thread is only touched there.
    QPointer<QWidget> target(window);
    const bool hadWindow = window != nullptr;
    QBDispatch::mainQueue()->async([this, target, hadWindow, title, message, duration] {
        if (hadWindow && target)
            show(target, title, message, duration);
    });
}

void ToastManager::previewToastIn(QWidget* window)
{
    showToastIn(window, QStringLiteral("Preview Toast"),
                QStringLiteral("This is a preview toast message showing how it will look."), defaultDuration());
}

QList<ToastView*> ToastManager::activeToasts() const
{
    QList<ToastView*> toasts;
    for (const QPointer<ToastView>& toast : m_activeToasts)
        if (toast)
            toasts.append(toast);
    return toasts;
}

void ToastManager::show(QWidget* window, const QString& title, const QString& message, double duration)
{
    // Entries whose toast died with its window are now null; left in, they would raise the index
    // and leave a gap.
    m_activeToasts.removeAll(QPointer<ToastView>());
    auto* toast = new ToastView(title, message, ToastContentView::Style::standard);
    const qsizetype index = m_activeToasts.size();
    m_activeToasts.append(toast);
    // For toasts 80 high, the third has index 2 and sits at 2 * (80 + 10) + 20 = 200 above the
    // bottom.
    const double y = double(index) * (toast->height() + toastSpacing) + 20;
    toast->show(window, duration, [this, toast] {
        m_activeToasts.removeOne(QPointer<ToastView>(toast));
        // The callback runs inside the toast's own animation handler, so deletion waits for the
        // event loop.
        toast->deleteLater();
    }, y);
    // Closes gaps left by dismissed toasts, which otherwise remain until the next toast is shown.
    restack();
}

void ToastManager::restack()
{
    qsizetype position = 0;
    for (const QPointer<ToastView>& toast : std::as_const(m_activeToasts)) {
        if (!toast)
            continue;
        // Each offset is based on the toast's own height, so the stack is even when the heights
        // match.
        toast->setBottomOffset(double(position) * (toast->height() + toastSpacing) + 20);
        ++position;
    }
}
