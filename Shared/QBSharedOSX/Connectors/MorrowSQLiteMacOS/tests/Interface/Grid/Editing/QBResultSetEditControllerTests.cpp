/*
 * Drives an editable result grid over a real SQLite file and checks both ends: what the grid shows
 * and what the database holds. Typed values go through the table model's setData into an update
 * helper as pending changes; an apply turns them into statements run in one go, and a cancel drops
 * them. Deleting stored rows takes another path, through a confirm window whose accept button
 * becomes usable only after loading. Much of this finishes on the event loop, so the tests wait or
 * pump events before they look. Results are then read from the file by separate queries, so a grid
 * that only looks right does not pass.
 */
#include "Grid/Editing/EditingTestSupport.h"
#include "Grid/SQLiteGridTestSupport.h"
#include "QBSharedTestSupport.h"

#include <QBSharedOSX/Grid/Editing/QBResultSetEditController.h>
#include <QBSharedOSX/Grid/QBResultSetTableModel.h>
#include <QBSharedOSX/Grid/QBResultsTableView.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>

#include <MorrowCore/Grid/QBResultSetUpdateValueHelper.h>
#include <MorrowCore/QueryLoaders/MorrowBlockQueryLoader.h>
#include <MorrowCore/Schema/QBDefaultValue.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Grid/SQLiteResultSetViewControllerHelper.h>
#include <QBCore/Grid/QBTableResources.h>
#include <QBCore/Platform/QBNull.h>

#include "MorrowTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace EditingTest;

namespace {

// Grid columns are 0 id, 1 name, 2 qty and 3 data, and the stored rows sit at 0 to 2, so a new row
// lands at 3. The tests lean on two details: the CHECK makes qty -1 a statement that fails in the
// database, and only row 2 has a non-NULL blob.
const QString kEditItems = QStringLiteral(
    "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER CHECK (qty >= 0), data BLOB);"
    "INSERT INTO items VALUES (1, 'pen', 42, NULL), (2, 'ink', 7, NULL), (3, 'pad', 3, x'0102');");

// Gives each test its own database file, a grid open on items, and a dialog provider that records
// alerts instead of showing them. Members are destroyed in reverse order, so the grid goes before
// the temporary folder that holds its file.
class EditingGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = GridTest::makeDatabase(folder.path(), kEditItems);
        edit = makeEditableGrid(path, QStringLiteral("items"));
        QBDialogProvider::setShared(&dialogs);
    }
    // The shared provider points at a member of this fixture, so it has to be cleared before that
    // member is destroyed.
    void TearDown() override { QBDialogProvider::setShared(nullptr); }

    QBResultSetEditController& editing() { return *edit.editing; }
    // The new row reaches the table a moment after the command.
    void insertRow()
    {
        // The count is taken before the command because the wait compares against it. A failed
        // ASSERT here leaves only this helper, not the calling test, so the caller still has to
        // check what it relies on.
        const quint64 rows = edit.grid->resultTableRowCount();
        editing().onInsertRow();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return edit.grid->resultTableRowCount() == rows + 1; }));
        MorrowTest::pumpEvents(std::chrono::milliseconds(150));
    }
    // Changes not yet written. Updates are counted by cell and inserts by row, and both counts
    // return to 0 after a successful apply or a cancel.
    QBResultSetUpdateValueHelper& pending() { return *edit.editing->updateHelper(); }
    // Reads the value as the grid presents it, with pending edits laid over the stored ones. Use
    // resultSet()->cellAt for the stored value: after an edit to NULL this gives NULL while cellAt
    // still gives 'pen'.
    QVariant cell(quint64 row, quint64 column) { return edit.grid->cellDataRowForIndex(row, column); }
    // Waits for a direct apply to end either way.
    void applyAndWait()
    {
        // The end of the run is seen by the progress window controller going away, which happens
        // on failure too. Returning therefore says nothing about success; callers look at
        // dialogs.alerts and at the file.
        editing().applyWithoutPreview(pending().createQueryLoader());
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !editing().progressWindowController(); },
                                          std::chrono::seconds(10)));
    }

    QTemporaryDir folder;
    QString path;
    EditableGrid edit;
    RecordingDialogProvider dialogs;
};

TEST_F(EditingGridTest, TypedValuesBecomePendingChangesOnlyWhenTheyChangeSomething)
{
    QBResultsTableView* table = edit.grid->resultsTableView();
    ASSERT_TRUE(table->model()->flags(table->model()->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(table->model()->flags(table->model()->index(2, 3)) & Qt::ItemIsEditable) << "binary cell";
    EXPECT_TRUE(editing().shouldEditTableColumn(2, 1)) << "the rest of a keyed row with binary data";

    // The same number typed again records nothing.
    table->model()->setData(table->model()->index(0, 2), QStringLiteral("42"));
    // The typed value is text and the stored one an integer, yet "42" against 42 counts as equal.
    // Otherwise opening and closing an editor would leave an update behind.
    EXPECT_EQ(pending().numberOfUpdates(), 0u);

    // null in any case becomes SQL NULL.
    table->model()->setData(table->model()->index(0, 1), QStringLiteral("null"));
    ASSERT_EQ(pending().numberOfUpdates(), 1u);
    EXPECT_TRUE(isQBNull(cell(0, 1)));
    EXPECT_EQ(table->model()->data(table->model()->index(0, 1)).toString(), QStringLiteral("NULL"));
    // Edits are kept beside the loaded data and do not overwrite it, which is what lets a cancel
    // bring the old values back.
    EXPECT_EQ(edit.grid->resultSet()->cellAt(0, 1).toString(), QStringLiteral("pen")) << "stored value untouched";

    // Typing the stored value back leaves the earlier pending value.
    table->model()->setData(table->model()->index(0, 1), QStringLiteral("pen"));
    EXPECT_EQ(pending().numberOfUpdates(), 1u);
    EXPECT_TRUE(isQBNull(cell(0, 1)));

    // A different row and column, so this is a second pending change: name of row 0 and qty of row
    // 1 make the 2 in the summary.
    table->model()->setData(table->model()->index(1, 2), QStringLiteral("8"));
    EXPECT_EQ(editing().changesSummaryText(), QStringLiteral("Performing 2 updates."));
    EXPECT_TRUE(editing().isChangesViewShown());
}

TEST_F(EditingGridTest, ReadOnlyConnectionsEditNothing)
{
    edit.dbc->setReadOnly(1);
    // canEditTableColumn does not take the read-only state into account; the other two checks do.
    // Code that decides whether an editor may open cannot rely on this one alone.
    EXPECT_TRUE(editing().canEditTableColumn(0, 1));
    EXPECT_FALSE(editing().tableViewCanEditTableColumn(0, 1));
    EXPECT_FALSE(editing().shouldEditTableColumn(0, 1));
}

TEST(QBResultSetEditControllerTests, ChangesSummaryCountsUpdatesAndInserts)
{
    // The cases cover singular and plural for both parts, and the capital letter moving to
    // "Inserting" when there are no updates to lead the sentence. With both counts 0 only the
    // closing full stop is left.
    const struct {
        quint64 updates;
        quint64 inserts;
        const char* text;
    } cases[] = {
        {3, 2, "Performing 3 updates and inserting 2 rows."},
        {0, 1, "Inserting 1 row."},
        {1, 0, "Performing 1 update."},
        {2, 0, "Performing 2 updates."},
        {0, 0, "."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QBResultSetEditController::changesSummaryText(c.updates, c.inserts), QString::fromLatin1(c.text));
}

TEST_F(EditingGridTest, DiscardRestoresValuesAndDropsNewRows)
{
    // A signal spy records only what is emitted after it is made, so it has to exist before the
    // first edit.
    QSignalSpy bar(&editing(), &QBResultSetEditController::changesViewRequested);
    QAbstractItemModel* model = edit.grid->resultsTableView()->model();
    model->setData(model->index(0, 1), QStringLiteral("quill"));
    model->setData(model->index(1, 2), QStringLiteral("9"));
    insertRow();
    EXPECT_EQ(edit.grid->resultTableRowCount(), 4u);
    // Cells of a new row that nobody has typed into hold a default marker, which is a value
    // distinct from NULL.
    EXPECT_TRUE(isQBDefaultValue(cell(3, 1)));
    EXPECT_EQ(editing().changesSummaryText(), QStringLiteral("Performing 2 updates and inserting 1 row."));

    // One cancel undoes both kinds of change: the inserted row leaves, taking the count from 4 to
    // 3, and the edited cells read 'pen' and 7 again.
    editing().resultsGridChangesViewControllerDidCancel(nullptr);
    EXPECT_EQ(edit.grid->resultTableRowCount(), 3u);
    EXPECT_EQ(cell(0, 1).toString(), QStringLiteral("pen"));
    EXPECT_EQ(cell(1, 2).toLongLong(), 7);
    EXPECT_EQ(pending().numberOfUpdates() + pending().numberOfInserts(), 0u);
    // At least one signal to show the bar and one to hide it. The ASSERT also guards the next
    // line, since last() needs a non-empty list; the signal's first argument is whether to show
    // the bar.
    ASSERT_GE(bar.count(), 2);
    EXPECT_FALSE(bar.last().first().toBool());
}

TEST_F(EditingGridTest, ApplyShortcutNeedsEditedCells)
{
    // The only pending change is an insert with no cell typed. The shortcut answers that with a
    // beep and starts no run, so there is no progress window.
    insertRow();
    edit.grid->resultTableViewHandleApplyAction(edit.grid->resultsTableView());
    EXPECT_EQ(editing().beepCount(), 1);
    EXPECT_FALSE(editing().progressWindowController());
}

TEST_F(EditingGridTest, ApplyWritesEditsAndInsertsAndTakesTheStoredRowBack)
{
    QSignalSpy added(&editing(), &QBResultSetEditController::changesViewRequested);
    QAbstractItemModel* model = edit.grid->resultsTableView()->model();
    model->setData(model->index(1, 1), QStringLiteral("blue ink"));
    insertRow();
    model->setData(model->index(3, 1), QStringLiteral("ruler"));
    model->setData(model->index(3, 2), QStringLiteral("5"));
    // Typing NULL is accepted in the data column of a new row, whereas a stored row's binary cell
    // refuses an editor.
    model->setData(model->index(3, 3), QStringLiteral("NULL"));
    insertRow();
    // Only name is typed in this second new row, so its other columns are still at their defaults
    // when it is written. Two new rows in one run are needed to show that returned keys are not
    // mixed up.
    model->setData(model->index(4, 1), QStringLiteral("clip"));
    EXPECT_EQ(editing().changesSummaryText(), QStringLiteral("Performing 1 update and inserting 2 rows."));
    // Made before the apply so that an early signal is not missed. QSignalSpy::wait returns true
    // only for a further emission, which is why the count is looked at first below.
    QSignalSpy readBack(&editing(), &QBResultSetEditController::rowsReadBack);
    applyAndWait();
    // The new rows are read back by the keys their statements returned, after the apply.
    EXPECT_TRUE(readBack.count() > 0 || readBack.wait(20000));

    EXPECT_TRUE(dialogs.alerts.isEmpty()) << qPrintable(dialogs.alerts.value(0).informativeText);
    EXPECT_EQ(column(path, QStringLiteral("SELECT name FROM items WHERE id <= 3 ORDER BY id")),
              (QVariantList{QStringLiteral("pen"), QStringLiteral("blue ink"), QStringLiteral("pad")}));
    // Each new row takes the key the database gave its own row.
    for (const quint64 row : {3u, 4u}) {
        // Looks the row up by its name, so the comparison holds whatever order the keys were
        // handed out in: the id stored for 'ruler' must be the one shown in row 3, and that for
        // 'clip' the one in row 4.
        const QString name = cell(row, 1).toString();
        EXPECT_EQ(column(path, QStringLiteral("SELECT id FROM items WHERE name = '%1'").arg(name)),
                  QVariantList{cell(row, 0)}) << qPrintable(name);
        EXPECT_FALSE(edit.grid->resultSet()->dataRowForIndex(row)->isNewRow());
    }
    EXPECT_EQ(pending().numberOfUpdates() + pending().numberOfInserts(), 0u);
    EXPECT_FALSE(editing().isChangesViewShown());
}

TEST_F(EditingGridTest, AFailedApplyKeepsTheEditsPending)
{
    QAbstractItemModel* model = edit.grid->resultsTableView()->model();
    // The order matters. This change is valid and runs first; the qty of -1 after it breaks the
    // CHECK. Finding 'pen' still in the file then shows a rollback and not merely a run that
    // stopped early.
    model->setData(model->index(0, 1), QStringLiteral("quill"));
    model->setData(model->index(1, 2), QStringLiteral("-1"));
    applyAndWait();

    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("Failed to run update"));
    EXPECT_EQ(column(path, QStringLiteral("SELECT name FROM items WHERE id = 1")), QVariantList{QStringLiteral("pen")})
        << "the first update was rolled back";
    // Both edits stay pending, including the one that had run before the rollback, so the user can
    // correct the bad value and apply again.
    EXPECT_EQ(pending().numberOfUpdates(), 2u);
    EXPECT_TRUE(editing().isChangesViewShown());
    EXPECT_EQ(cell(0, 1).toString(), QStringLiteral("quill"));
}

TEST_F(EditingGridTest, DuplicatedRowsGetDefaultKeysAndDeletingOnlyNewRowsAsksNothing)
{
    QBResultsTableView* table = edit.grid->resultsTableView();
    // Copies of rows 0 and 1 are added after the stored rows, at 3 and 4 and in the same order.
    // Their ids become the default marker, because repeating 1 and 2 would collide with the
    // primary key.
    table->selectRowIndexes({0, 1});
    editing().onDuplicateRow();
    MorrowTest::pumpEvents(std::chrono::milliseconds(150));
    ASSERT_EQ(edit.grid->resultTableRowCount(), 5u);
    EXPECT_TRUE(isQBDefaultValue(cell(3, 0)));
    EXPECT_EQ(cell(3, 1).toString(), QStringLiteral("pen"));
    EXPECT_EQ(cell(4, 1).toString(), QStringLiteral("ink"));
    EXPECT_EQ(pending().numberOfInserts(), 2u);

    table->selectRowIndexes({3, 4});
    editing().onDeleteRow();
    // Rows that exist only in the grid need no statement, so they go at once and no confirm window
    // is made. The count query at the end shows that the file was not touched.
    EXPECT_FALSE(editing().sqlConfirmWindow());
    EXPECT_EQ(edit.grid->resultTableRowCount(), 3u);
    EXPECT_EQ(pending().numberOfInserts(), 0u);
    EXPECT_FALSE(editing().isChangesViewShown());
    EXPECT_EQ(column(path, QStringLiteral("SELECT count(*) FROM items")), QVariantList{qint64(3)});
}

TEST_F(EditingGridTest, DeletingStoredRowsRunsAfterConfirmation)
{
    QBResultsTableView* table = edit.grid->resultsTableView();
    table->selectRowIndexes({1});
    editing().onDeleteRow();
    QBSQLPreviewSQLConfirmWindowController* confirm = editing().sqlConfirmWindow();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->titleText(), QStringLiteral("Do you really want to delete 1 row from the table 'items'?"));
    EXPECT_EQ(confirm->acceptTitle(), QStringLiteral("Delete"));
    // Loading is started by hand here. The accept button stays disabled until the statements have
    // arrived, so the wait has to come before onAccept.
    confirm->windowDidLoad();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return confirm->acceptButton()->isEnabled(); }));
    confirm->onAccept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return edit.grid->resultTableRowCount() == 2; }, std::chrono::seconds(10)));
    EXPECT_EQ(column(path, QStringLiteral("SELECT id FROM items ORDER BY id")), (QVariantList{qint64(1), qint64(3)}));
    // The row after the deleted one moves up: 'pad' was at index 2 and is now at 1.
    EXPECT_EQ(cell(1, 1).toString(), QStringLiteral("pad"));
}

TEST_F(EditingGridTest, ARowChangedSinceLoadingRollsTheRunBackAndNamesTheStatement)
{
    // Behind the grid's back: row 2 goes, row 3 gets another key.
    GridTest::makeDatabase(folder.path(), QStringLiteral("DELETE FROM items WHERE id = 2; UPDATE items SET id = 30 WHERE id = 3;"));
    // makeDatabase uses a fixed file name, so the call above ran its statements on the database
    // the grid already has open. The grid still holds the ids 1, 2 and 3 that it loaded, while the
    // file now has 1 and 30.
    QAbstractItemModel* model = edit.grid->resultsTableView()->model();
    model->setData(model->index(0, 1), QStringLiteral("quill"));
    // This update looks for id 2, which is gone. Matching no row is not an SQL error in SQLite,
    // yet the run treats it as a failure and takes back the change to row 1 as well.
    model->setData(model->index(1, 1), QStringLiteral("blue ink"));
    applyAndWait();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("Failed to run update"));
    const QString reason = dialogs.alerts.first().informativeText;
    // The failing row's cell is named, then why it failed.
    EXPECT_TRUE(reason.startsWith(QStringLiteral("The change of name was not applied: No row matched"))) << qPrintable(reason);
    EXPECT_TRUE(reason.contains(QStringLiteral("SET\r\n\tname = 'blue ink'"))) << qPrintable(reason);
    EXPECT_EQ(column(path, QStringLiteral("SELECT name FROM items ORDER BY id")), (QVariantList{QStringLiteral("pen"), QStringLiteral("pad")}))
        << "the first update was rolled back";
    EXPECT_EQ(pending().numberOfUpdates(), 2u);

    editing().resultsGridChangesViewControllerDidCancel(nullptr);
    // The earlier alert is dropped so that the size check further down counts only what the delete
    // run reports.
    dialogs.alerts.clear();
    // Rows 0 and 2 were loaded with ids 1 and 3. Deleting id 1 would work, but id 3 is now 30 and
    // matches nothing, so the whole run is undone: the file keeps 1 and 30 and the grid keeps its
    // three rows.
    edit.grid->resultsTableView()->selectRowIndexes({0, 2});
    editing().onDeleteRow();
    QBSQLPreviewSQLConfirmWindowController* confirm = editing().sqlConfirmWindow();
    ASSERT_TRUE(confirm);
    confirm->windowDidLoad();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return confirm->acceptButton()->isEnabled(); }));
    QSignalSpy finished(confirm, &QBSQLPreviewSQLConfirmWindowController::runFinished);
    confirm->onAccept();
    ASSERT_TRUE(finished.wait(10000));
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(dialogs.alerts.first().messageText.contains(QStringLiteral("DELETE FROM items WHERE id = 3")))
        << qPrintable(dialogs.alerts.first().messageText);
    EXPECT_EQ(column(path, QStringLiteral("SELECT id FROM items ORDER BY id")), (QVariantList{qint64(1), qint64(30)}));
    EXPECT_EQ(edit.grid->resultTableRowCount(), 3u);
}

// With no primary key the two rows cannot be told apart by their values, so an update matching on
// values alone would give 5 and 5. The result has to be 1 and 5.
TEST(QBResultSetEditControllerTests, EditingOneOfTwoIdenticalKeylessRowsChangesOneRow)
{
    QTemporaryDir folder;
    const QString path = GridTest::makeDatabase(folder.path(), QStringLiteral(
        "CREATE TABLE pairs(a TEXT, b INTEGER); INSERT INTO pairs VALUES ('x', 1), ('x', 1);"));
    EditableGrid edit = makeEditableGrid(path, QStringLiteral("pairs"));
    ASSERT_TRUE(edit.editing->shouldEditTableColumn(1, 1));
    QAbstractItemModel* model = edit.grid->resultsTableView()->model();
    model->setData(model->index(1, 1), QStringLiteral("5"));
    edit.editing->applyWithoutPreview(edit.editing->updateHelper()->createQueryLoader());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !edit.editing->progressWindowController(); }, std::chrono::seconds(10)));
    EXPECT_EQ(column(path, QStringLiteral("SELECT b FROM pairs ORDER BY b")), (QVariantList{qint64(1), qint64(5)}));
}

TEST(QBResultSetEditControllerTests, DatesShownForStoredSecondsEditAndFindRowsByTheStoredValues)
{
    QTemporaryDir folder;
    const QString path = GridTest::makeDatabase(folder.path(), QStringLiteral(
        "CREATE TABLE log(at DATETIME, note TEXT); INSERT INTO log VALUES (1700000000, 'a'), (1700000000, 'a'), ('soon', 'a');"));
    EditableGrid edit = makeEditableGrid(path, QStringLiteral("log"));
    auto helper = std::dynamic_pointer_cast<SQLiteResultSetViewControllerHelper>(edit.grid->resultSetHelper());
    ASSERT_TRUE(helper);
    // Maps column 0 to style 2, which reads a number as seconds since 2001-01-01. 1700000000 is in
    // November 2023 when counted from 1970, and so shows as the same day and time 31 years later,
    // in 2054. The text 'soon' is not a number and is shown as it is.
    helper->setTimestampDisplayStyles({{0, 2}});
    QAbstractItemModel* model = edit.grid->resultsTableView()->model();
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), QStringLiteral("2054-11-14 22:13:20"));
    EXPECT_EQ(model->data(model->index(2, 0)).toString(), QStringLiteral("soon"));
    // The shown date handed back by the editor changes nothing.
    model->setData(model->index(0, 0), QStringLiteral("2054-11-14 22:13:20"));
    // The typed text is compared with the shown form too. Without that, closing an editor
    // unchanged would replace the stored integer with a date string.
    EXPECT_EQ(edit.editing->updateHelper()->numberOfUpdates(), 0u);

    // The row must be searched for by the stored 1700000000, as the shown date occurs nowhere in
    // the file. Row 0 has the same values, so this also checks that just one of the two changes.
    model->setData(model->index(1, 1), QStringLiteral("b"));
    edit.editing->applyWithoutPreview(edit.editing->updateHelper()->createQueryLoader());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !edit.editing->progressWindowController(); }, std::chrono::seconds(10)));
    EXPECT_EQ(column(path, QStringLiteral("SELECT note || ' ' || at FROM log ORDER BY note, rowid")),
              (QVariantList{QStringLiteral("a 1700000000"), QStringLiteral("a soon"), QStringLiteral("b 1700000000")}));

    // Fractions are rounded down and not towards zero: 1.9 gives second 1, and -1.5 gives -2,
    // which is 23:59:58 on the day before. There is no text for style 0, for a string even if it
    // holds digits, or for a number far beyond any date.
    const struct {
        QVariant value;
        qint32 style;
        std::optional<QString> text;
    } cases[] = {
        {qint64(0), 2, QStringLiteral("2001-01-01 00:00:00")},
        {1.9, 2, QStringLiteral("2001-01-01 00:00:01")},
        {-1.5, 2, QStringLiteral("2000-12-31 23:59:58")},
        {qint64(0), 0, std::nullopt},
        {QStringLiteral("12"), 2, std::nullopt},
        {1e300, 2, std::nullopt},
    };
    for (const auto& item : cases)
        EXPECT_EQ(SQLiteResultSetViewControllerHelper::timestampText(item.value, item.style), item.text) << item.value.toString().toStdString();
}

} // namespace

namespace {

// A connector helper with a pick list on "name" that writes its own tooltips.
class PickListHelper : public SQLiteResultSetViewControllerHelper, public MorrowResultSetHelperTooltipSupport {
public:
    using SQLiteResultSetViewControllerHelper::SQLiteResultSetViewControllerHelper;
    // Only column 1 has choices. The empty list for other columns makes the model return no value
    // for its pop-up role, so those cells have no pick list.
    QStringList popupTitlesAtIndex(qint64 column) const override
    {
        return column == 1 ? QStringList{QStringLiteral("cap"), QStringLiteral("ink"), QStringLiteral("pad"), QStringLiteral("pen")}
                           : QStringList();
    }
    // Puts the column number and the value it was given into the text, so a test can see that this
    // helper was asked and whether it received the pending value or the stored one.
    QString tooltipForObject(const QVariant& value, qint64 column) const override
    {
        return QStringLiteral("%1:%2").arg(column).arg(isQBNull(value) ? QStringLiteral("NULL") : value.toString());
    }
};

} // namespace

TEST_F(EditingGridTest, PickListCellsEditInAPopUpAndTheConnectorWritesTooltips)
{
    QBResultsTableView* table = edit.grid->resultsTableView();
    QAbstractItemModel* model = table->model();
    // The stock helper: NULL has no tooltip, long data is shown whole.
    model->setData(model->index(1, 1), QStringLiteral("NULL"));
    EXPECT_FALSE(model->data(model->index(1, 1), Qt::ToolTipRole).isValid());
    EXPECT_EQ(model->data(model->index(0, 1), Qt::ToolTipRole).toString(), QStringLiteral("pen"));
    EXPECT_FALSE(model->data(model->index(0, 1), QBResultSetTableModel::PopupTitlesRole).isValid());

    // The helper is swapped while the grid is open and has a pending NULL in row 1. The model
    // answers from the new helper straight away, and passes it the pending value.
    edit.grid->setResultSetHelper(std::make_shared<PickListHelper>(edit.dbc));
    EXPECT_EQ(model->data(model->index(1, 1), Qt::ToolTipRole).toString(), QStringLiteral("1:NULL")) << "pending NULL";
    EXPECT_EQ(model->data(model->index(0, 2), Qt::ToolTipRole).toString(), QStringLiteral("2:42"));
    EXPECT_FALSE(model->data(model->index(0, 2), QBResultSetTableModel::PopupTitlesRole).isValid());

    // The pop-up opens on the title the cell shows; a choice is written at once.
    const QModelIndex name = model->index(0, 1);
    table->setCurrentIndex(name);
    table->edit(name);
    auto* box = table->viewport()->findChild<QComboBox*>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->count(), 4);
    EXPECT_EQ(box->currentText(), QStringLiteral("pen"));
    box->setCurrentIndex(0);
    // QComboBox emits activated only when the user picks an item, not on setCurrentIndex, so the
    // signal is sent by hand to stand for the choice.
    Q_EMIT box->activated(0);
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_EQ(cell(0, 1).toString(), QStringLiteral("cap"));
    // The NULL set in row 1 at the start and the 'cap' just chosen in row 0.
    EXPECT_EQ(pending().numberOfUpdates(), 2u);
    EXPECT_EQ(model->data(name, Qt::ToolTipRole).toString(), QStringLiteral("1:cap"));
}

TEST_F(EditingGridTest, MarkersAndColouredValuesTurnWhiteUnderTheSelection)
{
    QAbstractItemModel* model = edit.grid->resultsTableView()->model();
    // Gives an invalid QColor when the model has no value for the role, which means that the cell
    // leaves the colour to the selection.
    const auto selected = [&](int row, int column) {
        return model->data(model->index(row, column), QBResultSetTableModel::SelectedForegroundRole).value<QColor>();
    };
    insertRow();
    const QColor white(Qt::white);
    EXPECT_EQ(selected(0, 3), white) << "NULL";
    EXPECT_EQ(selected(0, 0), white) << "primary key";
    EXPECT_EQ(selected(3, 1), white) << "DEFAULT of a new row";
    EXPECT_FALSE(selected(0, 1).isValid()) << "plain text keeps the selection's text colour";
    // Unselected, the markers keep their own colours.
    EXPECT_EQ(model->data(model->index(0, 0), Qt::ForegroundRole).value<QColor>(), QBTableResources::primaryKeyColor());
    EXPECT_NE(model->data(model->index(3, 1), Qt::ForegroundRole).value<QColor>(), white);
}

TEST_F(EditingGridTest, TheEditorOfANarrowCellScrollsItsText)
{
    QBResultsTableView* table = edit.grid->resultsTableView();
    // Far too narrow for the text typed below. The editor must stay within the cell's width and
    // scroll, not grow over its neighbours.
    table->setColumnWidth(1, 24);
    const QModelIndex name = table->model()->index(1, 1);
    table->setCurrentIndex(name);
    table->edit(name);
    auto* editor = table->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor && editor->isVisible());
    const QString typed = QStringLiteral("a fountain pen with a gold nib");
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    EXPECT_EQ(editor->text(), typed);
    EXPECT_LE(editor->width(), table->visualRect(name).width());
    // The caret stays in sight at the end of the text (the line edit
    // scrolls when it paints).
    editor->grab();
    // The rectangle is in the editor's own coordinates, so it can be compared with rect()
    // directly. A caret beyond the right edge would mean that the text had not scrolled.
    const QRect caret = editor->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    EXPECT_TRUE(editor->rect().contains(caret.center())) << caret.center().x();
    QTest::keyClick(editor, Qt::Key_Return);
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_EQ(cell(1, 1).toString(), typed);
}

TEST_F(EditingGridTest, TabAndShiftTabCarryTheEditToTheCellBeside)
{
    QBResultsTableView* table = edit.grid->resultsTableView();
    // The open editor, when it covers the cell of the first row at that column.
    // (A closed editor lingers, hidden, until the event loop deletes it.)
    const auto editorAt = [&](int column) -> QLineEdit* {
        // Both conditions are needed: the visibility check passes over closed editors awaiting
        // deletion, and the position check tells which column the open editor belongs to.
        for (QLineEdit* editor : table->viewport()->findChildren<QLineEdit*>()) {
            if (editor->isVisible()
                && editor->geometry().topLeft() == table->visualRect(table->model()->index(0, column)).topLeft())
                return editor;
        }
        return nullptr;
    };
    table->setFocus();
    table->selectRowColumn(0, 1);
    QTest::keyClick(table, Qt::Key_Return);
    QLineEdit* editor = editorAt(1);
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("cap"));
    QTest::keyClick(editor, Qt::Key_Tab);
    // The move to the next cell is completed on the event loop, so the new editor can be looked up
    // only after this.
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_EQ(cell(0, 1).toString(), QStringLiteral("cap"));
    // The next cell of the row is selected and being edited.
    EXPECT_TRUE(table->isCellSelected(0, 2));
    editor = editorAt(2);
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("5"));
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab. The edit of qty
    // is kept and the editor goes back to column 1.
    QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_EQ(cell(0, 2).toString(), QStringLiteral("5"));
    EXPECT_TRUE(table->isCellSelected(0, 1));
    editor = editorAt(1);
    ASSERT_TRUE(editor);
    // Escape closes the editor without recording anything, so the count stays at the two edits
    // committed by Tab and Shift+Tab.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(cell(0, 1).toString(), QStringLiteral("cap"));
    EXPECT_EQ(pending().numberOfUpdates(), 2u);
}
