#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QString>

#include <functional>
#include <mutex>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// The progress sheet of long work: an application icon, a label and a bar.
// Workers report from any thread as often as they like (per row if they
// wish); the setters only store the newest state under a short lock, and a
// timer on the main thread shows it at most four times a second. The latest
// state is never lost: whatever was set last is shown at the next tick.
class QBSHARED_EXPORT QBProgressWindowController : public QBWindowController {
    Q_OBJECT

public:
    static constexpr int updateIntervalMilliseconds = 250;

    explicit QBProgressWindowController(QWidget* parent = nullptr);
    ~QBProgressWindowController() override;

    // Any thread. The label alone makes the bar indeterminate.
    void setLabelString(const QString& label);
    void setLabelString(const QString& label, bool resetProgress);
    // Any thread. Percent done (0 to 100); the bar becomes determinate.
    void setProgress(double percent);
    void setProgress(double percent, const QString& label);

    // Applies the pending state to the controls (the timer's work).
    void onTimerTick();
    // Stops the timer: no tick runs afterwards.
    void stopUpdates();

    // Work that can stop offers a Cancel button: it, Escape and the close
    // button run the block once (main thread); the block stops the work and
    // ends the sheet.
    void setCancelBlock(std::function<void()> block);
    QPushButton* cancelButton() const { return m_cancelButton; }

    QProgressBar* progressIndicator() const { return m_progressIndicator; }
    QLabel* label() const { return m_label; }
    QLabel* appIconImageView() const { return m_appIconImageView; }
    bool isUpdateTimerActive() const;

    // Escape and the window's close button leave it unless a cancel block
    // was set: only the work it shows ends it (endSheetWithReturnCode).
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void windowDidLoad();

    QProgressBar* m_progressIndicator;
    QLabel* m_label;
    QLabel* m_appIconImageView;
    QPushButton* m_cancelButton;
    QTimer* m_updateTimer;
    std::function<void()> m_cancelBlock;

    // The pending update, shared with the workers.
    std::mutex m_mutex;
    bool m_hasBeenModified = true;
    bool m_resetProgress = false;
    QString m_labelString;
    bool m_hasLabelString = false;
    double m_progress = 0;
};
