/*
 * Drives the shared ToastManager and real ToastView widgets through the event loop, checking when
 * toasts appear, where they sit, how they stack and how they leave. A typical test posts toasts
 * against a shown window, waits until activeToasts() has the expected size, then reads offsets,
 * geometry and durations from the views. The manager outlives each test, so the fixture has to
 * empty it afterwards. The one test without the fixture builds ToastView objects directly and
 * looks only at widths and text fitting.
 */
#include "Controls/Toasts/ToastManager.h"
#include "Controls/Toasts/ToastView.h"
#include "Controls/Toasts/WindowToast.h"

#include "MorrowTestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Googletest runs TearDown before the fixture's destructor, so the manager is emptied while the
// parent window still exists.
class ToastTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Positions are computed from this size: a toast 280 wide settles at x = 1280 - 280 - 20 =
        // 980.
        window.resize(1280, 800);
        window.show();
    }
    void TearDown() override
    {
        // The manager is shared: every toast is gone before the next test.
        for (ToastView* toast : ToastManager::sharedInstance().activeToasts())
            toast->dismiss();
        // The removals need the event loop to run, hence the wait. A toast left behind would be
        // counted in the next test's size checks.
        EXPECT_TRUE(MorrowTest::waitUntil([] { return ToastManager::sharedInstance().activeToasts().isEmpty(); }));
    }

    // True once the slide in has ended, when the toast's right edge stands 20 pixels inside its
    // parent's. For a toast 320 wide in the 1280 window that is x = 940. Horizontal geometry means
    // little before this point.
    static bool settled(ToastView* toast)
    {
        return toast->x() == toast->parentWidget()->width() - toast->width() - 20;
    }

    QWidget window;
};

} // namespace

TEST_F(ToastTest, ShowsOnALaterTurnStacksAndFadesByItself)
{
    ToastManager& manager = ToastManager::sharedInstance();
    manager.showToastIn(&window, QStringLiteral("Copied to clipboard"), QStringLiteral("12 rows"), 1.5);
    manager.showToastIn(&window, QStringLiteral("Index has been dropped"), QStringLiteral("Index idx_orders has been dropped"), 1.5);
    EXPECT_TRUE(manager.activeToasts().isEmpty()); // queued, even on the main thread
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return manager.activeToasts().size() == 2; }));
    // The list keeps the order of showing, so index 0 is the toast nearest the bottom edge.
    // Indexing is allowed only after the wait above has seen both.
    ToastView* first = manager.activeToasts().at(0);
    ToastView* second = manager.activeToasts().at(1);
    EXPECT_EQ(first->parentWidget(), &window);
    EXPECT_EQ(first->bottomOffset(), 20);
    // The margin of 20 is paid once, then the toast's own height and a gap of 10 are added. A
    // toast 60 high in second place would sit at 90.
    EXPECT_EQ(second->bottomOffset(), second->height() + 10 + 20);
    EXPECT_FALSE(first->geometry().intersects(second->geometry()));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return settled(first) && settled(second); }));
    EXPECT_EQ(first->duration(), 1.5);
    // Gone by itself: the timer, then the slide out.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return manager.activeToasts().isEmpty(); }, std::chrono::seconds(6)));
}

TEST_F(ToastTest, WindowsShareOneStackingOrderAndADismissalLeavesTheOthersUntilTheNextShow)
{
    QWidget other;
    other.resize(800, 600);
    other.show();
    ToastManager& manager = ToastManager::sharedInstance();
    // Thirty seconds keeps these toasts from timing out during the test, so each drop in the count
    // comes from dismiss().
    manager.showToastIn(&window, QStringLiteral("A"), QStringLiteral("first"), 30);
    manager.showToastIn(&other, QStringLiteral("B"), QStringLiteral("second"), 30);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return manager.activeToasts().size() == 2; }));
    ToastView* b = manager.activeToasts().at(1);
    EXPECT_EQ(b->parentWidget(), &other);
    // B is alone in its window yet takes the second place, because offsets are counted over the
    // one shared list and not per window.
    EXPECT_EQ(b->bottomOffset(), b->height() + 10 + 20);

    manager.activeToasts().at(0)->dismiss();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return manager.activeToasts().size() == 1; }));
    // B is now first in the list but has not moved. Offsets are worked out again only when the
    // next toast is shown.
    EXPECT_EQ(b->bottomOffset(), b->height() + 10 + 20);
    manager.showToastIn(&window, QStringLiteral("C"), QStringLiteral("third"), 30);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return manager.activeToasts().size() == 2; }));
    // Showing C restacks the list as B, C, even though C belongs to the other window, so B drops
    // to the bare margin.
    EXPECT_EQ(b->bottomOffset(), 20);
    b->dismiss();
}

// A toast named for a narrow pane of the window (the tree an import began
// from) shows whole on the window, not cut at the pane's edge.
TEST_F(ToastTest, AToastForAPaneShowsWholeOnItsWindow)
{
    auto* pane = new QWidget(&window);
    // At 200 wide the pane is narrower than the smallest toast (280), so a toast parented to it
    // would have to be clipped.
    pane->setGeometry(0, 0, 200, 800);
    pane->show();
    ToastManager& manager = ToastManager::sharedInstance();
    manager.showToastInWindow(pane, QStringLiteral("Import finished"),
                              QStringLiteral("1,000 rows imported from people.csv into \u201Cshop.people\u201D."));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return manager.activeToasts().size() == 1; }));
    ToastView* toast = manager.activeToasts().first();
    EXPECT_EQ(toast->parentWidget(), &window);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return settled(toast); }));
    // Both rectangles are in the window's coordinates, as the toast is its direct child. The
    // position is read after settling because it changes during the slide.
    EXPECT_TRUE(window.rect().contains(toast->geometry())) << toast->x() << "," << toast->width();
}

TEST_F(ToastTest, NoWindowShowsNothing)
{
    ToastManager::sharedInstance().showToastInWindow(nullptr, QStringLiteral("T"), QStringLiteral("M"));
    // Showing is queued, so an immediate check would pass even with a toast on its way. Running
    // events first gives one the chance to appear.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_TRUE(ToastManager::sharedInstance().activeToasts().isEmpty());
}

TEST_F(ToastTest, WindowExtensionLastsTwoSecondsAndTheManagerFive)
{
    ToastManager& manager = ToastManager::sharedInstance();
    // Neither this call nor the next names a duration, so each toast carries the default of the
    // path it came by.
    QBWindow::showToastWithTitle(&window, QStringLiteral("Saved"), QStringLiteral("Connection saved"));
    manager.showToastInWindow(&window, QStringLiteral("Copied to clipboard"), QStringLiteral("3 rows"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return manager.activeToasts().size() == 2; }));
    EXPECT_EQ(manager.activeToasts().at(0)->duration(), 2.0);
    EXPECT_EQ(manager.activeToasts().at(1)->duration(), 5.0);
    QBWindow::previewToast(&window);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return manager.activeToasts().size() == 3; }));
    EXPECT_EQ(manager.activeToasts().at(2)->hostingView()->title(), QStringLiteral("Preview Toast"));
}

TEST(ToastView, WidthStaysBetween280And320AndTheMessageKeepsThreeLines)
{
    ToastView narrow(QStringLiteral("Hi"), QStringLiteral("ok"), ToastContentView::Style::standard);
    EXPECT_EQ(narrow.width(), 280);
    const QString longMessage = QStringLiteral("Table orders has been dropped together with every index, trigger and "
                                               "view that depended on it, and the statistics of the schema were "
                                               "refreshed so that the planner sees the change at once, which took a while.");
    ToastView wide(QString(200, QLatin1Char('T')), longMessage, ToastContentView::Style::error);
    EXPECT_EQ(wide.width(), 320);
    const QString shown = wide.hostingView()->messageLabel()->text();
    // Three lines means two line breaks: the label holds text that was already wrapped and
    // shortened, ending in an ellipsis.
    EXPECT_EQ(shown.count(QLatin1Char('\n')), 2);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…")));
    EXPECT_TRUE(wide.hostingView()->titleLabel()->text().endsWith(QStringLiteral("…")));
    // The accessible name joins the full title and message with ". ", so assistive tools still get
    // what the labels cut off.
    EXPECT_EQ(wide.hostingView()->accessibleName(), QString(200, QLatin1Char('T')) + QStringLiteral(". ") + longMessage);
}

TEST_F(ToastTest, TheCloseButtonDismissesAtOnce)
{
    ToastManager& manager = ToastManager::sharedInstance();
    manager.showToastIn(&window, QStringLiteral("Copied to clipboard"), QStringLiteral("1 row"), 30);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return manager.activeToasts().size() == 1; }));
    QToolButton* close = manager.activeToasts().at(0)->hostingView()->closeButton();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->accessibleName(), QStringLiteral("Close"));
    close->click();
    // The wait of 20 seconds stays below the toast's 30, so only the click can have emptied the
    // list in time.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return manager.activeToasts().isEmpty(); }, std::chrono::seconds(20)));
}
