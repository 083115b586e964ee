/*
 * Maps the semaphore's boolean waits to 0 for acquired and 1 for timed out, and can run a block
 * between wait and signal.
 */
#include "QBSemaphore.h"

QBSemaphore::QBSemaphore(const QString& identifier, qint64 initialValue)
    : m_identifier(identifier)
    , m_semaphore(std::make_shared<QBDispatch::Semaphore>(initialValue))
{
}

QBSemaphore::~QBSemaphore()
{
    m_semaphore->signal();
}

long QBSemaphore::wait(QBDispatchTime timeout)
{
    // This copy keeps the semaphore alive if the object is destroyed during the wait.
    const std::shared_ptr<QBDispatch::Semaphore> semaphore = m_semaphore;
    return semaphore->wait(timeout) ? 0 : 1;
}

void QBSemaphore::signal()
{
    m_semaphore->signal();
}

long QBSemaphore::performBlock(const std::function<void()>& block, QBDispatchTime timeout)
{
    const std::shared_ptr<QBDispatch::Semaphore> semaphore = m_semaphore;
    const bool acquired = semaphore->wait(timeout);
    if (block)
        block();
    // Signalling after a timed-out wait would add a count that was never taken.
    if (acquired)
        semaphore->signal();
    return acquired ? 0 : 1;
}
