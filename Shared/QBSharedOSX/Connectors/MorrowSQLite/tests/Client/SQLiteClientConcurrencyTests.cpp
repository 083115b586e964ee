/*
 * Checks that the connection pool runs blocks of one connection one after another and blocks of
 * different connections side by side. Each block runs on its own thread, writes a row, sleeps and
 * records when it started and ended; the tests then compare the two time spans.
 */
#include "SQLiteTestSupport.h"

#include "Client/SQLiteClient.h"
#include <QBCore/Platform/QBError.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>

#include <chrono>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

using namespace SQLiteTest;

namespace {

// The time one block spent inside the pool, measured on a clock that does not jump when the system
// time changes.
struct Interval {
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point end;
};

// Runs one slow block per details object, each from its own thread.
QList<Interval> runTogether(const QList<std::shared_ptr<SQLiteDatabaseConnectionDetails>>& details)
{
    std::mutex mutex;
    QList<Interval> intervals;
    std::vector<std::thread> threads;
    for (const auto& dbc : details) {
        // The details pointer is captured by value because the loop variable is gone before the
        // thread ends. The other locals are captured by reference, which holds because the threads
        // are joined before the function returns.
        threads.emplace_back([&, dbc] {
            QBError error;
            MorrowDatabaseConnectionPool::executeQuery(
                [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                    const auto start = std::chrono::steady_clock::now();
                    client->executeNonQuery(QStringLiteral("INSERT INTO t VALUES (1)"), blockError);
                    // The pause makes the spans long enough to compare: parallel blocks overlap if
                    // they start within about 300 ms of each other.
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    // Taken only after the sleep, so that this lock guards the list without
                    // serializing the blocks being measured.
                    std::lock_guard lock(mutex);
                    intervals.append({start, std::chrono::steady_clock::now()});
                },
                QStringLiteral("SQLiteClientConcurrencyTests:runTogether"), dbc, &error);
            EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
        });
    }
    for (auto& thread : threads)
        thread.join();
    return intervals;
}

bool overlap(const Interval& a, const Interval& b)
{
    // Spans that only touch do not overlap: 0 to 300 and 300 to 600 gives false.
    return a.start < b.end && b.start < a.end;
}

} // namespace

TEST(SQLiteClientConcurrency, BlocksOfOneConnectionNeverOverlap)
{
    QTemporaryDir folder;
    const QString path = makeDatabase(folder, {QStringLiteral("CREATE TABLE t(a)")});
    const auto dbc = detailsFor(path);
    // Two copies: separate clients and wrapper objects, one connection id.
    const auto copy = std::static_pointer_cast<SQLiteDatabaseConnectionDetails>(dbc->copyWithZone());
    const auto intervals = runTogether({dbc, copy});
    // Both entries must exist before they are indexed; a block that did not run leaves the list
    // short.
    ASSERT_EQ(intervals.size(), 2);
    EXPECT_FALSE(overlap(intervals[0], intervals[1]));
}

TEST(SQLiteClientConcurrency, BlocksOfDifferentConnectionsOverlap)
{
    QTemporaryDir folder;
    const QString first = makeDatabase(folder, {QStringLiteral("CREATE TABLE t(a)")}, QStringLiteral("one.db"));
    const QString second = makeDatabase(folder, {QStringLiteral("CREATE TABLE t(a)")}, QStringLiteral("two.db"));
    const auto intervals = runTogether({detailsFor(first), detailsFor(second)});
    ASSERT_EQ(intervals.size(), 2);
    EXPECT_TRUE(overlap(intervals[0], intervals[1]));
}
