/*
 * Holds the label, percentage and cancel flag of an export and emits changed() after every store,
 * even of an equal value, so a listener can simply read the whole state again. The update
 * functions end in the same plain setters, directly or through a queued call.
 */
#include "ExportProgressState.h"

#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Platform/QBDispatch.h>

#include <QPointer>

#include <syslog.h>

ExportProgressState::ExportProgressState(QObject* parent)
    : QObject(parent)
{
}

void ExportProgressState::setLabel(const QString& label)
{
    m_label = label;
    Q_EMIT changed();
}

void ExportProgressState::setProgress(double progress)
{
    m_progress = progress;
    Q_EMIT changed();
}

void ExportProgressState::setCancelledFlag(bool cancelled)
{
    m_cancelledFlag = cancelled;
    Q_EMIT changed();
}

// The flag goes up before the block runs, so the block already finds the export cancelled.
void ExportProgressState::cancel()
{
    syslog(LOG_NOTICE, "[Export] Cancel button pressed.");
    setCancelledFlag(true);
    if (m_cancelBlock)
        m_cancelBlock();
}

void ExportProgressState::updateLabel(const QString& label)
{
    if (QBDispatch::isMainThread()) {
        setLabel(label);
        return;
    }
    // The object may be gone before the queued call runs; the guarded pointer then turns the call
    // into nothing.
    QPointer<ExportProgressState> self(this);
    fc_executeOnMainThread([self, label] {
        if (self)
            self->setLabel(label);
    });
}

void ExportProgressState::updateProgress(double progress)
{
    if (QBDispatch::isMainThread()) {
        setProgress(progress);
        return;
    }
    QPointer<ExportProgressState> self(this);
    fc_executeOnMainThread([self, progress] {
        if (self)
            self->setProgress(progress);
    });
}

void ExportProgressState::updateProgress(double progress, const QString& label)
{
    if (QBDispatch::isMainThread()) {
        setProgress(progress);
        setLabel(label);
        return;
    }
    QPointer<ExportProgressState> self(this);
    // One queued call carries both values, so no other queued update lands between them.
    fc_executeOnMainThread([self, progress, label] {
        if (self) {
            self->setProgress(progress);
            self->setLabel(label);
        }
    });
}

#include "moc_ExportProgressState.cpp"
