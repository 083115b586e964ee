/*
 * Exercises the result grid and the tools around it: menus, copying, export, find and filter bars,
 * foreign keys, cell editors, the binary viewer and the results popover. Grids are built over
 * literal result sets or scripted connections, while fake file services, a recording delegate and
 * recording openers note what the grid asks of its surroundings. Many results arrive through the
 * event loop or a worker, so tests pump events or wait on such a record before reading them.
 * Clipboard, preferences, toasts and file services are shared by the process, so a test sets its
 * own starting state for those it reads.
 */
#include "Grid/GridTestSupport.h"

#include <QBSharedOSX/Grid/Editing/QBResultSetEditController.h>
#include <QBSharedOSX/Grid/MorrowPopoverResultsViewController.h>
#include <QBSharedOSX/Grid/Editing/QBResultSetEditController.h>
#include <QBSharedOSX/Grid/MorrowPreviewImageWindowController.h>
#include <QBSharedOSX/Export/QBExportCSVViewController.h>
#include <QBSharedOSX/Grid/Editing/QBResultSetEditController.h>
#include <QBSharedOSX/Dialogs/QBGridFileServices.h>
#include <QBSharedOSX/Grid/Editing/QBResultSetEditController.h>
#include <QBSharedOSX/Grid/QBDisclosureTextFieldCell.h>
#include <QBSharedOSX/Grid/QBResultGridTools.h>
#include <QBSharedOSX/Export/QBResultSetExportHelper.h>
#include <QBSharedOSX/Grid/Editing/QBResultSetEditController.h>
#include <QBSharedOSX/Grid/QBResultSetTableModel.h>
#include <QBSharedOSX/Grid/QBResultSetViewControllerDelegate.h>
#include <QBSharedOSX/Grid/Editing/QBResultSetEditController.h>
#include <QBSharedOSX/Grid/QBResultsGridChangesViewController.h>
#include <QBSharedOSX/Grid/QBResultsTableView.h>
#include <QBSharedOSX/Grid/QBSearchTableViewController.h>

#include <MorrowCore/Grid/MorrowDummyResultSetViewControllerHelper.h>
#include <MorrowHelpers/Controls/Toasts/ToastManager.h>
#include <MorrowHelpers/Controls/Toasts/ToastView.h>
#include <MorrowCore/Grid/QBSpreadsheetSelectionHelper.h>

#include <MorrowCore/Export/CSVExporter.h>
#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>
#include <MorrowCore/Grid/QBResultSetUpdateValueHelper.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Keys/MorrowResultsForeignKeyModel.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include "MorrowTestSupport.h"
#include "Scripted/ScriptedClient.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace GridTest;

namespace {

// Answers save panels with a fixed path and records what was revealed.
class FakeFileServices : public QBGridFileServices {
public:
    // Installs itself for its own lifetime. The destructor sets the shared pointer to null and not
    // to an earlier instance, so two of these must not overlap.
    FakeFileServices() { QBGridFileServices::setShared(this); }
    ~FakeFileServices() override { QBGridFileServices::setShared(nullptr); }
    // Answers at once, without an event loop. The accessory is configured first, because the
    // completion may read its options, and deleted last for the same reason. This method takes
    // ownership of the accessory, and a null one is allowed.
    void beginSavePanel(QWidget*, const QString&, const QString& suggested, const QStringList&, QWidget* accessory,
                        SaveCompletion completion) override
    {
        suggestedNames.append(suggested);
        if (accessory && configure)
            configure(accessory);
        completion(answer);
        delete accessory;
    }
    bool openWithDefaultApplication(const QString& path, QBError*) override
    {
        opened.append(path);
        return true;
    }
    // The export tests wait for an entry here as the sign that a file is finished.
    void revealInFileViewer(const QString& path) override { revealed.append(path); }

    // The path given for each panel; it must be set before the export that asks for it.
    QString answer;
    // Called with the accessory before the completion, and skipped when there is none. The
    // callback casts the widget to the options view of the format under test, so the two must
    // match.
    std::function<void(QWidget*)> configure;
    QStringList suggestedNames;
    QStringList opened;
    QStringList revealed;
};

// Records what a grid asks of its delegate: the latest request for a new tab and each filter
// reported as applied.
class Owner : public QBResultSetViewControllerDelegate {
public:
    void resultSetViewControllerDisplayLabel(QBResultSetViewController*, const QString&) override {}
    void resultSetViewControllerRequestsNewTab(QBResultSetViewController*, const std::shared_ptr<MorrowQueryLoader>& l,
                                               bool run, const QString& title) override
    {
        loader = l;
        execute = run;
        tabTitle = title;
    }
    bool resultSetViewControllerHandleCustomSort(QBResultSetViewController*, const QList<QBSortDescriptor>&) override
    {
        return false;
    }
    void resultSetViewControllerAppliedFilter(QBResultSetViewController*,
                                              const std::shared_ptr<QBFilterTableViewFilterModel>& filter) override
    {
        filters.append(filter);
    }
    // Null until the grid first asks for a new tab, so a test can wait for it to be set.
    std::shared_ptr<MorrowQueryLoader> loader;
    bool execute = false;
    QString tabTitle;
    // Null entries are kept too, since a null model is how the grid reports that no filter is
    // applied.
    QList<std::shared_ptr<QBFilterTableViewFilterModel>> filters;
};

// Gives the grid its rows and its connection before showing it, then lets queued work run, so that
// callers get a grid that is laid out. Tests whose expectations depend on a connection use this in
// place of showGrid.
std::unique_ptr<QBResultSetViewController> gridWithDbc(const std::shared_ptr<QBDatabaseResultSet>& set,
                                                       const std::shared_ptr<MorrowDBC>& dbc)
{
    auto grid = std::make_unique<QBResultSetViewController>();
    grid->setResultSet(set);
    grid->setDbc(dbc);
    grid->resize(1000, 600);
    grid->show();
    grid->onUpdateResults();
    MorrowTest::pumpEvents(std::chrono::milliseconds(10));
    return grid;
}

std::shared_ptr<ScriptedDBC> gridToolsDbc()
{
    return ScriptedDBC::make(QStringLiteral("grid-tools"));
}

} // namespace

TEST(QBGridMenuTests, ReadOnlyConnectionsHaveNoRowItems)
{
    for (const bool readOnly : {false, true}) {
        auto dbc = gridToolsDbc();
        // Set before the grid is made, so the menu is built for the right kind of connection.
        dbc->setReadOnly(readOnly ? 1 : 0);
        auto grid = gridWithDbc(makeResultSet({QStringLiteral("a")}, {{1}, {2}}, true), dbc);
        QMenu* menu = grid->resultsTableView()->contextMenu();
        ASSERT_NE(menu, nullptr);
        QStringList titles;
        int separators = 0;
        for (QAction* item : menu->actions()) {
            // Hidden separators are counted as well, because the loop looks at what the menu holds
            // and not at what it shows.
            separators += item->isSeparator() ? 1 : 0;
            titles.append(item->text());
        }
        EXPECT_EQ(titles.contains(QStringLiteral("Insert row")), !readOnly);
        // The last, hidden with the binary cell's items unless the menu opens on one.
        EXPECT_EQ(separators, readOnly ? 3 : 4);
    }
}

// A binary cell's value is shown, written to a file and (where its row may
// be written) read from one from the grid's menu, and a double-click on it
// shows it as its disclosure does; the items are there only on such a cell.
TEST(QBGridMenuTests, ABinaryCellIsShownAndExportedFromTheMenuAndOnDoubleClick)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    // The signature alone is too short for an export, as the viewer test below shows, so filler
    // brings the value to 48 bytes. The kind is recognised without a complete picture.
    png.append(QByteArray(40, 'p'));
    const QByteArray other("bytes of no kind the detector knows");
    auto grid = showGrid(makeResultSet({QStringLiteral("id"), QStringLiteral("photo")}, {{1, png}, {2, other}}, true));
    QList<QBResultSetViewController::DisclosureRequest> requests;
    // Each viewer closes at once, as its sheet's end lets the cell go.
    grid->setDisclosureOpener([&](const QBResultSetViewController::DisclosureRequest& r) {
        requests.append(r);
        grid->clearEditorPopoverRowAndCol();
    });
    QBResultsTableView* table = grid->resultsTableView();
    // Looks the item up again on each use, so a check reads the state left by the latest opening
    // of the menu.
    const auto item = [&](const char* name) { return grid->contextMenuItem(QString::fromLatin1(name)); };
    // A right-click on the cell, as the user opens the menu there.
    const auto openMenuOn = [&](int row, int column) {
        const QPoint at = table->visualRect(table->model()->index(row, column)).center();
        // sendEvent delivers the event before it returns, so the items have been updated for this
        // cell when the loop below hides the menu. An action keeps its visible and enabled flags
        // while its menu is hidden, which is why the checks can come afterwards.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(table->viewport(), &event);
        for (QWidget* shown : QApplication::topLevelWidgets()) {
            if (auto* menu = qobject_cast<QMenu*>(shown); menu && menu->isVisible())
                menu->hide();
        }
    };

    openMenuOn(0, 0);
    EXPECT_FALSE(item("showCellBytesMenuItem")->isVisible());
    EXPECT_FALSE(item("exportCellBytesMenuItem")->isVisible());
    EXPECT_FALSE(item("importCellBytesMenuItem")->isVisible());

    openMenuOn(0, 1);
    ASSERT_TRUE(item("showCellBytesMenuItem")->isVisible());
    EXPECT_TRUE(item("showCellBytesMenuItem")->isEnabled());
    // Results of no table: nothing to write an imported value to.
    EXPECT_TRUE(item("importCellBytesMenuItem")->isVisible());
    EXPECT_FALSE(item("importCellBytesMenuItem")->isEnabled());
    // Acts on the cell of the last right-click, row 0 and column 1, and reaches the opener with
    // that cell's bytes.
    item("showCellBytesMenuItem")->trigger();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].editor, int(QBResultGridTools::DisclosureEditor::Image));
    EXPECT_EQ(requests[0].value.toByteArray(), png);
    EXPECT_EQ(requests[0].row, 0u);

    FakeFileServices files;
    QTemporaryDir folder;
    files.answer = folder.filePath(QStringLiteral("photo.png"));
    item("exportCellBytesMenuItem")->trigger();
    // The suggested name takes its ending from the detected kind of the bytes: png here, and bin
    // below for bytes that match no kind.
    EXPECT_EQ(files.suggestedNames, QStringList{QStringLiteral("MorrowExport.png")});
    QFile written(files.answer);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), png);
    EXPECT_EQ(files.revealed, QStringList{files.answer});

    // Bytes of no known kind: written as they are, shown as no image.
    openMenuOn(1, 1);
    EXPECT_TRUE(item("exportCellBytesMenuItem")->isVisible());
    EXPECT_FALSE(item("showCellBytesMenuItem")->isEnabled());
    files.answer = folder.filePath(QStringLiteral("other.bin"));
    item("exportCellBytesMenuItem")->trigger();
    EXPECT_EQ(files.suggestedNames.last(), QStringLiteral("MorrowExport.bin"));
    QFile otherFile(files.answer);
    ASSERT_TRUE(otherFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(otherFile.readAll(), other);

    // A double-click on the binary cell shows it; on the number, nothing opens.
    requests.clear();
    const QModelIndex cell = table->model()->index(1, 1);
    // Row 1 holds the bytes of unknown kind, whose menu item was greyed above; the double-click
    // still passes them to the opener.
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].row, 1u);
    EXPECT_EQ(requests[0].value.toByteArray(), other);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 0)).center());
    // The count is still one, so the double-click on the number in column 0 added no request.
    EXPECT_EQ(requests.size(), 1);
}

// Menu state is computed when the menu is about to show, so each change of selection or result set
// is followed by another call of resultTableViewWillShowMenu before the items are read.
TEST(QBGridMenuTests, ItemsFollowTheSelectionAndTheResultSet)
{
    auto set = makeResultSet({QStringLiteral("a"), QStringLiteral("b")}, {{1, 2}, {3, 4}, {5, 6}}, false);
    auto grid = showGrid(set);
    QBResultsTableView* table = grid->resultsTableView();
    // Nothing is selected yet, so the copy items speak of all rows and remain usable although the
    // result set is unfinished.
    grid->resultTableViewWillShowMenu(table);
    EXPECT_EQ(grid->contextMenuItem(QStringLiteral("copyMenuItem"))->text(), QStringLiteral("Copy all as"));
    EXPECT_EQ(grid->contextMenuItem(QStringLiteral("copyAsUpdateMenuItem"))->text(), QStringLiteral("Copy all as update"));
    EXPECT_TRUE(grid->contextMenuItem(QStringLiteral("copyMenuItem"))->isEnabled());
    // Still running: no export of all rows, no row items.
    EXPECT_FALSE(grid->contextMenuItem(QStringLiteral("exportFullResultSetMenuItem"))->isEnabled());
    EXPECT_FALSE(grid->contextMenuItem(QStringLiteral("insertRowMenuItem"))->isEnabled());
    EXPECT_FALSE(grid->contextMenuItem(QStringLiteral("exportSelectedRowsMenuItem"))->isEnabled());
    // Three things unlock the row items: a finished result set, a grid told about it by
    // onUpdateResults, and a target table to write to.
    set->setFinished(true);
    grid->onUpdateResults();
    grid->setTargetTablePath({QStringLiteral("t")});
    table->selectRowIndexes({0, 1});
    grid->resultTableViewWillShowMenu(table);
    EXPECT_EQ(grid->contextMenuItem(QStringLiteral("copyMenuItem"))->text(), QStringLiteral("Copy selected as"));
    EXPECT_EQ(grid->contextMenuItem(QStringLiteral("deleteRowMenuItem"))->text(), QStringLiteral("Delete selected rows..."));
    EXPECT_EQ(grid->contextMenuItem(QStringLiteral("duplicateRowMenuItem"))->text(), QStringLiteral("Duplicate selected rows"));
    EXPECT_TRUE(grid->contextMenuItem(QStringLiteral("exportFullResultSetMenuItem"))->isEnabled());
    EXPECT_TRUE(grid->contextMenuItem(QStringLiteral("editRowMenuItem"))->isEnabled());
    // The rows holding selected cells are the selected rows of the export;
    // rows picked in the gutter, where there are any, are.
    EXPECT_TRUE(grid->contextMenuItem(QStringLiteral("exportSelectedRowsMenuItem"))->isEnabled());
    EXPECT_EQ(grid->exportedDisplayedRows(true), (std::vector<quint64>{0, 1}));
    table->selectAll();
    EXPECT_EQ(grid->exportedDisplayedRows(true), (std::vector<quint64>{0, 1, 2}));
    // Row 1 picked in the gutter takes precedence over the cell selection, which still covers all
    // three rows from selectAll.
    grid->setRulerSelectedLineNumbers({1});
    grid->resultTableViewWillShowMenu(table);
    EXPECT_TRUE(grid->contextMenuItem(QStringLiteral("exportSelectedRowsMenuItem"))->isEnabled());
    EXPECT_EQ(grid->exportedDisplayedRows(true), (std::vector<quint64>{1}));

    // The header menu: sorts by the clicked column, clears, copies every name.
    QMenu* header = grid->tableHeaderMenu();
    // Tells the header menu which column was clicked. The actions are then addressed by position:
    // 1 copies the names, 3 sorts ascending and 4 descending.
    grid->validateMenu(header, 1);
    grid->onSortDescending(header->actions().value(4));
    ASSERT_EQ(grid->sortDescriptors().size(), 1);
    EXPECT_EQ(grid->sortDescriptors().first().key, QStringLiteral("1"));
    // Column b holds 2, 4 and 6, so the descending sort brings 6 to the first displayed row.
    EXPECT_EQ(grid->cellDataRowForIndex(0, 1).toInt(), 6);
    // With no column under the click, the sort command leaves the key at column 1.
    grid->validateMenu(header, std::nullopt);
    grid->onSortAscending(header->actions().value(3));
    EXPECT_EQ(grid->sortDescriptors().first().key, QStringLiteral("1"));
    grid->onClearSort();
    EXPECT_TRUE(grid->sortDescriptors().isEmpty());
    // Clearing the sort brings back the stored order, in which the first row has 2 in column b.
    EXPECT_EQ(grid->cellDataRowForIndex(0, 1).toInt(), 2);
    grid->validateMenu(header, 0);
    grid->onCopyColumnNamesAsCSV(header->actions().value(1));
    // The header names are joined with a comma and a space, unlike the fields of copied rows,
    // which have the comma alone.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a, b"));
}

// Without a selection a copy takes the whole grid, and with one it takes the selected cells and
// their headers.
TEST(QBGridCopyTests, CopyCommandsUseTheSelectionOrEverything)
{
    auto grid = showGrid(makeResultSet({QStringLiteral("x"), QStringLiteral("y")},
                                       {{QStringLiteral("x,y"), QStringLiteral("z")}, {QBNull(), 2}}, true));
    grid->onCopyRowsAsCSV();
    // A field that holds the separator is quoted, a null is written as NULL, and the last row has
    // no line end after it.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("\"x,y\",z\nNULL,2"));
    // Copying everything must not leave the cells selected; otherwise the next copy would no
    // longer mean "no selection".
    EXPECT_EQ(grid->resultsTableView()->selectedCellCount(), 0u);
    grid->resultsTableView()->selectRowColumn(1, 1);
    // Only the cell in row 1 and column 1 is selected, so the header line has y alone and the data
    // line has 2.
    grid->onCopyRowsWithHeadersAsTSV();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("y\n2"));
    // Quick copies show one notice, half a second after the last.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return grid->copiedToastCount() == 1; }));
    // The wait is longer than the half second after which a notice appears, so a second one for
    // the earlier copy would have shown by now.
    MorrowTest::pumpEvents(std::chrono::milliseconds(600));
    EXPECT_EQ(grid->copiedToastCount(), 1);
}

// Runs the copy at a size that goes to a worker, then checks the count of lines and samples from
// the start, the middle and the end.
TEST(QBGridCopyTests, AMillionCellsCopyInTheBackgroundBehindASheetAndArriveWhole)
{
    constexpr int rows = 100000;
    constexpr int columns = 10;
    QStringList names;
    for (int column = 0; column < columns; ++column)
        names.append(QStringLiteral("c%1").arg(column));
    QList<QVariantList> data;
    data.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        QVariantList values;
        // Each value is row * 10 + column, so no two cells are equal and any lost or swapped cell
        // can be computed. The multiplication is done in qint64.
        for (int column = 0; column < columns; ++column)
            values.append(qint64(row) * columns + column);
        data.append(values);
    }
    auto grid = showGrid(makeResultSet(names, data, true), 900, 600);
    QBResultsTableView* table = grid->resultsTableView();
    // A known text on the clipboard shows below that nothing has been written there while the copy
    // is running.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // Connected before the copy starts, so the signal cannot be missed.
    QSignalSpy copied(table, &QBCopyPasteTableView::copiedToClipboard);

    grid->onCopyRowsAsCSV();
    // No events have run since the command, so the end of the copy cannot have been delivered yet,
    // however fast the worker is.
    EXPECT_TRUE(table->isCopyingInBackground());
    EXPECT_NE(table->copyProgressSheet(), nullptr);
    // The grid stays usable while the worker formats the text.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    // The limit is a generous upper bound for slow machines; the wait ends as soon as the signal
    // arrives.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return copied.count() == 1; }, std::chrono::seconds(240)));

    EXPECT_FALSE(table->isCopyingInBackground());
    EXPECT_EQ(table->copyProgressSheet(), nullptr);
    EXPECT_EQ(table->selectedCellCount(), 0u);
    const QString text = QApplication::clipboard()->text();
    const QStringList lines = text.split(u'\n');
    // Exactly as many lines as rows also means that no line end follows the last row, since split
    // would give an empty extra entry.
    ASSERT_EQ(lines.size(), rows);
    EXPECT_EQ(lines.first(), QStringLiteral("0,1,2,3,4,5,6,7,8,9"));
    // Field 9 of row 54321 must be 543219; a block of rows lost or doubled before it would shift
    // this value.
    EXPECT_EQ(lines.at(54321).section(u',', 9, 9), QString::number(54321 * columns + 9));
    // The last row starts with 99999 * 10 = 999990.
    EXPECT_EQ(lines.last().section(u',', 0, 0), QString::number(qint64(rows - 1) * columns));
}

// Checks the quoting rules in generated statements: a column name with a space goes in double
// quotes and an apostrophe inside a text is doubled.
TEST(QBGridCopyTests, UpdatesThroughTheConnectionsEscaper)
{
    auto dbc = scriptedTable(QStringLiteral("t"), {{QStringLiteral("id"), QStringLiteral("my name")},
                                                   {QStringLiteral("integer"), QStringLiteral("text")},
                                                   {QStringLiteral("id")},
                                                   {{qint64(1), QStringLiteral("it's")}, {qint64(2), QStringLiteral("b")}}});
    auto holder = poolFetch(dbc, QStringLiteral("SELECT * FROM t"));
    auto set = holder->resultSets().first();
    // The key columns supply the WHERE clause, so each statement addresses one row by its id.
    set->setPrimaryKeyColumnNames({QStringLiteral("id")});
    auto grid = gridWithDbc(set, dbc);
    // Names the table the statements update; a result set from a query does not bring this path to
    // the grid in these tests.
    grid->setTargetTablePath({QStringLiteral("t")});
    grid->onCopyAsSQLUpdates();
    const QString text = QApplication::clipboard()->text();
    // Statements are separated by a carriage return and line feed with none after the last, so two
    // rows give exactly two parts.
    const QStringList statements = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(statements.size(), 2) << qPrintable(text);
    EXPECT_TRUE(statements[0].startsWith(QStringLiteral("UPDATE t SET "))) << qPrintable(statements[0]);
    EXPECT_TRUE(statements[0].contains(QStringLiteral("\"my name\" = 'it''s'"))) << qPrintable(statements[0]);
    EXPECT_TRUE(statements[0].endsWith(QStringLiteral("WHERE id = 1;"))) << qPrintable(statements[0]);
    EXPECT_EQ(grid->resultsTableView()->selectedCellCount(), 0u);
}

// Export follows the filter: the condition id <> 2 hides the middle row, and the file must hold
// the two rows still shown.
TEST(QBGridExportTests, FilteredExportWritesTheVisibleRowsWithBlankNulls)
{
    QTemporaryDir folder;
    FakeFileServices files;
    files.answer = folder.filePath(QStringLiteral("out.csv"));
    files.configure = [](QWidget* accessory) {
        // The cast relies on the CSV export passing its own options view as the accessory, so this
        // callback is valid for onExportCSV alone.
        auto* options = static_cast<QBExportCSVViewController*>(accessory);
        options->nullAsBlankButton()->setChecked(true);
        options->includeColumnNamesButton()->setChecked(true);
    };
    auto grid = showGrid(makeResultSet({QStringLiteral("id"), QStringLiteral("v")},
                                       {{1, QStringLiteral("keep")}, {2, QStringLiteral("drop")}, {3, QBNull()}}, true));
    grid->showFilterView();
    ASSERT_TRUE(grid->filterVisible());
    QBFilterTableViewController* bar = grid->filterViewController();
    MorrowFilterRow* row = bar->filterViewController()->filterRows().first().get();
    row->setColumnName(QStringLiteral("id"));
    row->setFilterAction(QStringLiteral("<>"));
    row->setFilterValue(QStringLiteral("2"));
    // Setting the row's fields does not filter by itself; the condition takes effect here.
    bar->onApply();
    ASSERT_EQ(grid->resultTableRowCount(), 2u);
    grid->onExportCSV();
    // The file is revealed once it has been written, so an entry in this list means that the file
    // can be read.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return !files.revealed.isEmpty(); }, std::chrono::seconds(10)));
    QFile file(files.answer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The null in row 3 becomes an empty field after the comma. Lines end in a carriage return and
    // line feed, the last one included, unlike the text of a clipboard copy.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("id,v\r\n1,keep\r\n3,\r\n"));
    // The grid lets go of its helper when the export is over, so a null pointer here means that
    // none is still running.
    EXPECT_EQ(grid->exportHelper(), nullptr);
}

// The rows are read on a worker when nothing is pending; a pending edit is
// exported with its edited value, read where the edit lives.
TEST(QBGridExportTests, AnExportWritesPendingEditsAndOtherwiseEveryStoredRow)
{
    QTemporaryDir folder;
    FakeFileServices files;
    files.configure = [](QWidget* accessory) {
        static_cast<QBExportCSVViewController*>(accessory)->includeColumnNamesButton()->setChecked(false);
    };
    auto dbc = scriptedTable(QStringLiteral("t"), {{QStringLiteral("id"), QStringLiteral("v")},
                                                   {QStringLiteral("integer"), QStringLiteral("text")},
                                                   {QStringLiteral("id")},
                                                   {{qint64(1), QStringLiteral("a")}, {qint64(2), QStringLiteral("b")}}});
    auto holder = poolFetch(dbc, QStringLiteral("SELECT * FROM t"));
    auto set = holder->resultSets().first();
    set->setPrimaryKeyColumnNames({QStringLiteral("id")});
    auto grid = gridWithDbc(set, dbc);
    // Hands the key over directly instead of querying for it. The edit below needs it, because a
    // row without a known key cannot be addressed by an update.
    grid->editController()->loadedPrimaryKeysForTablePath({QStringLiteral("t")}, {QStringLiteral("id")});
    // The unedited pass must come first: both passes use the same grid, and the edit of the second
    // stays pending.
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited);
        if (edited)
            grid->editController()->setObjectValue(QStringLiteral("changed"), 1, 1);
        // The passes write out0.csv and out1.csv, so the second cannot pass by reading the file of
        // the first.
        files.answer = folder.filePath(QStringLiteral("out%1.csv").arg(int(edited)));
        // Emptied before each export; an entry left from the first pass would end the second wait
        // at once.
        files.revealed.clear();
        grid->onExportCSV();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !files.revealed.isEmpty(); }, std::chrono::seconds(10)));
        QFile file(files.answer);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()),
                  edited ? QStringLiteral("1,a\r\n2,changed\r\n") : QStringLiteral("1,a\r\n2,b\r\n"));
    }
}

// JSON has truth values: a boolean column's "True" and "False" (as some
// drivers give them) are written as true and false; NULL stays null.
TEST(QBGridExportTests, JSONWritesABooleanColumnAsTruthValues)
{
    QTemporaryDir folder;
    FakeFileServices files;
    files.answer = folder.filePath(QStringLiteral("out.json"));
    auto grid = showGrid(makeResultSet({QStringLiteral("Name"), QStringLiteral("Has Children")},
                                       {{QStringLiteral("a"), QStringLiteral("True")},
                                        {QStringLiteral("b"), QStringLiteral("False")},
                                        {QStringLiteral("c"), QBNull()}},
                                       true));
    // Its helper types the column as a boolean, as a connector's does.
    grid->setResultSetHelper(std::make_shared<MorrowDummyResultSetViewControllerHelper>(nullptr));
    grid->onExportJson(QVariant());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !files.revealed.isEmpty(); }, std::chrono::seconds(10)));
    QFile file(files.answer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString json = QString::fromUtf8(file.readAll());
    // The checks look for single fragments, spaces around the colon included, so they do not
    // depend on the order of the keys within an object.
    EXPECT_TRUE(json.contains(QStringLiteral("\"Has Children\" : true"))) << json.toStdString();
    EXPECT_TRUE(json.contains(QStringLiteral("\"Has Children\" : false"))) << json.toStdString();
    EXPECT_TRUE(json.contains(QStringLiteral("\"Has Children\" : null"))) << json.toStdString();
    // Text columns keep their text.
    EXPECT_TRUE(json.contains(QStringLiteral("\"Name\" : \"a\""))) << json.toStdString();
}

// The exporter reports an error, and the test then reads the target path again to see that the
// content from before the export survived.
TEST(QBGridExportTests, AFailedExportLeavesTheOldFile)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("old.csv"));
    {
        // The block closes the file, and so flushes its text to disk, before the export is started
        // on the same path.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // An exporter that gives up half way.
    class FailingExporter : public CSVExporter {
    public:
        // Writes nothing, fills in the error if the caller wants one, and signals failure by its
        // return value.
        bool exportData(const QVariantList&, const QVariantList&, const QUrl&, const ProgressBlock&,
                        QBError* error) override
        {
            if (error)
                *error = QBError::withDescription(QStringLiteral("test"), 1, QStringLiteral("Disk full"));
            return false;
        }
    };
    std::optional<QBError> reported;
    bool done = false;
    // Both callbacks set done, so the wait ends on success as well as on failure. Only the failure
    // callback sets reported, which tells the two outcomes apart.
    auto helper = std::make_shared<QBResultSetExportHelper>(
        target, std::make_shared<FailingExporter>(), QStringList{QStringLiteral("a")}, QVariantList{QVariantList{1}},
        [&](const QString&) { done = true; },
        [&](const std::optional<QBError>& error) {
            reported = error;
            done = true;
        });
    // Removes the minimum time an export takes, so the test does not have to sit it out.
    helper->setMinimumDuration(0);
    helper->beginExport(nullptr);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return done; }));
    // Empty if the success callback ran or if the failure came without an error, and either one
    // fails the test.
    ASSERT_TRUE(reported);
    EXPECT_EQ(reported->localizedDescription(), QStringLiteral("Disk full"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
}

// The top distance of the table tells which bar is open: 1 for none, 30 for the find bar and 95
// for the filter bar with one row. Opening the filter hides the find bar, so their heights are
// never added up here.
TEST(QBGridBarTests, FindAndFilterShareTheSpaceAboveTheTable)
{
    Owner owner;
    auto grid = showGrid(makeResultSet({QStringLiteral("a")}, {{1}, {2}}, true));
    grid->setDelegate(&owner);
    EXPECT_EQ(grid->topConstraint(), 1);
    grid->onFind();
    EXPECT_TRUE(grid->searchController() && !grid->searchController()->isHidden());
    EXPECT_EQ(grid->topConstraint(), 30);
    grid->filterResults();
    EXPECT_TRUE(grid->searchController()->isHidden());
    EXPECT_TRUE(grid->filterVisible());
    EXPECT_EQ(grid->topConstraint(), 95);
    // The constraint changes at once, but the table moves with the next layout, so events run
    // before its geometry is read.
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_EQ(grid->resultsTableView()->geometry().top(), 95);
    // Asking again keeps the bar; a new row grows it and moves the table.
    grid->filterResults();
    EXPECT_TRUE(grid->filterVisible());
    auto* editor = grid->filterViewController()->filterViewController();
    // The new row is added after the first one; each extra row is 27 high, which puts the table at
    // 122.
    editor->addFilterRow(editor->filterRows().first().get());
    EXPECT_EQ(grid->topConstraint(), 95 + 27);
    // Closing tells the owner that no filter is applied.
    owner.filters.clear();
    grid->filterTableViewControllerFinished(grid->filterViewController());
    ASSERT_FALSE(owner.filters.isEmpty());
    EXPECT_EQ(owner.filters.last(), nullptr);
    EXPECT_EQ(grid->topConstraint(), 1);
    // "Find column" while contents are searched switches the same bar.
    grid->onFind();
    grid->onFindColumnContextMenu();
    EXPECT_EQ(grid->searchController()->searchType(), 1);
    EXPECT_EQ(grid->searchController()->searchField()->placeholderText(), QStringLiteral("Find column"));
}

// An unfinished result set refuses the filter bar but accepts the changes bar, which takes its
// space from the bottom of the table.
TEST(QBGridBarTests, FilterNeedsAFinishedResultAndChangesBarLiftsTheTable)
{
    auto set = makeResultSet({QStringLiteral("a")}, {{1}}, false);
    auto grid = showGrid(set);
    grid->showFilterView();
    EXPECT_FALSE(grid->filterVisible());
    // Measured before the bar appears, to check that the table gives up exactly 32 and gets them
    // back afterwards.
    const int bottom = grid->resultsTableView()->geometry().bottom();
    grid->addChangesViewController();
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_EQ(grid->bottomConstraint(), 32);
    EXPECT_EQ(grid->resultsTableView()->geometry().bottom(), bottom - 32);
    // Until a helper with pending edits is set, the label has nothing to count and shows a single
    // full stop.
    EXPECT_EQ(grid->changesViewController()->changesLabel()->text(), QStringLiteral("."));
    auto pending = std::make_shared<QBResultSetUpdateValueHelper>(set, nullptr, QStringList{QStringLiteral("t")});
    // New value 2, old value 1, column 0 and row 0: one changed cell, hence one update in the
    // label.
    pending->setCellValue(2, 1, 0, 0);
    grid->setPendingChangesHelper(pending);
    EXPECT_EQ(grid->changesViewController()->changesLabel()->text(), QStringLiteral("Performing 1 update."));
    grid->hideChangesViewController();
    MorrowTest::pumpEvents(std::chrono::milliseconds(20));
    EXPECT_EQ(grid->bottomConstraint(), 0);
    EXPECT_EQ(grid->resultsTableView()->geometry().bottom(), bottom);
    // Each part has its own singular and plural, and a part with a count of zero is left out
    // together with the "and".
    EXPECT_EQ(QBResultsGridChangesViewController::changesText(3, 2), QStringLiteral("Performing 3 updates and inserting 2 rows."));
    EXPECT_EQ(QBResultsGridChangesViewController::changesText(0, 1), QStringLiteral("Inserting 1 row."));
    EXPECT_EQ(QBResultsGridChangesViewController::changesText(1, 0), QStringLiteral("Performing 1 update."));
}

// Searches the tables of positions without a grid: the predicate says which cells match, and the
// wrapped flag tells whether the scan passed an end of the table.
TEST(QBGridFindTests, ScansWrapAndSkipNull)
{
    // A 10 x 4 grid: a match wherever the predicate says.
    auto only = [](std::set<std::pair<qint64, qint64>> cells) {
        return [cells](qint64 r, qint64 c) { return cells.count({r, c}) > 0; };
    };
    bool wrapped = false;
    // Without a starting cell the scan begins at the first cell and goes row by row, so (2, 1)
    // comes before (7, 3) and nothing wraps.
    auto found = QBResultGridTools::searchForward(10, 4, std::nullopt, only({{2, 1}, {7, 3}}), &wrapped);
    EXPECT_EQ(found, QBRowAndCol(2, 1));
    EXPECT_FALSE(wrapped);
    // Going backwards without a starting cell means beginning at the last cell, so (7, 3) is met
    // first.
    found = QBResultGridTools::searchBackwards(10, 4, std::nullopt, only({{2, 1}, {7, 3}}), &wrapped);
    EXPECT_EQ(found, QBRowAndCol(7, 3));
    // From the last cell a forward search wraps at once.
    found = QBResultGridTools::searchForward(10, 4, QBRowAndCol(9, 3), only({{0, 0}}), &wrapped);
    EXPECT_EQ(found, QBRowAndCol(0, 0));
    EXPECT_TRUE(wrapped);
    // The only match in the selected cell is found again, wrapped.
    found = QBResultGridTools::searchForward(10, 4, QBRowAndCol(4, 2), only({{4, 2}}), &wrapped);
    EXPECT_EQ(found, QBRowAndCol(4, 2));
    EXPECT_TRUE(wrapped);
    // From (5, 3) the scan runs up to (0, 0) without a match, goes on at (9, 3) and reaches (9, 0)
    // three cells later.
    found = QBResultGridTools::searchBackwards(10, 4, QBRowAndCol(5, 3), only({{9, 0}}), &wrapped);
    EXPECT_EQ(found, QBRowAndCol(9, 0));
    EXPECT_TRUE(wrapped);
    // A null does not match even the text it is displayed with, matching ignores case, and a date
    // is not searched although its year contains a 2.
    EXPECT_FALSE(QBResultGridTools::doesEntryMatch(QBNull(), QStringLiteral("NULL")));
    EXPECT_TRUE(QBResultGridTools::doesEntryMatch(QStringLiteral("abc"), QStringLiteral("ABC")));
    EXPECT_FALSE(QBResultGridTools::doesEntryMatch(QDateTime::currentDateTimeUtc(), QStringLiteral("2")));
}

// The last argument of searchForString picks the mode: 0 searches cell contents and selects the
// hit, 1 searches column names and remembers the index of the hit.
TEST(QBGridFindTests, GridSearchSelectsWrapsAndMarksColumns)
{
    auto grid = showGrid(makeResultSet({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("alps")},
                                       {{QStringLiteral("abc"), QBNull(), 1}, {QStringLiteral("x"), QStringLiteral("ABC"), 2}},
                                       true));
    QBResultsTableView* table = grid->resultsTableView();
    // Empty text finds nothing instead of matching each cell.
    EXPECT_FALSE(grid->searchForString(QString(), true, 0));
    EXPECT_FALSE(grid->searchForString(QStringLiteral("NULL"), true, 0));
    // Starts from the last cell, so the first search has to wrap to reach (0, 0) and the notice is
    // counted once. The next one goes on from (0, 0) to (1, 1) without wrapping, and the count
    // stays at 1.
    table->selectRowColumn(1, 2);
    EXPECT_TRUE(grid->searchForString(QStringLiteral("abc"), true, 0));
    EXPECT_EQ(table->selectedCells(), QList<QBRowAndCol>{QBRowAndCol(0, 0)});
    EXPECT_EQ(grid->searchWrappedBezelCount(), 1);
    EXPECT_TRUE(grid->searchForString(QStringLiteral("abc"), true, 0));
    EXPECT_EQ(table->selectedCells(), QList<QBRowAndCol>{QBRowAndCol(1, 1)});
    EXPECT_EQ(grid->searchWrappedBezelCount(), 1);
    // Columns: forward from the last found one, wrapping to the first.
    EXPECT_TRUE(grid->searchForString(QStringLiteral("al"), true, 1));
    EXPECT_EQ(grid->searchColumnCurrentIndex(), 0);
    EXPECT_TRUE(grid->searchForString(QStringLiteral("al"), true, 1));
    EXPECT_EQ(grid->searchColumnCurrentIndex(), 2);
    EXPECT_TRUE(grid->searchForString(QStringLiteral("al"), true, 1));
    EXPECT_EQ(grid->searchColumnCurrentIndex(), 0);
    EXPECT_EQ(grid->searchWrappedBezelCount(), 2);
    // Column 2 keeps its mark although the current hit has moved on to column 0.
    EXPECT_EQ(grid->tableModel()->headerTextColor(2), QColor(Qt::yellow));
}

// Checks the query that a foreign key opens: names are quoted where they need it and the row's
// values become literals.
TEST(QBGridForeignKeyTests, JumpQueryEscapesNamesAndValues)
{
    auto dbc = gridToolsDbc();
    Owner owner;
    auto grid = gridWithDbc(makeResultSet({QStringLiteral("a_id"), QStringLiteral("b_id"), QStringLiteral("n")},
                                          {{5, QBNull(), QStringLiteral("o'k")}}, true),
                            dbc);
    grid->setDelegate(&owner);
    auto key = std::make_shared<MorrowResultsForeignKeyModel>();
    key->setTargetTablePath({QStringLiteral("main"), QStringLiteral("target table")});
    // The mapping is written in another case than the column a_id and still has to find it.
    key->addColumnMapping(QStringLiteral("A_ID"), QStringLiteral("id"));
    // The target column's name itself contains double quotes. In the query they are doubled inside
    // the quoted name, which gives three on each side.
    key->addColumnMapping(QStringLiteral("b_id"), QStringLiteral("\"x\""));
    grid->loadedForeignKeys({key});
    // The arguments are row and column. A key over two columns is found from its second one too,
    // while column n belongs to no key.
    EXPECT_EQ(grid->foreignKeyForColumn(0, 1), key);
    EXPECT_EQ(grid->foreignKeyForColumn(0, 2), nullptr);
    grid->openForeignKey(key, 0);
    ASSERT_TRUE(owner.loader);
    EXPECT_TRUE(owner.execute);
    EXPECT_EQ(owner.tabTitle, QStringLiteral("main.target table"));
    const auto query = owner.loader->loadQuery();
    ASSERT_TRUE(query);
    // The null in b_id becomes IS NULL, because in SQL a comparison with = NULL is not true for
    // any row. The name main needs no quotes, but the name with a space does.
    EXPECT_EQ(*query, QStringLiteral("SELECT * FROM main.\"target table\" WHERE id = 5 AND \"\"\"x\"\"\" IS NULL"));
    // A text value is a quoted literal.
    auto nameKey = std::make_shared<MorrowResultsForeignKeyModel>();
    nameKey->setTargetTablePath({QStringLiteral("p")});
    nameKey->addColumnMapping(QStringLiteral("n"), QStringLiteral("name"));
    // The key is passed in directly and was not among the loaded ones, so opening depends on the
    // model alone.
    grid->openForeignKey(nameKey, 0);
    EXPECT_EQ(*owner.loader->loadQuery(), QStringLiteral("SELECT * FROM p WHERE name = 'o''k'"));
    // Foreign keys turned off drop the keys.
    grid->setEnableForeignKeys(false);
    // Keys were loaded before the switch, so the empty list shows that the old ones are gone and
    // the new ones refused.
    grid->loadedForeignKeys({key});
    EXPECT_TRUE(grid->foreignKeys().isEmpty());
}

// The buttons are drawn where the grid says and a click on one does what it
// shows: the foreign-key arrow on every cell of a key's column (or only on
// the focused cell, by preference), the disclosure only on the focused cell
// that has an editor.
TEST(QBGridDisclosureTests, TheCellsButtonsShowAndAClickOnOneOpensItsEditorOrItsRow)
{
    // The preferences are shared by the whole process, so a copy is kept here and put back at the
    // end for the tests that follow.
    MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    const MorrowResultGridPreferences kept = preferences.resultGridPreferences();
    MorrowResultGridPreferences everyCell = kept;
    everyCell.setResultsGridAlwaysShowForeignKeys(true);
    preferences.setResultGridPreferences(everyCell);
    auto dbc = gridToolsDbc();
    Owner owner;
    auto grid = gridWithDbc(
        makeResultSet({QStringLiteral("a_id"), QStringLiteral("j")}, {{5, QStringLiteral("{\"k\":1}")}}, true), dbc);
    grid->setDelegate(&owner);
    auto key = std::make_shared<MorrowResultsForeignKeyModel>();
    key->setTargetTablePath({QStringLiteral("main"), QStringLiteral("a")});
    key->addColumnMapping(QStringLiteral("a_id"), QStringLiteral("id"));
    grid->loadedForeignKeys({key});
    QList<QBResultSetViewController::DisclosureRequest> requests;
    grid->setDisclosureOpener([&](const QBResultSetViewController::DisclosureRequest& r) { requests.append(r); });

    QBResultsTableView* table = grid->resultsTableView();
    // Asks the same provider that tells the cell which buttons it has, so the state can be checked
    // without looking at pixels.
    const auto state = [&](int row, int column) { return table->cell()->stateProvider()(row, column); };
    EXPECT_TRUE(state(0, 0).hasForeignKey);
    EXPECT_FALSE(state(0, 1).hasForeignKey);
    EXPECT_FALSE(state(0, 1).hasDisclosure);
    // Selecting a cell from code is not yet keyboard focus. The key press moves focus from column
    // 0 to column 1, and the checks after it depend on that.
    table->selectRowColumn(0, 0);
    QTest::keyClick(table, Qt::Key_Right);
    ASSERT_EQ(table->keyboardSelectedRowAndCell(), QBRowAndCol(0, 1));
    EXPECT_TRUE(state(0, 1).hasDisclosure);
    EXPECT_FALSE(state(0, 0).hasDisclosure);

    const QRect json = table->visualRect(table->model()->index(0, 1));
    // The click goes to the centre of the rectangle that the cell computes for its button, so the
    // test follows any change in its position.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QBDisclosureTextFieldCell::disclosureButtonRectForBounds(json, false).center());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !requests.isEmpty(); }));
    EXPECT_EQ(requests[0].editor, int(QBResultGridTools::DisclosureEditor::Text));
    EXPECT_EQ(requests[0].column, 1);
    // The recording opener shows nothing, so nothing will close.
    grid->clearEditorPopoverRowAndCol();
    // A click elsewhere in the cell opens nothing.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, json.topLeft() + QPoint(3, 3));
    // Opening is deferred, as the wait above shows, so events must run before an unchanged count
    // proves anything.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(requests.size(), 1);

    // This cell has the arrow without being focused, because the preference for showing it on all
    // cells is on.
    const QRect id = table->visualRect(table->model()->index(0, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QBDisclosureTextFieldCell::fkButtonRectForBounds(id).center());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return owner.loader != nullptr; }));
    // The value 5 is read from the clicked row. The request count stays the same, as the arrow
    // opens a tab through the delegate and not an editor.
    EXPECT_EQ(*owner.loader->loadQuery(), QStringLiteral("SELECT * FROM main.a WHERE id = 5"));
    EXPECT_EQ(requests.size(), 1);

    // Only on the focused cell: the keyboard's cell shows it, another does not.
    everyCell.setResultsGridAlwaysShowForeignKeys(false);
    preferences.setResultGridPreferences(everyCell);
    // Puts focus on column 1 again, so the key's column is unfocused for the first check; the Left
    // key then moves it there for the second.
    table->selectRowColumn(0, 1);
    QTest::keyClick(table, Qt::Key_Right);
    EXPECT_FALSE(state(0, 0).hasForeignKey);
    QTest::keyClick(table, Qt::Key_Left);
    ASSERT_EQ(table->keyboardSelectedRowAndCell(), QBRowAndCol(0, 0));
    EXPECT_TRUE(state(0, 0).hasForeignKey);
    // Has to come last, since the checks above depend on the changed setting.
    preferences.setResultGridPreferences(kept);
}

// Separates two questions: whether a cell gets a button, and which editor opens with which text
// and highlighter. The second has an answer even where the first is no, as the XML text shows.
TEST(QBGridDisclosureTests, EditorsByDataTypeAndValue)
{
    using namespace QBResultGridTools;
    const QVariant array = QStringLiteral("[1,2]");
    const QVariant xml = QStringLiteral("<a/>");
    // For a column of no special type the value decides: text that looks like JSON gets a button,
    // XML does not.
    EXPECT_TRUE(wantsDisclosureButton(MorrowGridDataTypeOther, array));
    EXPECT_FALSE(wantsDisclosureButton(MorrowGridDataTypeOther, xml));
    // None of these types offers a button, even with a text value in the cell.
    for (qint64 t : {4, 5, 9, 10, 11, 15})
        EXPECT_FALSE(wantsDisclosureButton(t, QStringLiteral("x"))) << t;
    DisclosureChoice choice = disclosureChoice(MorrowGridDataTypeOther, array);
    EXPECT_EQ(choice.editor, DisclosureEditor::Text);
    EXPECT_EQ(choice.highlighter, DisclosureHighlighter::JSON);
    EXPECT_EQ(choice.text, QStringLiteral("[1,2]"));
    EXPECT_EQ(disclosureChoice(MorrowGridDataTypeOther, xml).highlighter, DisclosureHighlighter::XML);
    // A null opens as empty text, not as the word NULL, so that saving the editor's text could not
    // turn a null into that word.
    EXPECT_EQ(disclosureChoice(MorrowGridDataTypeText, QBNull()).text, QString());
    EXPECT_EQ(disclosureChoice(MorrowGridDataTypeJSON, QByteArray("{\"a\":1}")).text, QStringLiteral("{\"a\":1}"));
    // These two bytes are not valid UTF-8, so they are shown as Base64: FF FE gives "//4=". The
    // bytes in the check before are valid and are shown as plain text.
    EXPECT_EQ(disclosureChoice(MorrowGridDataTypeJSON, QByteArray("\xff\xfe")).text, QStringLiteral("//4="));
    EXPECT_EQ(disclosureChoice(MorrowGridDataTypeInteger, 3).editor, DisclosureEditor::None);
    EXPECT_EQ(disclosureChoice(MorrowGridDataTypeEnum, QStringLiteral("a")).editor, DisclosureEditor::Enum);
    EXPECT_EQ(disclosureChoice(MorrowGridDataTypeImage, QByteArray("x")).editor, DisclosureEditor::Image);
    // The fraction .789 is dropped; the result is exact to the second.
    EXPECT_EQ(dateFromCellText(QStringLiteral("2024-02-03 04:05:06.789")),
              QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6)));

    // The grid asks its opener with the cell's value; read-only without keys.
    auto grid = showGrid(makeResultSet({QStringLiteral("j")}, {{array}}, true));
    std::optional<QBResultSetViewController::DisclosureRequest> request;
    grid->setDisclosureOpener([&](const QBResultSetViewController::DisclosureRequest& r) { request = r; });
    // The opener records the request and does not close it, so the grid still names (0, 0) as the
    // cell being edited in the checks below.
    grid->displayDisclosureForRow(0, 0);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->highlighter, int(DisclosureHighlighter::JSON));
    // The grid has no primary key to write a change back with, so the editor is asked to open
    // without editing.
    EXPECT_TRUE(request->readOnly);
    EXPECT_EQ(grid->editorPopoverRowAndCol(), QBRowAndCol(0, 0));
    EXPECT_EQ(grid->mainRowAndCol(), QBRowAndCol(0, 0));
}

// Space acts on the cell that has keyboard focus, so the test first presses it with none and then
// moves focus onto a cell with an editor.
TEST(QBGridDisclosureTests, SpaceOpensTheFocusedCellsEditorAndNothingWithoutOne)
{
    // A text cell that gets no button still opens on Space, highlighted as XML.
    auto grid = showGrid(makeResultSet({QStringLiteral("a"), QStringLiteral("x")}, {{1, QStringLiteral("<a/>")}}, true));
    QList<QBResultSetViewController::DisclosureRequest> requests;
    grid->setDisclosureOpener([&](const QBResultSetViewController::DisclosureRequest& r) { requests.append(r); });
    QBResultsTableView* table = grid->resultsTableView();
    // Right after the grid is shown no cell has focus, so the key has nothing to open.
    QTest::keyClick(table, Qt::Key_Space);
    EXPECT_TRUE(requests.isEmpty());

    // The keyboard moves onto the XML cell; Space opens it there.
    table->selectRowColumn(0, 0);
    QTest::keyClick(table, Qt::Key_Right);
    ASSERT_EQ(table->keyboardSelectedRowAndCell(), QBRowAndCol(0, 1));
    QTest::keyClick(table, Qt::Key_Space);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].highlighter, int(QBResultGridTools::DisclosureHighlighter::XML));
    // The grid remembers which cell the editor belongs to, and the opener here does not clear it.
    EXPECT_EQ(grid->editorPopoverRowAndCol(), QBRowAndCol(0, 1));
}

// The same viewer gets data that is too short and then data of a recognised kind, so both the
// refusal and the written files are checked.
TEST(QBGridViewerTests, ShortOrUnknownDataCannotBeExportedOrPreviewed)
{
    FakeFileServices files;
    QTemporaryDir folder;
    files.answer = folder.filePath(QStringLiteral("out.png"));
    MorrowPreviewImageWindowController viewer;
    viewer.setData(QByteArray("\x89PNG\r\n\x1a\n", 8));
    EXPECT_FALSE(viewer.canExportOrPreview());
    // The commands are called directly, past any disabled button, and must still do nothing: no
    // save panel is asked for and no file is opened.
    viewer.onExport();
    viewer.onPreview();
    EXPECT_TRUE(files.suggestedNames.isEmpty());
    EXPECT_TRUE(files.opened.isEmpty());

    // Long enough to be examined, with a first byte that sets it apart from the rest. The viewer
    // reports it as kind 7, whose files end in ico as the names below show.
    QByteArray ico(32, '\x01');
    ico[0] = 0;
    viewer.setData(ico);
    EXPECT_EQ(viewer.detectedKind(), 7u);
    // Preview writes the data to a file of its own and passes the path to the default application,
    // which the fake records.
    viewer.onPreview();
    ASSERT_EQ(files.opened.size(), 1);
    const QFileInfo preview(files.opened.first());
    EXPECT_EQ(preview.fileName(), QStringLiteral("Morrow-Preview.ico"));
    // In Qt's permission flags the mask 0x0077 covers read, write and execute for group and
    // others, so just the owner may have access to the previewed data.
    EXPECT_EQ(QFile::permissions(preview.absoluteFilePath()) & 0x0077, 0);
    // The folder is checked as well, so that other users cannot list what is being previewed.
    EXPECT_EQ(QFile::permissions(preview.absolutePath()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    viewer.onExport();
    EXPECT_EQ(files.suggestedNames, QStringList{QStringLiteral("MorrowExport.ico")});
    QFile written(files.answer);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), ico);

    // The flag comes before windowDidLoad, which sets up the buttons: with nothing to accept, one
    // button labelled Close is enough and Cancel is hidden.
    viewer.setIsReadOnly(true);
    viewer.windowDidLoad();
    EXPECT_EQ(viewer.acceptButton()->text(), QStringLiteral("Close"));
    EXPECT_TRUE(viewer.cancelButton()->isHidden());
    QMenu* menu = viewer.moreActionsMenu();
    // The menu's actions are addressed by position: in a read-only viewer the first is disabled
    // and the second stays available.
    EXPECT_FALSE(menu->actions().value(0)->isEnabled());
    EXPECT_TRUE(menu->actions().value(1)->isEnabled());
}

// Covers both ends of a load: the count label after success, with the singular for one record, and
// the error text after a failure.
TEST(QBGridPopoverTests, CountsRecordsAndShowsFailures)
{
    auto dbc = gridToolsDbc();
    // The scripted client answers "ROWS n" with n rows, so each label can be checked against a
    // known count.
    struct Case {
        QString query;
        QString label;
    } cases[] = {{QStringLiteral("ROWS 1"), QStringLiteral("1 record.")},
                 {QStringLiteral("ROWS 0"), QStringLiteral("0 records.")},
                 {QStringLiteral("ROWS 2"), QStringLiteral("2 records.")}};
    for (const Case& c : cases) {
        MorrowPopoverResultsViewController popover({QStringLiteral("main"), QStringLiteral("t")},
                                                   std::make_shared<MorrowStaticQueryLoader>(c.query), dbc);
        // The title is the path joined with dots and is there before the rows are, so it needs no
        // wait.
        EXPECT_EQ(popover.tableTitleTextField()->text(), QStringLiteral("main.t"));
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !popover.isLoading(); }));
        EXPECT_EQ(popover.recordCountTextField()->text(), c.label);
    }
    MorrowPopoverResultsViewController failing({QStringLiteral("t")},
                                               std::make_shared<MorrowStaticQueryLoader>(QStringLiteral("FAIL no such table: nope")),
                                               dbc);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !failing.isLoading(); }));
    // A failed query must not look like an empty result, so the label has to differ from the text
    // for no rows and contain the error message.
    EXPECT_NE(failing.recordCountTextField()->text(), QStringLiteral("0 records."));
    EXPECT_TRUE(failing.recordCountTextField()->text().contains(QStringLiteral("nope")))
        << qPrintable(failing.recordCountTextField()->text());
}

namespace {

// Results that no grid edit writes back, as a document database's are.
class ReadOnlyResultsHelper : public MorrowDummyResultSetViewControllerHelper {
public:
    using MorrowDummyResultSetViewControllerHelper::MorrowDummyResultSetViewControllerHelper;
    // The text both marks the results as uneditable and serves as the explanation shown, so the
    // tooltips and the toast must repeat it word for word.
    QString readOnlyReason() const override { return QStringLiteral("These rows are read-only here."); }
};

} // namespace

// Where the results cannot be edited, the grid says so where the user tries
// (an edit of a cell, the greyed row items) and offers no UPDATE to copy.
TEST(QBGridMenuTests, ResultsThatCannotBeEditedSaySoAndCopyNoUpdate)
{
    auto set = makeResultSet({QStringLiteral("a"), QStringLiteral("b")}, {{1, 2}, {3, 4}}, true);
    auto grid = showGrid(set);
    grid->setResultSetHelper(std::make_shared<ReadOnlyResultsHelper>(nullptr));
    // The table is set and the rows are finished, so the helper's reason is all that can disable
    // the row items here.
    grid->setTargetTablePath({QStringLiteral("t")});
    QBResultsTableView* table = grid->resultsTableView();
    table->selectRowIndexes({0});
    grid->resultTableViewWillShowMenu(table);
    EXPECT_FALSE(grid->contextMenuItem(QStringLiteral("copyAsUpdateMenuItem"))->isVisible());
    // Copying an insert stays available, since it does not depend on editing the rows shown.
    EXPECT_TRUE(grid->contextMenuItem(QStringLiteral("copyAsInsertMenuItem"))->isVisible());
    for (const QString& item : {QStringLiteral("editRowMenuItem"), QStringLiteral("deleteRowMenuItem"),
                                QStringLiteral("duplicateRowMenuItem"), QStringLiteral("insertRowMenuItem")}) {
        EXPECT_FALSE(grid->contextMenuItem(item)->isEnabled()) << item.toStdString();
        EXPECT_EQ(grid->contextMenuItem(item)->toolTip(), QStringLiteral("These rows are read-only here.")) << item.toStdString();
    }

    // Toasts are kept in one manager for the process and earlier tests may have left some, so the
    // check looks for growth and not for a fixed count.
    const qsizetype before = ToastManager::sharedInstance().activeToasts().size();
    EXPECT_FALSE(grid->resultTableViewShouldEditCell(table, 0, 1));
    // The refusal is returned at once but the toast appears later, so its message is read after
    // the wait.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return ToastManager::sharedInstance().activeToasts().size() > before; }));
    EXPECT_EQ(ToastManager::sharedInstance().activeToasts().last()->hostingView()->message(),
              QStringLiteral("These rows are read-only here."));

    // Editable results keep their UPDATE.
    grid->setResultSetHelper(std::make_shared<MorrowDummyResultSetViewControllerHelper>(nullptr));
    // The new helper shows in the menu only after the items have been computed again.
    grid->resultTableViewWillShowMenu(table);
    EXPECT_TRUE(grid->contextMenuItem(QStringLiteral("copyAsUpdateMenuItem"))->isVisible());
}
