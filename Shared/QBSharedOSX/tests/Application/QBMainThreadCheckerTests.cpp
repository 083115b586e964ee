/*
 * Drives the main thread watchdog on a fake clock, so minutes of hanging pass without waiting. The
 * fixture stamps a heartbeat at 1000 and records saves, pauses and exits in one list, which shows
 * their order. Most watchdog tests call the check by hand at chosen times; the loop test lets the
 * checker's own thread do it. A last test covers the user name and the system version matching.
 */
#include <QBSharedOSX/Application/QBMainThreadChecker.h>
#include <QBSharedOSX/Application/QBOSXHelper.h>

#include "QBSharedTestSupport.h"

#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBSleepWakeMonitor.h>

#include "MorrowTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

const QString kHang = QStringLiteral("Main thread has not been responsive for ");
const QString kFrozen = QStringLiteral("Main thread is frozen. Going to exit.");

class WatchdogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        checker.setClock([this] { return clock.load(); });
        checker.setExitHandler([this] { events.push_back(QStringLiteral("exit")); });
        checker.setFreezeHandler([this] { events.push_back(QStringLiteral("saved")); });
        // Moves the fake clock on instead of sleeping.
        checker.setPause([this](double seconds) {
            events.push_back(QStringLiteral("pause %1").arg(seconds));
            clock.store(clock.load() + seconds);
        });
        checker.mainThreadTicked();
    }

    QStringList hangLines() const { return log.messages().filter(kHang); }
    bool checkAt(double t)
    {
        clock.store(t);
        return checker.checkThreadTicked();
    }

    // Declared before the checker and so destroyed after it, as its callbacks use the clock and
    // the events.
    LogCapture log;
    std::atomic<double> clock{1000.0};
    QStringList events;
    QBMainThreadChecker checker;
};

} // namespace

TEST_F(WatchdogTest, LogsHangsPastThirtySecondsAtMostEveryFifteen)
{
    for (double t = 1005; t <= 1020; t += 5)
        EXPECT_FALSE(checkAt(t));
    EXPECT_TRUE(hangLines().isEmpty());

    checkAt(1031);
    ASSERT_EQ(hangLines(), QStringList{QStringLiteral("Main thread has not been responsive for 31.00 seconds.")});
    // Exactly 15 seconds after the last line is still too soon; 15.5 is enough.
    checkAt(1046);
    EXPECT_EQ(hangLines().size(), 1);
    checkAt(1046.5);
    EXPECT_EQ(hangLines().size(), 2);

    // A heartbeat starts the count again.
    checker.mainThreadTicked();
    EXPECT_EQ(checker.logCounter(), 0u);
    // 23.5 seconds after the heartbeat at 1046.5, so under the limit again.
    checkAt(1070);
    EXPECT_EQ(hangLines().size(), 2);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(WatchdogTest, AFreezeSavesThenEndsAfterTheThirteenthLogPastThreeMinutes)
{
    bool ended = false;
    double t = 1000;
    // The bound makes a watchdog that never ends fail the assertion below instead of looping
    // forever.
    while (!ended && t < 1000 + 600) {
        t += 5;
        ended = checkAt(t);
        if (t - 1000 <= 100) { // a long hang without exit first
            EXPECT_FALSE(ended);
        }
    }
    ASSERT_TRUE(ended);
    // Checks come every 5 seconds and the gap must exceed 15, so lines are 20 seconds apart:
    // twelve gaps take 240 seconds, already past the three minutes.
    EXPECT_EQ(hangLines().size(), 13);
    EXPECT_GT(t - 1000, 180);
    EXPECT_EQ(log.messages().last(), kFrozen);
    EXPECT_EQ(events, (QStringList{QStringLiteral("saved"), QStringLiteral("pause 1"), QStringLiteral("exit")}));
}

TEST_F(WatchdogTest, SleepIsNeverAHang)
{
    checker.receiveSleepNote();
    EXPECT_TRUE(checker.isSleeping());
    checkAt(1000 + 3600);
    EXPECT_TRUE(log.hasMessage(QStringLiteral("mainThreadWatchdog is sleeping. Doing nothing.")));
    checker.receiveWakeNote();
    EXPECT_FALSE(checker.isSleeping());
    // 3605 seconds after the heartbeat but 5 after waking: the hour asleep must not count.
    checkAt(1000 + 3605);
    EXPECT_TRUE(hangLines().isEmpty());
}

TEST_F(WatchdogTest, TheLoopChecksOnItsOwnThreadUntilTheExit)
{
    std::atomic<bool> exited{false};
    // The fixture's handlers append to a plain list, which the checker's thread would then change;
    // an atomic flag takes their place.
    checker.setExitHandler([&] { exited.store(true); });
    checker.setFreezeHandler({});
    checker.setPause([this](double seconds) { clock.store(clock.load() + seconds); });
    checker.start();
    // start() stamps a heartbeat; from here nothing else does.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return exited.load(); }));
    EXPECT_FALSE(checker.isRunning());
    EXPECT_TRUE(log.hasMessage(kFrozen));
}

TEST(QBOSXHelper, NamesTheUserAndFlagsOnlyTheAffectedReleases)
{
    EXPECT_FALSE(QBOSXHelper::sharedInstance().currentUsername().isEmpty());
    EXPECT_TRUE(QBOSXHelper::versionNeedsHackFix(QStringLiteral("Version 10.11 (Build 15A284)")));
    EXPECT_TRUE(QBOSXHelper::versionNeedsHackFix(QStringLiteral("Version 10.10.2 (Build 14C109)")));
    // A later update of a flagged release is not flagged, so matching on the leading 10.11 would
    // be too broad.
    EXPECT_FALSE(QBOSXHelper::versionNeedsHackFix(QStringLiteral("Version 10.11.4 (Build 15E65)")));
    EXPECT_FALSE(QBOSXHelper::yosemiteHackFix());
}
