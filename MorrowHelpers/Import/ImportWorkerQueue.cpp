/*
 * Runs queued work on a fixed set of threads, each with its own lazily made evaluator. async()
 * appends to a deque under the mutex and wakes one worker, which takes the front item and performs
 * it. The running work reaches its thread's evaluator through a thread-local pointer.
 */
#include "ImportWorkerQueue.h"

#include "Import/ImportEvaluator.h"

#include <QtGlobal>

#include <memory>

namespace {

struct WorkerSlot {
    double timeLimit = ImportEvaluator::defaultTimeLimit;
    std::unique_ptr<ImportEvaluator> evaluator;
};

thread_local WorkerSlot* t_worker = nullptr;

} // namespace

ImportWorkerQueue::ImportWorkerQueue(const QString& label, int threadCount, double evaluatorTimeLimit)
    : Queue(label)
    , m_evaluatorTimeLimit(evaluatorTimeLimit)
{
    // A count of zero or less still starts one thread, since otherwise queued work would never
    // run.
    const int count = std::max(1, threadCount);
    m_threads.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        m_threads.emplace_back([this] { runWorker(); });
}

ImportWorkerQueue::~ImportWorkerQueue()
{
    shutdown();
}

void ImportWorkerQueue::async(QBDispatch::Work work)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending.push_back(std::move(work));
    }
    m_condition.notify_one();
}

void ImportWorkerQueue::shutdown()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_condition.notify_all();
    for (std::thread& thread : m_threads) {
        // Threads joined by an earlier shutdown() are passed over when the destructor calls it
        // again.
        if (!thread.joinable())
            continue;
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else
            thread.join();
    }
}

ImportEvaluator& ImportWorkerQueue::currentEvaluator()
{
    if (!t_worker)
        qFatal("ImportWorkerQueue: an evaluator is only handed to work running on the queue");
    if (!t_worker->evaluator) {
        t_worker->evaluator = std::make_unique<ImportEvaluator>();
        t_worker->evaluator->setTimeLimit(t_worker->timeLimit);
    }
    return *t_worker->evaluator;
}

void ImportWorkerQueue::runWorker()
{
    WorkerSlot slot;
    slot.timeLimit = m_evaluatorTimeLimit;
    t_worker = &slot;
    for (;;) {
        QBDispatch::Work work;
        {
            std::unique_lock lock(m_mutex);
            m_condition.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
            // Stopping alone does not end a worker: it leaves only once the deque is empty.
            if (m_pending.empty())
                break;
            work = std::move(m_pending.front());
            m_pending.pop_front();
        }
        // Runs outside the lock, so work can itself call async() on this queue.
        perform(work);
    }
    t_worker = nullptr;
    // The engine goes on the thread that made it.
    slot.evaluator.reset();
}
