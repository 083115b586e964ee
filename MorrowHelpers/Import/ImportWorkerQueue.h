#pragma once

#include "MorrowHelpersExport.h"

#include <QBCore/Platform/QBDispatch.h>

#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class ImportEvaluator;

// A concurrent queue of its own threads, each of which owns an expression
// evaluator: a JavaScript engine serves only the thread that made it, so
// every worker makes one on first use and destroys it before it ends.
class MORROWHELPERS_EXPORT ImportWorkerQueue final : public QBDispatch::Queue {
public:
    // At least one thread; the workers' evaluators get the time limit.
    ImportWorkerQueue(const QString& label, int threadCount, double evaluatorTimeLimit);
    ~ImportWorkerQueue() override;

    void async(QBDispatch::Work work) override;
    // Like a concurrent dispatch queue, runs the work on the caller's thread.
    void sync(QBDispatch::Work work) override { perform(work); }
    bool isSerial() const override { return false; }

    // Lets the workers finish what was queued, then waits for them to end.
    // Called from outside the queue; a worker calling it is left to end on its own.
    void shutdown();

    // The evaluator of the worker running the calling code, made on first use.
    // Only work running on such a queue may ask.
    static ImportEvaluator& currentEvaluator();

private:
    void runWorker();

    double m_evaluatorTimeLimit;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::deque<QBDispatch::Work> m_pending;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
