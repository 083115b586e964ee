/*
 * Drives grid editing through the controls a user has, such as menu items, cell editors, the
 * changes bar and keys, and checks that each reaches the edit controller. Edits and inserted rows
 * first collect in one update helper, which the bar counts and the grid displays. Applying, or
 * accepting the SQL preview, writes them to the SQLite file, while discarding drops them. Results
 * are read back from the file with a separate query, so a grid that merely looks right does not
 * pass. Much of the work finishes in the event loop, so the tests wait for a visible sign before
 * the next step.
 */
#include "Grid/Editing/EditingTestSupport.h"
#include "Grid/SQLiteGridTestSupport.h"
#include "QBSharedTestSupport.h"

#include <QBSharedOSX/Grid/Editing/QBEditRowWindowController.h>
#include <QBSharedOSX/Editor/QBHighlightableTextView.h>
#include <QBSharedOSX/Grid/Editing/QBResultSetEditController.h>
#include <QBSharedOSX/Grid/Editing/QBTextEditorWindowController.h>
#include <QBSharedOSX/Grid/QBDisclosureTextFieldCell.h>
#include <QBSharedOSX/Grid/QBResultsGridChangesViewController.h>
#include <QBSharedOSX/Grid/QBResultsTableView.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>

#include <MorrowCore/Grid/QBResultSetUpdateValueHelper.h>
#include <MorrowCore/Schema/QBDefaultValue.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>

#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace EditingTest;

namespace {

// Row index r holds id r + 1, and the columns are id 0, name 1 and qty 2. The tests rely on this:
// index (1, 2) is the 7 of 'ink'.
const QString kItems = QStringLiteral(
    "CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER);"
    "INSERT INTO items VALUES (1, 'pen', 42), (2, 'ink', 7), (3, 'pad', 3);");

// Gives each test its own database file, an editable grid on items and a dialog provider that
// records instead of asking. Members are destroyed in reverse order, so the grid goes before the
// folder holding its database.
class GridEditingWiringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = GridTest::makeDatabase(folder.path(), kItems);
        edit = makeEditableGrid(path, QStringLiteral("items"));
        QBDialogProvider::setShared(&dialogs);
    }
    // Runs before the members are destroyed, so the shared pointer is cleared while dialogs still
    // exists.
    void TearDown() override { QBDialogProvider::setShared(nullptr); }

    // Picks the item as a user would: the menu is validated for the selection first.
    void trigger(const QString& field)
    {
        // The enabled state belongs to the current selection, so callers select their rows first.
        // A failed ASSERT in here leaves only this helper; the test is marked as failed but goes
        // on with its next line.
        edit.grid->resultTableViewWillShowMenu(edit.grid->resultsTableView());
        QAction* item = edit.grid->contextMenuItem(field);
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->isEnabled()) << qPrintable(field);
        item->trigger();
    }
    // Rows reach the table a moment after the command, and an insert then opens its editor.
    bool waitForRows(quint64 rows)
    {
        // The answer is kept before the extra pumping, so events handled afterwards cannot change
        // what is returned.
        const bool reached = MorrowTest::waitUntil([&] { return edit.grid->resultTableRowCount() == rows; },
                                                   std::chrono::seconds(10));
        MorrowTest::pumpEvents(std::chrono::milliseconds(150));
        return reached;
    }
    QBResultsGridChangesViewController* bar() const { return edit.grid->changesViewController(); }
    // The bar may not exist before the first edit, hence the null check. Qt reports a widget as
    // visible only when its parents are shown too.
    bool barShown() const { return bar() && bar()->isVisible(); }
    // Reads the value the grid shows, pending edits and inserted rows included, which can differ
    // from what the file holds.
    QVariant cell(quint64 row, quint64 column) { return edit.grid->cellDataRowForIndex(row, column); }
    QBResultSetUpdateValueHelper& pending() { return *edit.editing->updateHelper(); }

    // Declared first so that it is destroyed last; the directory and the database in it are
    // removed with it.
    QTemporaryDir folder;
    QString path;
    EditableGrid edit;
    RecordingDialogProvider dialogs;
};

// Goes through insert, duplicate, delete and edit in one grid, so the row counts build on each
// other: 3, 4, 5, back to 3, and 2 at the end.
TEST_F(GridEditingWiringTest, MenuRowItemsRunTheRowCommands)
{
    QBResultsTableView* table = edit.grid->resultsTableView();
    EXPECT_FALSE(barShown());

    trigger(QStringLiteral("insertRowMenuItem"));
    ASSERT_TRUE(waitForRows(4));
    ASSERT_TRUE(barShown());
    EXPECT_EQ(bar()->changesLabel()->text(), QStringLiteral("Inserting 1 row."));

    // Row 0 is 'pen'. Its copy is added at the end, as row 4 behind the empty row inserted before,
    // and not next to its source.
    table->selectRowIndexes({0});
    trigger(QStringLiteral("duplicateRowMenuItem"));
    ASSERT_TRUE(waitForRows(5));
    EXPECT_EQ(cell(4, 1).toString(), QStringLiteral("pen"));
    EXPECT_EQ(bar()->changesLabel()->text(), QStringLiteral("Inserting 2 rows."));

    // Deleting only new rows needs no database and takes the bar away.
    table->selectRowIndexes({3, 4});
    trigger(QStringLiteral("deleteRowMenuItem"));
    ASSERT_TRUE(waitForRows(3));
    // The two rows were only pending, so there is no SQL to confirm, and with no edits left the
    // bar has nothing to count.
    EXPECT_FALSE(edit.editing->sqlConfirmWindow());
    EXPECT_FALSE(barShown());

    table->selectRowIndexes({1});
    trigger(QStringLiteral("editRowMenuItem"));
    ASSERT_TRUE(edit.editing->editRowWindowController());
    edit.editing->editRowWindowController()->hide();

    table->selectRowIndexes({1});
    trigger(QStringLiteral("deleteRowMenuItem"));
    // Row 1 is stored in the file, so this delete asks for confirmation with its SQL, unlike the
    // delete of new rows above.
    QBSQLPreviewSQLConfirmWindowController* confirm = edit.editing->sqlConfirmWindow();
    ASSERT_TRUE(confirm);
    // The test calls the load step itself, then waits for the accept button before accepting, as
    // the preview needs its SQL first.
    confirm->windowDidLoad();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return confirm->acceptButton()->isEnabled(); }));
    confirm->onAccept();
    ASSERT_TRUE(waitForRows(2));
    // Id 2 was row 1 and is the one that is gone; the ids around it show that the index was
    // matched to the right record.
    EXPECT_EQ(column(path, QStringLiteral("SELECT id FROM items ORDER BY id")), (QVariantList{qint64(1), qint64(3)}));
}

// The editor is checked twice: as it opens, and again with text far wider than the cell, since an
// editor that grows with its text would cover the neighbouring columns.
TEST_F(GridEditingWiringTest, TheInsertedRowsEditorKeepsToItsCell)
{
    trigger(QStringLiteral("insertRowMenuItem"));
    ASSERT_TRUE(waitForRows(4));
    QBResultsTableView* table = edit.grid->resultsTableView();
    auto* editor = table->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor && editor->isVisible());
    // The new row is index 3, after the three stored ones, and its editor opens on column 0.
    const QRect cellRect = table->visualRect(table->model()->index(3, 0));
    EXPECT_LE(editor->geometry().right(), cellRect.right());
    editor->setText(QStringLiteral("a value much wider than the narrow key column"));
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_LE(editor->geometry().right(), cellRect.right());
}

// The editor that an inserted row opens over the narrow key column's DEFAULT
// shows the marker greyed, whole where it fits and ending in an ellipsis
// where it does not, never cut; left alone it keeps the default, and what
// is typed replaces it.
TEST_F(GridEditingWiringTest, TheInsertedRowsEditorShowsItsDefaultGreyedAndWholeOrElided)
{
    QBResultsTableView* table = edit.grid->resultsTableView();
    // The rows inserted here are kept, so the second pass starts with four and adds a fifth.
    // Taking the count first makes rows the index of the new one.
    for (const bool narrow : {true, false}) {
        SCOPED_TRACE(narrow ? "narrow" : "wide");
        const quint64 rows = edit.grid->resultTableRowCount();
        trigger(QStringLiteral("insertRowMenuItem"));
        ASSERT_TRUE(waitForRows(rows + 1));
        // Room for "DEF" is too little for "DEFAULT", while 200 pixels is plenty. The width is set
        // before the editor is opened again, so the editor takes its size from the new column.
        table->setColumnWidth(0, narrow ? table->fontMetrics().horizontalAdvance(QStringLiteral("DEF")) : 200);
        table->edit(table->model()->index(int(rows), 0));
        QLineEdit* editor = nullptr;
        // A closed editor can remain a child of the viewport until Qt deletes it later, so the
        // visible one is picked and not simply the first found.
        for (QLineEdit* open : table->viewport()->findChildren<QLineEdit*>())
            if (open->isVisible())
                editor = open;
        ASSERT_TRUE(editor);
        // The marker is a placeholder and the text itself is empty, which is how an untouched
        // editor can be told from one where DEFAULT was typed. The placeholder stays whole at both
        // widths; only its drawing is shortened.
        EXPECT_EQ(editor->text(), QString());
        EXPECT_EQ(editor->placeholderText(), QStringLiteral("DEFAULT"));
        // Confirms that the two widths really cover both cases: the marker fits in the wide pass
        // and does not in the narrow one, counting 8 pixels of the editor as unusable.
        EXPECT_EQ(editor->fontMetrics().horizontalAdvance(QStringLiteral("DEFAULT")) <= editor->width() - 8, !narrow);
        // Closed untouched, the column keeps its default.
        QTest::keyClick(editor, Qt::Key_Return);
        MorrowTest::pumpEvents(std::chrono::milliseconds(20));
        // Accepting the empty editor must leave the default marker in the cell and not turn it
        // into an empty string.
        EXPECT_TRUE(isQBDefaultValue(cell(rows, 0)));
    }
    // Five rows are present by now, so this is index 4, the row from the wide pass, and its name
    // column has not been touched yet.
    const int row = int(edit.grid->resultTableRowCount()) - 1;
    table->edit(table->model()->index(row, 1));
    QLineEdit* editor = nullptr;
    for (QLineEdit* open : table->viewport()->findChildren<QLineEdit*>())
        if (open->isVisible())
            editor = open;
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral("nib"));
    QTest::keyClick(editor, Qt::Key_Return);
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_EQ(cell(quint64(row), 1).toString(), QStringLiteral("nib"));
}

// A value longer than a line edit holds by default (32,767 characters: a
// document, a JSON body) is edited whole: opening its editor and typing at
// its end writes it back with the typed text, not cut to the editor's size.
TEST(QBGridEditingWiringLongValueTests, ACellLongerThanALineEditsDefaultIsEditedWhole)
{
    QTemporaryDir folder;
    // hex turns 60,000 zero bytes into 120,000 characters, and replacing each '00' with 'ab' keeps
    // that length. This goes well past the 32,767 limit without a huge literal here.
    const QString path = GridTest::makeDatabase(
        folder.path(), QStringLiteral("CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT);"
                                      "INSERT INTO notes VALUES (1, replace(hex(zeroblob(60000)), '00', 'ab'));"));
    EditableGrid edit = makeEditableGrid(path, QStringLiteral("notes"));
    RecordingDialogProvider dialogs;
    QBDialogProvider::setShared(&dialogs);
    QBResultsTableView* table = edit.grid->resultsTableView();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return edit.grid->resultTableRowCount() == 1; }));

    table->edit(table->model()->index(0, 1));
    QLineEdit* editor = nullptr;
    for (QLineEdit* open : table->viewport()->findChildren<QLineEdit*>())
        if (open->isVisible())
            editor = open;
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text().size(), 120000);
    // End also drops a selection made when the editor opened; otherwise the typed character would
    // replace the whole value.
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral("!"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] { return edit.grid->changesViewController() && edit.grid->changesViewController()->isVisible(); }));
    edit.grid->changesViewController()->applyButton()->click();
    // The bar goes away once the edits are written, so its hiding is the signal that the file can
    // be read.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !edit.grid->changesViewController()->isVisible(); },
                                      std::chrono::seconds(10)));
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << qPrintable(dialogs.alerts.value(0).informativeText);
    // Length and tail together prove that nothing was cut: 120,000 characters plus the typed one,
    // with the last 'ab' still in front of it.
    EXPECT_EQ(column(path, QStringLiteral("SELECT length(body) || ' ' || substr(body, -3) FROM notes")),
              QVariantList{QStringLiteral("120001 ab!")});
    QBDialogProvider::setShared(nullptr);
}

// With an empty table path there is nowhere to write to, so the row commands must be disabled even
// though a row is selected.
TEST_F(GridEditingWiringTest, RowItemsStayInertWithoutATargetTable)
{
    edit.grid->setTargetTablePath({});
    edit.grid->resultsTableView()->selectRowIndexes({0});
    edit.grid->resultTableViewWillShowMenu(edit.grid->resultsTableView());
    for (const char* field : {"insertRowMenuItem", "duplicateRowMenuItem", "deleteRowMenuItem", "editRowMenuItem"}) {
        QAction* item = edit.grid->contextMenuItem(QString::fromLatin1(field));
        ASSERT_TRUE(item);
        EXPECT_FALSE(item->isEnabled()) << field;
        // Triggered in spite of being disabled, to show that no row and no window comes of it.
        item->trigger();
    }
    // Rows arrive late, so the count is taken only after a pause in which a wrongly inserted one
    // would have shown up.
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(edit.grid->resultTableRowCount(), 3u);
    EXPECT_FALSE(edit.editing->sqlConfirmWindow());
    EXPECT_FALSE(edit.editing->editRowWindowController());
}

// Follows one bar through discard, a new edit and a reset. Only edits are made and none applied,
// so the file keeps its first values.
TEST_F(GridEditingWiringTest, DiscardButtonRestoresAndTheBarComesBackForNewEdits)
{
    QAbstractItemModel* model = edit.grid->resultsTableView()->model();
    model->setData(model->index(0, 1), QStringLiteral("quill"));
    // The two edits are in different rows, 'pen' and 'ink', and count as two updates.
    model->setData(model->index(1, 2), QStringLiteral("9"));
    ASSERT_TRUE(barShown());
    EXPECT_EQ(bar()->updateHelper(), edit.editing->updateHelper()) << "the bar counts the edits the grid holds";
    EXPECT_EQ(bar()->changesLabel()->text(), edit.editing->changesSummaryText());
    EXPECT_EQ(bar()->changesLabel()->text(), QStringLiteral("Performing 2 updates."));
    // The grid gives up 32 at its bottom edge while the bar is shown and must take it back when
    // the bar hides, which is checked after the discard.
    EXPECT_EQ(edit.grid->bottomConstraint(), 32);

    // Kept to check further down that a later edit shows this same bar again and does not create a
    // second one.
    QBResultsGridChangesViewController* first = bar();
    bar()->cancelButton()->click();
    EXPECT_FALSE(barShown());
    EXPECT_EQ(edit.grid->bottomConstraint(), 0);
    EXPECT_EQ(cell(0, 1).toString(), QStringLiteral("pen"));
    // The old value comes back as the number 7, not as the text "9" that was set.
    EXPECT_EQ(cell(1, 2).toLongLong(), 7);
    EXPECT_EQ(pending().numberOfUpdates(), 0u);
    EXPECT_EQ(column(path, QStringLiteral("SELECT name FROM items ORDER BY id")),
              (QVariantList{QStringLiteral("pen"), QStringLiteral("ink"), QStringLiteral("pad")}));

    model->setData(model->index(2, 1), QStringLiteral("block"));
    ASSERT_TRUE(barShown());
    EXPECT_EQ(bar(), first);
    EXPECT_EQ(bar()->changesLabel()->text(), QStringLiteral("Performing 1 update."));

    // A reset hides the bar; the next edit shows it again.
    edit.grid->reset();
    EXPECT_FALSE(barShown());
    model->setData(model->index(1, 1), QStringLiteral("ink2"));
    ASSERT_TRUE(barShown());
    // A reset hides the bar but keeps the pending edits: the 'block' edit from before it and the
    // 'ink2' edit after it make two.
    EXPECT_EQ(bar()->changesLabel()->text(), QStringLiteral("Performing 2 updates."));
}

// Applies an update and an insert together, so both kinds of change must reach the file from one
// click.
TEST_F(GridEditingWiringTest, ApplyButtonWritesTheEdits)
{
    QAbstractItemModel* model = edit.grid->resultsTableView()->model();
    model->setData(model->index(1, 1), QStringLiteral("blue ink"));
    // The first row is selected, yet the new row is still added at the end, as index 3.
    edit.grid->resultsTableView()->selectRowIndexes({0});
    trigger(QStringLiteral("insertRowMenuItem"));
    ASSERT_TRUE(waitForRows(4));
    // Only the name is filled in. The id stays at its default, so SQLite assigns the next one and
    // the row sorts last in the check below.
    model->setData(model->index(3, 1), QStringLiteral("ruler"));
    ASSERT_TRUE(barShown());
    EXPECT_EQ(bar()->changesLabel()->text(), QStringLiteral("Performing 1 update and inserting 1 row."));

    bar()->applyButton()->click();
    // Writing has ended when the progress window is gone. Alerts are checked first, so a failed
    // write is reported with its own text.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !edit.editing->progressWindowController(); },
                                      std::chrono::seconds(10)));
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << qPrintable(dialogs.alerts.value(0).informativeText);
    EXPECT_EQ(column(path, QStringLiteral("SELECT name FROM items ORDER BY id")),
              (QVariantList{QStringLiteral("pen"), QStringLiteral("blue ink"), QStringLiteral("pad"),
                            QStringLiteral("ruler")}));
    EXPECT_FALSE(barShown());
    // Both counts are unsigned, so a sum of zero means that each of them is zero.
    EXPECT_EQ(pending().numberOfUpdates() + pending().numberOfInserts(), 0u);
}

// Row 2, column 2 is the qty of id 3. It must still be 3 in the file while the preview is open and
// become 11 only after accepting.
TEST_F(GridEditingWiringTest, PreviewAndApplyButtonShowsTheSQLAndWritesOnAccept)
{
    QAbstractItemModel* model = edit.grid->resultsTableView()->model();
    model->setData(model->index(2, 2), QStringLiteral("11"));
    ASSERT_TRUE(barShown());
    bar()->previewAndApplyButton()->click();
    QBSQLPreviewSQLConfirmWindowController* confirm = edit.editing->sqlConfirmWindow();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(column(path, QStringLiteral("SELECT qty FROM items WHERE id = 3")), QVariantList{qint64(3)})
        << "nothing is written before the preview is accepted";
    confirm->windowDidLoad();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return confirm->acceptButton()->isEnabled(); }));
    confirm->onAccept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !barShown(); }, std::chrono::seconds(10)));
    EXPECT_EQ(pending().numberOfUpdates(), 0u);
    EXPECT_EQ(column(path, QStringLiteral("SELECT qty FROM items WHERE id = 3")), QVariantList{qint64(11)});
}

// The bar's commands work from the keyboard in the grid, and their buttons
// say their keys: Ctrl+Shift+Return applies, Ctrl+Shift+P previews first.
TEST_F(GridEditingWiringTest, KeysInTheGridApplyAndPreviewTheEdits)
{
    QBResultsTableView* table = edit.grid->resultsTableView();
    QAbstractItemModel* model = table->model();
    edit.grid->window()->activateWindow();
    // Qt gives keyboard focus and shortcuts to the active window only, so the key presses below
    // depend on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(edit.grid->window()));
    table->setFocus();

    model->setData(model->index(1, 1), QStringLiteral("blue ink"));
    ASSERT_TRUE(barShown());
    EXPECT_TRUE(bar()->applyButton()->toolTip().contains(QStringLiteral("Ctrl+Shift+Return")));
    EXPECT_TRUE(bar()->previewAndApplyButton()->toolTip().contains(QStringLiteral("Ctrl+Shift+P")));
    // Applies straight away, without a preview. The bar hides when the write is done, and only
    // then is the file read.
    QTest::keyClick(table, Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !barShown(); }, std::chrono::seconds(10)));
    EXPECT_EQ(column(path, QStringLiteral("SELECT name FROM items WHERE id = 2")), QVariantList{QStringLiteral("blue ink")});

    // A new edit after a finished apply brings the bar back, so the preview key works on this edit
    // alone.
    model->setData(model->index(2, 2), QStringLiteral("11"));
    ASSERT_TRUE(barShown());
    QTest::keyClick(table, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QBSQLPreviewSQLConfirmWindowController* confirm = edit.editing->sqlConfirmWindow();
    ASSERT_TRUE(confirm);
    confirm->windowDidLoad();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return confirm->acceptButton()->isEnabled(); }));
    confirm->onAccept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !barShown(); }, std::chrono::seconds(10)));
    EXPECT_EQ(column(path, QStringLiteral("SELECT qty FROM items WHERE id = 3")), QVariantList{qint64(11)});
}

// The keys the helper reads with the primary keys reach the grid: the
// foreign-key column's cells get their jump button, the others none; and a
// text cell's editor (Space) gives its accepted text to the changes bar.
TEST(QBGridEditingWiringKeysTests, ForeignKeysReadForTheTableShowOnTheirColumnAndTheTextWindowEdits)
{
    QTemporaryDir folder;
    // Only pets.owner, column 1, has a reference, so note in column 2 serves as the column without
    // a jump button.
    const QString path = GridTest::makeDatabase(
        folder.path(), QStringLiteral("CREATE TABLE owners(id INTEGER PRIMARY KEY, name TEXT);"
                                      "CREATE TABLE pets(id INTEGER PRIMARY KEY, owner INTEGER REFERENCES owners(id), note TEXT);"
                                      "INSERT INTO owners VALUES (1, 'ada');"
                                      "INSERT INTO pets VALUES (1, 1, 'likes naps');"));
    RecordingDialogProvider dialogs;
    QBDialogProvider::setShared(&dialogs);
    EditableGrid edit = makeEditableGrid(path, QStringLiteral("pets"));
    QBResultsTableView* table = edit.grid->resultsTableView();
    // The keys are read in the background and can arrive after the grid is ready, so the checks
    // have to wait for them.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !edit.grid->foreignKeys().isEmpty(); }, std::chrono::seconds(10)));
    EXPECT_NE(edit.grid->foreignKeyForColumn(0, 1), nullptr);
    EXPECT_EQ(edit.grid->foreignKeyForColumn(0, 2), nullptr);
    // The keyboard's cell shows it whichever way the preference is set.
    table->selectRowColumn(0, 0);
    // One step right from (0, 0) lands on the owner column, and the assertion after it confirms
    // this before the cell state is read.
    QTest::keyClick(table, Qt::Key_Right);
    ASSERT_EQ(table->keyboardSelectedRowAndCell(), QBRowAndCol(0, 1));
    EXPECT_TRUE(table->cell()->stateProvider()(0, 1).hasForeignKey);
    EXPECT_FALSE(table->cell()->stateProvider()(0, 2).hasForeignKey);

    // The second step reaches note at (0, 2), the text cell whose editor Space opens.
    QTest::keyClick(table, Qt::Key_Right);
    QTest::keyClick(table, Qt::Key_Space);
    QBTextEditorWindowController* text = nullptr;
    // The recording provider keeps the sheets it is asked to show, so the editor is taken from its
    // list. The cast gives null for another kind of sheet and the wait goes on.
    ASSERT_TRUE(MorrowTest::waitUntil([&] {
        text = dialogs.sheets.isEmpty() ? nullptr : qobject_cast<QBTextEditorWindowController*>(dialogs.sheets.last());
        return text != nullptr;
    }));
    EXPECT_EQ(text->text(), QStringLiteral("likes naps"));
    // Ctrl+End goes to the end of the whole document, so the typed words are added after the
    // existing text.
    QTest::keyClick(text->textView(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(text->textView(), QStringLiteral(" and walks"));
    text->onAccept();
    EXPECT_EQ(edit.grid->cellDataRowForIndex(0, 2).toString(), QStringLiteral("likes naps and walks"));
    // Accepting the text only adds a pending update; nothing has been applied to the file at this
    // point.
    EXPECT_EQ(edit.editing->updateHelper()->numberOfUpdates(), 1u);
    QBDialogProvider::setShared(nullptr);
}

// Takes the grid with its bar in both themes. The edits are never applied, so the second pass
// again starts from three rows.
TEST(QBGridEditingWiringScreenshotTests, GridWithPendingEditsAndTheChangesBar)
{
    QTemporaryDir folder;
    const QString path = GridTest::makeDatabase(folder.path(), kItems);
    RecordingDialogProvider dialogs;
    QBDialogProvider::setShared(&dialogs);
    for (const bool dark : {false, true}) {
        const MorrowTest::ScreenshotTheme theme(dark);
        EditableGrid edit = makeEditableGrid(path, QStringLiteral("items"));
        edit.grid->resize(900, 400);
        QAbstractItemModel* model = edit.grid->resultsTableView()->model();
        model->setData(model->index(0, 1), QStringLiteral("fountain pen"));
        model->setData(model->index(1, 2), QStringLiteral("12"));
        // The menu has to be validated before its item is triggered, as the fixture's trigger
        // helper does; this test stands outside that fixture.
        edit.grid->resultTableViewWillShowMenu(edit.grid->resultsTableView());
        edit.grid->contextMenuItem(QStringLiteral("insertRowMenuItem"))->trigger();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return edit.grid->resultTableRowCount() == 4; }));
        // Gives the editor of the inserted row time to open before the name is set and the
        // selection moves back to the first row.
        MorrowTest::pumpEvents(std::chrono::milliseconds(150));
        model->setData(model->index(3, 1), QStringLiteral("ruler"));
        edit.grid->resultsTableView()->selectRowColumn(0, 1);
        MorrowTest::pumpEvents(std::chrono::milliseconds(50));
        ASSERT_TRUE(edit.grid->changesViewController() && edit.grid->changesViewController()->isVisible());
        EXPECT_TRUE(edit.grid->grab().save(MorrowTest::screenshotPath(dark ? QStringLiteral("grid-changes-bar-dark")
                                                                           : QStringLiteral("grid-changes-bar"))));
    }
    QBDialogProvider::setShared(nullptr);
}

} // namespace
