/*
 * Checks a splitter whose divider can be grabbed and dragged, and a button whose right end opens a
 * menu. The splitter tests first pin down which points count as a hit on the divider. They then
 * run press, drag and release, through the view's own mouse methods and through events sent to the
 * splitter handle, and compare delegate calls, notifications and pane sizes. The button tests do
 * the same for its two areas: the x of a press picks action or menu, and moves made while pressed
 * decide whether the release still clicks.
 */
#include "Controls/MorrowComboPopupButton.h"
#include "Controls/QBQuerySplitView.h"

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Logging/QBLogHelperDelegate.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBRange.h>

#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Hooks itself into the shared log helper for as long as it lives. The destructor sets the
// delegate to null and does not restore an earlier one, so two of these must not overlap in time.
class RecordingLog : public QBLogHelperDelegate {
public:
    RecordingLog() { QBLogHelper::sharedInstance().setDelegate(this); }
    ~RecordingLog() override { QBLogHelper::sharedInstance().setDelegate(nullptr); }
    bool logMessageType(QBLogHelper&, quint64, const QString& message) override
    {
        messages.append(message);
        return true;
    }
    QStringList messages;
};

// Keeps the calls as one list, so a test can check their order as well as their number.
struct Dragging : QBQuerySplitViewDelegate {
    QStringList calls;
    void userBeganDragging(QBQuerySplitView*) override { calls.append(QStringLiteral("began")); }
    void userFinishedDragging(QBQuerySplitView*) override { calls.append(QStringLiteral("finished")); }
};

struct Resizes : QBSplitViewDelegate {
    int count = 0;
    void splitViewDidResizeSubviews(QBQuerySplitView*) override { ++count; }
};

} // namespace

TEST(QBQuerySplitView, WithOneSubviewEveryPressIsLoggedAndIgnored)
{
    RecordingLog log;
    QBQuerySplitView view(Qt::Vertical);
    view.addWidget(new QPlainTextEdit);
    view.resize(400, 300);
    view.show();
    EXPECT_EQ(view.dividerIndexAtPoint(QPoint(10, 10)), QBNotFound);
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // The whole list is compared, so any further message logged since the recorder was created,
    // even while the view was being built, would fail here too.
    EXPECT_EQ(log.messages, QStringList{QStringLiteral("QBQuerySplitView:mouseDown: No divider. Exiting")});
    EXPECT_FALSE(view.isDragging());
}

TEST(QBQuerySplitView, TheHitBandIsTheDividerThicknessPlusTwo)
{
    QBQuerySplitView view(Qt::Vertical);
    view.setHandleWidth(5);
    view.addWidget(new QPlainTextEdit);
    view.addWidget(new QPlainTextEdit);
    view.resize(400, 305);
    // 150 + 5 + 150 fills the 305 of height exactly, so the splitter has nothing to redistribute.
    view.setSizes({150, 150});
    view.show();
    QApplication::processEvents();
    const QRect top = view.widget(0)->geometry();
    // The band starts on the row just below the first pane and is 5 + 2 = 7 high. With a pane
    // covering rows 0 to 149 it takes rows 150 to 156, and row 157 is already a miss.
    EXPECT_EQ(view.dividerRectAtIndex(0), QRect(top.left(), top.bottom() + 1, top.width(), 7));
    // There is one divider, index 0; an index past it gives a null rectangle.
    EXPECT_EQ(view.dividerRectAtIndex(5), QRect());
    EXPECT_EQ(view.dividerIndexAtPoint(QPoint(10, top.bottom() + 1)), 0);
    EXPECT_EQ(view.dividerIndexAtPoint(QPoint(10, top.bottom() + 7)), 0); // 2 past the drawn divider
    EXPECT_EQ(view.dividerIndexAtPoint(QPoint(10, top.bottom() + 8)), QBNotFound);
    EXPECT_EQ(view.dividerIndexAtPoint(QPoint(10, 20)), QBNotFound);
}

TEST(QBQuerySplitView, ADragTellsTheDelegatePostsBothNotesAndMovesTheDivider)
{
    QBQuerySplitView view(Qt::Vertical);
    view.addWidget(new QPlainTextEdit);
    view.addWidget(new QPlainTextEdit);
    view.resize(400, 400);
    view.setSizes({200, 200});
    view.show();
    QApplication::processEvents();
    Dragging dragging;
    Resizes resizes;
    view.setDraggingDelegate(&dragging);
    view.setDelegate(&resizes);
    QStringList notes;
    const auto observer = [&](const QBNotification& note) { notes.append(note.name); };
    const auto will = QBNotificationCenter::defaultCenter().addObserver(QBQuerySplitView::willResizeSubviewsNotification, observer);
    const auto did = QBNotificationCenter::defaultCenter().addObserver(QBQuerySplitView::didResizeSubviewsNotification, observer);

    // The first divider row is bottom() + 1, so this point lies one row into the band.
    const int divider = view.widget(0)->geometry().bottom() + 2;
    // Pressed and released on the divider at once, then a real drag.
    ASSERT_TRUE(view.mouseDownAt(QPointF(50, divider)));
    view.mouseUpAt(QPointF(50, divider));
    EXPECT_EQ(dragging.calls, (QStringList{QStringLiteral("began"), QStringLiteral("finished")}));
    ASSERT_TRUE(view.mouseDownAt(QPointF(50, divider)));
    view.mouseDraggedTo(QPointF(50, 120));
    view.mouseUpAt(QPointF(50, 100));
    // The release point decides, not the last drag point at 120. The pane ends exactly as high as
    // the y of the release, although the divider was grabbed one row below its top edge.
    EXPECT_EQ(view.sizes().first(), 100);
    // The click and the drag together post two pairs, and each "will" is followed by its "did"
    // before the next pair starts.
    EXPECT_EQ(notes, (QStringList{QBQuerySplitView::willResizeSubviewsNotification, QBQuerySplitView::didResizeSubviewsNotification,
                                  QBQuerySplitView::willResizeSubviewsNotification, QBQuerySplitView::didResizeSubviewsNotification}));
    EXPECT_GT(resizes.count, 0);

    // Without delegates it still drags; without the real delegate nothing is passed on.
    view.setDraggingDelegate(nullptr);
    view.setDelegate(nullptr);
    // Read after the delegate was taken away, so any later call to it would show as a difference.
    const int before = resizes.count;
    ASSERT_TRUE(view.mouseDownAt(QPointF(50, view.widget(0)->geometry().bottom() + 1)));
    view.mouseUpAt(QPointF(50, 150));
    EXPECT_EQ(view.sizes().first(), 150);
    EXPECT_EQ(resizes.count, before);
    // The observer writes to the local list of notes through a reference, so both registrations
    // have to go before that list does.
    QBNotificationCenter::defaultCenter().removeObserver(will);
    QBNotificationCenter::defaultCenter().removeObserver(did);
}

TEST(QBQuerySplitView, TheDividerHandleRunsTheSameDrag)
{
    QBQuerySplitView view(Qt::Horizontal);
    view.addWidget(new QPlainTextEdit);
    view.addWidget(new QPlainTextEdit);
    view.resize(600, 300);
    view.setSizes({300, 300});
    view.show();
    QApplication::processEvents();
    Dragging dragging;
    view.setDraggingDelegate(&dragging);
    // QSplitter numbers a handle by the widget to its right, and handle 0 is hidden; handle 1 is
    // the one between the two panes.
    QSplitterHandle* handle = view.handle(1);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, QPoint(1, 50));
    EXPECT_TRUE(view.isDragging());
    // Positions are relative to the handle, so this release lies 100 to the left of the press and
    // the first pane gets narrower.
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, QPoint(1 - 100, 50));
    EXPECT_FALSE(view.isDragging());
    EXPECT_EQ(dragging.calls.size(), 2);
    EXPECT_LT(view.sizes().first(), 300);
}

TEST(MorrowComboPopupButton, TheClickAreaActsOnceAndTheRight17PointsOpenTheMenu)
{
    MorrowComboPopupButton button(QStringLiteral("Export"));
    button.resize(160, 24);
    // The offset is the width of the arrow area and shrinks with the control size: 17, then 15 for
    // small and 13 for mini.
    EXPECT_EQ(button.lineOffset(), 17);
    EXPECT_EQ(MorrowComboPopupButton(QString(), MorrowComboPopupButton::ControlSize::Small).lineOffset(), 15);
    EXPECT_EQ(MorrowComboPopupButton(QString(), MorrowComboPopupButton::ControlSize::Mini).lineOffset(), 13);
    int actions = 0;
    int itemRuns = 0;
    QObject::connect(&button, &MorrowComboPopupButton::action, [&] { ++actions; });
    QMenu menu;
    QObject::connect(menu.addAction(QStringLiteral("Export as CSV")), &QAction::triggered, [&] { ++itemRuns; });
    button.setPopupMenu(&menu);
    button.show();

    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(menu.isVisible());

    // 160 - 17 = 143 is the first x of the arrow area; 142, clicked further down, still belongs to
    // the action.
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(160 - 17, 12));
    ASSERT_TRUE(menu.isVisible());
    EXPECT_TRUE(button.menuIsOpen());
    menu.actions().first()->trigger();
    menu.close();
    // The menu was closed directly and not through the button, yet the button's own state has
    // followed.
    EXPECT_FALSE(button.menuIsOpen());
    EXPECT_EQ(itemRuns, 1);
    EXPECT_EQ(actions, 1);
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(160 - 18, 12)); // just left of the arrow area
    EXPECT_EQ(actions, 2);
}

TEST(MorrowComboPopupButton, DraggingOutOfTheInsetRectangleCancelsAndBackInClicks)
{
    MorrowComboPopupButton button(QStringLiteral("Run"));
    button.resize(120, 24);
    button.show();
    int actions = 0;
    // Two points are cut off at the top and bottom, leaving rows 2 to 21 of 24, and the width of
    // 104 covers x 0 to 103. That makes y 1, used below, the nearest row outside.
    EXPECT_EQ(button.clickTrackingRect(), QRect(0, 2, 120 - 16, 20));
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 12));
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 12));
    EXPECT_EQ(actions, 0); // nothing connected: nothing sent

    QObject::connect(&button, &MorrowComboPopupButton::action, [&] { ++actions; });
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 12));
    EXPECT_TRUE(button.isDown());
    QTest::mouseMove(&button, QPoint(10, 1)); // above the inset rectangle
    EXPECT_FALSE(button.isDown());
    // The release is back inside, but no move came before it to press the button down again, so it
    // does not click.
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 12));
    EXPECT_EQ(actions, 0);
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 12));
    QTest::mouseMove(&button, QPoint(10, 1));
    QTest::mouseMove(&button, QPoint(12, 12));
    EXPECT_TRUE(button.isDown());
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(12, 12));
    EXPECT_EQ(actions, 1);
    button.performClick(); // as from the keyboard
    EXPECT_EQ(actions, 2);
}
