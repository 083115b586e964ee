/*
 * Drives the results grid through real Qt mouse and key events and checks which cells end up
 * selected, which bars are shown and what the row-number ruler displays. Most tests build a grid
 * with gridOf, take raw pointers to its table or ruler, send events to the widget or its viewport,
 * then read the selection back. The grid object owns the view under test, so it stays alive in a
 * local for the whole test. The last test needs no grid: it checks static geometry and text
 * helpers against fixed numbers.
 */
#include "Grid/GridTestSupport.h"

#include <QBSharedOSX/Grid/QBDisclosureTextFieldCell.h>
#include <QBSharedOSX/Grid/QBResultsTableView.h>
#include <QBSharedOSX/Grid/QBSearchTableViewController.h>
#include <QBSharedOSX/Grid/QBTableLineNumberRulerView.h>

#include <MorrowCore/Grid/QBSpreadsheetSelectionHelper.h>

#include "MorrowTestSupport.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace GridTest;

namespace {

// Cell values are row * 100 + column, so row 2, column 3 holds 203 and no two cells share a value
// while there are fewer than 100 columns.
std::unique_ptr<QBResultSetViewController> gridOf(int rows, int columns)
{
    QStringList names;
    for (int column = 0; column < columns; ++column)
        names.append(QStringLiteral("c%1").arg(column));
    QList<QVariantList> data;
    for (int row = 0; row < rows; ++row) {
        QVariantList values;
        for (int column = 0; column < columns; ++column)
            values.append(qint64(row * 100 + column));
        data.append(values);
    }
    auto grid = showGrid(makeResultSet(names, data, true), 900, 600);
    // Results are pushed into the table first, then the event loop runs briefly so that queued
    // layout work is handled before a test asks for cell positions.
    grid->onUpdateResults();
    MorrowTest::pumpEvents(std::chrono::milliseconds(5));
    return grid;
}

// visualRect answers in viewport coordinates, which is why clicks at this point must go to
// table->viewport() and not to the table itself. The cell has to be scrolled into view for a click
// to land on it.
QPoint centerOf(QBSpreadSheetTable* table, int row, int column)
{
    return table->visualRect(table->model()->index(row, column)).center();
}

TEST(QBSpreadSheetTableTests, ClicksBuildACellSelection)
{
    auto grid = gridOf(20, 6);
    QBResultsTableView* table = grid->resultsTableView();
    QWidget* viewport = table->viewport();

    QTest::mouseClick(viewport, Qt::LeftButton, {}, centerOf(table, 5, 1));
    EXPECT_EQ(table->selectedCellCount(), 1u);
    // Shift-click at (2, 3) over (5, 1): rows 2-5 by columns 1-3.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, centerOf(table, 2, 3));
    // Four rows by three columns give 12 cells; the two checks after the loop probe just outside
    // the rectangle, one cell above it and one to its right.
    EXPECT_EQ(table->selectedCellCount(), 12u);
    for (int row = 2; row <= 5; ++row) {
        for (int column = 1; column <= 3; ++column)
            EXPECT_TRUE(table->isCellSelected(row, column)) << row << "," << column;
    }
    EXPECT_FALSE(table->isCellSelected(1, 1));
    EXPECT_FALSE(table->isCellSelected(2, 4));

    // Ctrl-click takes one cell out; a plain click starts over.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, centerOf(table, 3, 2));
    // The modifier toggles (3, 2) inside the rectangle, so 12 cells become 11 and the selection is
    // no longer a full rectangle.
    EXPECT_EQ(table->selectedCellCount(), 11u);
    EXPECT_FALSE(table->isCellSelected(3, 2));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centerOf(table, 7, 0));
    EXPECT_EQ(table->selectedCells(), (QList<QBRowAndCol>{QBRowAndCol(7, 0)}));
}

// Edit > Select All sends its key to the focused grid, which selects every
// cell as one rectangle, with or without a selection before.
TEST(QBSpreadSheetTableTests, TheSelectAllKeySelectsEveryCell)
{
    auto grid = gridOf(20, 6);
    QBResultsTableView* table = grid->resultsTableView();
    table->setFocus();
    for (const bool cellBefore : {false, true}) {
        // Adds the loop value to any failure message, so a failing pass can be told apart from the
        // other one.
        SCOPED_TRACE(cellBefore);
        table->deselectAll();
        if (cellBefore)
            table->selectRowColumn(4, 2);
        QTest::keySequence(table, QKeySequence::SelectAll);
        EXPECT_EQ(table->selectedCellCount(), 120u);
        qint64 height = 0;
        qint64 width = 0;
        // The size is only meaningful when the selection is one rectangle, so a false result ends
        // the test here instead of comparing the zeros. All 20 * 6 = 120 cells must form a 20 by 6
        // block.
        ASSERT_TRUE(table->isSelectionAdjacent(&height, &width));
        EXPECT_EQ(height, 20);
        EXPECT_EQ(width, 6);
    }
}

TEST(QBSpreadSheetTableTests, ShiftArrowsGrowAndShrinkTheRectangle)
{
    auto grid = gridOf(20, 6);
    QBResultsTableView* table = grid->resultsTableView();
    table->setFocus();
    table->selectRowColumn(4, 2);
    // Two steps down stretch the selection to rows 4-6 and one step up takes row 6 off again. That
    // leaves height 2 and width 1, with the starting cell (4, 2) still at the top left.
    QTest::keyClick(table, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(table, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(table, Qt::Key_Up, Qt::ShiftModifier);
    qint64 height = 0;
    qint64 width = 0;
    ASSERT_TRUE(table->isSelectionAdjacent(&height, &width));
    EXPECT_EQ(height, 2);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(*table->selectionHelper().topLeftCell(), QBRowAndCol(4, 2));

    // Shift+Up from a single cell grows upwards.
    table->selectRowColumn(4, 2);
    QTest::keyClick(table, Qt::Key_Right);
    // A plain arrow moves the single cell to (4, 3) and must leave no vertical growth direction
    // behind, so the next Shift+Up is free to extend upwards and selects rows 3 and 4.
    EXPECT_EQ(table->verticalDirection(), 0);
    QTest::keyClick(table, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_TRUE(table->isCellSelected(3, 3));
    EXPECT_TRUE(table->isCellSelected(4, 3));

    // Two cells side by side: Shift+Left grows to the left, Shift+Right then shrinks from the left.
    table->selectionHelper().selectRowRange(QBIndexRange{1, 1}, QBIndexRange{2, 2});
    // A plain arrow key is sent between two identical range selections, so the Shift+Left below
    // follows an unshifted move. Each range is a start and a length: row 1, then columns 2 and 3.
    QTest::keyClick(table, Qt::Key_Down);
    table->selectionHelper().selectRowRange(QBIndexRange{1, 1}, QBIndexRange{2, 2});
    QTest::keyClick(table, Qt::Key_Left, Qt::ShiftModifier);
    // The direction is remembered between key presses: after growing left to columns 1-3,
    // Shift+Right gives back column 1 instead of adding column 4.
    EXPECT_EQ(table->horizontalDirection(), 2);
    EXPECT_EQ(table->selectedCellCount(), 3u);
    EXPECT_TRUE(table->isCellSelected(1, 1));
    QTest::keyClick(table, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(table->selectedCells(), (QList<QBRowAndCol>{QBRowAndCol(1, 2), QBRowAndCol(1, 3)}));
}

TEST(QBSpreadSheetTableTests, ArrowsStopAtTheEdgesAndCollapseScatteredSelections)
{
    // In a 3 by 3 grid the last valid index is 2, so the first four cases start on an edge and
    // must stay put, while the fifth shows that the same key does move when there is room.
    auto grid = gridOf(3, 3);
    QBResultsTableView* table = grid->resultsTableView();
    table->setFocus();
    struct Case {
        const char* name;
        QBRowAndCol start;
        int key;
        QBRowAndCol end;
    } cases[] = {
        {"right at the last column", {1, 2}, Qt::Key_Right, {1, 2}},
        {"down at the last row", {2, 1}, Qt::Key_Down, {2, 1}},
        {"up at row 0", {0, 1}, Qt::Key_Up, {0, 1}},
        {"left at column 0", {1, 0}, Qt::Key_Left, {1, 0}},
        {"down moves", {0, 0}, Qt::Key_Down, {1, 0}},
    };
    for (const Case& c : cases) {
        table->selectRowColumn(c.start.row(), c.start.col());
        QTest::keyClick(table, Qt::Key(c.key));
        EXPECT_EQ(table->selectedCells(), QList<QBRowAndCol>{c.end}) << c.name;
    }
    // A Shift+arrow on a scattered selection collapses it to its top-left cell.
    table->selectRowColumn(0, 0);
    // Adds (2, 2) to (0, 0), two cells that touch neither by row nor by column, so no rectangle
    // covers just them.
    table->selectionHelper().addSelectedRow(2, 2);
    qint64 h = 0, w = 0;
    EXPECT_FALSE(table->isSelectionAdjacent(&h, &w)) << qPrintable(table->selectionHelper().description());
    QTest::keyClick(table, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(table->selectedCells(), QList<QBRowAndCol>{QBRowAndCol(0, 0)});
    // Keys with nothing selected do nothing.
    table->deselectAll();
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(table->selectedCellCount(), 0u);
}

TEST(QBSpreadSheetTableTests, CtrlShiftFBringsUpTheFilterBarAndCtrlFTheFindBar)
{
    auto grid = gridOf(5, 2);
    QBResultsTableView* table = grid->resultsTableView();
    EXPECT_FALSE(grid->isFilterViewShown());
    QTest::keyClick(table, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(grid->isFilterViewShown());
    // A visible filter bar stays.
    table->setFocus();
    QTest::keyClick(table, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(grid->isFilterViewShown());
    table->setFocus();
    QTest::keyClick(table, Qt::Key_F, Qt::ControlModifier);
    // The two bars replace each other: asking for the find bar hides the filter bar.
    EXPECT_FALSE(grid->isFilterViewShown());
    // The pointer is tested first, so a missing controller fails the expectation instead of being
    // dereferenced.
    EXPECT_TRUE(grid->searchController() && !grid->searchController()->isHidden());
}

TEST(QBSpreadSheetTableTests, RowSelectionChangesAreAnnounced)
{
    auto grid = gridOf(10, 3);
    QBResultsTableView* table = grid->resultsTableView();
    // The spy records each emission from here on; it is cleared before every step so that each
    // count belongs to one action only.
    QSignalSpy spy(table, &QBSpreadSheetTable::rowSelectionDidChange);
    // Nothing selected before: one announcement.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centerOf(table, 1, 1));
    EXPECT_EQ(spy.count(), 1);
    // The only selected row: the clear; another row: the clear and the new row.
    spy.clear();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centerOf(table, 1, 2));
    EXPECT_EQ(spy.count(), 1);
    spy.clear();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centerOf(table, 4, 2));
    // Moving from row 1 to row 4 emits twice, so a listener can run once while the old row is
    // already gone and the new one is not yet reported.
    EXPECT_EQ(spy.count(), 2);
    spy.clear();
    table->selectAll();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(table->selectedCellCount(), 30u);
    // The call must fail with std::logic_error when its second argument is true; returning
    // normally or throwing another type fails the test.
    EXPECT_THROW(table->selectRowIndexes({1}, true), std::logic_error);
}

TEST(QBSpreadSheetTableTests, TheRulerWidensWithTheDigitsOfTheRowCount)
{
    // The set starts empty and stays shared with the grid, so rows added to it later are picked up
    // by the next tick.
    auto set = makeResultSet({QStringLiteral("n")}, {}, false);
    auto grid = showGrid(set, 600, 300);
    QBTableLineNumberRulerView* ruler = grid->lineNumberView();
    const QFontMetricsF metrics(ruler->rulerFont());
    // Expected width is the text width of that many eights plus 10, never below 22, rounded up.
    // With an 8 pixel digit, one digit gives 18 and so 22, while three digits give 34.
    const auto thickness = [&](int digits) {
        return int(std::ceil(std::max(metrics.horizontalAdvance(QString(digits, QLatin1Char('8'))) + 10, 22.0)));
    };
    // Rows reach the table while its end is in view.
    const auto tick = [&] {
        grid->resultsTableView()->scrollToBottom();
        grid->onUpdateResults();
    };
    // Totals go 999, 1000, 10000, so each step lands right at a change in digit count: 3, 4, then
    // 5.
    addCountingRows(*set, 0, 999);
    tick();
    EXPECT_EQ(ruler->ruleThickness(), thickness(3));
    addCountingRows(*set, 999, 1);
    tick();
    EXPECT_EQ(ruler->ruleThickness(), thickness(4));
    addCountingRows(*set, 1000, 9000);
    tick();
    EXPECT_EQ(ruler->ruleThickness(), thickness(5));
    // ruleThickness is already right after the tick, but the widget's real width is checked only
    // once pending events have been handled.
    MorrowTest::pumpEvents(std::chrono::milliseconds(5));
    EXPECT_EQ(ruler->width(), thickness(5));
}

TEST(QBSpreadSheetTableTests, TheRulerSelectsWholeRowsByClickAndDrag)
{
    auto grid = gridOf(30, 4);
    QBTableLineNumberRulerView* ruler = grid->lineNumberView();
    QBResultsTableView* table = grid->resultsTableView();
    // Row arguments are zero-based, so rowPoint(9) is the line shown as 10. The offset of 2 puts
    // the point inside the row rather than on its upper border.
    const auto rowPoint = [&](int row) { return QPoint(5, ruler->sectionViewportPosition(row) + 2); };

    // A drag from row 10 up to row 4.
    QMouseEvent press(QEvent::MouseButtonPress, rowPoint(9), ruler->viewport()->mapToGlobal(rowPoint(9)),
                      Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(ruler->viewport(), &press);
    // A move reports no button of its own but keeps the left button in the held set, which is what
    // marks it as a drag; the release then names the left button with none still held.
    QMouseEvent move(QEvent::MouseMove, rowPoint(3), ruler->viewport()->mapToGlobal(rowPoint(3)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(ruler->viewport(), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, rowPoint(3), ruler->viewport()->mapToGlobal(rowPoint(3)),
                        Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(ruler->viewport(), &release);
    EXPECT_EQ(ruler->selectedLineNumbers(), (std::set<quint64>{3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(table->selectedRowIndexSet(), (std::set<quint64>{3, 4, 5, 6, 7, 8, 9}));
    // Rows 3 to 9 are seven rows of four cells, hence 28; ruler marks and table selection must
    // agree.
    EXPECT_EQ(table->selectedCellCount(), 28u);

    // Ctrl-click adds a row; a plain click on the only selected row clears.
    QTest::mouseClick(ruler->viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(20));
    EXPECT_EQ(ruler->selectedLineNumbers().count(20), 1u);
    EXPECT_EQ(ruler->selectedLineNumbers().size(), 8u);
    QTest::mouseClick(ruler->viewport(), Qt::LeftButton, {}, rowPoint(12));
    EXPECT_EQ(ruler->selectedLineNumbers(), (std::set<quint64>{12}));
    QTest::mouseClick(ruler->viewport(), Qt::LeftButton, {}, rowPoint(12));
    EXPECT_TRUE(ruler->selectedLineNumbers().empty());
    EXPECT_EQ(table->selectedCellCount(), 0u);

    // A click in the table clears the ruler's marks.
    ruler->setSelectedLineNumbers({2});
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centerOf(table, 5, 1));
    EXPECT_TRUE(ruler->selectedLineNumbers().empty());
}

TEST(QBSpreadSheetTableTests, CellButtonsAndTextSitByTheRightEdge)
{
    const QRect bounds(100, 20, 120, 22);
    // The button is 12 square, ends 4 short of the right edge (204 + 12 = 216 of 220) and is
    // centred: 20 + (22 - 12) / 2 = 25. Beside it, the disclosure button sits 16 further left,
    // leaving a gap of 4.
    EXPECT_EQ(QBDisclosureTextFieldCell::basicButtonRectForBounds(bounds), QRect(204, 25, 12, 12));
    EXPECT_EQ(QBDisclosureTextFieldCell::disclosureButtonRectForBounds(bounds, true), QRect(188, 25, 12, 12));
    QBDisclosureTextFieldCell::State state;
    EXPECT_EQ(QBDisclosureTextFieldCell::textRectForBounds(bounds, state, false).width(), 118);
    EXPECT_EQ(QBDisclosureTextFieldCell::textRectForBounds(bounds, state, true).width(), 112);
    // With both buttons present the text gives up 29 more units of width, 112 down to 83, to keep
    // clear of them.
    state.hasDisclosure = true;
    state.hasForeignKey = true;
    EXPECT_EQ(QBDisclosureTextFieldCell::textRectForBounds(bounds, state, true).width(), 83);
    EXPECT_EQ(QBDisclosureTextFieldCell::displayText(QStringLiteral("a\nb")), QStringLiteral("a\u21B5b"));
    // A FixedString's padding and other control characters show as their pictures.
    EXPECT_EQ(QBDisclosureTextFieldCell::displayText(QString::fromUtf8("ab\0\0\x1b\x7f\tc", 8)),
              QStringLiteral("ab\u2400\u2400\u241B\u2421\tc"));
    // Shown text is cut at 200 characters, so a 300-character value does not reach the cell in
    // full.
    EXPECT_EQ(QBDisclosureTextFieldCell::displayText(QString(300, QLatin1Char('x'))).size(), 200);
    EXPECT_EQ(QBResultsTableView::heightRequiredForFont(QFont(QStringLiteral("Sans"), 1), 0), 6);
}

} // namespace
