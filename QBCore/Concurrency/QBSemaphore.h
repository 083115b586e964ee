#pragma once

#include "QBCoreExport.h"
#include <QBCore/Platform/QBDispatch.h>

#include <QString>

#include <functional>
#include <memory>

// A named counting semaphore. Destroying it signals once, releasing a waiter;
// waiters share the underlying semaphore, so it outlives them.
class QBCORE_EXPORT QBSemaphore {
public:
    QBSemaphore(const QString& identifier, qint64 initialValue);
    ~QBSemaphore();
    QBSemaphore(const QBSemaphore&) = delete;
    QBSemaphore& operator=(const QBSemaphore&) = delete;

    const QString& identifier() const { return m_identifier; }
    // 0 when it got the semaphore, non-zero on time-out.
    long wait(QBDispatchTime timeout);
    void signal();
    // Waits, runs the work either way, and signals only when the wait succeeded.
    long performBlock(const std::function<void()>& block, QBDispatchTime timeout);

private:
    QString m_identifier;
    std::shared_ptr<QBDispatch::Semaphore> m_semaphore;
};
