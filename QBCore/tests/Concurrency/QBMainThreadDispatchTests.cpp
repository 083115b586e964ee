/*
 * Checks how work reaches the main thread: at once when the caller is already there, queued when
 * it comes from a worker, and dropped when the object it was meant for is gone. The test bodies
 * run on the main thread themselves, so a block queued by a worker gets its turn only when the
 * test pumps events through waitUntil. Where a test joins and where it waits therefore decides
 * what it proves.
 */
#include "Concurrency/QBMainThreadDispatch.h"
#include "Platform/QBDispatch.h"

#include "MorrowTestSupport.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QPointer>

#include <atomic>
#include <thread>

TEST(QBMainThreadDispatch, OnMainThreadRunsBeforeReturning)
{
    bool ran = false;
    fc_executeOnMainThread([&] { ran = true; });
    EXPECT_TRUE(ran);
    bool ranSync = false;
    fc_executeOnMainThreadSync([&] { ranSync = true; }); // inline: no deadlock
    EXPECT_TRUE(ranSync);
}

TEST(QBMainThreadDispatch, FromWorkerAsyncReturnsFirstAndRunsOnMain)
{
    std::atomic<bool> ran{false};
    std::atomic<bool> returnedBeforeRun{false};
    std::atomic<bool> onMain{false};
    std::thread worker([&] {
        fc_executeOnMainThread([&] {
            onMain = QBDispatch::isMainThread();
            ran = true;
        });
        // The main thread is not pumping events yet, so the block cannot have run.
        returnedBeforeRun = !ran;
    });
    // Joining before any events are pumped fixes the order: the worker has finished while its
    // block is still queued. The block refers to locals of this test, which stay alive through the
    // wait below.
    worker.join();
    EXPECT_TRUE(returnedBeforeRun);
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return ran.load(); }));
    EXPECT_TRUE(onMain);
}

TEST(QBMainThreadDispatch, SyncFromWorkerWaitsForTheBlock)
{
    std::atomic<bool> done{false};
    bool ranBeforeReturn = false;
    std::thread worker([&] {
        bool ran = false;
        fc_executeOnMainThreadSync([&] { ran = QBDispatch::isMainThread(); });
        ranBeforeReturn = ran;
        done = true;
    });
    // The wait has to come before the join. The sync call holds the worker until the main thread
    // runs its block, so joining first would deadlock.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_TRUE(ranBeforeReturn);
}

TEST(QBMainThreadDispatch, OnMainQueueWorkRunsInline)
{
    // Work already on the main queue counts as the main thread.
    bool inlineRun = false;
    QBDispatch::mainQueue()->async([&] {
        bool ran = false;
        fc_executeOnMainThread([&] { ran = true; });
        inlineRun = ran;
    });
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return inlineRun; }));
}

TEST(QBMainThreadDispatch, WorkForAnObjectRunsAtOnceOnMainWhileItExists)
{
    QObject receiver;
    bool ran = false;
    fc_executeOnMainThread(&receiver, [&] { ran = true; });
    EXPECT_TRUE(ran);
    bool ranForNone = false;
    // An empty guard counts as an object already gone, so the block is skipped even though the
    // caller is on the main thread.
    fc_executeOnMainThread(QPointer<QObject>(), [&] { ranForNone = true; });
    EXPECT_FALSE(ranForNone);
}

TEST(QBMainThreadDispatchConcurrency, WorkForAnObjectDeletedBeforeItRunsIsDropped)
{
    auto* window = new QObject;
    QObject other;
    const QPointer<QObject> windowGuard(window);
    const QPointer<QObject> otherGuard(&other);
    std::atomic<bool> ranForDeleted{false};
    std::atomic<bool> ranForOther{false};
    std::atomic<bool> ranOnMain{false};
    std::thread worker([&] {
        fc_executeOnMainThread(windowGuard, [&] { ranForDeleted = true; });
        fc_executeOnMainThread(otherGuard, [&] {
            ranOnMain = QBDispatch::isMainThread();
            ranForOther = true;
        });
    });
    worker.join();
    // Deleted before the main thread got to the queued work.
    delete window;
    // The block for other was handed over after the one for window, so waiting for it gives the
    // dropped block its chance to run before the test checks that it did not.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return ranForOther.load(); }));
    EXPECT_TRUE(ranOnMain.load());
    EXPECT_FALSE(ranForDeleted.load());
}
