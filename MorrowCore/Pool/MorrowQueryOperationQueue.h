#pragma once

#include "MorrowCoreExport.h"

#include <functional>

// The one queue of query runs shared by every query tab: at most ten run at
// once, and each runs on a worker thread of its own with a 2 MB stack (deep
// statement splitting and driver calls need more than a pool thread's stack),
// which the operation waits for.
class MORROWCORE_EXPORT MorrowQueryOperationQueue {
public:
    static constexpr int kMaxConcurrentOperations = 10;
    static constexpr unsigned kWorkerStackSize = 2u * 1024u * 1024u;

    // Queues the work and returns at once.
    static void addOperation(std::function<void()> work);
    // Waits until every queued operation has finished (termination, tests).
    static void waitUntilAllOperationsAreFinished();
};
