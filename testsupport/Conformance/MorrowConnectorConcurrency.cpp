// The suite's races on purpose: a run streaming on its thread while others
// cancel it, run beside it on the same connection, or drop its client. They
// are the tests a ThreadSanitizer build runs for every connector.
#include "MorrowConnectorConformance.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowQueryCancelHelper.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QUuid>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

namespace {

// Only a hanging connector makes a wait run out.
constexpr auto concurrencyPatience = std::chrono::seconds(60);

MorrowQueryDetailsList concurrencyStatements(const QStringList& texts)
{
    MorrowQueryDetailsList statements;
    qint64 location = 0;
    for (const QString& statement : texts) {
        statements.append(QBQueryDetails::detailsWithQuery(statement, 0, QBRange{location, qint64(statement.size())}));
        location += statement.size() + 1;
    }
    return statements;
}

// One query tab's run on a thread of its own, as the tab's worker makes it.
// Shared with that thread, which outlives a test whose connector hangs.
class ConcurrentRun {
public:
    ConcurrentRun(std::shared_ptr<MorrowDBC> dbc, const QStringList& statements, QString clientUUID)
        : m_dbc(std::move(dbc)), m_clientUUID(std::move(clientUUID))
    {
        m_statements = concurrencyStatements(statements);
    }

    static std::shared_ptr<ConcurrentRun> start(const std::shared_ptr<MorrowDBC>& dbc, const QStringList& statements,
                                                const QString& clientUUID)
    {
        auto run = std::make_shared<ConcurrentRun>(dbc, statements, clientUUID);
        run->m_thread = std::thread([run] { run->execute(); });
        return run;
    }

    ~ConcurrentRun()
    {
        if (m_thread.joinable())
            m_thread.detach();
    }

    bool waitForRows()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, concurrencyPatience, [&] { return m_rowsArrived || m_ended; }) && m_rowsArrived;
    }

    // True when the run ended in time; the thread is then joined.
    bool waitForEnd()
    {
        std::unique_lock lock(m_mutex);
        const bool ended = m_changed.wait_for(lock, concurrencyPatience, [&] { return m_ended; });
        lock.unlock();
        if (ended)
            m_thread.join();
        return ended;
    }

    std::shared_ptr<MorrowDatabaseClient> client()
    {
        std::lock_guard lock(m_mutex);
        return m_client;
    }

    // Read after waitForEnd.
    const QBError& error() const { return m_error; }
    bool cancelledAtEnd() const { return m_cancelledAtEnd; }
    const MorrowQueryDetailsList& statements() const { return m_statements; }
    const std::shared_ptr<QBDatabaseResultSetHelper>& holder() const { return m_holder; }

private:
    void execute()
    {
        MorrowDatabaseConnectionPool::executeQuery(
            [this](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                {
                    std::lock_guard lock(m_mutex);
                    m_client = client;
                }
                client->executeQueryDetails(m_statements, m_holder,
                                            {nullptr,
                                             [this] {
                                                 // The grid reads what was handed over so far.
                                                 const auto sets = m_holder->resultSets();
                                                 if (!sets.isEmpty())
                                                     (void)sets.last()->numberOfRows();
                                                 std::lock_guard lock(m_mutex);
                                                 m_rowsArrived = true;
                                                 m_changed.notify_all();
                                             },
                                             [] {}},
                                            blockError);
                m_cancelledAtEnd = client->hasBeenCancelled();
            },
            QStringLiteral("MorrowConnectorConcurrency"), m_dbc, &m_error,
            {.isUserQuery = true, .clientUUID = m_clientUUID});
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_changed.notify_all();
    }

    const std::shared_ptr<MorrowDBC> m_dbc;
    const QString m_clientUUID;
    MorrowQueryDetailsList m_statements;
    std::shared_ptr<QBDatabaseResultSetHelper> m_holder = std::make_shared<QBDatabaseResultSetHelper>();
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::shared_ptr<MorrowDatabaseClient> m_client;
    bool m_rowsArrived = false;
    bool m_ended = false;
    QBError m_error;
    bool m_cancelledAtEnd = false;
};

// Cancels the client from the cancel helper's queue, as the Stop button
// does; true when the cancel was answered in time.
bool cancelConcurrently(const std::shared_ptr<MorrowDatabaseClient>& client)
{
    struct Answer {
        std::mutex mutex;
        std::condition_variable changed;
        bool answered = false;
    };
    const auto answer = std::make_shared<Answer>();
    MorrowQueryCancelHelper::beginCancellingClient(client, [answer](const QBError&) {
        std::lock_guard lock(answer->mutex);
        answer->answered = true;
        answer->changed.notify_all();
    });
    std::unique_lock lock(answer->mutex);
    return answer->changed.wait_for(lock, concurrencyPatience, [&] { return answer->answered; });
}

} // namespace

TEST_P(MorrowConnectorConformance, ConcurrencyACancelAtAnyPointOfAFetchEndsItAndTheClientRunsAgain)
{
    const QString clientUUID = QUuid::createUuid().toString();
    std::mt19937 random(20261228);
    std::uniform_int_distribution<int> pause(0, 25);
    for (int attempt = 0; attempt < 50; ++attempt) {
        SCOPED_TRACE(attempt);
        const auto run = ConcurrentRun::start(m_dbc, {target().endlessStatement, target().rowsStatement(1)}, clientUUID);
        ASSERT_TRUE(run->waitForRows()) << "no rows arrived from the endless statement";
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
        ASSERT_TRUE(cancelConcurrently(run->client())) << "the cancel was never answered";
        ASSERT_TRUE(run->waitForEnd()) << "the cancelled statement did not end";
        EXPECT_TRUE(run->cancelledAtEnd());
        EXPECT_FALSE(run->statements().at(1)->hasQueryExecutedSuccessfully()) << "the statement after the cancel ran";
    }
    const auto again = ConcurrentRun::start(m_dbc, {target().rowsStatement(3)}, clientUUID);
    ASSERT_TRUE(again->waitForEnd());
    EXPECT_TRUE(again->error().isNull()) << again->error().localizedDescription().toStdString();
    EXPECT_EQ(again->holder()->totalResultCount(), 3u);
    MorrowDatabaseConnectionPool::releaseConnectionByUUID(clientUUID);
}

TEST_P(MorrowConnectorConformance, ConcurrencyTwoTabsRunOnOneConnectionWhileOneIsCancelled)
{
    const QString first = QUuid::createUuid().toString();
    const QString second = QUuid::createUuid().toString();
    std::mt19937 random(1228);
    std::uniform_int_distribution<int> pause(0, 10);
    for (int attempt = 0; attempt < 10; ++attempt) {
        SCOPED_TRACE(attempt);
        const auto endless = ConcurrentRun::start(m_dbc, {target().endlessStatement}, first);
        ASSERT_TRUE(endless->waitForRows());
        const auto finite = ConcurrentRun::start(m_dbc, {target().rowsStatement(40), target().rowsStatement(2)}, second);
        // A pooled run beside the tabs, as the tree's and completion's loads are.
        const auto pooled = ConcurrentRun::start(m_dbc, {target().rowsStatement(7)}, QString());
        // The Stop of the first tab comes while the others start or stream
        // (a connector that runs one statement of a file at a time has them wait).
        std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
        ASSERT_TRUE(cancelConcurrently(endless->client()));
        ASSERT_TRUE(endless->waitForEnd());
        ASSERT_TRUE(finite->waitForEnd());
        ASSERT_TRUE(pooled->waitForEnd());

        EXPECT_TRUE(endless->cancelledAtEnd());
        EXPECT_NE(endless->client(), finite->client());
        EXPECT_TRUE(finite->error().isNull()) << finite->error().localizedDescription().toStdString();
        EXPECT_FALSE(finite->cancelledAtEnd());
        EXPECT_EQ(finite->holder()->totalResultCount(), 42u);
        EXPECT_TRUE(pooled->error().isNull()) << pooled->error().localizedDescription().toStdString();
        EXPECT_EQ(pooled->holder()->totalResultCount(), 7u);
    }
    MorrowDatabaseConnectionPool::releaseConnectionByUUID(first);
    MorrowDatabaseConnectionPool::releaseConnectionByUUID(second);
}

TEST_P(MorrowConnectorConformance, ConcurrencyADisconnectDuringAFetchDropsTheClientOnceTheRunEnds)
{
    const QString clientUUID = QUuid::createUuid().toString();
    const auto run = ConcurrentRun::start(m_dbc, {target().endlessStatement}, clientUUID);
    ASSERT_TRUE(run->waitForRows());
    const auto streaming = run->client();
    // The tree's Disconnect: the connection's clients go, the one in use at
    // the end of its run; the tab's Stop ends the run.
    std::thread disconnect([dbc = m_dbc] { MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc); });
    ASSERT_TRUE(cancelConcurrently(streaming));
    disconnect.join();
    ASSERT_TRUE(run->waitForEnd());

    const auto after = ConcurrentRun::start(m_dbc, {target().rowsStatement(2)}, clientUUID);
    ASSERT_TRUE(after->waitForEnd());
    EXPECT_TRUE(after->error().isNull()) << after->error().localizedDescription().toStdString();
    EXPECT_EQ(after->holder()->totalResultCount(), 2u);
    EXPECT_NE(after->client(), streaming);
    MorrowDatabaseConnectionPool::releaseConnectionByUUID(clientUUID);
}
