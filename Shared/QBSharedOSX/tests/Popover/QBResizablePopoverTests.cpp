/*
 * Drives a resizable popover through its mouse entry points and checks the resulting content size,
 * frame, cursor and edge zones. A drag takes a fixed path: mouseEntered picks the region,
 * mouseDown records the start, mouseDragged resizes, and mouseUp ends the drag and clears the
 * region. Because the popover stays centred under its anchor, sideways movement counts twice in
 * the width, while downward movement counts once in the height. The last test sends the same steps
 * as real events to a zone widget.
 */
#include "Popover/QBResizablePopover.h"

#include "MorrowTestSupport.h"

#include <QApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The default 900 x 400 leaves room to shrink and grow between the limits 840 x 382 and 1200 x
// 700, so short drags give exact sums and long ones reach a limit. The popover is already shown
// when it is returned.
std::unique_ptr<QBResizablePopover> makePopover(const QSize& initial = QSize(900, 400))
{
    auto popover = std::make_unique<QBResizablePopover>(QSize(840, 382), QSize(1200, 700), 0);
    popover->setContentViewController(new QLabel(QStringLiteral("History")), initial);
    popover->showRelativeToRect(QRect(600, 40, 40, 20));
    return popover;
}

// One drag from a 900 x 400 content: the movement is relative to the press, and expected is the
// content size after it.
struct Drag {
    const char* name;
    int region;
    QPoint movement;
    QSize expected;
};

} // namespace

TEST(QBResizablePopover, DragsResizeTheContentWithinItsLimits)
{
    // Moving the left edge by 20 to the right gives 900 - 2 * 20 = 860, and its 5 downward are
    // ignored because a side edge changes the width alone. The corner dragged by (400, 900) asks
    // for 1700 x 1300 and gets 1200 x 700; by (-400, -300) it asks for 100 x 100 and gets 840 x
    // 382.
    const Drag drags[] = {
        {"right edge right", QBResizablePopover::RightEdge, {10, 0}, {920, 400}},
        {"left edge left", QBResizablePopover::LeftEdge, {-10, 0}, {920, 400}},
        {"left edge right", QBResizablePopover::LeftEdge, {20, 5}, {860, 400}},
        {"bottom edge down", QBResizablePopover::BottomEdge, {25, 30}, {900, 430}},
        {"bottom-right corner", QBResizablePopover::BottomRightCorner, {10, 30}, {920, 430}},
        {"bottom-left corner", QBResizablePopover::BottomLeftCorner, {-10, -10}, {920, 390}},
        {"past the maximum", QBResizablePopover::BottomRightCorner, {400, 900}, {1200, 700}},
        {"below the minimum", QBResizablePopover::BottomRightCorner, {-400, -300}, {840, 382}},
    };
    for (const Drag& drag : drags) {
        // A fresh popover per case keeps one drag's size from becoming the next one's starting
        // size.
        auto popover = makePopover();
        const QPoint start(700, 500);
        // The region comes from this call and not from the press position, so any start point
        // works; just the distance from it matters.
        popover->mouseEntered(drag.region);
        popover->mouseDown(start);
        popover->mouseDragged(start + drag.movement);
        EXPECT_EQ(popover->contentSize(), drag.expected) << drag.name;
        popover->mouseUp();
        EXPECT_EQ(popover->region(), QBResizablePopover::None) << drag.name;
    }
}

TEST(QBResizablePopover, StaysCentredUnderItsAnchorWhileTheDraggedEdgeFollowsTheMouse)
{
    // Small enough to stay whole on the screen around the anchor.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The limits leave room for the drag below, which takes the width from 300 to 360, well under
    // 600; a clamped width would break the sums that follow.
    auto popover = std::make_unique<QBResizablePopover>(QSize(200, 100), QSize(600, 500), 0);
    popover->setContentViewController(new QLabel(QStringLiteral("History")), QSize(300, 200));
    // The anchor is 40 wide and starts 20 left of the screen's centre, so its middle is the centre
    // itself.
    popover->showRelativeToRect(QRect(screen.center().x() - 20, screen.top() + 40, 40, 20));
    const QRect before = popover->frameGeometry();
    EXPECT_EQ(before.x() + before.width() / 2, screen.center().x());
    popover->mouseEntered(QBResizablePopover::RightEdge);
    popover->mouseDown(QPoint(before.right(), 200));
    popover->mouseDragged(QPoint(before.right() + 30, 200));
    const QRect after = popover->frameGeometry();
    // The mouse moves 30, and the frame widens by 30 on both sides. That keeps the centre in place
    // and puts the right edge exactly 30 further, under the mouse.
    EXPECT_EQ(after.width(), before.width() + 60);
    EXPECT_EQ(after.x() + after.width() / 2, before.x() + before.width() / 2);
    EXPECT_EQ(after.right(), before.right() + 30);
}

// Anchored near the screen's right edge, the popover shifts left to stay whole
// on the screen instead of reaching past it; at its left edge, right.
TEST(QBResizablePopover, NearAScreenEdgeItShiftsToStayOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Both anchors lie closer to a screen edge than half the popover's 300 points of content, so
    // centring under them would cross that edge.
    for (const int anchorX : {screen.right() - 30, screen.left() + 10}) {
        auto popover = std::make_unique<QBResizablePopover>(QSize(200, 100), QSize(600, 500), 0);
        popover->setContentViewController(new QLabel(QStringLiteral("History")), QSize(300, 200));
        popover->showRelativeToRect(QRect(anchorX, screen.top() + 40, 20, 20));
        const QRect frame = popover->frameGeometry();
        EXPECT_GE(frame.left(), screen.left()) << anchorX;
        EXPECT_LE(frame.right(), screen.right()) << anchorX;
        // The shift is sideways alone: the top still meets the anchor's bottom, 40 + 20 = 60 below
        // the top of the screen.
        EXPECT_EQ(frame.top(), screen.top() + 60) << anchorX;
    }
}

TEST(QBResizablePopover, NothingHappensWithoutAZoneOrAPress)
{
    auto popover = makePopover();
    popover->mouseDown(QPoint(10, 10));
    popover->mouseDragged(QPoint(100, 100)); // no zone
    EXPECT_EQ(popover->contentSize(), QSize(900, 400));
    popover->mouseUp();
    popover->mouseEntered(QBResizablePopover::RightEdge);
    popover->mouseDragged(QPoint(100, 100)); // no press
    EXPECT_EQ(popover->contentSize(), QSize(900, 400));
    // 42 is no region. It neither replaces a current zone nor, after the exit below, sets one.
    popover->mouseEntered(42);
    EXPECT_EQ(popover->region(), QBResizablePopover::RightEdge); // a zone is kept until it is left
    popover->mouseExited();
    popover->mouseEntered(42);
    EXPECT_EQ(popover->region(), QBResizablePopover::None);
}

TEST(QBResizablePopover, LeavingTheZoneDuringADragKeepsTheCursorAndTheDrag)
{
    auto popover = makePopover();
    popover->mouseEntered(QBResizablePopover::BottomEdge);
    EXPECT_EQ(popover->cursorShape(), Qt::SizeVerCursor);
    popover->mouseDown(QPoint(500, 500));
    // The mouse easily outruns a zone 4 points thick, so leaving it with the button down must not
    // end the drag. The region and cursor are dropped at mouseUp instead.
    popover->mouseExited();
    EXPECT_EQ(popover->region(), QBResizablePopover::BottomEdge);
    EXPECT_EQ(popover->cursorShape(), Qt::SizeVerCursor);
    popover->mouseDragged(QPoint(500, 520));
    EXPECT_EQ(popover->contentSize(), QSize(900, 420));
    popover->mouseUp();
    EXPECT_EQ(popover->cursorShape(), Qt::ArrowCursor);
    // The zones follow the new size.
    EXPECT_EQ(popover->tracker(QBResizablePopover::BottomEdge)->geometry(), popover->trackerRect(QBResizablePopover::BottomEdge));
    // With the height now 420, the strip starts at 420 - 4 = 416; its width is 900 less a 10-point
    // corner at either end.
    EXPECT_EQ(popover->trackerRect(QBResizablePopover::BottomEdge), QRect(10, 416, 880, 4));
}

TEST(QBResizablePopover, ZonesLieOnTheContentsEdges)
{
    // A bottom height of 0 becomes the content's height: the side zones run
    // from 10 to 400 points above the bottom, that is 0 to 390 from the top.
    auto popover = makePopover(QSize(900, 400));
    EXPECT_DOUBLE_EQ(popover->bottomHeight(), 400);
    EXPECT_EQ(popover->trackerRect(QBResizablePopover::LeftEdge), QRect(0, 0, 4, 390));
    EXPECT_EQ(popover->trackerRect(QBResizablePopover::RightEdge), QRect(896, 0, 4, 390));
    EXPECT_EQ(popover->trackerRect(QBResizablePopover::BottomLeftCorner), QRect(0, 390, 10, 10));
    EXPECT_EQ(popover->trackerRect(QBResizablePopover::BottomRightCorner), QRect(890, 390, 10, 10));
    EXPECT_EQ(popover->trackerRect(QBResizablePopover::BottomEdge), QRect(10, 396, 880, 4));

    QBResizablePopover shortSides(QSize(100, 100), QSize(900, 900), 120);
    shortSides.setContentViewController(new QLabel, QSize(300, 400));
    // With a bottom height of 120 the side zone runs from 120 to 10 above the bottom of a 400-high
    // content: top 400 - 120 = 280, height 120 - 10 = 110.
    EXPECT_EQ(shortSides.trackerRect(QBResizablePopover::LeftEdge), QRect(0, 280, 4, 110));
    // Counting through the regions relies on their values being consecutive from LeftEdge to
    // BottomRightCorner. The zones are children of the content widget, so their rectangles are in
    // its coordinates.
    for (int region = QBResizablePopover::LeftEdge; region <= QBResizablePopover::BottomRightCorner; ++region)
        EXPECT_EQ(shortSides.tracker(region)->parentWidget(), shortSides.contentViewController());
}

TEST(QBResizablePopover, AZeroMaximumIsTheFirstScreenLess110)
{
    EXPECT_EQ(QBResizablePopover::maximumForScreenSize(QSize(1920, 1080)), QSize(1810, 970));
    QBResizablePopover popover(QSize(100, 100), QSize(0, 0), 0);
    EXPECT_EQ(popover.maxSize(), QGuiApplication::screens().first()->geometry().size() - QSize(110, 110));
    auto* content = new QLabel;
    content->resize(320, 200);
    // An invalid initial size means the content's current size is taken, hence the resize before
    // this call.
    popover.setContentViewController(content, QSize());
    EXPECT_EQ(popover.contentSize(), QSize(320, 200));
}

TEST(QBResizablePopover, CursorsAreTheSystemResizeCursors)
{
    EXPECT_EQ(QBResizablePopover::loadCursor(QStringLiteral("resizeeastwest")).shape(), Qt::SizeHorCursor);
    EXPECT_EQ(QBResizablePopover::loadCursor(QStringLiteral("resizenortheastsouthwest")).shape(), Qt::SizeBDiagCursor);
    EXPECT_EQ(QBResizablePopover::loadCursor(QStringLiteral("resizenorthwestsoutheast")).shape(), Qt::SizeFDiagCursor);
    EXPECT_EQ(QBResizablePopover::loadCursor(QStringLiteral("resizenorthsouth")).shape(), Qt::SizeVerCursor);
    // A name that is not known falls back to the arrow.
    EXPECT_EQ(QBResizablePopover::loadCursor(QStringLiteral("other")).shape(), Qt::ArrowCursor);
}

TEST(QBResizablePopover, TheMouseOnARealZoneResizes)
{
    // The offscreen platform activates each window it shows, later and
    // whatever its flags; an activation still pending from an earlier test
    // would close the popup.
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    auto popover = makePopover();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.get()));
    QWidget* zone = popover->tracker(QBResizablePopover::RightEdge);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->cursor().shape(), Qt::SizeHorCursor);
    const QPoint inside(2, 100);
    QTest::mouseMove(zone, inside);
    // The enter event is sent by hand so that the region is set before the press, whether or not
    // the simulated move produces one.
    QEnterEvent enter{QPointF(inside), QPointF(inside), QPointF(zone->mapToGlobal(inside))};
    QApplication::sendEvent(zone, &enter);
    EXPECT_EQ(popover->region(), QBResizablePopover::RightEdge);
    QTest::mousePress(zone, Qt::LeftButton, Qt::NoModifier, inside);
    QTest::mouseMove(zone, inside + QPoint(10, 0));
    EXPECT_EQ(popover->contentSize(), QSize(920, 400));
    QTest::mouseRelease(zone, Qt::LeftButton, Qt::NoModifier, inside + QPoint(10, 0));
    EXPECT_EQ(popover->region(), QBResizablePopover::None);
}
