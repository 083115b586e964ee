/*
 * Checks a cache that keeps one value per connection id, first with plain defaults and stored
 * values, then with load blocks, then from several threads. Every test builds its own cache, so
 * nothing carries over between them. The load blocks count their own runs in captured counters,
 * and the expectations read those counters to tell a kept answer from a fresh load.
 */
#include "Cache/MorrowDBCCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST(MorrowDBCCacheTests, DefaultsAndStoredValues)
{
    MorrowDBCCache cache;
    EXPECT_FALSE(cache.hasCachedValueForConnectionId(QStringLiteral("a")));
    // Reading makes the entry, though no value is stored.
    EXPECT_EQ(cache.objectForConnectionId(QStringLiteral("a"), QVariant(15)), QVariant(15));
    EXPECT_TRUE(cache.hasCachedValueForConnectionId(QStringLiteral("a")));

    cache.setValue(QVariant(true), QStringLiteral("a"));
    EXPECT_EQ(cache.objectForConnectionId(QStringLiteral("a"), QVariant(false)), QVariant(true));
    // Storing an invalid QVariant takes the value away: the next read answers with its own
    // default, false, and not with the true stored before.
    cache.setValue(QVariant(), QStringLiteral("a"));
    EXPECT_EQ(cache.objectForConnectionId(QStringLiteral("a"), QVariant(false)), QVariant(false));
    EXPECT_FALSE(cache.hasCachedValueForConnectionId(QStringLiteral("b")));
}

TEST(MorrowDBCCacheTests, LoadsOnceAndRetriesNothing)
{
    MorrowDBCCache cache;
    int loads = 0;
    const auto load = [&] {
        ++loads;
        return QVariant(QStringLiteral("15.4"));
    };
    EXPECT_EQ(cache.objectForConnectionId(QStringLiteral("a"), load), QVariant(QStringLiteral("15.4")));
    EXPECT_EQ(cache.objectForConnectionId(QStringLiteral("a"), load), QVariant(QStringLiteral("15.4")));
    EXPECT_EQ(loads, 1);

    // A load that finds nothing is tried again next time.
    int emptyLoads = 0;
    const auto nothing = [&] {
        ++emptyLoads;
        return QVariant();
    };
    EXPECT_FALSE(cache.objectForConnectionId(QStringLiteral("b"), nothing).isValid());
    EXPECT_FALSE(cache.objectForConnectionId(QStringLiteral("b"), nothing).isValid());
    EXPECT_EQ(emptyLoads, 2);

    // Without an id the block runs every time and nothing is kept.
    EXPECT_EQ(cache.objectForConnectionId(QString(), load), QVariant(QStringLiteral("15.4")));
    EXPECT_EQ(cache.objectForConnectionId(QString(), load), QVariant(QStringLiteral("15.4")));
    // loads stood at 1 after the two reads of "a"; the two reads without an id add one each, which
    // makes 3.
    EXPECT_EQ(loads, 3);
    EXPECT_FALSE(cache.hasCachedValueForConnectionId(QString()));
}

TEST(MorrowDBCCacheTests, ConcurrencyOneLoadPerConnection)
{
    MorrowDBCCache cache;
    std::atomic<int> loads{0};
    std::atomic<int> running{0};
    std::atomic<int> overlap{0};
    std::atomic<bool> go{false};
    // The returned block copies value, because the parameter is gone by the time the block runs;
    // the counters are captured by reference.
    const auto slowLoad = [&](int value) {
        return [&, value] {
            ++loads;
            // The increment gives the new count, so a load that starts while another is asleep
            // sees 2 and records an overlap.
            if (++running > 1)
                ++overlap;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            --running;
            return QVariant(value);
        };
    };

    // Two threads for one connection: one load, both see its result.
    QVariant first, second;
    std::thread a([&] {
        // Both threads spin until go is set, so their calls start close together, and the 100 ms
        // sleep keeps the first load running while the second call arrives.
        while (!go) {}
        first = cache.objectForConnectionId(QStringLiteral("x"), slowLoad(1));
    });
    std::thread b([&] {
        while (!go) {}
        second = cache.objectForConnectionId(QStringLiteral("x"), slowLoad(2));
    });
    go = true;
    a.join();
    b.join();
    EXPECT_EQ(loads.load(), 1);
    // Either thread may be the one that loads, so the result can be 1 or 2 and only equality is
    // checked.
    EXPECT_EQ(first, second);

    // Different connections load side by side: each load waits to meet the
    // other, which only both can when neither blocks the other.
    std::atomic<int> inside{0};
    std::atomic<int> met{0};
    const auto meetingLoad = [&](int value) {
        return [&, value] {
            ++inside;
            // The limit lets a load that never meets the other one finish, so a blocked cache
            // fails on met and does not hang the test.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (inside.load() < 2 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // inside never goes down, so the later load sees 2 at once and the earlier one sees it
            // at its next look.
            if (inside.load() >= 2)
                ++met;
            return QVariant(value);
        };
    };
    std::thread c([&] { cache.objectForConnectionId(QStringLiteral("c"), meetingLoad(3)); });
    std::thread d([&] { cache.objectForConnectionId(QStringLiteral("d"), meetingLoad(4)); });
    c.join();
    d.join();
    EXPECT_EQ(met.load(), 2);
    EXPECT_EQ(overlap.load(), 0);
}
