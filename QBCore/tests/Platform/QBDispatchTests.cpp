/*
 * Exercises serial, global and main queues, groups, semaphores and delayed work by submitting
 * lambdas that write to the test's own locals. Since those are captured by reference, the work has
 * to be finished before the locals are read: serial queues are drained with a sync, groups and
 * semaphores with bounded waits, and main queue work by pumping events on the test's thread. Lower
 * bounds on elapsed time sit a little under the nominal delay to allow for clock granularity.
 */
#include "Platform/QBDispatch.h"

#include "MorrowTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace QBDispatch;

TEST(QBDispatch, SerialQueueRunsInOrderOneAtATime)
{
    auto queue = createSerialQueue(QStringLiteral("test.serial"));
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < 200; ++i) {
        // The index is copied because the loop moves on before the block runs; the other locals
        // are shared by reference.
        queue->async([&, i] {
            // fetch_add returns the old value, so anything but 0 means another block is still
            // between this line and its fetch_sub.
            if (running.fetch_add(1) != 0)
                overlapped = true;
            order.push_back(i);
            running.fetch_sub(1);
        });
    }
    // Acts as a barrier: it returns only after the 200 blocks queued ahead of it, so order can be
    // read without a lock.
    queue->sync([] {});
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_FALSE(overlapped);
}

TEST(QBDispatch, SyncOnAnIdleSerialQueueRunsOnTheCallersThreadAndStillSerialises)
{
    auto queue = createSerialQueue(QStringLiteral("test.inline"));
    std::thread::id ranOn;
    std::vector<int> order;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    const auto step = [&](int i) {
        if (running.fetch_add(1) != 0)
            overlapped = true;
        order.push_back(i);
        // Holding the step open for a millisecond gives an overlapping one time to be noticed.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        running.fetch_sub(1);
    };
    queue->sync([&] {
        ranOn = std::this_thread::get_id();
        step(0);
        // Submitted while the queue is held: runs after this work, not beside it.
        for (int i = 1; i <= 3; ++i)
            queue->async([&, i] { step(i); });
    });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // A sync behind queued work waits its turn.
    queue->sync([&] { step(4); });
    // 0 ran inline, 1 to 3 were queued from inside it, and 4 came from the second sync, which also
    // ensures the asyncs are done before this read.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_FALSE(overlapped);
}

TEST(QBDispatch, CurrentQueueIsKnownInsideWork)
{
    auto queue = createSerialQueue(QStringLiteral("test.current"));
    bool inside = false;
    queue->sync([&] { inside = queue->isCurrent() && currentQueue() == queue.get(); });
    EXPECT_TRUE(inside);
    EXPECT_FALSE(queue->isCurrent());
    EXPECT_TRUE(mainQueue()->isCurrent());
}

TEST(QBDispatch, GlobalQueueRunsBlockingWorkConcurrently)
{
    // Work that blocks must not starve other work, even on a two-core machine.
    const int count = 16;
    Semaphore allStarted(0);
    Semaphore release(0);
    auto group = Group::create();
    for (int i = 0; i < count; ++i) {
        group->async(globalQueue(), [&] {
            allStarted.signal();
            release.wait(QBDispatchTimeForever);
        });
    }
    // Nothing is released until 16 blocks have started, so a pool that ran only one blocked task
    // per core would time out here.
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(allStarted.wait(timeFromNow(5)));
    // The 16 blocks still sit in release.wait, so the group is not empty and this short wait has
    // to fail.
    EXPECT_FALSE(group->wait(timeFromNow(0.01)));
    for (int i = 0; i < count; ++i)
        release.signal();
    EXPECT_TRUE(group->wait(timeFromNow(5)));
}

TEST(QBDispatch, GroupNotifiesOnQueueWhenEmpty)
{
    auto group = Group::create();
    std::atomic<bool> notified{false};
    // Keeps the group non-empty, so the notification registered next is not due yet.
    group->enter();
    group->notify(mainQueue(), [&] { notified = true; });
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_FALSE(notified);
    // The last leave happens on another thread, yet the notification still needs this thread to
    // pump the main queue.
    std::thread([&] { group->leave(); }).join();
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return notified.load(); }));
}

TEST(QBDispatch, SemaphoreTimesOutAtDispatchTime)
{
    Semaphore semaphore(0);
    EXPECT_FALSE(semaphore.wait(QBDispatchTimeNow));
    const quint64 start = monotonicNanoseconds();
    EXPECT_FALSE(semaphore.wait(timeFromNow(0.05)));
    EXPECT_GE(monotonicNanoseconds() - start, 40'000'000ull);
    semaphore.signal();
    // The signal left a count of 1, so even a wait with no time to spend succeeds.
    EXPECT_TRUE(semaphore.wait(QBDispatchTimeNow));
}

TEST(QBDispatch, AfterRunsLaterAndCancelDropsIt)
{
    std::atomic<int> fired{0};
    const quint64 start = monotonicNanoseconds();
    quint64 firedAt = 0;
    after(0.05, mainQueue(), [&] {
        firedAt = monotonicNanoseconds();
        ++fired;
    });
    auto cancelled = after(0.05, mainQueue(), [&] { fired += 100; });
    cancelled->cancel();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return fired.load() > 0; }));
    // Pumps well past the 50 ms deadline of the cancelled work, which would otherwise raise fired
    // from 1 to 101.
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(fired.load(), 1);
    EXPECT_GE(firedAt - start, 40'000'000ull);
}

TEST(QBDispatch, MainQueueSyncFromWorkerWaits)
{
    std::atomic<bool> ran{false};
    std::atomic<bool> returned{false};
    bool ranBeforeReturn = false;
    std::thread worker([&] {
        mainQueue()->sync([&] { ran = true; });
        ranBeforeReturn = ran;
        returned = true;
    });
    // The main thread must pump before it joins: joining first would block the thread that the
    // worker's sync is waiting for.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return returned.load(); }));
    worker.join();
    EXPECT_TRUE(ranBeforeReturn);
}
