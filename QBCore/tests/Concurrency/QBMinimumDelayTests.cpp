/*
 * Checks that a minimum delay counts from its construction and blocks only for what is left of it,
 * and that a delay over ten seconds is logged instead of waited for.
 */
#include "Concurrency/QBAutoreleaseWrapper.h"
#include "Concurrency/QBMinimumDelay.h"
#include "Logging/QBLogHelper.h"
#include "Platform/QBSystemLog.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <thread>

TEST(QBMinimumDelay, WaitsForTheRemainder)
{
    QBMinimumDelay delay(1.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    QElapsedTimer timer;
    timer.start();
    delay.waitIfNeeded();
    // The sleep uses about 300 ms of the 1 s, which leaves near 700 ms to wait; the bounds allow
    // for coarse sleeping on either side.
    EXPECT_GE(timer.elapsed(), 600);
    EXPECT_LE(timer.elapsed(), 1000);

    timer.restart();
    delay.waitIfNeeded(); // already past the minimum
    EXPECT_LT(timer.elapsed(), 50);
}

TEST(QBMinimumDelay, LongDelaysAreNotWaitedAndWrappersLog)
{
    QStringList lines;
    QBSetBeingUnitTested(true);
    QBSystemLog::setSink([&](const QString& line) { lines << line; });
    QElapsedTimer timer;
    timer.start();
    QBMinimumDelay(30).waitIfNeeded();
    EXPECT_LT(timer.elapsed(), 100);
    bool ran = false;
    QBAutoreleaseWrapper::performBlockInAutoreleasePool([&] { ran = true; }, QStringLiteral("export"));
    // The sink writes to a local list, so it must be taken out before the test returns.
    QBSystemLog::setSink({});
    QBSetBeingUnitTested(false);
    EXPECT_TRUE(ran);
    EXPECT_EQ(lines, (QStringList{"QBMinimumDelay delay required is longer than 10s. Not waiting.",
                                  "Enter autorelease block: export", "Exiting autorelease block: export"}));
}
