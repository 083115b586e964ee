/*
 * Checks that MorrowKeyedDebouncer holds one waiting action per key, replaces it on a new request
 * and runs it on the main thread once the interval has passed. The tests pump the main thread's
 * event loop instead of sleeping, since the actions need that thread to run. KeyedRunLog gathers
 * the runs, and each test declares it before the debouncer so that it is destroyed later.
 */
#include "Utilities/MorrowKeyedDebouncer.h"

#include "MorrowTestSupport.h"

#include <QBCore/Platform/QBDispatch.h>

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Which actions ran, in order, with the time since the log was made and
// whether they ran on the main thread. Written on the main thread only.
struct KeyedRunLog {
    struct Run {
        QString id;
        qint64 milliseconds;
        bool onMainThread;
    };
    QElapsedTimer clock;
    QList<Run> runs;

    KeyedRunLog() { clock.start(); }
    // Making an action only captures the pointer and the id, so workers may call this; the list
    // itself is touched when the action runs.
    std::function<void()> action(const QString& id)
    {
        return [this, id] { runs.append({id, clock.elapsed(), QBDispatch::isMainThread()}); };
    }
    // Sorted, because actions of different keys may run in any order. Repeats are kept, so an
    // action that ran twice makes a comparison fail.
    QStringList ids() const
    {
        QStringList list;
        for (const Run& run : runs)
            list.append(run.id);
        list.sort();
        return list;
    }
};

} // namespace

TEST(MorrowKeyedDebouncer, ABurstOfOneKeyRunsItsLastActionOnceAfterTheInterval)
{
    KeyedRunLog log;
    MorrowKeyedDebouncer debouncer(0.1);
    debouncer.debounce(QStringLiteral("a"), log.action(QStringLiteral("a1")));
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    const qint64 lastRequest = log.clock.elapsed();
    debouncer.debounce(QStringLiteral("a"), log.action(QStringLiteral("a2")));
    // Two requests for one key count as one waiting entry.
    EXPECT_EQ(debouncer.pendingCount(), 1);

    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !log.runs.isEmpty(); }));
    // Long enough for a stray earlier action to show up.
    MorrowTest::pumpEvents(std::chrono::milliseconds(250));
    ASSERT_EQ(log.runs.size(), 1);
    EXPECT_EQ(log.runs[0].id, QStringLiteral("a2"));
    // Coarse timers may fire 5% early, and the clock counts whole milliseconds.
    EXPECT_GE(log.runs[0].milliseconds - lastRequest, 90);
    EXPECT_EQ(debouncer.pendingCount(), 0);

    // A later request starts a burst of its own.
    debouncer.debounce(QStringLiteral("a"), log.action(QStringLiteral("a3")));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return log.runs.size() == 2; }));
    EXPECT_EQ(log.runs[1].id, QStringLiteral("a3"));
}

TEST(MorrowKeyedDebouncer, DistinctKeysWaitApart)
{
    KeyedRunLog log;
    MorrowKeyedDebouncer debouncer(0.05);
    // Nine requests over three keys must end in three runs, one for each key.
    for (int round = 0; round < 3; ++round) {
        debouncer.debounce(QStringLiteral("conn1_1"), log.action(QStringLiteral("schema")));
        debouncer.debounce(QStringLiteral("conn1_2"), log.action(QStringLiteral("data")));
        debouncer.debounce(QStringLiteral("conn2_1"), log.action(QStringLiteral("other")));
    }
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return log.runs.size() >= 3; }));
    // Gives a second run of some key the time to show up before the exact comparison.
    MorrowTest::pumpEvents(std::chrono::milliseconds(150));
    EXPECT_EQ(log.ids(), (QStringList{QStringLiteral("data"), QStringLiteral("other"), QStringLiteral("schema")}));
}

TEST(MorrowKeyedDebouncerConcurrency, RequestsFromWorkersRunOnceOnTheMainThread)
{
    KeyedRunLog log;
    MorrowKeyedDebouncer debouncer(0.05);
    std::vector<std::unique_ptr<QThread>> workers;
    for (int worker = 0; worker < 4; ++worker) {
        workers.emplace_back(QThread::create([&debouncer, &log, worker] {
            // Four workers share two keys, so 200 requests come from two competing threads per key
            // and must shrink to two runs.
            for (int request = 0; request < 50; ++request)
                debouncer.debounce(QStringLiteral("key%1").arg(worker % 2), log.action(QStringLiteral("key%1").arg(worker % 2)));
        }));
        workers.back()->start();
    }
    // The main thread blocks here, so the actions can start only after every worker is done. A
    // QThread must also have finished before it is destroyed.
    for (const auto& worker : workers)
        worker->wait();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return log.runs.size() >= 2; }));
    MorrowTest::pumpEvents(std::chrono::milliseconds(150));
    EXPECT_EQ(log.ids(), (QStringList{QStringLiteral("key0"), QStringLiteral("key1")}));
    for (const KeyedRunLog::Run& run : std::as_const(log.runs))
        EXPECT_TRUE(run.onMainThread);
}

TEST(MorrowKeyedDebouncer, FlushRunsCancelAndDestructionDropWhatWaits)
{
    KeyedRunLog log;
    // Thirty seconds is far longer than the test takes, so whatever runs below was started by
    // flush and not by a timer.
    auto debouncer = std::make_unique<MorrowKeyedDebouncer>(30.0);
    for (const char* key : {"c1_a", "c1_b", "c2_a", "c3_a"})
        debouncer->debounce(QString::fromLatin1(key), log.action(QString::fromLatin1(key)));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return debouncer->pendingCount() == 4; }));

    // The predicate picks the keys to run. The log is read straight afterwards without pumping
    // events, so flush has to run the actions before it returns.
    debouncer->flush([](const QString& key) { return key.startsWith(QStringLiteral("c1_")); });
    EXPECT_EQ(log.ids(), (QStringList{QStringLiteral("c1_a"), QStringLiteral("c1_b")}));
    debouncer->cancel([](const QString& key) { return key == QStringLiteral("c2_a"); });
    // Of four entries, two were flushed and one cancelled, which leaves c3_a.
    EXPECT_EQ(debouncer->pendingCount(), 1);

    // Destroying the debouncer drops c3_a: the count of runs stays at 2.
    debouncer.reset();
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(log.runs.size(), 2);

    MorrowKeyedDebouncer remaining(30.0);
    remaining.debounce(QStringLiteral("x"), log.action(QStringLiteral("x")));
    // Without a predicate, flush takes every key.
    remaining.flush();
    EXPECT_EQ(log.runs.size(), 3);
    EXPECT_EQ(remaining.interval(), 30.0);
}
