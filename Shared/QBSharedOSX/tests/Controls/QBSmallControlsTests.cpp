/*
 * Exercises a set of small controls one after another: a length-limited text field, text trimming,
 * tables that report clicks and keys, buttons that change with hover and state, and views that
 * scroll or drag together. Most tests build a widget, send it events or set its state, and then
 * read back what it shows or what a small recording delegate received. Colours are checked by
 * rendering the widget to an image and reading a pixel. Where one event leads to the next state,
 * the checks build on each other, so their order within a test matters.
 */
#include "Controls/AttributedStringTrimming.h"
#include "Controls/DVTLikeButtonCell.h"
#include "Controls/LVColorWellCell.h"
#include "Controls/MaxLengthFieldFormatter.h"
#include "Controls/MenuMakeSmall.h"
#include "Controls/NSTableViewWithSingleClick.h"
#include "Controls/QBClickImageView.h"
#include "Controls/QBColorWellClearTargetsOnClick.h"
#include "Controls/QBHorizontalResizer.h"
#include "Controls/QBMirroredScrollView.h"
#include "Controls/QBMouseOverButton.h"
#include "Controls/QBNoScrollScrollView.h"
#include "Controls/QBSearchFieldCell.h"
#include "Controls/QBSplitView.h"
#include "Controls/QBTableViewWithKeyEvents.h"
#include "Controls/QBTrackingView.h"
#include "Controls/QBViewColoredBackground.h"
#include "Controls/ScrollViewWithTableColumnHeader.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Gives every cell an item with its position as text, such as "r1c0" for row 1, column 0. The
// model takes ownership of the items.
void fill(QStandardItemModel& model, int rows, int columns)
{
    model.setRowCount(rows);
    model.setColumnCount(columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            model.setItem(r, c, new QStandardItem(QStringLiteral("r%1c%2").arg(r).arg(c)));
}

// Replaces the beep by a counter, so a test can see a refused key without any sound.
class CountingTable : public QBTableViewWithKeyEvents {
public:
    int beeps = 0;

protected:
    void beep() override { ++beeps; }
};

} // namespace

TEST(MaxLengthFieldFormatter, RefusesWhatWouldMakeTheTextLonger)
{
    MaxLengthFieldFormatter formatter;
    // The default is 2^31 - 1, the largest signed 32-bit value, which in practice means no limit.
    EXPECT_EQ(formatter.maximumLength(), 2147483647u);
    formatter.setMaximumLength(1);
    EXPECT_TRUE(formatter.isPartialStringValid(QString()));
    EXPECT_TRUE(formatter.isPartialStringValid(QStringLiteral(";")));
    EXPECT_FALSE(formatter.isPartialStringValid(QStringLiteral(";,")));
    QLineEdit field;
    field.setValidator(&formatter);
    // The keys arrive one at a time: ";" passes, then ";," would be two characters and is refused,
    // so the field keeps what it had.
    QTest::keyClicks(&field, QStringLiteral(";,"));
    EXPECT_EQ(field.text(), QStringLiteral(";"));
    field.clear();
    field.insert(QStringLiteral("ab")); // a paste of two characters
    // Text that is too long is refused as a whole, not cut to the one character that would fit.
    EXPECT_EQ(field.text(), QString());
}

TEST(AttributedStringTrimming, TrimsBothEndsAndKeepsAttributes)
{
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QBStyledText text(QStringLiteral("  ab c  "));
    // Covers just the "a", which stands at index 2 behind two spaces. After trimming it is at
    // index 0, and the attribute has to have moved with it.
    text.setAttributes(bold, QBMakeRange(2, 1));
    const auto whitespace = [](char16_t c) { return QChar(c).isSpace(); };
    const QBStyledText trimmed = QBAttributedString::attributedStringByTrimming(text, whitespace);
    EXPECT_EQ(trimmed.string(), QStringLiteral("ab c"));
    EXPECT_EQ(trimmed.attributesAtIndex(0).fontWeight(), QFont::Bold);
    EXPECT_NE(trimmed.attributesAtIndex(1).fontWeight(), QFont::Bold);
    const QBStyledText spaces(QStringLiteral("   "));
    // With nothing but matching characters there is no text to keep, and the input comes back
    // unchanged, not empty.
    EXPECT_EQ(QBAttributedString::attributedStringByTrimming(spaces, whitespace), spaces);
    EXPECT_EQ(QBAttributedString::attributedStringByTrimming(QBStyledText(), whitespace).string(), QString());
}

TEST(NSTableViewWithSingleClick, ReportsRowClicksAndIgnoresPressesBesideEveryColumn)
{
    struct Clicks : NSTableViewWithSingleClickDelegate {
        QList<QPair<int, int>> clicks;
        void tableViewDidClickedRow(NSTableViewWithSingleClick*, int row, int column) override { clicks.append({row, column}); }
    } clicks;
    QStandardItemModel model;
    fill(model, 3, 2);
    NSTableViewWithSingleClick table;
    table.setModel(&model);
    table.setExtendedDelegate(&clicks);
    table.resize(600, 300);
    // With stretching on, the last column would reach the right edge of the table. Off, the two
    // columns end at x 200 and the press at x 450 really lies beside them.
    table.horizontalHeader()->setStretchLastSection(false);
    table.setColumnWidth(0, 100);
    table.setColumnWidth(1, 100);
    table.show();
    QApplication::processEvents();
    QWidget* viewport = table.viewport();
    const QPoint cell = table.visualRect(model.index(1, 1)).center();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, cell);
    EXPECT_EQ(clicks.clicks, (QList<QPair<int, int>>{{1, 1}}));
    // Besides being reported, the click has had its usual effect on the table: the clicked row is
    // current.
    EXPECT_EQ(table.currentIndex().row(), 1);

    // Right of the last column: nothing at all, not even a deselection.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(450, cell.y()));
    EXPECT_EQ(clicks.clicks.size(), 1);
    EXPECT_EQ(table.currentIndex().row(), 1);
    EXPECT_TRUE(table.selectionModel()->hasSelection());

    // Below the last row: the table handles it; nothing is reported.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(50, 280));
    EXPECT_EQ(clicks.clicks.size(), 1);
}

TEST(QBTableViewWithKeyEvents, ReturnAndDeleteGoToTheDelegateOrBeep)
{
    struct Keys : QBTableViewWithKeyEventsDelegate {
        int returns = 0, deletes = 0;
        void tableViewReturnKey(QBTableViewWithKeyEvents*) override { ++returns; }
        void tableViewDeleteKey(QBTableViewWithKeyEvents*) override { ++deletes; }
    } keys;
    QStandardItemModel model;
    fill(model, 3, 1);
    CountingTable table;
    table.setModel(&model);
    table.show();
    QTest::keyClick(&table, Qt::Key_Return);
    EXPECT_EQ(table.beeps, 1); // no selection
    table.selectRow(0);
    QTest::keyClick(&table, Qt::Key_Return);
    EXPECT_EQ(table.beeps, 2); // no delegate
    table.setKeyEventDelegate(&keys);
    QTest::keyClick(&table, Qt::Key_Return);
    // The keypad's Enter counts as Return, and Backspace, sent next, as the delete key.
    QTest::keyClick(&table, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(&table, Qt::Key_Backspace);
    EXPECT_EQ(keys.returns, 2);
    EXPECT_EQ(keys.deletes, 1);
    QTest::keyClick(&table, Qt::Key_Down);
    // Keys that the table does not take for its delegate still reach the normal handling: Down
    // moves from row 0 to row 1.
    EXPECT_EQ(table.currentIndex().row(), 1);
}

TEST(QBMouseOverButton, FollowsTheApplicationAndItsOwnTrackingView)
{
    QBTrackingView tracking;
    tracking.resize(14, 16);
    // The button is a child of the tracking view, and it is the view, not the button, that
    // receives the enter and leave events below.
    auto* button = new QBMouseOverButton(&tracking);
    EXPECT_EQ(button->imageIdentifier(), QStringLiteral("Close"));
    button->setInactiveState();
    EXPECT_EQ(button->shownImageName(), QStringLiteral("blank"));
    button->setActiveState();
    EXPECT_EQ(button->shownImageName(), QStringLiteral("CloseButtonActive"));

    // A second pair of view and button, made active and then left alone, shows whether a hover
    // leaks from one view to the other.
    QBTrackingView elsewhere;
    auto* other = new QBMouseOverButton(&elsewhere);
    other->setActiveState();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(&tracking, &enter);
    EXPECT_EQ(button->shownImageName(), QStringLiteral("CloseButtonHover"));
    EXPECT_EQ(other->shownImageName(), QStringLiteral("CloseButtonActive")); // hover is per view
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&tracking, &leave);
    EXPECT_EQ(button->shownImageName(), QStringLiteral("CloseButtonActive"));
    button->setInactiveState();
    // Ending a hover while inactive must keep the blank image and not bring back the active one.
    button->hoverOut();
    EXPECT_EQ(button->shownImageName(), QStringLiteral("blank"));
    // An empty identifier falls back to the default one.
    button->setImageIdentifier(QString());
    EXPECT_EQ(button->imageIdentifier(), QStringLiteral("Close"));
}

TEST(DVTLikeButtonCell, FillAndTitleFollowTheState)
{
    DVTLikeButtonCell cell(QStringLiteral("Search everywhere"));
    QPalette light = cell.palette();
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    cell.setPalette(light);
    EXPECT_EQ(cell.fillColor().alpha(), 0);
    EXPECT_EQ(cell.titleColor(), light.color(QPalette::ButtonText));
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(&cell, &enter);
    // The fill grows more opaque with the state: 0 at rest, 0.5 under the mouse, 0.9 when on, 1.0
    // while pressed. A later state wins over an earlier one, as the mouse is still inside when the
    // cell is turned on. The tolerance allows for rounding in the stored alpha.
    EXPECT_NEAR(cell.fillColor().alphaF(), 0.5, 0.01);
    cell.setState(true);
    EXPECT_NEAR(cell.fillColor().alphaF(), 0.9, 0.01);
    cell.setDown(true);
    EXPECT_NEAR(cell.fillColor().alphaF(), 1.0, 0.01);
    cell.setDown(false);
    cell.setState(false); // off drops the hover look at once
    EXPECT_FALSE(cell.isMouseIn());
    EXPECT_EQ(cell.fillColor().alpha(), 0);
    // The title is inset by 6 on both sides, 100 - 12 = 88, and moved up by 1.
    EXPECT_EQ(cell.titleRect(QRect(0, 0, 100, 20), 0), QRect(6, -1, 88, 20));
    cell.setImagePosition(DVTLikeButtonCell::ImagePosition::ImageLeft);
    // An image of 16 on the left pushes the title to 6 + 16 + 4 = 26, which leaves 100 - 26 - 6 =
    // 68 of width.
    EXPECT_EQ(cell.titleRect(QRect(0, 0, 100, 20), 16), QRect(26, -1, 68, 20));
}

TEST(QBSearchFieldCell, DrawsTheDefaultColoursAndKeepsThem)
{
    QBSearchFieldCell field;
    // No colour is set before the first drawing. Rendering the field fills in the defaults, and
    // they can be read back afterwards.
    EXPECT_FALSE(field.cellBackgroundColor().isValid());
    field.resize(200, 22);
    const QImage image = field.grab().toImage();
    EXPECT_EQ(field.cellBackgroundColor(), QColor(225, 225, 225));
    EXPECT_EQ(field.borderColor(), QColor(Qt::lightGray));
    EXPECT_EQ(image.pixelColor(100, 11), QColor(225, 225, 225));
}

TEST(QBSmallViews, ColouredBackgroundSplitDividerMenuAndScrollPartners)
{
    QBViewColoredBackground background;
    EXPECT_EQ(background.gradientAngle(), 270);
    background.resize(40, 40);
    background.setBackgroundColor(Qt::red);
    EXPECT_EQ(background.grab().toImage().pixelColor(20, 20), QColor(Qt::red));
    // Both stops have the same colour, so the pixel is blue whatever the angle.
    background.setBackgroundGradient({{0, Qt::blue}, {1, Qt::blue}});
    EXPECT_EQ(background.grab().toImage().pixelColor(20, 20), QColor(Qt::blue)); // over the colour

    QBSplitView split;
    // Until a colour is set, the divider takes the palette's Mid.
    EXPECT_EQ(split.dividerColor(), split.palette().color(QPalette::Mid));
    split.setDividerColor(Qt::green);
    EXPECT_EQ(split.dividerColor(), QColor(Qt::green));

    QMenu empty;
    const QFont before = empty.font();
    QBMenu::makeSmall(&empty);
    // A menu without actions is left as it was, so its font can also serve as the reference for
    // the second menu.
    EXPECT_EQ(empty.font(), before);
    QMenu menu;
    menu.addAction(QStringLiteral("Copy"));
    QBMenu::makeSmall(&menu);
    EXPECT_LT(menu.font().pointSizeF(), before.pointSizeF());

    QBMirroredScrollView left, right;
    for (QBMirroredScrollView* view : {&left, &right}) {
        auto* content = new QWidget;
        content->resize(2000, 2000);
        view->setWidget(content);
        view->resize(200, 200);
        view->show();
    }
    // Each view mirrors the other, so a scroll in one sets off a scroll in its partner. The two
    // directions are tried on different axes, and the mirroring flag has to be down again at the
    // end.
    left.setMirrorView(&right);
    right.setMirrorView(&left);
    left.verticalScrollBar()->setValue(300);
    EXPECT_EQ(right.verticalScrollBar()->value(), 300);
    right.horizontalScrollBar()->setValue(120);
    EXPECT_EQ(left.horizontalScrollBar()->value(), 120);
    EXPECT_FALSE(left.isMirroring());
}

TEST(QBSmallViews, AFixedColumnFollowsVerticallyAndStaysAtXZero)
{
    QStandardItemModel model;
    fill(model, 200, 1);
    QTableView fixed;
    fixed.setModel(&model);
    fixed.resize(100, 200);
    fixed.show();
    ScrollViewWithTableColumnHeader scroll;
    auto* content = new QWidget;
    // The content is made higher than the fixed table's whole scroll range, so the scroll view can
    // reach 40 without being clamped.
    content->resize(2000, fixed.verticalScrollBar()->maximum() + 400);
    scroll.setWidget(content);
    scroll.resize(300, 200);
    scroll.setHeaderTableView(&fixed);
    scroll.show();
    scroll.verticalScrollBar()->setValue(40);
    scroll.horizontalScrollBar()->setValue(500);
    // A scroll bar clamps its value, so a fixed table with a range below 40 would stop at its
    // maximum.
    EXPECT_EQ(fixed.verticalScrollBar()->value(), std::min(40, fixed.verticalScrollBar()->maximum()));
    EXPECT_EQ(fixed.horizontalScrollBar()->value(), 0);
}

TEST(QBHorizontalResizer, ReportsTheStartAndEachDragFromWhereItWasTaken)
{
    struct Drags : QBHorizontalResizerProtocol {
        QList<QPointF> points;
        void horizontalRulerDraggedToPoint(QBHorizontalResizer*, const QPointF& point) override { points.append(point); }
    } drags;
    QWidget window;
    window.resize(400, 400);
    auto* resizer = new QBHorizontalResizer(&window);
    resizer->setGeometry(0, 200, 400, 10);
    resizer->setDragDelegate(&drags);
    EXPECT_EQ(resizer->viewCursor().shape(), Qt::SizeVerCursor);
    window.show();
    // 4 points above the handle's bottom edge.
    QTest::mousePress(resizer, Qt::LeftButton, Qt::NoModifier, QPoint(50, 6));
    ASSERT_EQ(drags.points.size(), 1);
    // The press at y 6 is 200 + 6 = 206 in the window and 10 - 6 = 4 above the handle's bottom
    // edge, so the reported y is 206 + 4 - 27 = 183. The press itself reports this, before any
    // move.
    EXPECT_EQ(drags.points.first(), QPointF(50, 206 + 4 - 27));
    QTest::mouseRelease(resizer, Qt::LeftButton, Qt::NoModifier, QPoint(50, 6));

    QStandardItemModel colours(1, 1);
    colours.setItem(0, 0, new QStandardItem);
    colours.item(0, 0)->setData(QColor(Qt::red), Qt::DisplayRole);
    // The swatch is the cell inset by 10 at the sides and 2 at the top and bottom: 100 - 20 = 80
    // by 20 - 4 = 16.
    EXPECT_EQ(LVColorWellCell::swatchRect(QRect(0, 0, 100, 20)), QRect(10, 2, 80, 16));
}

TEST(QBColorWellClearTargetsOnClick, OnlyTheLastClickedWellTakesThePanelsColour)
{
    QBColorWellClearTargetsOnClick first;
    QBColorWellClearTargetsOnClick second;
    first.resize(44, 24);
    second.resize(44, 24);
    first.show();
    second.show();
    QTest::mouseClick(&first, Qt::LeftButton);
    ASSERT_NE(first.panel(), nullptr);
    first.panel()->setCurrentColor(QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(first.color(), QColor(0x12, 0x34, 0x56));
    // A new click starts clean: the earlier panel no longer feeds it.
    QColorDialog* earlier = first.panel();
    // Press and release are sent apart because they do different things: the press cuts the tie to
    // the panel, so red has no effect, and the release ties the same panel to the well again, so
    // green arrives.
    QTest::mousePress(&first, Qt::LeftButton);
    earlier->setCurrentColor(QColor(Qt::red));
    EXPECT_EQ(first.color(), QColor(0x12, 0x34, 0x56));
    QTest::mouseRelease(&first, Qt::LeftButton);
    earlier->setCurrentColor(QColor(Qt::green));
    EXPECT_EQ(first.color(), QColor(Qt::green));
    // This well was not clicked, so none of the panel's colours reached it.
    EXPECT_EQ(second.color(), QColor(Qt::white));
}
