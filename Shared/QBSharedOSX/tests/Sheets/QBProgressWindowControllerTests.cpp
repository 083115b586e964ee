/*
 * Checks a progress sheet that worker threads report to while its bar and label change on the main
 * thread. setProgress and setLabelString leave the latest values waiting, and a repeating timer
 * applies them at its next tick. Most of the first tests call onTimerTick by hand to fix the
 * moment of the update; the others pump events and let the real timer run. The last ones cover the
 * end of the sheet, which comes from the work and not from the user.
 */
#include "QBSharedTestSupport.h"
#include "Sheets/QBProgressWindowController.h"

#include "MorrowTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// QProgressBar shows its busy animation when minimum and maximum are both 0, so the range is the
// state to check.
bool indeterminate(const QProgressBar* bar)
{
    return bar->minimum() == 0 && bar->maximum() == 0;
}

} // namespace

TEST(QBProgressWindowController, StartsAnimatedAndTurnsDeterminateAtTheFirstTick)
{
    QBProgressWindowController sheet;
    EXPECT_TRUE(indeterminate(sheet.progressIndicator()));
    EXPECT_TRUE(sheet.isUpdateTimerActive());
    // No progress was reported, yet the first tick sets the range to 0 to 100 with the value 0.
    sheet.onTimerTick();
    EXPECT_FALSE(indeterminate(sheet.progressIndicator()));
    EXPECT_EQ(sheet.progressIndicator()->maximum(), 100);
    EXPECT_EQ(sheet.progressIndicator()->value(), 0);
}

TEST(QBProgressWindowController, ALabelAloneMakesTheBarIndeterminateUntilTheNextProgress)
{
    QBProgressWindowController sheet;
    // Leaves the starting animation first, so the indeterminate bar seen below must come from the
    // label.
    sheet.onTimerTick();
    sheet.setLabelString(QStringLiteral("Counting rows…"));
    sheet.onTimerTick();
    EXPECT_TRUE(indeterminate(sheet.progressIndicator()));
    EXPECT_EQ(sheet.label()->text(), QStringLiteral("Counting rows…"));

    sheet.setProgress(12.4);
    sheet.onTimerTick();
    EXPECT_FALSE(indeterminate(sheet.progressIndicator()));
    // The bar takes whole numbers, so 12.4 shows as 12. This call brought no label, and the
    // earlier text stays.
    EXPECT_EQ(sheet.progressIndicator()->value(), 12);
    EXPECT_EQ(sheet.label()->text(), QStringLiteral("Counting rows…"));

    // A label given with a progress keeps the bar determinate.
    sheet.setLabelString(QStringLiteral("Importing"), false);
    // Replaces the label set just before in the same tick; the bar never shows "Importing".
    sheet.setProgress(40, QStringLiteral("Importing data, please wait. 40.00% complete."));
    sheet.onTimerTick();
    EXPECT_FALSE(indeterminate(sheet.progressIndicator()));
    EXPECT_EQ(sheet.progressIndicator()->value(), 40);
    EXPECT_EQ(sheet.label()->text(), QStringLiteral("Importing data, please wait. 40.00% complete."));
}

TEST(QBProgressWindowController, TwoUpdatesWithinOneTickShowTheSecond)
{
    QBProgressWindowController sheet;
    sheet.setProgress(30);
    sheet.setProgress(55);
    sheet.onTimerTick();
    EXPECT_EQ(sheet.progressIndicator()->value(), 55);
    // Nothing new: the next tick changes nothing.
    sheet.progressIndicator()->setValue(3);
    // The 3 was put into the bar by hand. Had the tick applied the old 55 again, it would be
    // overwritten.
    sheet.onTimerTick();
    EXPECT_EQ(sheet.progressIndicator()->value(), 3);
}

TEST(QBProgressWindowController, TheLastUpdateOfABusyWorkerAlwaysShowsWithTheRealTimer)
{
    QBProgressWindowController sheet;
    std::atomic<bool> done{false};
    // A worker reporting per row while the timer applies what it finds.
    std::thread worker([&] {
        // Row 200000 divided by 2000 gives 100, so the last report carries both the final label
        // and a full bar.
        for (int row = 0; row <= 200000; ++row)
            sheet.setProgress(row / 2000.0, QStringLiteral("Importing row %1").arg(row));
        done.store(true);
    });
    // The main thread has to keep handling events here, or the timer could not fire while the
    // worker runs.
    while (!done.load())
        MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    worker.join();
    // The last report may still be waiting for a tick when the worker is done, so its label is
    // waited for.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return sheet.label()->text() == QStringLiteral("Importing row 200000"); }));
    EXPECT_EQ(sheet.progressIndicator()->value(), 100);
}

TEST(QBProgressWindowController, ShowsAtMostFourUpdatesASecondHoweverOftenWorkersReport)
{
    QBProgressWindowController sheet;
    int shown = 0;
    // valueChanged fires when the value differs from the one before, so this counts visible
    // changes and not ticks.
    QObject::connect(sheet.progressIndicator(), &QProgressBar::valueChanged, [&shown] { ++shown; });
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        for (int step = 0; !stop.load(); ++step)
            sheet.setProgress(step % 100);
    });
    MorrowTest::pumpEvents(std::chrono::milliseconds(1000));
    stop.store(true);
    worker.join();
    // Four ticks in a second; one more for the timer's phase and one for the
    // bar's first switch to a range.
    EXPECT_LE(shown, 6);
    // The lower limit is loose because a tick that finds the same value emits nothing and a busy
    // machine may tick late.
    EXPECT_GE(shown, 2);
}

TEST(QBProgressWindowController, StopsUpdatingWhenEnded)
{
    RecordingDialogProvider dialogs;
    std::unique_ptr<QWidget> host(makeHostWindow());
    QBProgressWindowController sheet;
    sheet.beginSheetModalForWindow(host.get(), nullptr);
    sheet.setProgress(70);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return sheet.progressIndicator()->value() == 70; }));
    // The worker is joined before any event is handled, so ending the sheet from another thread
    // must not wait for the main thread, or both would hang.
    std::thread worker([&] { sheet.endSheetWithReturnCode(1); });
    worker.join();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return sheet.windowHasClosed() && !sheet.isUpdateTimerActive(); }));
    sheet.setProgress(90);
    // Longer than one tick at four a second, so a timer still running would have shown the 90.
    MorrowTest::pumpEvents(std::chrono::milliseconds(400));
    EXPECT_EQ(sheet.progressIndicator()->value(), 70);
}

// The sheet has no cancel: Escape and a close leave it over the work it shows.
TEST(QBProgressWindowController, EscapeAndCloseLeaveTheSheetUntilTheWorkEndsIt)
{
    QWidget parent;
    parent.resize(400, 300);
    parent.show();
    QBProgressWindowController sheet;
    // Starts at a value that is not used as a return code, so a handler that ran can be told from
    // one that did not.
    int ended = -1;
    sheet.beginSheetModalForWindow(&parent, [&](int code) { ended = code; });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return sheet.isVisible(); }));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&sheet, &escape);
    sheet.close();
    // A close might be queued, so events are handled before the sheet is found still open.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_FALSE(sheet.windowHasClosed());
    EXPECT_EQ(ended, -1);
    sheet.endSheetWithReturnCode(0);
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return ended == 0; }));
    EXPECT_FALSE(sheet.isVisible());
}
