#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QString>

#include <atomic>
#include <memory>

class QBSemaphore;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The small sheet over the object export window while a run works: one line
// of text, a bar and Cancel. Workers feed it from any thread; a deferred
// update costs one attempt at a semaphore and is dropped when the timer is
// applying one, and the timer shows the latest stored update four times a
// second. Cancel only raises the flag: the run notices it and ends the sheet.
class QBSHARED_EXPORT MorrowExportProgressWindowController : public QBWindowController {
    Q_OBJECT

public:
    // A progress value meaning "no fraction known": the bar turns indeterminate.
    static constexpr double notFound = 9223372036854775807.0;
    static constexpr int updateIntervalMilliseconds = 250;

    // What workers touch: the stored deferred update behind its semaphore,
    // and the cancel flag. Shared, so a worker holding it never depends on
    // the sheet still being there.
    struct SharedState {
        SharedState();
        ~SharedState();
        std::unique_ptr<QBSemaphore> updateTimerSeamphore;
        bool hasBeenModified = false;
        QString progressDisplay;
        double currentProgress = 0;
        std::atomic<bool> cancelled{false};
        // The deferred update: one try at the semaphore, dropped when busy.
        void store(const QString& text, double value);
    };

    explicit MorrowExportProgressWindowController(QWidget* parent = nullptr);
    ~MorrowExportProgressWindowController() override;

    // Applied at once on the main thread (queued there from a worker).
    void updateProgress(const QString& text, double currentProgress);
    // Any thread; with updateNow false the update waits for the next tick.
    void updateProgress(const QString& text, double currentProgress, bool updateNow);
    // Main thread: shows the text and the value (a percentage, or notFound).
    void doUpdateProgress(const QString& text, double currentProgress);
    // The timer's work: applies the stored update when there is one.
    void onTimerTick();
    void onCancel();
    // Read by the worker; set once, never cleared.
    bool cancelled() const { return m_state->cancelled.load(); }
    const std::shared_ptr<SharedState>& sharedState() const { return m_state; }
    // Stops the timer; no tick runs afterwards.
    void stopUpdates();

    QProgressBar* progressIndicator() const { return m_progressIndicator; }
    QLabel* progressTextField() const { return m_progressTextField; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    bool isUpdateTimerActive() const;
    bool hasBeenModified() const;

    // Escape is the Cancel button's, not the window's.
    void reject() override;

private:
    void windowDidLoad();

    QProgressBar* m_progressIndicator;
    QLabel* m_progressTextField;
    QPushButton* m_cancelButton;
    std::shared_ptr<SharedState> m_state;
    QTimer* m_updateTimer;
};
