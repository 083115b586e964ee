#include "MorrowQueryOperationQueue.h"

#include <QBCore/Concurrency/QBHandedOver.h>

#include <QThread>
#include <QThreadPool>

#include <deque>
#include <mutex>

namespace {

QThreadPool& operationPool()
{
    static QThreadPool* pool = [] {
        auto* instance = new QThreadPool;
        instance->setMaxThreadCount(MorrowQueryOperationQueue::kMaxConcurrentOperations);
        return instance;
    }();
    return *pool;
}

// Work waits in a list of ours under a standard mutex rather than inside
// Qt's queue, whose locks ThreadSanitizer cannot see: the hand-over of each
// operation to its worker is then one it can check.
struct PendingOperations {
    std::mutex mutex;
    std::deque<std::function<void()>> operations;
};

PendingOperations& pendingOperations()
{
    static auto* pending = new PendingOperations;
    return *pending;
}

} // namespace

void MorrowQueryOperationQueue::addOperation(std::function<void()> work)
{
    PendingOperations& pending = pendingOperations();
    {
        std::lock_guard lock(pending.mutex);
        pending.operations.push_back(std::move(work));
    }
    // One pool task per operation added, so the list is never empty here.
    // The task holds no state of its own: all it needs comes through the list.
    QBHandedOver::start(operationPool(), [] {
        PendingOperations& pending = pendingOperations();
        std::function<void()> next;
        {
            std::lock_guard lock(pending.mutex);
            next = std::move(pending.operations.front());
            pending.operations.pop_front();
        }
        std::unique_ptr<QThread> worker(QThread::create(std::move(next)));
        worker->setStackSize(kWorkerStackSize);
        worker->start(QThread::HighPriority);
        worker->wait();
    });
}

void MorrowQueryOperationQueue::waitUntilAllOperationsAreFinished()
{
    operationPool().waitForDone();
}
