#pragma once

#include "QBSharedExport.h"

#include <QObject>
#include <QString>

#include <functional>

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
