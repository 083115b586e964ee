#pragma once

#include "QBSharedExport.h"

#include <QBCore/Concurrency/QBMainThreadReporter.h>

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

class MorrowDatabaseClient;
class QBDispatchGroup;
class QBSemaphore;

// What a run shares between the tab on the main thread and the threads that
// work for it. The worker and the cancel queue hold it, never the tab, so a
// tab that closes mid-run leaves them nothing dangling.
struct QBSHARED_EXPORT QBQueryRunState {
    QBQueryRunState();
    ~QBQueryRunState();
    std::shared_ptr<MorrowDatabaseClient> currentClient() const;
    void setCurrentClient(const std::shared_ptr<MorrowDatabaseClient>& client);

    mutable std::mutex mutex;
    std::shared_ptr<MorrowDatabaseClient> client;
    std::atomic<quint64> currentQueryIndex{0};
    std::atomic<quint64> totalQueriesToExecute{0};
    // Of a script run from its file, the part read so far in thousandths;
    // -1 for a run of the editor's text.
    std::atomic<int> fileReadPermille{-1};
    // Held while a run of the tab is working.
    std::unique_ptr<QBSemaphore> queryOperationSemaphore;
    // Busy while a cancel is in progress.
    std::unique_ptr<QBDispatchGroup> cancelDispatchGroup;
    std::atomic<bool> closed{false};
    // A worker of this tab has not returned yet.
    std::atomic<bool> workerActive{false};
    // Coalesce the client's reports: one main-thread update queued at a
    // time, and new rows of a set already shown a few times a second.
    std::shared_ptr<QBMainThreadReporter> resultsReporter =
        std::make_shared<QBMainThreadReporter>(std::chrono::milliseconds(100));
    std::shared_ptr<QBMainThreadReporter> messagesReporter = std::make_shared<QBMainThreadReporter>();
    // The sets of the run the main thread was last told of.
    std::atomic<qsizetype> resultSetsReported{0};
};
