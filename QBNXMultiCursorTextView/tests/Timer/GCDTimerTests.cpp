/*
 * Checks a timer that runs its action once, after an interval given in seconds. It waits for
 * start, and it is no longer valid once it has fired or been cancelled. The action runs only while
 * its target object lives, and the tests pump events so that due timers get their turn.
 */
#include "Timer/GCDTimer.h"

#include "MorrowTestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QObject>

using namespace std::chrono_literals;

TEST(GCDTimer, KeepsIntervalAndToleranceInWholeNanoseconds)
{
    QObject queue;
    const GCDTimer timer(0.5, 0.1, &queue, &queue, nullptr);
    EXPECT_EQ(timer.interval(), 500'000'000u);
    EXPECT_EQ(timer.leeway(), 100'000'000u);
    // 1.9 nanoseconds are cut to 1, not rounded to 2, and a negative tolerance becomes 0.
    EXPECT_EQ(GCDTimer(1.9e-9, -1, &queue, &queue, nullptr).interval(), 1u);
    EXPECT_EQ(GCDTimer(1.9e-9, -1, &queue, &queue, nullptr).leeway(), 0u);
    // Not armed until started.
    EXPECT_TRUE(timer.isValid());
    EXPECT_FALSE(timer.isScheduledToFire());
}

TEST(GCDTimer, FiresOnceAfterItsIntervalWithItselfAsArgument)
{
    QObject queue;
    int fired = 0;
    GCDTimer* seen = nullptr;
    GCDTimer timer(0.03, 0.0, &queue, &queue, [&](GCDTimer& t) {
        ++fired;
        seen = &t;
    });
    QElapsedTimer clock;
    clock.start();
    timer.start();
    EXPECT_TRUE(timer.isScheduledToFire());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return fired == 1; }));
    // The bound is 5 ms under the interval, so a slightly early firing still passes.
    EXPECT_GE(clock.elapsed(), 25);
    EXPECT_EQ(seen, &timer);
    EXPECT_FALSE(timer.isValid());
    EXPECT_FALSE(timer.isScheduledToFire());
    // Waiting twice the interval would reveal a timer that repeats.
    MorrowTest::pumpEvents(60ms);
    EXPECT_EQ(fired, 1);
}

TEST(GCDTimer, CancelledTimersAndTimersWithoutALiveTargetDoNothing)
{
    QObject queue;
    int fired = 0;
    const auto count = [&](GCDTimer&) { ++fired; };

    GCDTimer cancelled(0.01, 0.0, &queue, &queue, count);
    cancelled.start();
    cancelled.cancel();
    EXPECT_FALSE(cancelled.isValid());

    GCDTimer withoutTarget(0.01, 0.0, &queue, nullptr, count);
    withoutTarget.start();

    auto target = std::make_unique<QObject>();
    GCDTimer targetGone(0.01, 0.0, &queue, target.get(), count);
    targetGone.start();
    // The target has to go before events are pumped, while the timer is armed but has not fired.
    target.reset();

    {
        // Leaving the block destroys an armed timer, which must disarm it.
        GCDTimer destroyed(0.01, 0.0, &queue, &queue, count);
        destroyed.start();
    }
    MorrowTest::pumpEvents(80ms);
    EXPECT_EQ(fired, 0);
}

TEST(GCDTimer, TheActionMayReplaceTheTimerThatFired)
{
    // As the caret blink does: each firing arms a successor and drops itself.
    QObject queue;
    std::unique_ptr<GCDTimer> current;
    int firings = 0;
    // The action refers to itself and to current by reference, so both must outlive the firings.
    std::function<void(GCDTimer&)> action = [&](GCDTimer&) {
        ++firings;
        // This assignment destroys the timer whose action is running. The timer must therefore
        // keep the action alive until it returns and not touch its own members afterwards.
        current = std::make_unique<GCDTimer>(0.005, 0.0, &queue, &queue, action);
        if (firings < 3)
            current->start();
    };
    current = std::make_unique<GCDTimer>(0.005, 0.0, &queue, &queue, action);
    current->start();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return firings == 3; }));
    MorrowTest::pumpEvents(30ms);
    // The third firing still builds a successor but does not start it.
    EXPECT_EQ(firings, 3);
}
