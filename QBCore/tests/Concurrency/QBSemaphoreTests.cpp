/*
 * Checks a named semaphore and a named group that tracks work under way. Both report a wait as 0
 * when it succeeded and non-zero when it timed out. Their destructors matter too: the semaphore
 * lets a blocked waiter go, and the group logs that it was still busy.
 */
#include "Concurrency/QBDispatchGroup.h"
#include "Concurrency/QBSemaphore.h"
#include "Logging/QBLogHelper.h"
#include "Platform/QBSystemLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(QBSemaphore, PerformBlockRunsEvenOnTimeoutAndSignalsOnlyOnSuccess)
{
    QBSemaphore semaphore(QStringLiteral("tab execution"), 1);
    int runs = 0;
    EXPECT_EQ(semaphore.performBlock([&] { ++runs; }, QBDispatchTimeNow), 0);
    // Signalled back: still available.
    EXPECT_EQ(semaphore.wait(QBDispatchTimeNow), 0);
    // Now taken: the block still runs, the result is non-zero, nothing is signalled.
    EXPECT_NE(semaphore.performBlock([&] { ++runs; }, QBDispatch::timeFromNow(0.02)), 0);
    EXPECT_EQ(runs, 2);
    // Had the timed-out performBlock signalled, the count would be 1 again and this wait would
    // succeed.
    EXPECT_NE(semaphore.wait(QBDispatchTimeNow), 0);
    semaphore.signal();
    EXPECT_EQ(semaphore.wait(QBDispatchTimeNow), 0);
}

TEST(QBSemaphore, DestroyingReleasesAWaiterSafely)
{
    auto semaphore = std::make_unique<QBSemaphore>(QStringLiteral("handoff"), 0);
    std::atomic<bool> waiting{false};
    std::atomic<long> result{-1};
    QBSemaphore* raw = semaphore.get();
    std::thread waiter([&] {
        waiting = true;
        result = raw->wait(QBDispatchTimeForever);
    });
    // The flag is set just before the worker calls wait, so it does not prove that the thread is
    // blocked yet. The short sleep after the loop gives it time to get there.
    while (!waiting)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    semaphore.reset();
    waiter.join();
    // A waiter freed by the destructor sees 0, as if it had been signalled. The starting value of
    // -1 shows that wait really returned.
    EXPECT_EQ(result.load(), 0);
}

TEST(QBDispatchGroup, BusyWhileEnteredAndAnswersAtOnce)
{
    QBDispatchGroup group(QStringLiteral("export"));
    EXPECT_FALSE(group.isBusy());
    group.enter();
    const quint64 start = QBDispatch::monotonicNanoseconds();
    EXPECT_TRUE(group.isBusy());
    // The bound is 50 ms: isBusy has to answer without waiting for the group to empty.
    EXPECT_LT(QBDispatch::monotonicNanoseconds() - start, 50'000'000ull);
    EXPECT_NE(group.wait(QBDispatch::timeFromNow(0.01)), 0);
    group.leave();
    EXPECT_EQ(group.wait(QBDispatchTimeNow), 0);
}

TEST(QBDispatchGroup, PerformInGroupAndDeallocationAreLogged)
{
    QStringList lines;
    QBSetBeingUnitTested(true);
    QBSystemLog::setSink([&](const QString& line) { lines << line; });
    {
        QBDispatchGroup group(QStringLiteral("g1"));
        bool busyInside = false;
        group.performInGroup([&] { busyInside = group.isBusy(); });
        // A null block is skipped without logging, which is why the expected lines hold a single
        // begin and complete pair.
        group.performInGroup(nullptr);
        EXPECT_TRUE(busyInside);
        // No leave follows, so the group is still busy at the end of the scope and its destructor
        // logs the imbalance before the dealloc line.
        group.enter();
    }
    // The sink stays in place until the inner scope has closed, or the destructor's lines would be
    // missed.
    QBSystemLog::setSink({});
    QBSetBeingUnitTested(false);
    EXPECT_EQ(lines, (QStringList{
                         "QBDispatchGroup::performInGroup [g1] begin",
                         "QBDispatchGroup::performInGroup [g1] complete",
                         "QBDispatchGroup g1 is being deallocated while still busy. This might indicate a leak or "
                         "imbalance in enter/leave calls.",
                         "QBDispatchGroup dealloc g1",
                     }));
}
