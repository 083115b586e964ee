#pragma once

#include "MorrowCoreExport.h"
#include <QBCore/Concurrency/QBSemaphore.h>
#include <MorrowHelpers/Connections/MorrowConnectionModel.h>
#include <MorrowHelpers/Connections/MorrowConnectionPortTesterDelegate.h>
#include <MorrowHelpers/Connections/MorrowConnectionPortTesterResult.h>
#include <QBCore/Platform/QBDispatch.h>

#include <QHash>
#include <QList>
#include <QString>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

class QBPortTester;

// Tests in the background whether the saved connections of the connection
// list can be reached: a server's TCP port (the SSH server's when the
// connection goes through a tunnel), or a database file's existence and
// readability. Results go to the delegate on the main thread. At most five
// server tests run at once; a connection already queued is not queued again.
// Made with create(): queued work holds the tester weakly.
class MORROWCORE_EXPORT MorrowConnectionPortTester : public std::enable_shared_from_this<MorrowConnectionPortTester> {
public:
    static constexpr int kMaxConcurrentTests = 5;

    static std::shared_ptr<MorrowConnectionPortTester> create();
    ~MorrowConnectionPortTester();
    MorrowConnectionPortTester(const MorrowConnectionPortTester&) = delete;
    MorrowConnectionPortTester& operator=(const MorrowConnectionPortTester&) = delete;

    // Queues the tests and returns at once.
    void addRecentConnections(const QList<MorrowConnectionModelPtr>& connections);
    // Tests one server connection on the calling thread and reports it; null
    // when the tester was cancelled meanwhile.
    std::shared_ptr<MorrowConnectionPortTesterResult> checkRecentConnection(const MorrowConnectionModelPtr& connection);
    // The host and port to test from the saved server text ("host:port").
    void processServer(QString* server, quint64* port, const MorrowConnectionModelPtr& connection) const;
    // Stops all testing for good: running tests end without a report.
    void cancel();
    bool busy() const;
    bool cancelled() const { return m_cancelled.load(); }

    std::shared_ptr<MorrowConnectionPortTesterDelegate> delegate() const;
    void setDelegate(const std::weak_ptr<MorrowConnectionPortTesterDelegate>& delegate);

private:
    MorrowConnectionPortTester();

    // The queue of server tests: at most five run at once on the global queue.
    struct LookupQueue {
        std::mutex mutex;
        std::deque<std::function<void()>> pending;
        int running = 0;
    };
    static void startNext(const std::shared_ptr<LookupQueue>& queue);
    void addOperation(std::function<void()> operation);
    void runTest(const MorrowConnectionModelPtr& connection);
    void testFile(const MorrowConnectionModelPtr& connection);
    void report(const MorrowConnectionModelPtr& connection, const MorrowConnectionTestResultPtr& result);

    std::atomic<bool> m_cancelled{false};
    QBSemaphore m_checkerSemaphore;
    QHash<QString, MorrowConnectionModelPtr> m_busyLookup;
    std::mutex m_activeMutex;
    std::set<std::shared_ptr<QBPortTester>> m_activePortTesters;
    std::shared_ptr<LookupQueue> m_lookupQueue;
    QBDispatch::QueuePtr m_portTestDispatchQueue;
    mutable std::mutex m_delegateMutex;
    std::weak_ptr<MorrowConnectionPortTesterDelegate> m_delegate;
};
