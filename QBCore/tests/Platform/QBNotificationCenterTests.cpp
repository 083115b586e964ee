#include "Platform/QBNotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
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
    center.addObserver(QStringLiteral("A"), QVariant(QStringLiteral("only")),
                       [&](const QBNotification& n) { received << QStringLiteral("filtered:") + n.object.toString(); });
    center.addObserver(QString(), [&](const QBNotification& n) { received << QStringLiteral("all:") + n.name; });

    std::thread poster([&] { center.post(QStringLiteral("A"), QVariant(QStringLiteral("other")), {{"k", "1"}}); });
    const auto posterId = poster.get_id();
    poster.join();
    EXPECT_EQ(deliveredOn, posterId);
    center.post(QStringLiteral("A"), QVariant(QStringLiteral("only")));
    center.post(QStringLiteral("B"));
    EXPECT_EQ(received, (QStringList{"A1", "all:A", "A", "filtered:only", "all:A", "all:B"}));
}

TEST(QBNotificationCenter, RemovedObserverIsNotCalledAgainEvenFromItsOwnHandler)
{
    QBNotificationCenter center;
    int calls = 0;
    QBNotificationCenter::ObserverId id = 0;
    id = center.addObserver(QStringLiteral("X"), [&](const QBNotification&) {
        ++calls;
        center.removeObserver(id);
    });
    center.post(QStringLiteral("X"));
    center.post(QStringLiteral("X"));
    EXPECT_EQ(calls, 1);

    int scoped = 0;
    {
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
        auto counter = std::make_unique<int>(0);
        const auto id = center.addObserver(QStringLiteral("Z"), [&calls, raw = counter.get()](const QBNotification&) {
            ++*raw;
            ++calls;
        });
        center.removeObserver(id);
        counter.reset(); // the handler must never run after removal
    }
    stop = true;
    poster.join();
    SUCCEED();
}
