#pragma once

#include "QBSharedExport.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// The observed state of the export progress sheet. Plain setters act at once
// on the calling thread; the update* forms move to the main thread first.
class QBSHARED_EXPORT ExportProgressState : public QObject {
    Q_OBJECT

public:
    explicit ExportProgressState(QObject* parent = nullptr);

    const QString& label() const { return m_label; }
    void setLabel(const QString& label);
    // Percent done; below zero (or not a number) the bar is indeterminate.
    double progress() const { return m_progress; }
    void setProgress(double progress);
    bool cancelledFlag() const { return m_cancelledFlag; }
    void setCancelledFlag(bool cancelled);
    const std::function<void()>& cancelBlock() const { return m_cancelBlock; }
    void setCancelBlock(std::function<void()> block) { m_cancelBlock = std::move(block); }
    bool isCancelled() const { return m_cancelledFlag; }

    // Logs, sets the flag and runs the cancel block on the calling thread.
    void cancel();
    // At once on the main thread, else queued to it.
    void updateLabel(const QString& label);
    void updateProgress(double progress);
    void updateProgress(double progress, const QString& label);

Q_SIGNALS:
    void changed();

private:
    QString m_label = QStringLiteral("Loading...");
    double m_progress = -1.0;
    bool m_cancelledFlag = false;
    std::function<void()> m_cancelBlock;
};

// The sheet's content: the application icon, the label (two lines at most)
// over the bar, and Cancel.
class QBSHARED_EXPORT ExportProgressView : public QWidget {
    Q_OBJECT

public:
    explicit ExportProgressView(ExportProgressState* progressState, QWidget* parent = nullptr);

    ExportProgressState* progressState() const { return m_progressState; }
    QLabel* label() const { return m_label; }
    QProgressBar* progressBar() const { return m_progressBar; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QLabel* iconView() const { return m_icon; }

    void refresh();
    // The label as shown: cut to two lines of the given width.
    static QString twoLineText(const QString& text, const QFontMetrics& metrics, int width);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    ExportProgressState* m_progressState;
    QLabel* m_icon;
    QLabel* m_label;
    QProgressBar* m_progressBar;
    QPushButton* m_cancelButton;
};
