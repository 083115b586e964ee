#include "QBAutocompleteLoadQueue.h"

#include <QBCore/Platform/QBDispatch.h>

#include <algorithm>

namespace {

std::atomic<bool> s_stopped{false};

// Every queue's running loads, for the wait at quit.
QBDispatch::Group& runningLoads()
{
    static const QBDispatch::GroupPtr group = QBDispatch::Group::create();
    return *group;
}

} // namespace

QBAutocompleteLoadOperation::QBAutocompleteLoadOperation(std::function<void()> work)
    : m_work(std::move(work))
{
}

std::shared_ptr<QBAutocompleteLoadQueue> QBAutocompleteLoadQueue::create(int maxConcurrentOperationCount)
{
    return std::shared_ptr<QBAutocompleteLoadQueue>(new QBAutocompleteLoadQueue(maxConcurrentOperationCount));
}

QBAutocompleteLoadQueue::QBAutocompleteLoadQueue(int maxConcurrentOperationCount)
    : m_maxConcurrentOperationCount(std::max(1, maxConcurrentOperationCount))
{
}

void QBAutocompleteLoadQueue::addOperation(const QBAutocompleteLoadOperationPtr& operation)
{
    if (!operation)
        return;
    std::lock_guard lock(m_mutex);
    operation->m_sequence = m_nextSequence++;
    m_waiting.push_back(operation);
    startOperationsLocked();
}

void QBAutocompleteLoadQueue::stopStartingLoads()
{
    s_stopped.store(true);
}

bool QBAutocompleteLoadQueue::waitForRunningLoads(int milliseconds)
{
    return runningLoads().wait(QBDispatch::timeFromNow(std::max(0, milliseconds) / 1000.0));
}

void QBAutocompleteLoadQueue::startOperationsLocked()
{
    if (s_stopped.load()) {
        m_waiting.clear();
        return;
    }
    while (m_running < m_maxConcurrentOperationCount && !m_waiting.empty()) {
        // Priorities may have changed since the operations were added, so the
        // choice is made now, not at insertion.
        auto best = m_waiting.begin();
        for (auto it = std::next(best); it != m_waiting.end(); ++it) {
            const qint32 priority = (*it)->queuePriority();
            const qint32 bestPriority = (*best)->queuePriority();
            if (priority > bestPriority || (priority == bestPriority && (*it)->m_sequence < (*best)->m_sequence))
                best = it;
        }
        QBAutocompleteLoadOperationPtr operation = *best;
        m_waiting.erase(best);
        ++m_running;
        runningLoads().enter();
        // The queue stays alive until its running work has finished.
        auto self = shared_from_this();
        QBDispatch::globalQueue(QBDispatch::QualityOfService::Utility)->async([self, operation] {
            // Whatever the work does, its slot is given back.
            struct Finish {
                QBAutocompleteLoadQueue* queue;
                QBAutocompleteLoadOperation* operation;
                ~Finish()
                {
                    operation->m_finished.store(true);
                    queue->operationDidFinish();
                    runningLoads().leave();
                }
            } finish{self.get(), operation.get()};
            if (operation->m_work)
                operation->m_work();
            // The work's captures go with it, not with the queue's bookkeeping.
            operation->m_work = nullptr;
        });
    }
}

void QBAutocompleteLoadQueue::operationDidFinish()
{
    std::lock_guard lock(m_mutex);
    --m_running;
    startOperationsLocked();
}
