/*
 * Tests the pool that lends database clients to blocks, using a scripted server whose counters
 * show connects, disconnects and preparations. Blocks go through executeQuery, and the client a
 * block saw is kept to be compared with the one lent next. Runs without a tab identifier share
 * idle clients filed by connection details, while a tab identifier keeps one client for itself.
 * The pool's state belongs to the whole process, so tests use fresh identifiers, and one that
 * begins draining has to end it. The concurrency tests hold one call open with gates or flags
 * while another runs.
 */
#include "Scripted/ScriptedClient.h"

#include <QBCore/Concurrency/QBGate.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Logging/QBLogHelperDelegate.h>
#include "MorrowTestSupport.h"
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBSleepWakeMonitor.h>
#include "Pool/MorrowDatabaseConnectionPool.h"
#include "Pool/MorrowPoolPin.h"

#include <QSet>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

using Pool = MorrowDatabaseConnectionPool;

// Clients stay in the pool after a test ends. A new identifier makes sure that no earlier test has
// left one under the same key, which would upset the connect and idle counts.
QString uniqueId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Runs a block through the short-work road on a worker thread; answers the
// pool's answer, the error and the client the block saw.
struct PoolRun {
    bool answer = false;
    QBError error;
    std::shared_ptr<MorrowDatabaseClient> client;
    int blockRuns = 0;
};

// blockError is what the block reports, and during is called while the client is still lent out. A
// clientUUID makes this a user query of that tab; without one the run takes the pooled road.
PoolRun runPooled(const std::shared_ptr<MorrowDBC>& dbc, const QBError& blockError = {}, const QString& clientUUID = {},
              std::function<void()> during = {})
{
    PoolRun run;
    // The block writes into run by reference and run is returned right after, so this relies on
    // runOnWorker coming back only when the work has ended.
    runOnWorker([&] {
        const MorrowPoolBlock block = [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error) {
            ++run.blockRuns;
            // Keeping the pointer lets a test ask the client about its connection after the pool
            // has dropped it. It also keeps the address taken, so a later client cannot land on it
            // and pass for the same one.
            run.client = client;
            if (during)
                during();
            if (!blockError.isNull())
                QBSetError(error, blockError);
        };
        run.answer = clientUUID.isEmpty()
                         ? Pool::executeQuery(block, QStringLiteral("test"), dbc, &run.error)
                         : Pool::executeQuery(block, QStringLiteral("user query"), dbc, &run.error,
                                              {.isUserQuery = true, .clientUUID = clientUUID});
    });
    return run;
}

} // namespace

TEST(MorrowDatabaseConnectionPoolTests, DetailsWithTheSamePoolIdentifierShareOneIdleClient)
{
    const auto dbc = ScriptedDBC::make(uniqueId());
    // A second details object with the same identifier, as another tab would hold. Sharing has to
    // follow from what the details say, not from which object is passed.
    const auto tabCopy = std::static_pointer_cast<ScriptedDBC>(dbc->copyWithZone());

    const PoolRun first = runPooled(dbc);
    const PoolRun second = runPooled(tabCopy);
    EXPECT_TRUE(first.answer);
    EXPECT_TRUE(second.answer);
    EXPECT_EQ(first.client, second.client);
    EXPECT_EQ(dbc->server()->connects.load(), 1);
    EXPECT_EQ(Pool::idleConnectionCount(*dbc), 1);

    // Another database is another key, unless the connector leaves it out.
    tabCopy->setDatabase(QStringLiteral("archive"));
    EXPECT_NE(runPooled(tabCopy).client, first.client);
    // Each details object yields its own key, so the flag is needed on both. The database then
    // drops out of the key, and the run on archive gets the client that served the first one.
    dbc->sharedAcrossDatabases = true;
    tabCopy->sharedAcrossDatabases = true;
    const PoolRun onSales = runPooled(dbc);
    EXPECT_EQ(runPooled(tabCopy).client, onSales.client);
}

TEST(MorrowDatabaseConnectionPoolTests, PoolKeyIsTheDigestOfThePoolIdentifier)
{
    // A fixed identifier will do here, because only the key is computed and no client is filed
    // under it. The identifier itself must not be readable in the key.
    const auto dbc = ScriptedDBC::make(QStringLiteral("id-1"));
    const QString key = Pool::poolKey(*dbc);
    EXPECT_EQ(key.size(), 32);
    EXPECT_EQ(key, key.toUpper());
    EXPECT_FALSE(key.contains(QStringLiteral("id-1")));
}

TEST(MorrowDatabaseConnectionPoolTests, ClientInUseDuringReleaseAllIsDisconnectedWhenReturned)
{
    const auto dbc = ScriptedDBC::make(uniqueId());
    // The release comes while the block still holds its client. The run therefore succeeds, and
    // the client is disconnected on its return instead of being filed as idle.
    const PoolRun run = runPooled(dbc, {}, {}, [] { Pool::releaseAllConnections(); });
    EXPECT_TRUE(run.answer);
    EXPECT_FALSE(run.client->isConnected());
    EXPECT_EQ(Pool::idleConnectionCount(*dbc), 0);
    EXPECT_NE(runPooled(dbc).client, run.client);
    // One connect for the first client and one for its replacement.
    EXPECT_EQ(dbc->server()->connects.load(), 2);
}

TEST(MorrowDatabaseConnectionPoolTests, LostConnectionRetiresTheClient)
{
    const auto dbc = ScriptedDBC::make(uniqueId());
    // The capitals inside the message are deliberate input: a lost connection has to be recognised
    // whatever the letter case, while the caller still gets the text unchanged.
    const PoolRun lost = runPooled(dbc, scriptedError(QStringLiteral("ERROR 2013: LOST CONNECTION TO MYSQL server during query")));
    EXPECT_FALSE(lost.answer);
    EXPECT_EQ(lost.error.localizedDescription(),
              QStringLiteral("ERROR 2013: LOST CONNECTION TO MYSQL server during query"));
    EXPECT_FALSE(lost.client->isConnected());
    EXPECT_EQ(Pool::idleConnectionCount(*dbc), 0);

    // Any other error gives the client back.
    const PoolRun syntax = runPooled(dbc, scriptedError(QStringLiteral("syntax error at or near \"SELEC\"")));
    // The answer follows from the block having reported an error. Whether the client is kept is a
    // separate decision that depends on the kind of error.
    EXPECT_FALSE(syntax.answer);
    EXPECT_TRUE(syntax.client->isConnected());
    EXPECT_EQ(Pool::idleConnectionCount(*dbc), 1);
}

TEST(MorrowDatabaseConnectionPoolTests, RetryRunsTheBlockOnceMoreOnAFreshClient)
{
    const auto dbc = ScriptedDBC::make(uniqueId());
    int runs = 0;
    std::shared_ptr<MorrowDatabaseClient> clients[2];
    bool answer = false;
    QBError error;
    runOnWorker([&] {
        answer = Pool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                clients[runs] = client;
                // runs is 0 only on the first pass, so the block reports a lost connection once
                // and then succeeds. The client is stored before the count goes up, which puts the
                // retry's client in the second place.
                if (runs++ == 0)
                    QBSetError(blockError, scriptedError(QStringLiteral("server closed the connection unexpectedly")));
            },
            QStringLiteral("retry"), dbc, &error, {.retryOnError = true});
    });
    EXPECT_TRUE(answer);
    // Once the retry has succeeded, the error of the first run must not reach the caller, who
    // would take it for a failure.
    EXPECT_TRUE(error.isNull());
    ASSERT_EQ(runs, 2);
    EXPECT_NE(clients[0], clients[1]);
    EXPECT_FALSE(clients[0]->isConnected());
    // The retry's client is not filed either: it is disconnected after its run, which is why no
    // idle client is left.
    EXPECT_FALSE(clients[1]->isConnected());
    EXPECT_EQ(Pool::idleConnectionCount(*dbc), 0);
}

TEST(MorrowDatabaseConnectionPoolTests, ConnectFailureReturnsTheErrorWithoutRunningTheBlock)
{
    const auto dbc = ScriptedDBC::make(uniqueId());
    // The scripted server refuses this many connects and accepts the ones after it, so the first
    // run fails and the next one gets through without any change to the details.
    dbc->server()->failingConnects = 1;
    const PoolRun failed = runPooled(dbc);
    EXPECT_FALSE(failed.answer);
    EXPECT_EQ(failed.blockRuns, 0);
    EXPECT_EQ(failed.error.localizedDescription(), QStringLiteral("Access denied for user"));
    EXPECT_EQ(Pool::idleConnectionCount(*dbc), 0);

    const PoolRun next = runPooled(dbc);
    EXPECT_TRUE(next.answer);
    EXPECT_EQ(next.blockRuns, 1);
}

TEST(MorrowDatabaseConnectionPoolTests, TabKeepsItsClientAndCountsItsBlocks)
{
    const auto dbc = ScriptedDBC::make(uniqueId());
    const QString tab = uniqueId();
    const PoolRun first = runPooled(dbc, {}, tab);
    const PoolRun second = runPooled(dbc, {}, tab);
    EXPECT_EQ(first.client, second.client);
    EXPECT_EQ(first.client->clientUUID(), tab);
    EXPECT_EQ(dbc->server()->connects.load(), 1);
    // One connect but two preparations: a tab's client is prepared again before each block, even
    // though it never left the tab.
    EXPECT_EQ(dbc->server()->prepareForPoolCalls.load(), 2);
    {
        // The lock has a scope of its own so that it is free again before the runs below, which
        // are prepared on the same server.
        std::lock_guard lock(dbc->server()->mutex);
        ASSERT_EQ(dbc->server()->preparedSettings.size(), 2);
        EXPECT_TRUE(dbc->server()->preparedSettings[0].isUserQuery());
        // The count covers the blocks that finished on this client before the preparation: 0 ahead
        // of the first block and 1 ahead of the second.
        EXPECT_EQ(dbc->server()->preparedSettings[0].queryBlockExecutionCount(), 0);
        EXPECT_EQ(dbc->server()->preparedSettings[1].queryBlockExecutionCount(), 1);
    }
    // A tab client is never filed among the idle ones.
    EXPECT_EQ(Pool::idleConnectionCount(*dbc), 0);

    // A lost client is replaced at the next run without an error.
    std::static_pointer_cast<ScriptedClient>(first.client)->loseConnection();
    const PoolRun replaced = runPooled(dbc, {}, tab);
    EXPECT_TRUE(replaced.answer);
    EXPECT_TRUE(replaced.error.isNull());
    EXPECT_NE(replaced.client, first.client);
    EXPECT_EQ(dbc->server()->connects.load(), 2);

    // Releasing by identifier disconnects in the background; unknown ones do nothing.
    Pool::releaseConnectionByUUID(uniqueId());
    Pool::releaseConnectionByUUID(tab);
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return !replaced.client->isConnected(); }));
    // Releasing a tab does not bar its identifier. The next run under it simply connects a new
    // client.
    EXPECT_NE(runPooled(dbc, {}, tab).client, replaced.client);
}

// Work that needs the tab's own session (ending its transaction) never runs
// on a new one: a fresh session's COMMIT would succeed with nothing of the tab's.
TEST(MorrowDatabaseConnectionPoolTests, ARunThatNeedsTheTabsSessionFailsWithoutOneAndConnectsNone)
{
    const auto dbc = ScriptedDBC::make(uniqueId());
    const QString tab = uniqueId();
    const auto needingTheSession = [&] {
        PoolRun run;
        runOnWorker([&] {
            // Naming the tab would normally create its client on demand; requireTabSession turns
            // that off, so the run either finds a registered session or fails.
            run.answer = Pool::executeQuery([&](const std::shared_ptr<MorrowDatabaseClient>&, QBError*) { ++run.blockRuns; },
                                            QStringLiteral("commit before closing"), dbc, &run.error,
                                            {.clientUUID = tab, .requireTabSession = true});
        });
        return run;
    };
    const PoolRun none = needingTheSession();
    EXPECT_FALSE(none.answer);
    // The error has a kind of its own, which lets a caller tell a missing session from a statement
    // that failed.
    EXPECT_TRUE(Pool::isNoTabSessionError(none.error)) << none.error.logSummary().toStdString();
    EXPECT_EQ(none.blockRuns, 0);
    // No connect at all shows that the session is looked for before anything is opened, not after.
    EXPECT_EQ(dbc->server()->connects.load(), 0);
    EXPECT_EQ(Pool::tabTransaction(tab), MorrowSessionTransaction::None);

    // With the tab's session registered, the run takes it.
    const PoolRun first = runPooled(dbc, {}, tab);
    const PoolRun again = needingTheSession();
    EXPECT_TRUE(again.answer) << again.error.logSummary().toStdString();
    EXPECT_EQ(again.blockRuns, 1);
    EXPECT_EQ(dbc->server()->connects.load(), 1);

    // A lost session is not replaced for it.
    std::static_pointer_cast<ScriptedClient>(first.client)->loseConnection();
    EXPECT_TRUE(Pool::isNoTabSessionError(needingTheSession().error));
    EXPECT_EQ(dbc->server()->connects.load(), 1);
    // Leaves nothing registered under this tab in the shared pool.
    Pool::releaseConnectionByUUID(tab);
}

TEST(MorrowDatabaseConnectionPoolTests, FailedPreparationFailsTheRunAndDropsAPooledClient)
{
    const auto dbc = ScriptedDBC::make(uniqueId());
    dbc->server()->failingPreparations = 1;
    const PoolRun run = runPooled(dbc);
    EXPECT_FALSE(run.answer);
    EXPECT_EQ(run.blockRuns, 0);
    EXPECT_EQ(run.error.localizedDescription(), QStringLiteral("Session could not be prepared"));
    // The client did connect, and only its preparation failed. It has to be disconnected rather
    // than filed, or a later run could be lent a session that was never set up.
    EXPECT_EQ(dbc->server()->disconnects.load(), 1);
    EXPECT_EQ(Pool::idleConnectionCount(*dbc), 0);
}

TEST(MorrowDatabaseConnectionPoolTests, ReleasingOneConnectionLeavesTheOthers)
{
    const auto first = ScriptedDBC::make(uniqueId());
    const auto second = ScriptedDBC::make(uniqueId());
    const QString tab = uniqueId();
    const PoolRun idle = runPooled(first);
    const PoolRun tabRun = runPooled(first, {}, tab);
    const PoolRun other = runPooled(second);

    // Takes the idle client and the tab's client of these details alike. Both are checked without
    // waiting, so unlike a release by identifier this one must have disconnected them by the time
    // it returns.
    Pool::releaseAllConnectionsForDBC(first);
    EXPECT_FALSE(idle.client->isConnected());
    EXPECT_FALSE(tabRun.client->isConnected());
    EXPECT_TRUE(other.client->isConnected());
    EXPECT_EQ(Pool::idleConnectionCount(*first), 0);
    EXPECT_EQ(Pool::idleConnectionCount(*second), 1);
}

TEST(MorrowDatabaseConnectionPoolTests, MissingDetailsAndAFailedConnectAreErrors)
{
    // Callers judge by the error: missing details must not look like success.
    for (const MorrowPoolRunOptions& options : {MorrowPoolRunOptions{}, MorrowPoolRunOptions{.retryOnError = true}}) {
        // A new error for each pass, so that the one set by the plain run cannot stand in for the
        // run with retry.
        QBError error;
        EXPECT_FALSE(Pool::executeQuery([](auto&, QBError*) {}, QStringLiteral("x"), nullptr, &error, options));
        EXPECT_EQ(error.localizedDescription(), QStringLiteral("No connection details specified."));
        EXPECT_EQ(error.domain(), QStringLiteral("com.morrow.bench.noConnectionDetails"));
    }

    const auto dbc = ScriptedDBC::make(uniqueId());
    dbc->server()->failingConnects = 1;
    bool ran = false;
    QBError reported;
    // The answer is ignored on purpose, since the error alone has to tell the caller that the
    // connect failed.
    runOnWorker([&] { Pool::executeQuery([&](auto&, QBError*) { ran = true; }, QStringLiteral("x"), dbc, &reported); });
    EXPECT_FALSE(ran);
    EXPECT_EQ(reported.localizedDescription(), QStringLiteral("Access denied for user"));
}

TEST(MorrowDatabaseConnectionPoolTests, SleepReleasesEveryClient)
{
    const auto dbc = ScriptedDBC::make(uniqueId());
    const PoolRun run = runPooled(dbc);
    ASSERT_TRUE(run.client->isConnected());
    const quint64 generation = Pool::poolGeneration();
    // Nothing waits after the post, so the observer has to disconnect the clients before it
    // returns.
    QBNotificationCenter::defaultCenter().post(QBSystemWillSleepNotification);
    EXPECT_FALSE(run.client->isConnected());
    // A higher generation is what keeps out clients lent before the sleep: they carry the old
    // number and are refused when given back.
    EXPECT_GT(Pool::poolGeneration(), generation);
}

// Quitting: new runs are refused at once, the ones going are waited for, bounded.
TEST(MorrowDatabaseConnectionPoolTests, DrainingRefusesNewRunsAndWaitsBoundedForThoseGoing)
{
    const auto dbc = ScriptedDBC::make(uniqueId());
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    // Holds one run open until release is set. The thread uses this test's locals by reference and
    // is therefore joined before the test ends.
    std::thread going([&] {
        QBError error;
        Pool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>&, QBError*) {
                started = true;
                while (!release)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            },
            QStringLiteral("going"), dbc, &error);
    });
    // The block must be inside before draining begins, or this run would be refused as well and
    // there would be nothing to wait for.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return started.load(); }));
    Pool::beginDraining();
    const PoolRun refused = runPooled(dbc);
    EXPECT_FALSE(refused.answer);
    EXPECT_EQ(refused.blockRuns, 0);
    EXPECT_EQ(refused.error.localizedDescription(), QStringLiteral("The application is quitting."));
    // The refused run is not counted, only the one still held open.
    EXPECT_EQ(Pool::runsInFlight(), 1);
    // The block is held until release is set below, so this wait can only run into its limit of
    // 100 ms and say false. The longer wait after the release must then say true.
    EXPECT_FALSE(Pool::waitForRunsToEnd(100));
    release = true;
    EXPECT_TRUE(Pool::waitForRunsToEnd(5000));
    going.join();
    // Draining holds for the whole process, so leaving it on would refuse the runs of every test
    // that follows.
    Pool::endDraining();
    EXPECT_TRUE(runPooled(dbc).answer);
}

// At quit the runs going are cancelled on their servers, a tab's and a
// pooled one alike, and the idle clients are left alone.
TEST(MorrowDatabaseConnectionPoolTests, CancellingTheRunsInFlightStopsEachRunningBlock)
{
    const auto dbc = ScriptedDBC::make(uniqueId());
    // This client has finished its run and sits in the pool under other details throughout, to
    // show that cancelling passes over clients no block is using.
    const PoolRun idle = runPooled(ScriptedDBC::make(uniqueId()));
    ASSERT_TRUE(idle.answer);
    std::atomic<int> started{0};
    // A block that goes until its client is cancelled, and says whether it was.
    const auto runUntilCancelled = [&](const MorrowPoolRunOptions& options, std::atomic<bool>& cancelled) {
        // options is copied because the callers pass temporaries that are gone once this returns,
        // while the thread goes on. flag points at an atomic of the test, which outlives the
        // thread because both threads are joined.
        return std::thread([&started, &dbc, options, flag = &cancelled] {
            QBError error;
            Pool::executeQuery(
                [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError*) {
                    ++started;
                    // The deadline lets the test fail instead of hanging when no cancel arrives.
                    // The flag is then set from the client's own state, so running out of time
                    // does not count as cancelled.
                    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                    while (!client->hasBeenCancelled() && std::chrono::steady_clock::now() < until)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    *flag = client->hasBeenCancelled();
                },
                QStringLiteral("going"), dbc, &error, options);
        });
    };
    std::atomic<bool> pooledCancelled{false};
    std::atomic<bool> tabCancelled{false};
    std::thread pooled = runUntilCancelled({}, pooledCancelled);
    std::thread tab = runUntilCancelled({.isUserQuery = true, .clientUUID = uniqueId()}, tabCancelled);
    // Cancelling reaches the runs going at that moment, so both blocks have to be inside first.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return started.load() == 2; }));
    Pool::cancelRunsInFlight();
    pooled.join();
    tab.join();
    EXPECT_TRUE(pooledCancelled);
    EXPECT_TRUE(tabCancelled);
    EXPECT_FALSE(idle.client->hasBeenCancelled());
    EXPECT_TRUE(Pool::waitForRunsToEnd(5000));
}

namespace {

// Counts the errors of one domain and lets the others pass uncounted, so other messages logged
// during the test do not change the result.
struct ErrorRecorder : QBLogHelperDelegate {
    std::atomic<int> mainThreadWarnings{0};
    bool logError(QBLogHelper&, const QBError& error, const std::optional<QVariantMap>&) override
    {
        if (error.domain() == QStringLiteral("com.morrow.bench.executeQuery.isOnMainThread"))
            ++mainThreadWarnings;
        return true;
    }
};

} // namespace

// The only test calling the pool on the main thread, so the warning is its own.
TEST(MorrowDatabaseConnectionPoolTests, MainThreadCallsWarnOnce)
{
    ErrorRecorder recorder;
    auto& log = QBLogHelper::sharedInstance();
    // The log outlives this test while recorder lives on its stack. The earlier delegate and
    // switch are therefore put back before the function ends, and the counter is checked only
    // after that.
    QBLogHelperDelegate* previous = log.delegate();
    const bool wasEnabled = log.enabled();
    log.setDelegate(&recorder);
    log.setEnabled(true);
    const auto dbc = ScriptedDBC::make(uniqueId());
    QBError error;
    // Both calls succeed: the warning about the main thread does not stop the run, and the second
    // call does not repeat it.
    EXPECT_TRUE(Pool::executeQuery([](auto&, QBError*) {}, QStringLiteral("x"), dbc, &error));
    EXPECT_TRUE(Pool::executeQuery([](auto&, QBError*) {}, QStringLiteral("x"), dbc, &error));
    log.setDelegate(previous);
    log.setEnabled(wasEnabled);
    EXPECT_EQ(recorder.mainThreadWarnings.load(), 1);
}

TEST(MorrowDatabaseConnectionPoolConcurrency, ParallelRunsNeverShareAClient)
{
    const auto dbc = ScriptedDBC::make(uniqueId());
    std::atomic<int> inUse{0};
    std::atomic<int> overlaps{0};
    std::mutex mutex;
    // Holds the clients that are inside a block right now. A block that finds its own client
    // already listed has caught two threads sharing it.
    QSet<MorrowDatabaseClient*> busy;
    // std::thread: its join is visible to ThreadSanitizer, QThread's wait is not.
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                QBError error;
                Pool::executeQuery(
                    [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError*) {
                        {
                            // The mutex covers only the bookkeeping. Held across the sleep as
                            // well, it would let the blocks run one at a time, and an overlap
                            // could never show.
                            std::lock_guard lock(mutex);
                            if (busy.contains(client.get()))
                                ++overlaps;
                            busy.insert(client.get());
                        }
                        ++inUse;
                        QThread::usleep(200);
                        --inUse;
                        // The client is taken off the list while the block still holds it. Any
                        // later, another thread could already have been lent it and would be
                        // counted as an overlap by mistake.
                        std::lock_guard lock(mutex);
                        busy.remove(client.get());
                    },
                    QStringLiteral("x"), dbc, &error);
                // One thread releases everything after its eleventh run, while the others are in
                // the middle of theirs, so clients are given back across a change of generation.
                if (i == 10 && t == 0)
                    Pool::releaseAllConnections();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(overlaps.load(), 0);
    // Clients are reused, not made per run: at most one per thread before the
    // release, one per client being made as it happens (tagged with the old
    // generation, so refused when given back) and one per thread after it.
    EXPECT_LE(dbc->server()->connects.load(), 24);
}

TEST(MorrowDatabaseConnectionPoolTests, RetryOnlyAfterALostConnectionBeforeAnyStatement)
{
    struct Case {
        const char* name;
        // What the first run's block does on its client; later runs succeed.
        std::function<void(ScriptedClient& client, QBError* error)> firstRun;
        int expectedRuns;
        // Null stands for a run that succeeds in the end, which is why the checks below use isNull
        // and do not compare texts in that case.
        QString expectedError;
    };
    const QString lost = QStringLiteral("server closed the connection unexpectedly");
    const Case cases[] = {
        {"connection found dead at the first statement",
         [](ScriptedClient& client, QBError* error) {
             // The connection goes before the INSERT, so no statement has run and repeating the
             // block cannot apply anything twice. Two runs are expected.
             client.loseConnection();
             client.executeNonQuery(QStringLiteral("INSERT INTO t VALUES (1)"), error);
         },
         2, QString()},
        {"connection lost after a statement ran",
         [](ScriptedClient& client, QBError* error) {
             client.executeNonQuery(QStringLiteral("INSERT INTO t VALUES (1)"), error);
             // By now the first INSERT has run. A second pass through the block would insert row 1
             // again, so the pool must hand the error to the caller after a single run.
             client.loseConnection();
             client.executeNonQuery(QStringLiteral("INSERT INTO t VALUES (2)"), error);
         },
         1, lost},
        {"an error that is no lost connection",
         [](ScriptedClient&, QBError* error) { QBSetError(error, scriptedError(QStringLiteral("no such table: t"))); },
         1, QStringLiteral("no such table: t")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto dbc = ScriptedDBC::make(uniqueId());
        int runs = 0;
        bool answer = false;
        QBError error;
        runOnWorker([&] {
            answer = Pool::executeQuery(
                [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                    // The cast relies on the pool making its clients from the details passed in,
                    // which are scripted ones here. Later passes do nothing and so succeed.
                    if (runs++ == 0)
                        test.firstRun(static_cast<ScriptedClient&>(*client), blockError);
                },
                QStringLiteral("retry"), dbc, &error, {.retryOnError = true});
        });
        EXPECT_EQ(runs, test.expectedRuns);
        EXPECT_EQ(answer, test.expectedError.isNull());
        if (test.expectedError.isNull())
            EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
        else
            EXPECT_EQ(error.localizedDescription(), test.expectedError);
    }
}

namespace {

// Runs the work on a std::thread, whose join ThreadSanitizer sees.
std::thread startThread(std::function<void()> work)
{
    return std::thread(std::move(work));
}

// Does what runPooled does for a block of the caller's own, on a std::thread. It joins before
// returning, so the block may use the caller's locals by reference.
bool runOnThread(const std::shared_ptr<MorrowDBC>& dbc, const MorrowPoolBlock& block, const QString& clientUUID = {},
                 QBError* error = nullptr)
{
    bool answer = false;
    QBError ownError;
    std::thread thread([&] {
        answer = clientUUID.isEmpty()
                     ? Pool::executeQuery(block, QStringLiteral("test"), dbc, &ownError)
                     : Pool::executeQuery(block, QStringLiteral("user query"), dbc, &ownError,
                                          {.isUserQuery = true, .clientUUID = clientUUID});
    });
    thread.join();
    // Copied after the join, and also when it is null, so an error the caller had from before is
    // overwritten.
    if (error)
        *error = ownError;
    return answer;
}

} // namespace

// A slow server's disconnect or preparation (a network connector waiting for
// its server) must not hold up work on other connections: the other block
// meets the slow call while that is still inside.
TEST(MorrowDatabaseConnectionPoolConcurrency, SlowDisconnectDoesNotHoldUpOtherConnections)
{
    // Names the server call that is made to wait, which decides which of the two hooks below is
    // set.
    enum class Slow { Disconnect, PrepareForPool };
    struct Case {
        const char* name;
        Slow slow;
        // Cuts the idle client's connection before the action, so that the run finds it dead and
        // has to disconnect it on its way to a new one.
        bool loseIdleClient;
        std::function<void(const std::shared_ptr<ScriptedDBC>& dbc)> action;
    };
    const auto runOnIdle = [](const std::shared_ptr<ScriptedDBC>& dbc) {
        runOnThread(dbc, [](const auto&, QBError*) {});
    };
    const Case cases[] = {
        {"releasing one connection", Slow::Disconnect, false,
         [](const auto& dbc) { Pool::releaseAllConnectionsForDBC(dbc); }},
        {"releasing every connection", Slow::Disconnect, false, [](const auto&) { Pool::releaseAllConnections(); }},
        {"dropping an idle client found dead", Slow::Disconnect, true, runOnIdle},
        {"giving a client back", Slow::PrepareForPool, false, runOnIdle},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto slowDbc = ScriptedDBC::make(uniqueId());
        const auto otherDbc = ScriptedDBC::make(uniqueId());
        std::shared_ptr<MorrowDatabaseClient> idle;
        // Leaves one idle client in the pool, without which the actions would have nothing to
        // disconnect or reuse.
        ASSERT_TRUE(runOnThread(slowDbc, [&](const auto& client, QBError*) { idle = client; }));
        if (test.loseIdleClient)
            std::static_pointer_cast<ScriptedClient>(idle)->loseConnection();

        // inside opens once the slow call has begun, and otherBlockRan once the block on the other
        // connection has run. met becomes true only if the second opens while the slow call is
        // still waiting.
        QBGate inside;
        QBGate otherBlockRan;
        std::atomic<bool> first{true};
        std::atomic<bool> met{false};
        const std::function<void()> slowCall = [&] {
            // The hook can be entered more than once in a case. Only the first entry waits; the
            // others return at once and leave met as it is.
            if (!first.exchange(false))
                return;
            inside.open();
            // At most a second, as a slow server would take.
            met = otherBlockRan.waitFor(std::chrono::seconds(1));
        };
        if (test.slow == Slow::Disconnect)
            slowDbc->server()->duringDisconnect = slowCall;
        else
            slowDbc->server()->duringPrepareForPool = slowCall;

        std::thread slowThread = startThread([&] { test.action(slowDbc); });
        ASSERT_TRUE(inside.waitFor(std::chrono::seconds(5)));
        // If the pool kept a lock across the slow call, this block could not start until the
        // second was over. The wait in the hook would then time out and leave met false.
        EXPECT_TRUE(runOnThread(otherDbc, [&](const auto&, QBError*) { otherBlockRan.open(); }));
        slowThread.join();
        EXPECT_TRUE(met.load());
        // The hooks refer to gates and flags of this pass of the loop, while the server can live
        // on with clients still in the pool. They are cleared before those locals go.
        slowDbc->server()->duringDisconnect = nullptr;
        slowDbc->server()->duringPrepareForPool = nullptr;
    }
}

// The temporary-table loader names the tab's client while the tab's own
// query may still run on it: the pool makes the second wait its turn.
TEST(MorrowDatabaseConnectionPoolConcurrency, TabClientServesOneThreadAtATime)
{
    const auto dbc = ScriptedDBC::make(uniqueId());
    const QString tab = uniqueId();
    QBGate queryInside;
    QBGate loaderRan;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::shared_ptr<MorrowDatabaseClient> clients[2];

    std::thread query = startThread([&] {
        runOnThread(
            dbc,
            [&](const auto& client, QBError*) {
                clients[0] = client;
                // Raised before the gate opens, so a loader let in too early is sure to read 1.
                ++running;
                queryInside.open();
                // The loader cannot come in while this runs; a bound keeps the test short.
                loaderRan.waitFor(std::chrono::milliseconds(500));
                // Lowered while the block still has the client, so a loader that waited its turn
                // reads 0 and does not count as overlapping.
                --running;
            },
            tab);
    });
    ASSERT_TRUE(queryInside.waitFor(std::chrono::seconds(5)));
    QBError error;
    // This run is not marked as a user query, yet naming the tab must bring it to the same client:
    // one connect in all, and waiting for its turn is no error.
    std::thread loader = startThread([&] {
        Pool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError*) {
                clients[1] = client;
                if (running.load() > 0)
                    overlapped = true;
                loaderRan.open();
            },
            QStringLiteral("autocompleteHelper"), dbc, &error, {.clientUUID = tab});
    });
    query.join();
    loader.join();
    EXPECT_FALSE(overlapped.load());
    EXPECT_TRUE(error.isNull());
    EXPECT_EQ(clients[0], clients[1]);
    EXPECT_EQ(dbc->server()->connects.load(), 1);
}

// Sleep, saving an edited connection and closing a tab release clients; one
// that a block is using is disconnected when the block ends, never under it.
TEST(MorrowDatabaseConnectionPoolConcurrency, ReleasesNeverDisconnectAClientInUse)
{
    struct Case {
        const char* name;
        // Chooses between a client kept for a tab and one lent from the idle ones, as the rule has
        // to hold for both.
        bool tab;
        std::function<void(const std::shared_ptr<ScriptedDBC>& dbc, const QString& tab)> release;
    };
    const Case cases[] = {
        {"sleep, tab client", true, [](const auto&, const QString&) { Pool::releaseAllConnections(); }},
        {"saved connection, tab client", true, [](const auto& dbc, const QString&) { Pool::releaseAllConnectionsForDBC(dbc); }},
        {"saved connection, pooled client", false,
         [](const auto& dbc, const QString&) { Pool::releaseAllConnectionsForDBC(dbc); }},
        {"tab closed", true, [](const auto&, const QString& tab) { Pool::releaseConnectionByUUID(tab); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto dbc = ScriptedDBC::make(uniqueId());
        // A null identifier sends runOnThread down the pooled road, so the same code below serves
        // both kinds of case.
        const QString tab = test.tab ? uniqueId() : QString();
        std::shared_ptr<MorrowDatabaseClient> used;
        bool connectedAfterRelease = false;
        EXPECT_TRUE(runOnThread(
            dbc,
            [&](const auto& client, QBError*) {
                used = client;
                // Called from inside the block, on the thread that is running it. A release that
                // waited for the run to end would never return here.
                test.release(dbc, tab);
                // Closing a tab disconnects in the background: give it the
                // chance to come under the block.
                for (int wait = 0; wait < 20 && dbc->server()->disconnects.load() == 0; ++wait)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                // The loop above gives up after 20 * 10 = 200 ms, or sooner if a disconnect is
                // seen. The state is read while the block still runs, and has to be the opposite
                // once the run is over.
                connectedAfterRelease = client->isConnected();
            },
            tab));
        EXPECT_TRUE(connectedAfterRelease);
        EXPECT_EQ(dbc->server()->disconnectsDuringBlocks.load(), 0);
        EXPECT_FALSE(used->isConnected());
        EXPECT_EQ(Pool::idleConnectionCount(*dbc), 0);
        std::shared_ptr<MorrowDatabaseClient> next;
        runOnThread(dbc, [&](const auto& client, QBError*) { next = client; }, tab);
        // The released client must not be lent again, under the tab's identifier or from the idle
        // ones.
        EXPECT_NE(next, used);
    }
}

// While a thread pins a session of the details, its pooled runs of them go to
// the pin's runner; another thread's runs and another database's go to the
// pool as ever; dropping the pin ends it. An idle client taken
// out of the pool is the caller's: the next run makes its own.
TEST(MorrowDatabaseConnectionPoolTests, APinnedThreadRunsOnItsOwnSessionAndATakenClientLeavesThePool)
{
    const auto dbc = ScriptedDBC::make(uniqueId());
    const PoolRun filed = runPooled(dbc);
    ASSERT_TRUE(filed.answer);
    // Taking moves the client out of the pool. With none left, the second call below gives null
    // and does not connect a new one.
    const std::shared_ptr<MorrowDatabaseClient> taken = Pool::takeIdleConnection(dbc);
    EXPECT_EQ(taken, filed.client);
    EXPECT_EQ(Pool::idleConnectionCount(*dbc), 0);
    EXPECT_EQ(Pool::takeIdleConnection(dbc), nullptr);

    const auto other = std::static_pointer_cast<ScriptedDBC>(dbc->copyWithZone());
    other->setDatabase(QStringLiteral("archive"));
    // A pin belongs to the thread that made it, so the pin and the runs meant for it share one
    // worker.
    runOnWorker([&] {
        int pinnedRuns = 0;
        {
            // The runner gets the block and picks the client itself, here the one taken from the
            // pool. It has to hand error on to the block, as that is how a failure comes back to
            // the caller.
            const MorrowPoolPin pin(dbc, [&](const MorrowPoolBlock& block, QBError* error) {
                ++pinnedRuns;
                block(taken, error);
            });
            std::shared_ptr<MorrowDatabaseClient> seen;
            QBError error;
            EXPECT_TRUE(Pool::executeQuery([&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError*) { seen = client; },
                                           QStringLiteral("pinned"), dbc, &error));
            EXPECT_EQ(seen, taken);
            // A failed block's error reaches the caller.
            EXPECT_FALSE(Pool::executeQuery(
                [](const std::shared_ptr<MorrowDatabaseClient>&, QBError* blockError) {
                    QBSetError(blockError, QBError::withDescription(QStringLiteral("test"), 7, QStringLiteral("failed")));
                },
                QStringLiteral("pinned"), dbc, &error));
            EXPECT_EQ(error.code(), 7);
            EXPECT_EQ(pinnedRuns, 2);
            // While the application quits, a pinned run is refused as any other.
            Pool::beginDraining();
            // Cleared so that code 7 from the failed block above cannot pass for the error of the
            // refusal.
            error = QBError();
            EXPECT_FALSE(Pool::executeQuery([](const std::shared_ptr<MorrowDatabaseClient>&, QBError*) {}, QStringLiteral("pinned"), dbc, &error));
            Pool::endDraining();
            EXPECT_FALSE(error.isNull());
            EXPECT_EQ(pinnedRuns, 2);
            // Another database's runs and another thread's are the pool's.
            EXPECT_NE(runPooled(other).client, taken);
            std::shared_ptr<MorrowDatabaseClient> elsewhere;
            std::thread([&] {
                QBError threadError;
                Pool::executeQuery([&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError*) { elsewhere = client; },
                                   QStringLiteral("other thread"), dbc, &threadError);
            }).join();
            EXPECT_NE(elsewhere, taken);
            EXPECT_EQ(pinnedRuns, 2);
        }
        std::shared_ptr<MorrowDatabaseClient> after;
        QBError error;
        Pool::executeQuery([&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError*) { after = client; },
                           QStringLiteral("unpinned"), dbc, &error);
        // The pin ended with its scope, so the same thread and the same details are served by the
        // pool again.
        EXPECT_NE(after, taken);
        EXPECT_EQ(pinnedRuns, 2);
    });
    // The pool no longer knows this client, so whoever took it has to disconnect it.
    taken->disconnect();
}
