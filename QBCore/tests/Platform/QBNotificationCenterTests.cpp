/*
 * Covers two ways of delivery. A plain observer is called inside post, on the posting thread,
 * while an observer tied to a receiver object is queued to the main thread and runs when events
 * are pumped. The tests then check that removing an observer, ending its scoped observation or
 * deleting its receiver stops delivery, including for notifications already queued.
 */
#include "Platform/QBNotificationCenter.h"
#include "Platform/QBDispatch.h"

#include "MorrowTestSupport.h"

#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST(QBNotificationCenter, DeliversByNameAndObjectOnPostingThread)
{
    QBNotificationCenter center;
    QStringList received;
    std::thread::id deliveredOn;
    center.addObserver(QStringLiteral("A"), [&](const QBNotification& n) {
        received << n.name + n.userInfo.value(QStringLiteral("k")).toString();
        deliveredOn = std::this_thread::get_id();
    });
    // The object given here is a filter: only posts carrying an equal object reach this handler.
    center.addObserver(QStringLiteral("A"), QVariant(QStringLiteral("only")),
                       [&](const QBNotification& n) { received << QStringLiteral("filtered:") + n.object.toString(); });
    // An observer without a name hears posts of whatever name.
    center.addObserver(QString(), [&](const QBNotification& n) { received << QStringLiteral("all:") + n.name; });

    std::thread poster([&] { center.post(QStringLiteral("A"), QVariant(QStringLiteral("other")), {{"k", "1"}}); });
    // The id is taken before join, because a joined thread no longer reports one.
    const auto posterId = poster.get_id();
    poster.join();
    EXPECT_EQ(deliveredOn, posterId);
    center.post(QStringLiteral("A"), QVariant(QStringLiteral("only")));
    center.post(QStringLiteral("B"));
    // The first post gives A1 and all:A, as its object misses the filter. The second has no k, so
    // it gives a bare A, then filtered:only and all:A. B reaches only the nameless observer.
    // Within a post, handlers run in the order they were added.
    EXPECT_EQ(received, (QStringList{"A1", "all:A", "A", "filtered:only", "all:A", "all:B"}));
}

TEST(QBNotificationCenter, RemovedObserverIsNotCalledAgainEvenFromItsOwnHandler)
{
    QBNotificationCenter center;
    int calls = 0;
    QBNotificationCenter::ObserverId id = 0;
    // The handler captures id by reference, since its value is known only once addObserver has
    // returned. It then removes itself while post is still delivering.
    id = center.addObserver(QStringLiteral("X"), [&](const QBNotification&) {
        ++calls;
        center.removeObserver(id);
    });
    center.post(QStringLiteral("X"));
    center.post(QStringLiteral("X"));
    EXPECT_EQ(calls, 1);

    int scoped = 0;
    {
        // The observation owns the registration and ends it at the closing brace, so the post
        // after the block finds no observer.
        QBNotificationObservation observation(center, center.addObserver(QStringLiteral("Y"), [&](const QBNotification&) { ++scoped; }));
        center.post(QStringLiteral("Y"));
    }
    center.post(QStringLiteral("Y"));
    EXPECT_EQ(scoped, 1);
}

TEST(QBNotificationCenter, ConcurrentPostAndRemoveIsSafe)
{
    QBNotificationCenter center;
    std::atomic<int> calls{0};
    std::atomic<bool> stop{false};
    std::thread poster([&] {
        while (!stop)
            center.post(QStringLiteral("Z"));
    });
    for (int i = 0; i < 500; ++i) {
        // The counter lives on the heap and is freed in each round, so a late call would write to
        // freed memory, which a memory checker can report.
        auto counter = std::make_unique<int>(0);
        const auto id = center.addObserver(QStringLiteral("Z"), [&calls, raw = counter.get()](const QBNotification&) {
            ++*raw;
            ++calls;
        });
        // Has to wait for a handler that the poster thread is running at this moment, since the
        // counter is destroyed right after.
        center.removeObserver(id);
        counter.reset(); // the handler must never run after removal
    }
    stop = true;
    poster.join();
    // The number of calls depends on thread timing, so the test checks only that both threads
    // finish.
    SUCCEED();
}

TEST(QBNotificationCenterConcurrency, ReceiverObserverIsQueuedToTheMainThreadAndEndsWithTheReceiver)
{
    QBNotificationCenter center;
    auto* receiver = new QObject;
    std::atomic<int> calls{0};
    std::atomic<bool> onMain{false};
    center.addObserver(QStringLiteral("Changed"), receiver, [&](const QBNotification& notification) {
        onMain = QBDispatch::isMainThread();
        if (notification.userInfo.value(QStringLiteral("k")).toString() == QStringLiteral("v"))
            ++calls;
    });

    // The poster never waits for the handler: it runs later, on the main thread.
    std::atomic<bool> handledBeforeReturn{true};
    std::thread poster([&] {
        center.post(QStringLiteral("Changed"), QVariant(), {{QStringLiteral("k"), QStringLiteral("v")}});
        handledBeforeReturn = calls.load() > 0;
    });
    // Joining does not process events, so the main thread cannot have run the handler by the time
    // the poster looks at calls.
    poster.join();
    EXPECT_FALSE(handledBeforeReturn.load());
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return calls.load() == 1; }));
    EXPECT_TRUE(onMain.load());

    // Posted while the receiver existed, delivered after it was deleted: dropped.
    std::thread second([&] { center.post(QStringLiteral("Changed"), QVariant(), {{QStringLiteral("k"), QStringLiteral("v")}}); });
    second.join();
    // The second notification is still queued here, as no events were pumped since it was posted.
    // Deleting the receiver must drop it, and the post that follows must find no receiver to queue
    // to.
    delete receiver;
    center.post(QStringLiteral("Changed"), QVariant(), {{QStringLiteral("k"), QStringLiteral("v")}});
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(calls.load(), 1);
}

TEST(QBNotificationCenter, RemovedReceiverObserverDropsWhatWasQueued)
{
    QBNotificationCenter center;
    QObject receiver;
    int calls = 0;
    const auto id = center.addObserver(QStringLiteral("N"), &receiver, [&](const QBNotification&) { ++calls; });
    center.post(QStringLiteral("N"));
    // Even on the main thread the handler runs later, not inside post.
    EXPECT_EQ(calls, 0);
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_EQ(calls, 1);
    center.post(QStringLiteral("N"));
    // Removal comes between the post and the pumping, so the queued call must check again whether
    // its observer still exists.
    center.removeObserver(id);
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_EQ(calls, 1);
}
