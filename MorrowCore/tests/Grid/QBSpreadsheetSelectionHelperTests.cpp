/*
 * Drives a grid selection held as a list of rectangles and checks the exact rectangles left after
 * adding, removing, replacing, copying and moving columns. Ranges may overlap, so the cell count
 * sums the ranges while the walk yields each cell once. Range lists are compared in order, so
 * these tests fix the order of the pieces as well as their extent.
 */
#include "LogCapture.h"

#include "Grid/QBSpreadsheetSelectionHelper.h"

#include <gtest/gtest.h>

namespace {

using Range = QBSpreadhsheetSelectionRange;

// Takes start and length for rows, then for columns: range(2, 1, 3, 2) is row 2, columns 3 and 4.
Range range(quint64 row, quint64 rows, quint64 column, quint64 columns)
{
    return Range({row, rows}, {column, columns});
}

// Collects positions in callback order, so a comparison covers order and repeats too. The stop
// flag is left alone, which lets the walk run to its end.
QList<QBRowAndCol> visited(const QBSpreadsheetSelector& selection)
{
    QList<QBRowAndCol> cells;
    selection.enumerateSelectedCells([&cells](quint64 row, quint64 column, bool*) {
        cells.append(QBRowAndCol(qint64(row), qint64(column)));
    });
    return cells;
}

} // namespace

TEST(QBSpreadsheetSelectionHelper, NeighboursMergeAndCoveredRectanglesAreNotAdded)
{
    QBSpreadsheetSelectionHelper selection;
    selection.addRowRange({2, 1}, {3, 1});
    selection.addRowRange({2, 1}, {4, 1});
    EXPECT_EQ(selection.selectionRanges(), QList<Range>({range(2, 1, 3, 2)}));
    // Row 3 spans the same columns 3 and 4 as the merged range above it, so the two join into rows
    // 2 and 3.
    selection.addRowRange({3, 1}, {3, 2});
    EXPECT_EQ(selection.selectionRanges(), QList<Range>({range(2, 2, 3, 2)}));

    QBSpreadsheetSelectionHelper covered;
    covered.addRowRange({0, 3}, {0, 3});
    covered.addRowRange({1, 1}, {1, 1});
    // A range of zero length holds no cell and must not leave an empty entry in the list.
    covered.addRowRange({0, 0}, {0, 0});
    EXPECT_EQ(covered.selectionRanges(), QList<Range>({range(0, 3, 0, 3)}));
}

TEST(QBSpreadsheetSelectionHelper, OverlappingRangesCountTwiceButAreVisitedOnce)
{
    QBSpreadsheetSelectionHelper selection;
    selection.addRowRange({0, 2}, {0, 2});
    selection.addRowRange({1, 2}, {1, 2});
    EXPECT_EQ(selection.selectionRanges().size(), 2);
    // Two ranges of four cells add up to 8, with (1, 1) counted in both; the walk below yields 7
    // cells.
    EXPECT_EQ(selection.selectedCellCount(), 8u);
    EXPECT_EQ(visited(selection), QList<QBRowAndCol>({{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 1}, {2, 2}}));
    EXPECT_EQ(selection.selectedRowIndexes(), std::set<quint64>({0, 1, 2}));
    EXPECT_EQ(selection.selectedRowCount(), 3u);
    EXPECT_EQ(selection.selectedColumnCount(), 3u);
    EXPECT_TRUE(selection.isSelectedRow(2, 2));
    // The second argument is a column: row 2 has selected cells, but only in columns 1 and 2.
    EXPECT_FALSE(selection.isSelectedRow(2, 0));
    EXPECT_TRUE(selection.isAnyCellInRowSelected(2));
    EXPECT_FALSE(selection.isAnyCellInRowSelected(3));
    EXPECT_EQ(selection.description(),
              QStringLiteral("<QBSpreadsheetSelectionHelper: totalSelectedCells = 8, numberOfRanges = 2>\n"
                             "  <QBSpreadhsheetSelectionRange: rowRange=(0,2), colRange=(0,2)>\n"
                             "  <QBSpreadhsheetSelectionRange: rowRange=(1,2), colRange=(1,2)>\n"));
}

TEST(QBSpreadsheetSelectionHelper, RemovingACellLeavesItsColumnCutAndTheSidesWhole)
{
    QBSpreadsheetSelectionHelper selection;
    selection.addRowRange({0, 3}, {0, 3});
    selection.removeSelectedRow(1, 1);
    // Column 1 is cut into the cell above and the cell below, then columns 0 and 2 follow at full
    // height: 1 + 1 + 3 + 3 = 8 cells.
    EXPECT_EQ(selection.selectionRanges(),
              QList<Range>({range(0, 1, 1, 1), range(2, 1, 1, 1), range(0, 3, 0, 1), range(0, 3, 2, 1)}));
    EXPECT_EQ(selection.selectedCellCount(), 8u);
    EXPECT_EQ(visited(selection).size(), 8);
    EXPECT_FALSE(selection.isSelectedRow(1, 1));

    selection.removeSelectedRow(9, 9);
    EXPECT_EQ(selection.selectionRanges().size(), 4);

    QBSpreadsheetSelectionHelper single;
    single.addSelectedRow(4, 4);
    single.removeSelections({QBRowAndCol(4, 4)});
    EXPECT_TRUE(single.selectionRanges().isEmpty());
}

TEST(QBSpreadsheetSelectionHelper, WalkOrderAndStop)
{
    QBSpreadsheetSelectionHelper selection;
    selection.addSelectedRow(3, 0);
    selection.addSelectedRow(1, 0);
    // The walk goes by row, not by the order in which the cells were added.
    EXPECT_EQ(visited(selection), QList<QBRowAndCol>({{1, 0}, {3, 0}}));

    // The added cells lie apart from the 4 by 4 block, giving two and then three ranges. A stop
    // has to end the whole walk; leaving only the current range would produce further calls.
    for (const QList<QBRowAndCol>& cells : {QList<QBRowAndCol>{{5, 5}}, QList<QBRowAndCol>{{5, 5}, {9, 1}}}) {
        QBSpreadsheetSelectionHelper stopping;
        stopping.addRowRange({0, 4}, {0, 4});
        stopping.addSelection(cells);
        int calls = 0;
        stopping.enumerateSelectedCells([&calls](quint64, quint64, bool* stop) {
            ++calls;
            *stop = true;
        });
        EXPECT_EQ(calls, 1);
    }
}

TEST(QBSpreadsheetSelectionHelper, CornersFollowReadingOrder)
{
    QBSpreadsheetSelectionHelper selection;
    EXPECT_EQ(selection.topLeftCell(), std::nullopt);
    EXPECT_EQ(selection.bottomRightCell(), std::nullopt);
    EXPECT_EQ(selection.selectedCellCount(), 0u);
    EXPECT_TRUE(visited(selection).isEmpty());

    selection.addRowRange({1, 1}, {5, 1});
    selection.addRowRange({0, 10}, {0, 1});
    EXPECT_EQ(selection.topLeftCell(), QBRowAndCol(0, 0));
    // The other range reaches down to row 9, yet the answer is neither (9, 0) nor the bounding
    // corner (9, 5).
    EXPECT_EQ(selection.bottomRightCell(), QBRowAndCol(1, 5));
    EXPECT_EQ(selection.sortedSelections().first(), range(0, 10, 0, 1));

    EXPECT_EQ(QBSpreadsheetSelectionHelper::compare({2, 5}, {2, 7}), -1);
    // The row decides first and the column only breaks ties, so (3, 0) comes after (2, 9).
    EXPECT_EQ(QBSpreadsheetSelectionHelper::compare({3, 0}, {2, 9}), 1);
    EXPECT_EQ(QBSpreadsheetSelectionHelper::compare({4, 4}, {4, 4}), 0);
}

TEST(QBSpreadsheetSelectionHelper, SelectSetAndCopy)
{
    QBSpreadsheetSelectionHelper selection;
    selection.addSelection({{0, 0}, {0, 1}, {1, 0}, {1, 1}});
    EXPECT_EQ(selection.selectionRanges(), QList<Range>({range(0, 2, 0, 2)}));
    selection.setSelection({{7, 7}});
    EXPECT_EQ(selection.selectionRanges(), QList<Range>({range(7, 1, 7, 1)}));
    selection.selectRowRange({0, 2}, {0, 3});
    EXPECT_EQ(selection.selectionRanges(), QList<Range>({range(0, 2, 0, 3)}));

    const std::shared_ptr<QBSpreadsheetSelector> copy = selection.copy();
    selection.clearSelection();
    // The copy keeps its 2 x 3 = 6 cells after the source is cleared, so the two must not share
    // their ranges.
    EXPECT_EQ(copy->selectedCellCount(), 6u);
    EXPECT_EQ(selection.selectedCellCount(), 0u);
}

TEST(QBSpreadsheetSelectionHelper, MovedColumnsAreRemapped)
{
    LogCapture log;
    QBSpreadsheetSelectionHelper selection;
    selection.addRowRange({0, 4}, {1, 3});
    selection.handleColumnIndexMoved(0, 2);
    // Moving column 0 to 2 shifts 1 to 0 and 2 to 1, while 3 stays. The unselected column lands at
    // 2 and splits the range in two.
    EXPECT_EQ(selection.selectionRanges(), QList<Range>({range(0, 4, 0, 2), range(0, 4, 3, 1)}));
    EXPECT_EQ(log.messages().count(QStringLiteral("Need to handle columns individually")), 1);

    QBSpreadsheetSelectionHelper moving;
    moving.addRowRange({0, 1}, {2, 1});
    moving.addRowRange({5, 1}, {3, 3});
    moving.addRowRange({9, 1}, {8, 1});
    moving.handleColumnIndexMoved(2, 5);
    // Column 2 goes to 5, columns 3 to 5 each shift down by one, and column 8 lies outside the
    // move. Each range stays whole and keeps its place in the list.
    EXPECT_EQ(moving.selectionRanges(), QList<Range>({range(0, 1, 5, 1), range(5, 1, 2, 3), range(9, 1, 8, 1)}));
}

TEST(QBSpreadsheetSelector, BaseOperationsMustBeOverridden)
{
    EXPECT_DEATH(QBSpreadsheetSelector().selectedCellCount(),
                 "QBSpreadsheetSelector:selectedCellCount must be overridden in a subclass/category");
    // The message starts with the class of the object it was called on, so the same kind of
    // failure names the helper here and the base class above.
    EXPECT_DEATH(QBSpreadsheetSelectionHelper().selectedCells(),
                 "QBSpreadsheetSelectionHelper:selectedCells must be overridden in a subclass/category");
}
