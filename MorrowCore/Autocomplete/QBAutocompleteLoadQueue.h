#pragma once

#include "MorrowCoreExport.h"

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

// Operation priorities, as the platform's operation queues number them.
enum QBOperationQueuePriority : qint32 {
    QBOperationQueuePriorityVeryLow = -8,
    QBOperationQueuePriorityLow = -4,
    QBOperationQueuePriorityNormal = 0,
    QBOperationQueuePriorityHigh = 4,
    QBOperationQueuePriorityVeryHigh = 8,
};

// One unit of work of a QBAutocompleteLoadQueue. Its priority may change at
// any time; a waiting operation is picked by the priority it has when a slot
// frees, a running one is not affected.
class MORROWCORE_EXPORT QBAutocompleteLoadOperation {
public:
    explicit QBAutocompleteLoadOperation(std::function<void()> work);

    qint32 queuePriority() const { return m_priority.load(); }
    void setQueuePriority(qint32 priority) { m_priority.store(priority); }
    bool isFinished() const { return m_finished.load(); }

private:
    friend class QBAutocompleteLoadQueue;
    std::function<void()> m_work;
    std::atomic<qint32> m_priority{QBOperationQueuePriorityNormal};
    std::atomic<bool> m_finished{false};
    quint64 m_sequence = 0;
};
using QBAutocompleteLoadOperationPtr = std::shared_ptr<QBAutocompleteLoadOperation>;

// A queue of completion loads running at most a given number at a time on the
// dispatch worker pool. Unlike the pool's own queue, waiting work is ordered by
// a priority that can be changed after it was queued: the highest runs first,
// equal priorities in the order they were added.
class MORROWCORE_EXPORT QBAutocompleteLoadQueue : public std::enable_shared_from_this<QBAutocompleteLoadQueue> {
public:
    static std::shared_ptr<QBAutocompleteLoadQueue> create(int maxConcurrentOperationCount = 1);
    QBAutocompleteLoadQueue(const QBAutocompleteLoadQueue&) = delete;
    QBAutocompleteLoadQueue& operator=(const QBAutocompleteLoadQueue&) = delete;

    void addOperation(const QBAutocompleteLoadOperationPtr& operation);

    // For quitting: no queue starts work from now on (what waits is dropped),
    // then the loads already running are waited for, at most the given time.
    // False when some still run; the process must not unwind under them.
    static void stopStartingLoads();
    static bool waitForRunningLoads(int milliseconds);

private:
    explicit QBAutocompleteLoadQueue(int maxConcurrentOperationCount);
    // Starts waiting operations while slots are free; called with the lock held.
    void startOperationsLocked();
    void operationDidFinish();

    const int m_maxConcurrentOperationCount;
    std::mutex m_mutex;
    std::list<QBAutocompleteLoadOperationPtr> m_waiting;
    int m_running = 0;
    quint64 m_nextSequence = 0;
};
