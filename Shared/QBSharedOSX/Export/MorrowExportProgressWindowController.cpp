/*
 * Shows the progress of an export and carries the user's cancel back to the worker. Both sides
 * meet in a shared state that the worker can hold beyond the life of the window. Frequent messages
 * are stored there and painted by a timer on the main thread, while immediate updates are queued
 * to the main thread and clear what was pending. Cancel sets a flag that the worker has to poll;
 * the window stays open until its owner ends it.
 */
#include "Export/MorrowExportProgressWindowController.h"

#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/QBCoreConstants.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

MorrowExportProgressWindowController::MorrowExportProgressWindowController(QWidget* parent)
    : QBWindowController(parent)
    , m_progressIndicator(new QProgressBar(this))
    , m_progressTextField(new QLabel(this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
    , m_updateTimer(new QTimer(this))
{
    setWindowTitle(tr("Exporting"));
    m_progressTextField->setMinimumWidth(420);
    m_progressTextField->setTextInteractionFlags(Qt::NoTextInteraction);
    // One line: long object names are cut rather than growing the sheet.
    m_progressTextField->setWordWrap(false);
    m_progressIndicator->setTextVisible(false);
    m_progressIndicator->setRange(0, 100);
    // Keeps the Return key from pressing Cancel merely because the button has the focus.
    m_cancelButton->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);
    layout->addWidget(m_progressTextField);
    layout->addWidget(m_progressIndicator);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    layout->addLayout(buttons);

    connect(m_cancelButton, &QPushButton::clicked, this, &MorrowExportProgressWindowController::onCancel);
    connect(this, &QDialog::finished, this, &MorrowExportProgressWindowController::stopUpdates);
    // Creates the shared state and starts the timer, so it has to run before any update,
    // sharedState() or cancel.
    windowDidLoad();
}

MorrowExportProgressWindowController::~MorrowExportProgressWindowController() = default;

// The semaphore starts at 1 and serves as a lock around the text, the value and the modified flag;
// each successful wait needs its signal.
MorrowExportProgressWindowController::SharedState::SharedState()
    : updateTimerSeamphore(std::make_unique<QBSemaphore>(QBApplicationIdentifier + QStringLiteral(".progressWindow"), 1))
{
}

MorrowExportProgressWindowController::SharedState::~SharedState() = default;

void MorrowExportProgressWindowController::SharedState::store(const QString& text, double value)
{
    // Does not wait: if the main thread holds the lock, this message is dropped. The worker is not
    // held up by the display, and a later message takes its place.
    if (updateTimerSeamphore->wait(QBDispatchTimeNow) != 0)
        return;
    hasBeenModified = true;
    progressDisplay = text;
    currentProgress = value;
    updateTimerSeamphore->signal();
}

void MorrowExportProgressWindowController::windowDidLoad()
{
    m_state = std::make_shared<SharedState>();
    // A range of 0 to 0 is Qt's animated, indeterminate bar.
    m_progressIndicator->setRange(0, 0);
    m_updateTimer->setInterval(updateIntervalMilliseconds);
    connect(m_updateTimer, &QTimer::timeout, this, &MorrowExportProgressWindowController::onTimerTick);
    m_updateTimer->start();
}

void MorrowExportProgressWindowController::updateProgress(const QString& text, double currentProgress)
{
    updateProgress(text, currentProgress, true);
}

// With updateNow the text is painted by a task on the main thread; without it, the text is left
// for the next timer tick and may be dropped when the lock is busy.
void MorrowExportProgressWindowController::updateProgress(const QString& text, double currentProgress, bool updateNow)
{
    if (updateNow) {
        const QPointer<QObject> weakSelf(this);
        fc_executeOnMainThread(weakSelf, [weakSelf, text, currentProgress] {
            auto* self = static_cast<MorrowExportProgressWindowController*>(weakSelf.data());
            SharedState& state = *self->m_state;
            if (state.updateTimerSeamphore->wait(QBDispatchTimeForever) == 0) {
                // Marks the stored message as dealt with, so the next tick does not paint an older
                // text over this one.
                state.hasBeenModified = false;
                state.updateTimerSeamphore->signal();
            }
            self->doUpdateProgress(text, currentProgress);
        });
        return;
    }
    m_state->store(text, currentProgress);
}

void MorrowExportProgressWindowController::doUpdateProgress(const QString& text, double currentProgress)
{
    // After a cancel nothing is painted any more, so late messages from the worker cannot replace
    // "Cancelling".
    if (m_state->cancelled.load())
        return;
    // Before the first layout the label can be narrower than its minimum, so the larger of the two
    // widths is used for the cut. The tooltip keeps the full text.
    m_progressTextField->setText(m_progressTextField->fontMetrics().elidedText(
        text, Qt::ElideMiddle, std::max(m_progressTextField->width(), m_progressTextField->minimumWidth())));
    m_progressTextField->setToolTip(text);
    // notFound means the share is unknown and switches to the animated bar; a real value switches
    // back to 0 to 100 first. The value is clamped and cut to a whole number, so 33.7 shows as 33.
    if (currentProgress != notFound) {
        if (m_progressIndicator->maximum() == 0)
            m_progressIndicator->setRange(0, 100);
        m_progressIndicator->setValue(int(std::clamp(currentProgress, 0.0, 100.0)));
    } else if (m_progressIndicator->maximum() != 0) {
        m_progressIndicator->setRange(0, 0);
    }
}

void MorrowExportProgressWindowController::onTimerTick()
{
    SharedState& state = *m_state;
    if (state.updateTimerSeamphore->wait(QBDispatchTimeForever) != 0)
        return;
    // The values are copied under the lock and painted after it is released, so the worker's
    // store() is refused for as short a time as possible.
    const bool modified = state.hasBeenModified;
    const QString text = state.progressDisplay;
    const double value = state.currentProgress;
    state.updateTimerSeamphore->signal();
    if (modified)
        doUpdateProgress(text, value);
}

void MorrowExportProgressWindowController::onCancel()
{
    // The flag is set at once, so the worker sees it at its next check; the changes to the
    // controls follow through the main thread. The button is disabled because one request is
    // enough.
    m_state->cancelled.store(true);
    const QPointer<QObject> weakSelf(this);
    fc_executeOnMainThread(weakSelf, [weakSelf] {
        auto* self = static_cast<MorrowExportProgressWindowController*>(weakSelf.data());
        self->m_progressTextField->setText(tr("Cancelling"));
        self->m_progressIndicator->setRange(0, 0);
        self->m_cancelButton->setEnabled(false);
    });
}

void MorrowExportProgressWindowController::stopUpdates()
{
    m_updateTimer->stop();
}

bool MorrowExportProgressWindowController::isUpdateTimerActive() const
{
    return m_updateTimer->isActive();
}

bool MorrowExportProgressWindowController::hasBeenModified() const
{
    SharedState& state = *m_state;
    if (state.updateTimerSeamphore->wait(QBDispatchTimeForever) != 0)
        return false;
    const bool modified = state.hasBeenModified;
    state.updateTimerSeamphore->signal();
    return modified;
}

// Escape and the close button reach a dialog through reject(). Asking for a cancel instead of
// closing keeps the sheet up until the run has really stopped.
void MorrowExportProgressWindowController::reject()
{
    onCancel();
}

#include "moc_MorrowExportProgressWindowController.cpp"
