/*
 * Builds the export window around one state object and one view, both its children. Each setter
 * becomes a queued assignment to the state, whose signal makes the view redraw. Cancelling runs
 * the other way: reject() clicks the view's button, the click calls the state's cancel(), and
 * isCancelled() reads the flag this sets.
 */
#include "ExportProgressWindowController.h"

#include "Import/ExportProgressView.h"
#include "Import/ExportProgressState.h"

#include <QBCore/Logging/QBLogHelper.h>

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void queue(ExportProgressState* state, std::function<void(ExportProgressState&)> assignment)
{
    // The setters belong to the main thread; a call from elsewhere still lands, but is a fault of the caller.
    if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread())
        QBLog(
            QStringLiteral("ExportProgressWindowController: a setter was called off the main thread."));
    QPointer<ExportProgressState> guard(state);
    // Queued even from the main thread, so a value just set reads back as the old one until the
    // event loop runs.
    QMetaObject::invokeMethod(
        state, [guard, assignment] {
            if (guard)
                assignment(*guard);
        },
        Qt::QueuedConnection);
}

} // namespace

ExportProgressWindowController::ExportProgressWindowController(const QString& labelString, QWidget* parent)
    : QBWindowController(parent)
{
    m_progressState = new ExportProgressState(this);
    setWindowTitle(QString());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Set directly, before the view exists, so the view's first refresh already shows it.
    m_progressState->setLabel(labelString);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new ExportProgressView(m_progressState, this);
    layout->addWidget(m_view);
    resize(540, 140);
}

ExportProgressWindowController::~ExportProgressWindowController() = default;

bool ExportProgressWindowController::isCancelled() const
{
    return m_progressState->cancelledFlag();
}

void ExportProgressWindowController::setLabelString(const QString& label)
{
    queue(m_progressState, [label](ExportProgressState& state) { state.setLabel(label); });
}

void ExportProgressWindowController::setLabelString(const QString& label, bool resetProgress)
{
    // Both changes travel in one queued call, so no other queued setter comes between them. The
    // -1.0 makes the bar indeterminate again.
    queue(m_progressState, [label, resetProgress](ExportProgressState& state) {
        state.setLabel(label);
        if (resetProgress)
            state.setProgress(-1.0);
    });
}

void ExportProgressWindowController::setProgress(double progress)
{
    queue(m_progressState, [progress](ExportProgressState& state) { state.setProgress(progress); });
}

void ExportProgressWindowController::setProgress(double progress, const QString& label)
{
    queue(m_progressState, [progress, label](ExportProgressState& state) {
        state.setProgress(progress);
        state.setLabel(label);
    });
}

void ExportProgressWindowController::reject()
{
    // The base class is not called, so the window stays open. click() does nothing on a disabled
    // button, so a second call after cancelling has no effect.
    m_view->cancelButton()->click();
}

#include "moc_ExportProgressWindowController.cpp"
