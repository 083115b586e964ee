/*
 * Checks the timing of Debouncer with real sleeps: a new call replaces the waiting action, and
 * what waits runs after the delay, at once on flush, or not at all after cancel. Actions may run
 * on another thread, so a mutex-guarded Recorder notes each run and the tests poll copies of its
 * list. Delays are given in seconds, while the recorder counts milliseconds.
 */
#include "Utilities/Debouncer.h"

#include "MorrowTestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>

namespace {

// Records which actions ran and when, in milliseconds since the recorder was made.
struct Recorder {
    QElapsedTimer clock;
    std::mutex mutex;
    QList<QPair<int, qint64>> runs;

    Recorder() { clock.start(); }
    // The returned action keeps a pointer to this recorder, so the recorder must outlive every
    // action that can still run.
    std::function<void()> action(int id)
    {
        return [this, id] {
            std::lock_guard lock(mutex);
            runs.append({id, clock.elapsed()});
        };
    }
    QList<QPair<int, qint64>> snapshot()
    {
        std::lock_guard lock(mutex);
        return runs;
    }
};

} // namespace

TEST(Debouncer, OnlyTheLastOfAQuickSeriesRunsAfterTheDelay)
{
    Recorder recorder;
    Debouncer debouncer(0.1);
    debouncer.debounce(recorder.action(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    debouncer.debounce(recorder.action(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Taken before the call, so the measured wait can only come out longer than the real one. With
    // calls near 0, 50 and 100 ms, the last action is due near 200 ms.
    const qint64 lastCall = recorder.clock.elapsed();
    debouncer.debounce(recorder.action(3));

    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !recorder.snapshot().isEmpty(); }));
    // Long enough for a stray earlier action to show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto runs = recorder.snapshot();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].first, 3);
    // The delay is 100 ms; 5 ms are allowed for timer and rounding error.
    EXPECT_GE(runs[0].second - lastCall, 95);
    EXPECT_LT(runs[0].second - lastCall, 1000);
}

TEST(Debouncer, CallsFurtherApartThanTheDelayBothRun)
{
    Recorder recorder;
    Debouncer debouncer(0.05);
    debouncer.debounce(recorder.action(1));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return recorder.snapshot().size() == 1; }));
    debouncer.debounce(recorder.action(2));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return recorder.snapshot().size() == 2; }));
    EXPECT_EQ(recorder.snapshot()[1].first, 2);
}

TEST(Debouncer, PendingActionRunsAfterTheDebouncerIsGone)
{
    // Shared ownership keeps the flag alive for the action, however late it runs.
    auto ran = std::make_shared<std::atomic<bool>>(false);
    {
        Debouncer debouncer(0.02);
        debouncer.debounce([ran] { ran->store(true); });
    }
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return ran->load(); }));
}

TEST(DebouncerDeathTest, InvalidDelayStopsTheProcess)
{
    // The last value is finite, so the delay has an upper bound as well.
    for (double delay : {-0.5, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e11})
        EXPECT_DEATH({ Debouncer debouncer(delay); }, "Debouncer: the delay") << delay;
}

TEST(Debouncer, FlushRunsTheWaitingActionAtOnceAndCancelDropsIt)
{
    Recorder recorder;
    Debouncer debouncer(0.2);
    debouncer.debounce(recorder.action(1));
    debouncer.flush();
    ASSERT_EQ(recorder.snapshot().size(), 1);
    // Below the 200 ms delay, so the run must come from flush and not from the timer.
    EXPECT_LT(recorder.snapshot()[0].second, 150);
    // With nothing waiting, flush does nothing: the count stays at 1 to the end.
    debouncer.flush();
    debouncer.debounce(recorder.action(2));
    debouncer.cancel();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(recorder.snapshot().size(), 1);
}
