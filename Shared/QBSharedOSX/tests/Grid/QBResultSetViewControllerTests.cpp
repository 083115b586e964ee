/*
 * Drives a result grid through its public calls and checks what its table model, header and owner
 * then show. A test builds a result set, puts it in a grid, runs the update tick by hand or
 * through notifications, and then sorts, filters, moves or resizes. The grid shows rows through
 * its model, so the tests tell the rows held by the set from those already reloaded into view, and
 * the stored order from the displayed one. Large sorts and filters end later on a worker, so those
 * tests wait for the progress sheet to go before they read the result.
 */
#include "Grid/GridTestSupport.h"

#include <QBSharedOSX/Grid/QBResultSetTableModel.h>
#include <QBSharedOSX/Grid/QBFilterTableViewController.h>
#include <QBSharedOSX/Grid/MorrowFilterEditorViewController.h>
#include <QBSharedOSX/Grid/QBResultSetViewControllerDelegate.h>
#include <QBSharedOSX/Grid/QBResultsTableView.h>
#include <QBSharedOSX/Grid/QBTableLineNumberRulerView.h>
#include <QBSharedOSX/Sheets/QBProgressWindowController.h>

#include <MorrowHelpers/ResultSet/QBSpecifiedQueryModifiers.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>

#include "MorrowTestSupport.h"
#include "Scripted/ScriptedClient.h"
#include "Grid/MorrowFilterRow.h"
#include "Grid/MorrowFilterRow.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

using namespace GridTest;

namespace {

// An owner that keeps what the grid tells it, so that a test can check the calls afterwards. The
// grid is given a plain pointer to it, so the tests declare it before the grid and it is destroyed
// after it.
class RecordingOwner : public QBResultSetViewControllerDelegate {
public:
    void resultSetViewControllerDisplayLabel(QBResultSetViewController*, const QString& label) override
    {
        labels.append(label);
    }
    void resultSetViewControllerRequestsNewTab(QBResultSetViewController*, const std::shared_ptr<MorrowQueryLoader>&,
                                               bool, const QString&) override
    {
    }
    // The answer decides who sorts: true means that the owner has taken the sort over and the grid
    // leaves its rows alone, false lets the grid order them itself. The request is recorded in
    // both cases.
    bool resultSetViewControllerHandleCustomSort(QBResultSetViewController*,
                                                 const QList<QBSortDescriptor>& descriptors) override
    {
        sorts.append(descriptors);
        return sortOnServer;
    }
    void resultSetViewControllerAppliedFilter(QBResultSetViewController*,
                                              const std::shared_ptr<QBFilterTableViewFilterModel>&) override
    {
        ++appliedFilters;
    }

    // Must be set before the sort is asked for, since the value is returned during that call.
    bool sortOnServer = false;
    int appliedFilters = 0;
    // Holds null strings too: a null label is how the grid says that no filter text applies any
    // more.
    QStringList labels;
    QList<QList<QBSortDescriptor>> sorts;
};

// Runs the tick until the set's last reload was made.
void finishAndTick(QBResultSetViewController& grid)
{
    // The set has to be finished before the tick runs, or the tick would treat it as still filling
    // and not make the last reload. The short pump afterwards lets work queued by the tick run.
    grid.resultSet()->setFinished(true);
    grid.onUpdateResults();
    MorrowTest::pumpEvents(std::chrono::milliseconds(5));
}

// One column holding 0 to count - 1, so a cell's value is also its stored row index. A count of 0
// gives a set without rows.
QList<QVariantList> countingRows(int count)
{
    QList<QVariantList> rows;
    for (int value = 0; value < count; ++value)
        rows.append({QVariant(qint64(value))});
    return rows;
}

TEST(QBResultSetViewControllerTests, HeightsStackAHeaderEightRowsAndAMargin)
{
    // The expected height is the header, plus one to eight rows, plus a margin that is dropped as
    // soon as there are more than eight. Eight rows therefore give h + 8r + 15 while nine give h +
    // 8r. An empty set still reserves one row in the calculated height, but its minimum height is
    // the header alone.
    struct Case {
        int rows;
        double rowsShown;
        double margin;
    } cases[] = {{0, 1, 15}, {1, 1, 15}, {8, 8, 15}, {9, 8, 0}, {500, 8, 0}};
    for (const Case& c : cases) {
        auto grid = showGrid(makeResultSet({QStringLiteral("id")}, countingRows(c.rows), true));
        finishAndTick(*grid);
        const double h = grid->resultsTableView()->horizontalHeader()->sizeHint().height();
        const double r = grid->rowHeight();
        EXPECT_GT(r, 6);
        EXPECT_DOUBLE_EQ(grid->calculatedHeight(), h + c.rowsShown * r + c.margin) << c.rows;
        EXPECT_DOUBLE_EQ(grid->minHeight(), c.rows == 0 ? h : h + r) << c.rows;
        // Uniform rows: every row is as high as the grid's rule says.
        if (c.rows > 0) {
            // The grid's rule is a fractional height while the table works in whole pixels, so the
            // two are compared after rounding. The last row is asked because it shows that rows
            // beyond the first screen follow the rule as well.
            EXPECT_EQ(grid->resultsTableView()->rowHeight(c.rows - 1), int(std::lround(r)));
        }
    }
}

TEST(QBResultSetViewControllerTests, ANewRowPaddingResizesEveryShownRowAndTheScrollRange)
{
    auto grid = showGrid(makeResultSet({QStringLiteral("id")}, countingRows(1000), true), 600, 300);
    finishAndTick(*grid);
    QBResultsTableView* table = grid->resultsTableView();
    const int before = table->rowHeight(999);
    const int rangeBefore = table->verticalScrollBar()->maximum();

    auto& preferences = MorrowApplicationPreferences::sharedInstance().resultGridPreferences();
    // The preferences object is shared by the whole process, so the old padding is kept here and
    // put back at the end; later tests would otherwise measure higher rows. The checks in between
    // are EXPECT and not ASSERT, so a failed one still reaches the restoring lines.
    const quint64 padding = preferences.resultsGridRowPadding();
    preferences.setResultsGridRowPadding(padding + 10);
    QBNotificationCenter::defaultCenter().post(MorrowApplicationPreferences::notificationName());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    const int after = int(std::lround(grid->rowHeight()));
    EXPECT_GT(after, before);
    EXPECT_EQ(table->rowHeight(0), after);
    // Row 999 lies far below the 300 pixel high grid: rows out of view must change as well, and
    // the scroll range has to grow with their total height.
    EXPECT_EQ(table->rowHeight(999), after);
    EXPECT_GT(table->verticalScrollBar()->maximum(), rangeBefore);

    preferences.setResultsGridRowPadding(padding);
    QBNotificationCenter::defaultCenter().post(MorrowApplicationPreferences::notificationName());
    QCoreApplication::processEvents();
}

TEST(QBResultSetViewControllerTests, ArrivingRowsReloadOnlyWhileTheEndIsInView)
{
    auto set = makeResultSet({QStringLiteral("n")}, {}, false);
    auto grid = showGrid(set, 600, 300);
    addCountingRows(*set, 0, 1000);
    grid->onUpdateResults();
    EXPECT_EQ(grid->tableModel()->rowCount(), 1000);
    // The first 1000 rows came in because an empty grid has its end in view. The count taken here
    // is the base for showing that later ticks make no reload.
    const quint64 reloads = grid->reloadCount();

    // Scrolled up to the first row, new rows wait.
    grid->resultsTableView()->scrollToTop();
    addCountingRows(*set, 1000, 500);
    for (int tick = 0; tick < 3; ++tick)
        grid->onUpdateResults();
    // The set now holds 1500 rows, but the model stays at 1000 through three ticks, so a reader's
    // place in the list is not disturbed.
    EXPECT_EQ(grid->reloadCount(), reloads);
    EXPECT_EQ(grid->tableModel()->rowCount(), 1000);

    // At the end again, they arrive at the next tick.
    grid->resultsTableView()->scrollToBottom();
    grid->onUpdateResults();
    EXPECT_EQ(grid->tableModel()->rowCount(), 1500);

    // Finished while scrolled up: one last reload, then the tick stops.
    grid->resultsTableView()->scrollToTop();
    addCountingRows(*set, 1500, 10);
    const quint64 before = grid->reloadCount();
    finishAndTick(*grid);
    // Once the last reload is made, neither a direct update nor another tick may add one, hence
    // exactly before + 1 below. The row count is then 1000 + 500 + 10 = 1510, although the view
    // was at the top.
    grid->updateResults(true);
    grid->onUpdateResults();
    EXPECT_EQ(grid->reloadCount(), before + 1);
    EXPECT_EQ(grid->tableModel()->rowCount(), 1510);
    EXPECT_FALSE(grid->isUpdateTimerActive());
}

TEST(QBResultSetViewControllerTests, RowNotificationsShowTheFirstRowsAtOnceAndNothingMoreAfterThem)
{
    auto set = makeResultSet({QStringLiteral("n")}, {}, false);
    auto grid = showGrid(set, 600, 300);
    // Each hand-over is shown at once until the rows fill the first screen:
    // a first row alone does not wait for the tick to be joined by the rest.
    std::thread([&] {
        // The rows are added and announced from a second thread, as a running query does it. The
        // thread is joined before events are pumped, so it has left the set when the grid's own
        // thread reads the rows.
        addCountingRows(*set, 0, 1);
        grid->resultSetDidReceiveRows();
    }).join();
    MorrowTest::pumpEvents(std::chrono::milliseconds(1));
    EXPECT_EQ(grid->tableModel()->rowCount(), 1);
    std::thread([&] {
        // One row did not fill the screen, so this hand-over is shown at once too: 1 + 999 = 1000
        // rows, without a tick having been called.
        addCountingRows(*set, 1, 999);
        grid->resultSetDidReceiveRows();
    }).join();
    MorrowTest::pumpEvents(std::chrono::milliseconds(1));
    EXPECT_EQ(grid->tableModel()->rowCount(), 1000);

    // Rows shown: notifications leave the reloads to the tick.
    grid->resultsTableView()->scrollToTop();
    // The screen is full now, so the notification below must leave this number as it is; the 100
    // extra rows show up only with the finish.
    const quint64 reloads = grid->reloadCount();
    addCountingRows(*set, 1000, 100);
    grid->resultSetDidReceiveRows();
    MorrowTest::pumpEvents(std::chrono::milliseconds(1));
    EXPECT_EQ(grid->reloadCount(), reloads);

    // The finish notification makes the last reload without waiting for the tick.
    set->setFinished(true);
    // The set is marked finished first, because the notification only makes the grid look at the
    // set. The reload it causes takes in the 100 waiting rows, which gives 1100.
    std::thread([&] { grid->resultSetDidFinish(); }).join();
    MorrowTest::pumpEvents(std::chrono::milliseconds(1));
    EXPECT_TRUE(grid->resultSetUpdatedAndFinished());
    EXPECT_EQ(grid->tableModel()->rowCount(), 1100);
}

TEST(QBResultSetViewControllerTests, AFinishedSetReloadsOnceAndThenSortsDescendingOnTheFirstClick)
{
    auto grid = showGrid(makeResultSet({QStringLiteral("n"), QStringLiteral("t")},
                                       {{qint64(2), QStringLiteral("b")},
                                        {QBNull(), QStringLiteral("c")},
                                        {qint64(10), QStringLiteral("a")}},
                                       true));
    // A header click before the rows are in does not sort.
    QHeaderView* header = grid->resultsTableView()->horizontalHeader();
    // Measured once and used for all three clicks. The first column begins at the same place after
    // the columns get their widths, so the later clicks still hit it.
    const QPoint first(header->sectionViewportPosition(0) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, first);
    EXPECT_TRUE(grid->sortDescriptors().isEmpty());

    // No tick is called by hand here: the pause lets the grid's own timer do the reload and then
    // stop. The direct call after it proves that a finished and reloaded set is not loaded a
    // second time.
    MorrowTest::pumpEvents(std::chrono::milliseconds(400));
    EXPECT_EQ(grid->reloadCount(), 1u);
    EXPECT_FALSE(grid->isUpdateTimerActive());
    grid->onUpdateResults();
    EXPECT_EQ(grid->reloadCount(), 1u);

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, first);
    ASSERT_EQ(grid->sortDescriptors().size(), 1);
    // A first click sorts descending, the second one below turns the same column to ascending.
    EXPECT_EQ(grid->sortDescriptors().first(), (QBSortDescriptor{QStringLiteral("0"), false}));
    // Descending puts NULL last; the rows stay where they are in the set.
    EXPECT_EQ(grid->tableModel()->displayText(0, 0), QStringLiteral("10"));
    EXPECT_EQ(grid->tableModel()->displayText(2, 0), QStringLiteral("NULL"));
    // Sorting changes only the order of display. The rows show as 10, 2, NULL, while the set still
    // has 2 in its first row. Ordered as text, 2 would stand before 10 here, so this also shows
    // that numbers compare by value.
    EXPECT_EQ(grid->resultSet()->cellAt(0, 0).toLongLong(), 2);

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, first);
    EXPECT_EQ(grid->sortDescriptors().first().ascending, true);
    EXPECT_EQ(grid->tableModel()->displayText(0, 0), QStringLiteral("NULL"));
    EXPECT_EQ(grid->tableModel()->displayText(2, 0), QStringLiteral("10"));
    // Ascending shows NULL, 2, 10. The NULL is stored at index 1, which is what displayed row 0
    // maps to.
    EXPECT_EQ(grid->rowIndexForDisplayedRow(0), 1u);

    // A reset drops both the sort and the displayed order, so the first stored row, with 2, is on
    // top again.
    grid->reset();
    EXPECT_TRUE(grid->sortDescriptors().isEmpty());
    EXPECT_FALSE(grid->hasDisplayedList());
    EXPECT_EQ(grid->tableModel()->displayText(0, 0), QStringLiteral("2"));
}

// A sort of many rows returns at once with a progress sheet and orders the
// rows when its worker ends; only the last sort asked for is shown, and a
// sort cleared while one runs leaves the stored order.
TEST(QBResultSetViewControllerTests, ASortOfManyRowsRunsBehindASheetAndOnlyTheLastOneShows)
{
    // Taken from the grid's own threshold, so the set stays large enough for the background path
    // if that number is changed.
    const int count = int(QBResultSetViewController::backgroundRows) + 1000;
    QList<QVariantList> rows;
    // The first column scatters its numbers. The second runs downwards, from the count in the
    // first row to item1 in the last.
    for (int value = 0; value < count; ++value)
        rows.append({QVariant(qint64((value * 7919) % count)), QStringLiteral("item%1").arg(count - value)});
    auto grid = showGrid(makeResultSet({QStringLiteral("n"), QStringLiteral("t")}, rows, true));
    finishAndTick(*grid);
    // Counts the rebuilds whose result was shown. A sort that was replaced, cancelled or cleared
    // must not raise it, so it stays at 1 from the first check to the end of the test.
    int finished = 0;
    QObject::connect(grid.get(), &QBResultSetViewController::rebuildFinished, grid.get(), [&] { ++finished; });

    grid->setSortDescriptor(QBSortDescriptor{QStringLiteral("0"), true});
    EXPECT_TRUE(grid->rebuildProgress());
    // Asked again before the first ends: only this one is shown.
    grid->setSortDescriptor(QBSortDescriptor{QStringLiteral("1"), false});
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !grid->rebuildProgress(); }, std::chrono::seconds(60)));
    // The sheet is gone, but a late message from the replaced sort could still be waiting. Running
    // events now would let it raise the count to 2.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(grid->tableModel()->displayText(0, 1), QStringLiteral("item%1").arg(count));
    // The digits in the texts have to compare by value: character by character, item9 would come
    // before item10 in descending order.
    EXPECT_EQ(grid->tableModel()->displayText(1, 1), QStringLiteral("item%1").arg(count - 1));
    EXPECT_EQ(grid->tableModel()->displayText(quint64(count - 1), 1), QStringLiteral("item1"));

    // Cancelled from its sheet: the rows keep their order, the header its column.
    grid->setSortDescriptor(QBSortDescriptor{QStringLiteral("0"), true});
    ASSERT_TRUE(grid->rebuildProgress());
    QPushButton* cancel = grid->rebuildProgress()->cancelButton();
    ASSERT_TRUE(cancel->isVisible());
    cancel->click();
    EXPECT_FALSE(grid->rebuildProgress());
    // The sort given up never took effect, so the descriptors are again those of the last sort
    // that was shown: the second column, descending.
    EXPECT_EQ(grid->sortDescriptors(), (QList<QBSortDescriptor>{{QStringLiteral("1"), false}}));
    // A cancelled worker may still be ending, so events run for a while to show that its result is
    // thrown away.
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(grid->tableModel()->displayText(0, 1), QStringLiteral("item%1").arg(count));

    grid->setSortDescriptor(QBSortDescriptor{QStringLiteral("0"), true});
    ASSERT_TRUE(grid->rebuildProgress());
    // Clearing while the worker runs must win over the result still to come. Afterwards there is
    // no displayed list at all, and displayed row 1 is stored row 1.
    grid->onClearSort();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !grid->rebuildProgress(); }, std::chrono::seconds(60)));
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(grid->hasDisplayedList());
    EXPECT_EQ(grid->rowIndexForDisplayedRow(1), 1u);
}

TEST(QBResultSetViewControllerTests, AFilterOfManyRowsRunsBehindASheetAndACancelKeepsTheRowsShown)
{
    const int count = int(QBResultSetViewController::backgroundRows) + 1000;
    QList<QVariantList> rows;
    // The rows 7, 1007, 2007 and so on get a text with their own number, the others an x. The
    // number in the text later tells which row is shown.
    for (int value = 0; value < count; ++value)
        rows.append({QVariant(qint64(value)), value % 1000 == 7 ? QStringLiteral("Seven%1").arg(value) : QStringLiteral("x")});
    RecordingOwner owner;
    auto grid = showGrid(makeResultSet({QStringLiteral("n"), QStringLiteral("t")}, rows, true));
    grid->setDelegate(&owner);
    finishAndTick(*grid);
    // Sorted first, so that the filter has to keep an order that differs from the stored one.
    grid->setSortDescriptor(QBSortDescriptor{QStringLiteral("0"), false});
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !grid->rebuildProgress(); }, std::chrono::seconds(60)));

    // Any column, texts folded: one row in a thousand, in the sorted order.
    grid->showFilterView();
    QBFilterTableViewController* bar = grid->filterViewController();
    // A plain pointer to a row that the filter bar owns, so it may be used only while the bar
    // exists.
    MorrowFilterRow* row = bar->filterViewController()->filterRows().first().get();
    row->setFilterAction(QStringLiteral("contains"));
    row->setFilterValue(QStringLiteral("seven"));
    const int appliedBefore = owner.appliedFilters;
    bar->onApply();
    ASSERT_TRUE(grid->rebuildProgress());
    // Sorts and filters share the sheet; its text tells which of them is running.
    EXPECT_TRUE(grid->rebuildProgress()->label()->text().startsWith(QStringLiteral("Filtering")));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !grid->rebuildProgress(); }, std::chrono::seconds(60)));
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    // Counts the values below count that leave 7 when divided by 1000, rounding up. A count of
    // 3000 gives 3992 / 1000 = 3, for 7, 1007 and 2007; a count of 3008 gives 4, because 3007 is
    // then a row too.
    const quint64 kept = quint64(count + 999 - 7) / 1000;
    ASSERT_EQ(grid->activeRecordsCount(), kept);
    // The sort is descending, so the largest match comes first. With a count of 3000 this is 2992
    // / 1000 * 1000 + 7 = 2007, and Seven7 is the last of the rows kept.
    EXPECT_EQ(grid->tableModel()->displayText(0, 1), QStringLiteral("Seven%1").arg((count - 1 - 7) / 1000 * 1000 + 7));
    EXPECT_EQ(grid->tableModel()->displayText(kept - 1, 1), QStringLiteral("Seven7"));
    EXPECT_GT(owner.appliedFilters, appliedBefore);
    ASSERT_FALSE(owner.labels.isEmpty());
    EXPECT_EQ(owner.labels.last(), QStringLiteral("Filtered result set contains %1 entries (of %2).").arg(kept).arg(count));

    // A wider filter given up: the rows and the rules stay those shown.
    row->setFilterValue(QStringLiteral("x"));
    bar->onApply();
    ASSERT_TRUE(grid->rebuildProgress());
    grid->rebuildProgress()->cancelButton()->click();
    EXPECT_FALSE(grid->rebuildProgress());
    EXPECT_EQ(grid->activeRecordsCount(), kept);
    // The input row already says x, but the rules in force change only when a filter completes.
    // After the cancel they still hold seven, in step with the rows on display.
    EXPECT_EQ(bar->filterLogic().predicateValues()->first().value(2), QStringLiteral("seven"));
    EXPECT_EQ(grid->sortDescriptors(), (QList<QBSortDescriptor>{{QStringLiteral("0"), false}}));
    // A sort afterwards still filters with them.
    grid->setSortDescriptor(QBSortDescriptor{QStringLiteral("0"), true});
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !grid->rebuildProgress(); }, std::chrono::seconds(60)));
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(grid->activeRecordsCount(), kept);
    EXPECT_EQ(grid->tableModel()->displayText(0, 1), QStringLiteral("Seven7"));
}

TEST(QBResultSetViewControllerTests, TheOwnerIsToldHowManyOfTheRowsAFilterShows)
{
    RecordingOwner owner;
    auto grid = showGrid(makeResultSet({QStringLiteral("n")}, countingRows(1000), true));
    grid->setDelegate(&owner);
    finishAndTick(*grid);
    grid->showFilterView();
    QBFilterTableViewController* bar = grid->filterViewController();
    MorrowFilterRow* row = bar->filterViewController()->filterRows().first().get();
    row->setFilterAction(QStringLiteral("contains"));
    // Among 0 to 999, the text 99 is in 99, 199 and so on up to 899, which are nine, and in 990 to
    // 999, which are ten: 19 in all. The other two cases cover the singular for exactly one row
    // and the plural for none.
    const struct {
        const char* value;
        const char* label;
    } cases[] = {
        {"99", "Filtered result set contains 19 entries (of 1000)."},
        {"999", "Filtered result set contains 1 entry (of 1000)."},
        {"none", "Filtered result set contains 0 entries (of 1000)."},
    };
    for (const auto& test : cases) {
        row->setFilterValue(QString::fromLatin1(test.value));
        // A thousand rows are filtered within this call, so the label can be read right after it
        // without waiting for a sheet.
        bar->onApply();
        ASSERT_FALSE(owner.labels.isEmpty());
        EXPECT_EQ(owner.labels.last(), QString::fromLatin1(test.label));
    }
    // Rows that are the first of more: the rule applies to the rows shown.
    grid->setShownRowLimit(1000);
    row->setFilterValue(QStringLiteral("999"));
    bar->onApply();
    EXPECT_EQ(owner.labels.last(), QStringLiteral("Filtered result set contains 1 entry (of 1,000 shown)."));
    grid->setShownRowLimit(0);
    // The bar gone, every row is shown again and the run's own status comes back.
    grid->hideFilterView();
    EXPECT_EQ(grid->activeRecordsCount(), 1000u);
    // Null and not merely empty: the owner can tell that the filter's text is withdrawn.
    EXPECT_TRUE(owner.labels.last().isNull());
}

TEST(QBResultSetViewControllerTests, AnOwnerSortingOnTheServerKeepsTheRowsAsTheyAre)
{
    RecordingOwner owner;
    owner.sortOnServer = true;
    // Built by hand, because the owner has to be in place before the grid gets its set and is
    // shown.
    auto grid = std::make_unique<QBResultSetViewController>();
    grid->setDelegate(&owner);
    grid->setResultSet(makeResultSet({QStringLiteral("n")}, countingRows(3), true));
    grid->show();
    finishAndTick(*grid);
    grid->setSortDescriptor(QBSortDescriptor{QStringLiteral("0"), false});
    // The owner was asked once and accepted, so the grid must not build an order of its own as
    // well.
    ASSERT_EQ(owner.sorts.size(), 1);
    EXPECT_EQ(owner.sorts.first(), (QList<QBSortDescriptor>{{QStringLiteral("0"), false}}));
    EXPECT_FALSE(grid->hasDisplayedList());
}

TEST(QBResultSetViewControllerTests, AUserSortFromBeforeTheRerunIsShownButNotRedone)
{
    RecordingOwner owner;
    auto set = makeResultSet({QStringLiteral("a"), QStringLiteral("b")}, {{qint64(3), qint64(1)}}, true);
    // The set carries a sort that was already applied when it was fetched, on the second column,
    // ascending. The empty list leaves the column widths open.
    set->setUserSpecifiedQueryModifiers(std::make_shared<QBSpecifiedQueryModifiers>(
        QList<QBSortDescriptor>{{QStringLiteral("1"), true}}, QList<double>{}, 0.0, QBRange{0, 0}));
    auto grid = std::make_unique<QBResultSetViewController>();
    grid->setDelegate(&owner);
    grid->setResultSet(set);
    grid->show();
    grid->onUpdateResults();
    EXPECT_EQ(grid->sortDescriptors(), (QList<QBSortDescriptor>{{QStringLiteral("1"), true}}));
    // The grid takes the stored sort over into its descriptors for display only. Asking the owner
    // again would sort, and so run, the query once more.
    EXPECT_TRUE(owner.sorts.isEmpty());
    EXPECT_FALSE(grid->hasDisplayedList());
    EXPECT_FALSE(grid->resultsTableView()->horizontalHeader()->sectionsMovable());
}

TEST(QBResultSetViewControllerTests, MovingAColumnMovesItsDataAndRenumbersTheIdentifiers)
{
    auto grid = showGrid(makeResultSet({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                                       {{QStringLiteral("a1"), QStringLiteral("b1"), QStringLiteral("c1")}}, true));
    finishAndTick(*grid);
    QHeaderView* header = grid->resultsTableView()->horizontalHeader();
    // An unusual width and a selected cell mark the first column, so that both can be found again
    // after the move.
    header->resizeSection(0, 111);
    grid->resultsTableView()->selectRowColumn(0, 0);

    // Moves a to the last place, which makes the order b, c, a. The grid applies this to the set
    // itself, not only to the header.
    header->moveSection(0, 2);
    EXPECT_TRUE(grid->haveColumnsBeenReordered());
    EXPECT_EQ(grid->resultSet()->columnNames(), (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));
    for (int position = 0; position < 3; ++position) {
        // The header's own mapping is back to the identity after the move. If it stayed moved
        // while the data had moved too, the column would be shifted twice. The identifiers are
        // again 0, 1, 2 by position.
        EXPECT_EQ(header->logicalIndex(position), position);
        EXPECT_EQ(grid->columnIdentifier(position), QString::number(position));
    }
    EXPECT_EQ(grid->tableModel()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("a"));
    EXPECT_EQ(grid->tableModel()->displayText(0, 2), QStringLiteral("a1"));
    // Width and selection went with the column.
    EXPECT_EQ(header->sectionSize(2), 111);
    EXPECT_TRUE(grid->resultsTableView()->isCellSelected(0, 2));
    EXPECT_FALSE(grid->resultsTableView()->isCellSelected(0, 0));

    // Back to the same place: nothing happens.
    const QStringList names = grid->resultSet()->columnNames();
    grid->tableViewColumnDidMove(1, 1);
    EXPECT_EQ(grid->resultSet()->columnNames(), names);
}

TEST(QBResultSetViewControllerTests, FiftyColumnsAreMeasuredAndFiftyOneGetUniformWidths)
{
    // The two sides of the limit: up to 50 columns are measured by their content, from 51 on each
    // gets 200.
    for (int columns : {50, 51}) {
        QStringList names;
        QVariantList row;
        for (int column = 0; column < columns; ++column) {
            names.append(QStringLiteral("c%1").arg(column));
            row.append(QStringLiteral("x"));
        }
        auto grid = showGrid(makeResultSet(names, {row}, true));
        finishAndTick(*grid);
        const auto widths = grid->columnWidths();
        ASSERT_EQ(widths.size(), columns);
        if (columns == 51) {
            for (double width : widths)
                EXPECT_EQ(width, 200);
        } else {
            // A single x needs far less than the uniform width, so a value below 100 shows that
            // measuring took place.
            EXPECT_LT(widths.first(), 100);
        }
        // "Equally" gives every grid 200-point columns.
        grid->onAutosizeColumns();
        EXPECT_EQ(grid->columnWidths().first(), 200);
    }
}

TEST(QBResultSetViewControllerTests, ColumnWidthsComeFromTheFirst200RowsWithinTheCap)
{
    // Each column tests one rule: the first a header wider than its cells, the second a long text
    // too far down to count, the third a NULL among short texts, the fourth a text beyond the cap.
    QList<QVariantList> rows;
    for (int row = 0; row < 300; ++row)
        rows.append({QStringLiteral("ab"), QStringLiteral("x"), row == 5 ? QBNull() : QVariant(QStringLiteral("y")),
                     QStringLiteral("z")});
    // Past the 200th row: never measured.
    rows[250][1] = QString(80, QLatin1Char('w'));
    // A very long text stops at the cap.
    rows[3][3] = QString(500, QLatin1Char('m'));
    auto grid = showGrid(makeResultSet({QStringLiteral("a much longer header title"), QStringLiteral("b"),
                                        QStringLiteral("n"), QStringLiteral("d")},
                                       rows, true));
    finishAndTick(*grid);
    const QList<double> widths = grid->columnWidths();
    const QFontMetricsF headerMetrics(grid->resultsTableView()->horizontalHeader()->font());
    const QFontMetricsF metrics(grid->resultsGridFont());
    // The header is wider than every cell.
    EXPECT_EQ(widths[0], std::lround(std::ceil(headerMetrics.horizontalAdvance(QStringLiteral("a much longer header title"))) + 30));
    // Row 250 has 80 letters, but lies behind the rows that are measured, so the column stays
    // narrower than that text.
    EXPECT_LT(widths[1], metrics.horizontalAdvance(QString(80, QLatin1Char('w'))));
    // The NULL marker is measured.
    EXPECT_GE(widths[2], metrics.horizontalAdvance(QStringLiteral("NULL")) + 30);
    EXPECT_EQ(widths[3], double(grid->widthCap()));
    // Row 5 is the one with the NULL, and its marker is wider than the y of the other rows, so the
    // row is remembered as one of the longest.
    EXPECT_EQ(grid->longestRowsForColumnSizing(2).count(5), 1u);

    // Widths the user dragged survive later reloads.
    grid->resultsTableView()->horizontalHeader()->resizeSection(1, 333);
    // The ordinary resize after a reload respects the dragged 333. Only the explicit fit to the
    // data, called after it, measures the column again and so gives up the user's width.
    grid->resizeColumnsIfNeeded(false);
    EXPECT_EQ(grid->columnWidths()[1], 333);
    grid->onAutosizeColumnsToFitData();
    EXPECT_NE(grid->columnWidths()[1], 333);
}

TEST(QBResultSetViewControllerTests, ALoneColumnShowsItsLinesWholeUpToTheGridsWidth)
{
    // A query plan: one text column of lines longer than the cap of many columns.
    const QString line = QStringLiteral("  ->  Seq Scan on order_items i  (cost=0.00..22.70 rows=1270 width=16)");
    auto grid = showGrid(makeResultSet({QStringLiteral("QUERY PLAN")}, {{QStringLiteral("Hash Join")}, {line}}, true), 1200, 300);
    finishAndTick(*grid);
    const QFontMetricsF metrics(grid->resultsGridFont());
    // The test needs a line wider than the cap, otherwise the checks below would hold without the
    // rule for a lone column.
    ASSERT_GT(metrics.horizontalAdvance(line), grid->widthCap());
    EXPECT_GE(grid->columnWidths()[0], metrics.horizontalAdvance(line));
    EXPECT_LE(grid->columnWidths()[0], grid->width());
}

TEST(QBResultSetViewControllerTests, StoredUserWidthsApplyOnlyWhenTheyFitTheColumns)
{
    auto set = makeResultSet({QStringLiteral("a"), QStringLiteral("b")}, {{qint64(1), qint64(2)}}, true);
    // Two widths for two columns: the list fits and is used as it stands, without measuring.
    set->setUserSpecifiedQueryModifiers(std::make_shared<QBSpecifiedQueryModifiers>(
        QList<QBSortDescriptor>{}, QList<double>{90, 140}, 0.0, QBRange{0, 0}));
    auto grid = showGrid(set);
    finishAndTick(*grid);
    EXPECT_EQ(grid->columnWidths(), (QList<double>{90, 140}));

    auto other = makeResultSet({QStringLiteral("a"), QStringLiteral("b")}, {{qint64(1), qint64(2)}}, true);
    // One width for two columns does not fit, so the whole list is ignored and even the first
    // column is measured.
    other->setUserSpecifiedQueryModifiers(std::make_shared<QBSpecifiedQueryModifiers>(
        QList<QBSortDescriptor>{}, QList<double>{90}, 0.0, QBRange{0, 0}));
    auto measured = showGrid(other);
    finishAndTick(*measured);
    EXPECT_NE(measured->columnWidths().first(), 90);
}

TEST(QBResultSetViewControllerTests, AnEmptyRunningSetWaitsAndAnEmptyFinishedOneSizesFromItsHeaders)
{
    auto set = makeResultSet({QStringLiteral("alpha")}, {}, false);
    auto grid = showGrid(set);
    // A running set may still bring rows, so the tick leaves the columns unsized. Sizing them now
    // would fix widths taken from the header alone.
    grid->onUpdateResults();
    EXPECT_FALSE(grid->columnsSized());
    finishAndTick(*grid);
    EXPECT_TRUE(grid->columnsSized());
    // The padding alone makes 30, so anything above it comes from the header's text.
    EXPECT_GT(grid->columnWidths().first(), 30);
}

TEST(QBResultSetViewControllerTests, NumbersAreRightAlignedFromTheConnectorsTypes)
{
    // The type names given here are what the alignment is derived from. The second row has NULL in
    // a number and in a text column, since a NULL must not change how its column is treated.
    const auto dbc = scriptedTable(QStringLiteral("t"), {{QStringLiteral("id"), QStringLiteral("price"), QStringLiteral("name")},
                                                         {QStringLiteral("integer"), QStringLiteral("double"), QStringLiteral("text")},
                                                         {},
                                                         {{qint64(1), 2.5, QStringLiteral("pen")}, {qint64(2), QBNull(), QBNull()}}});
    auto holder = poolFetch(dbc, QStringLiteral("SELECT * FROM t"));
    ASSERT_EQ(holder->resultSets().size(), 1);
    auto grid = std::make_unique<QBResultSetViewController>();
    grid->setResultSet(holder->resultSets().first());
    grid->setResultSetHelper(dbc->createResultSetViewControllerHelper());
    grid->show();
    finishAndTick(*grid);
    const QBResultSetTableModel* model = grid->tableModel();
    EXPECT_TRUE(model->columnAlignment(0) & Qt::AlignRight);
    EXPECT_TRUE(model->columnAlignment(1) & Qt::AlignRight);
    EXPECT_TRUE(model->columnAlignment(2) & Qt::AlignLeft);
    EXPECT_EQ(model->displayText(1, 2), QStringLiteral("NULL"));
    EXPECT_EQ(model->displayText(0, 2), QStringLiteral("pen"));

    // A reload's set replaces the first while something still holds that one:
    // the helper follows the set shown.
    const auto first = grid->resultSet();
    auto reloaded = poolFetch(dbc, QStringLiteral("SELECT * FROM t"));
    // The grid must pass the new set on to the helper it already has; otherwise the helper would
    // go on answering for the old one.
    grid->setResultSet(reloaded->resultSets().first());
    EXPECT_EQ(grid->resultSetHelper()->resultSet(), reloaded->resultSets().first());
    EXPECT_NE(first, nullptr);
}

TEST(QBResultSetViewControllerTests, RowsFilledThroughThePoolReachTheGridWhileItShowsThem)
{
    ScriptedTable counting{{QStringLiteral("n")}, {QStringLiteral("integer")}, {}, {}};
    for (qint64 n = 1; n <= 20000; ++n)
        counting.rows.append(QVariantList{n});
    const auto dbc = scriptedTable(QStringLiteral("t"), std::move(counting));
    // The worker reads this pointer for each batch. It is null until the grid is ready, so earlier
    // batches notify nobody, and the grid finds their rows in the set when it is shown.
    std::atomic<QBResultSetViewController*> shown{nullptr};
    // Made here and handed to the worker, so that this thread can see the first set appear while
    // the fetch is still running.
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    std::thread worker([&] {
        poolFetch(dbc, QStringLiteral("SELECT * FROM t"), [&] {
            if (auto* grid = shown.load())
                grid->resultSetDidReceiveRows();
        }, holder);
    });
    // The owner makes a grid for the set as soon as the set exists.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !holder->resultSets().isEmpty(); }, std::chrono::seconds(30)));
    QBResultSetViewController grid;
    grid.setResultSet(holder->resultSets().first());
    grid.resize(800, 400);
    // Published only after the grid has its set, since a notification may arrive from the worker
    // right after this line.
    shown = &grid;
    grid.show();
    // The outcome is kept and asserted after the join. A failing ASSERT leaves the test at once,
    // and destroying a thread that was not joined ends the program.
    const bool finished = MorrowTest::waitUntil([&] { return grid.resultSetUpdatedAndFinished(); }, std::chrono::seconds(30));
    // Stops new notifications. A callback that has already read the pointer may still be using the
    // grid, so the join must follow before the grid goes out of scope.
    shown = nullptr;
    worker.join();
    ASSERT_TRUE(finished);
    MorrowTest::pumpEvents(std::chrono::milliseconds(5));
    EXPECT_EQ(grid.tableModel()->rowCount(), 20000);
    // The values start at 1, so the row at index 19999 holds 20000: the last row arrived, and in
    // its place.
    EXPECT_EQ(grid.tableModel()->displayText(19999, 0), QStringLiteral("20000"));
    EXPECT_TRUE(grid.sortingEnabled());
}

} // namespace
