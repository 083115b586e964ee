#pragma once

#include "QBSharedExport.h"

#include <QtGlobal>

#include <atomic>
#include <memory>
#include <mutex>

class MorrowDatabaseClient;
class QBDispatchGroup;
class QBSemaphore;
namespace QBDispatch {
class Queue;
}

// What a document tab's run shares between the tab on the main thread and
// the threads that work for it. The tab holds it; the run's queue and its
// count refreshes keep it alive after the tab is gone.
struct QBSHARED_EXPORT QBNoSQLRunState {
    QBNoSQLRunState();
    ~QBNoSQLRunState();
    std::shared_ptr<MorrowDatabaseClient> currentClient() const;
    void setCurrentClient(const std::shared_ptr<MorrowDatabaseClient>& client);
    // Since the current run began.
    double secondsSinceStart() const;

    mutable std::mutex mutex;
    std::shared_ptr<MorrowDatabaseClient> client;
    // One record-count refresh at a time; another is dropped meanwhile.
    std::unique_ptr<QBSemaphore> uiUpdateSemaphore;
    // Busy while a cancel is under way.
    std::unique_ptr<QBDispatchGroup> cancelDispatchGroup;
    // The tab's runs, one after the other.
    std::shared_ptr<QBDispatch::Queue> queryExecutionQueue;
    // The record count the tab's grid was last refreshed for.
    std::atomic<quint64> lastResultSetCount{0};
    std::atomic<bool> isRunning{false};
    std::atomic<qint64> startTicks{0};
};
