#include "MorrowQueryOperationQueue.h"

#include <QThread>
#include <QThreadPool>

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

} // namespace

void MorrowQueryOperationQueue::addOperation(std::function<void()> work)
{
    operationPool().start([work = std::move(work)] {
        std::unique_ptr<QThread> worker(QThread::create(work));
        worker->setStackSize(kWorkerStackSize);
        worker->start(QThread::HighPriority);
        worker->wait();
    });
}

void MorrowQueryOperationQueue::waitUntilAllOperationsAreFinished()
{
    operationPool().waitForDone();
}
