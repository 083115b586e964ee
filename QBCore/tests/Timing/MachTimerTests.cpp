#include "Logging/QBLogHelper.h"
#include "Platform/QBSystemLog.h"
#include "Timing/MachTimer.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
// A stopped timer that ran for the given number of seconds.
MachTimer stoppedAfter(double seconds)
{
    MachTimer timer(MachTimer::currentTicks() - quint64(seconds * 1e9));
    timer.stop();
    return timer;
}
} // namespace

TEST(MachTimer, PrettyElapsedString)
{
    struct Case {
        double seconds;
        bool fraction;
        const char* expected;
    };
    const Case cases[] = {
        {3725.5, true, "1 hour, 2 minutes, 5.500 seconds"},
        {61, false, "1 minute, 1 second"},
        {120, true, "2 minutes, 0.000 second"},
        {0.25, true, "0.250 second"},
        {7322, false, "2 hours, 2 minutes, 2 seconds"},
    };
    for (const Case& c : cases) {
        // The timer is stopped a moment after it is made; on a loaded machine
        // that moment can reach the printed milliseconds, so a few tries are
        // allowed before the text must match.
        QString text;
        for (int attempt = 0; attempt < 20 && text != QLatin1String(c.expected); ++attempt)
            text = stoppedAfter(c.seconds).prettyElapsedString(c.fraction);
        EXPECT_EQ(text, QLatin1String(c.expected)) << c.seconds;
    }
}

TEST(MachTimer, StoppedTimerIsFrozenWhileElapsedRuns)
{
    MachTimer timer = stoppedAfter(61);
    const double frozen = timer.elapsedSeconds();
    const QString text = timer.prettyElapsedString();
    const quint64 ticks = timer.elapsed();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(timer.elapsedSeconds(), frozen);
    EXPECT_EQ(timer.prettyElapsedString(), text);
    EXPECT_GT(timer.elapsed(), ticks);

    timer.start();
    EXPECT_FALSE(timer.stopped());
    EXPECT_LT(timer.elapsedSeconds(), 1.0);
}

TEST(MachTimer, LogSlowOnlyAboveTheLimit)
{
    QStringList lines;
    QBSetBeingUnitTested(true);
    QBSystemLog::setSink([&](const QString& line) { lines << line; });
    stoppedAfter(2).logSlow(QStringLiteral("Loading"), 1);
    stoppedAfter(0.5).logSlow(QStringLiteral("Fast"), 1);
    QBSystemLog::setSink({});
    QBSetBeingUnitTested(false);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Loading (slow) took 2.0"))) << lines[0].toStdString();
}
