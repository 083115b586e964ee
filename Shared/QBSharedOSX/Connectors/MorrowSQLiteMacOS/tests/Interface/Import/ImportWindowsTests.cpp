/*
 * Drives the import and export windows as a user would, from the table menu and the progress
 * window to whole imports into SQLite files. In an import, the helper asks for a file, reads it,
 * hands the rows to a column mapping window, and that window's model writes them and reports back
 * through the completion. A recording dialog provider stands in for panels and alerts, so it has
 * to exist before the step that raises one. Reading, loading and closing finish through the event
 * loop, which is why the tests poll for a result instead of checking at once. Databases and source
 * files live in a temporary folder of the test that uses them.
 */
#include "Import/SQLiteImportTestSupport.h"
#include "QBSharedTestSupport.h"

#include <QBSharedOSX/Import/ExportProgressView.h>
#include <QBSharedOSX/Import/ExportProgressWindowController.h>
#include <QBSharedOSX/Import/ImportColumnMappingTable.h>
#include <QBSharedOSX/Import/ImportColumnMappingView.h>
#include <QBSharedOSX/Import/ImportColumnMappingViewModel.h>
#include <QBSharedOSX/Import/ImportColumnMappingWindowController.h>
#include <QBSharedOSX/Import/ImportPanelCSVViewController.h>
#include <QBSharedOSX/Import/ImportTablePickerView.h>
#include <QBSharedOSX/Import/QBCSVImportHelper.h>
#include <QBSharedOSX/Sheets/QBProgressWindowController.h>
#include <MorrowHelpers/Controls/Toasts/ToastManager.h>
#include <MorrowHelpers/Controls/Toasts/ToastView.h>

#include <MorrowCore/Grid/QBNullPlaceholder.h>
#include <MorrowHelpers/Import/QBImportSourceInfo.h>
#include <QBCore/Platform/QBNull.h>

#include "MorrowTestSupport.h"
#include <QBSharedOSX/Import/ExportProgressState.h>
#include <QBSharedOSX/Import/ImportTableGroup.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ImportTest;

namespace {

// Makes a table model with nothing but a path. The last part of the path is what name() gives, so
// {"sales", "orders"} is listed as orders.
QBImportTableModelPtr tableAt(const QStringList& path)
{
    auto table = std::make_shared<QBImportTableModel>();
    table->setTablePath(path);
    return table;
}

// Flattens groups into strings that compare in one step, such as "sales:orders,items". The order
// of groups and of tables is kept, so a wrong order fails the comparison as a missing table would.
QStringList groupSummary(const QList<ImportTableGroup>& groups)
{
    QStringList summary;
    for (const auto& group : groups) {
        QStringList names;
        for (const auto& table : group.tables)
            names.append(table->name());
        summary.append(group.name + QLatin1Char(':') + names.join(QLatin1Char(',')));
    }
    return summary;
}

// Reads the entries in menu order. A separator is an entry too and comes out as an empty text, so
// expected lists need a QString() in its place.
QStringList menuTexts(const QComboBox& box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts.append(box.itemText(i));
    return texts;
}

// Answers open panels with a file and keeps the alerts.
class ImportDialogs : public RecordingDialogProvider {
public:
    using RecordingDialogProvider::beginOpenPanel;
    // Answers at once, before returning, so a cancelled panel has completed the import call by the
    // time that call returns. No real panel takes over the accessory view, so it is deleted here.
    // The answer is whatever the test last put into openAnswer; left unset, it counts as a
    // cancelled panel.
    void beginOpenPanel(QWidget*, const QBOpenPanelOptions& options, OpenCompletion completion) override
    {
        panelTitles.append(options.title);
        delete options.accessoryView;
        completion(openAnswer);
    }
    // Titles in the order the panels were opened; last() is the latest one.
    QStringList panelTitles;
};

} // namespace

// A path of two or more parts is grouped under its first part, and a path of one part goes under
// "Tables". Groups stand where their first table stood, and tables keep their order within a
// group.
TEST(ImportTablePickerView, GroupsBySchemaInOrderOfFirstAppearance)
{
    EXPECT_TRUE(ImportTableGroup::groupsFromTables({}).isEmpty());
    EXPECT_EQ(groupSummary(ImportTableGroup::groupsFromTables({tableAt({QStringLiteral("b")}), tableAt({QStringLiteral("a")})})),
              QStringList{QStringLiteral("Tables:b,a")});
    // The second sales table comes after loose and staff but joins the group opened by the first.
    // The path db.sales.x belongs to db, not to sales, because the first part decides.
    const auto mixed = ImportTableGroup::groupsFromTables(
        {tableAt({QStringLiteral("sales"), QStringLiteral("orders")}), tableAt({QStringLiteral("loose")}),
         tableAt({QStringLiteral("hr"), QStringLiteral("staff")}), tableAt({QStringLiteral("sales"), QStringLiteral("items")}),
         tableAt({QStringLiteral("db"), QStringLiteral("sales"), QStringLiteral("x")})});
    EXPECT_EQ(groupSummary(mixed), (QStringList{QStringLiteral("sales:orders,items"), QStringLiteral("Tables:loose"),
                                                QStringLiteral("hr:staff"), QStringLiteral("db:x")}));

    // Without groups the menu holds the new-table entry and a separator, so a new table can be
    // chosen before any table is known.
    ImportTablePickerView picker;
    EXPECT_EQ(menuTexts(picker), (QStringList{QStringLiteral("New table"), QString()}));
    picker.setSelectedTableID(ImportColumnMappingViewModel::newTableID);
    EXPECT_EQ(picker.currentText(), QStringLiteral("New table"));
    picker.setGroups(ImportTableGroup::groupsFromTables({tableAt({QStringLiteral("sales"), QStringLiteral("orders")}),
                                                         tableAt({QStringLiteral("sales"), QStringLiteral("items")})}));
    // A single group gets no heading: its tables follow the separator directly.
    EXPECT_EQ(menuTexts(picker), (QStringList{QStringLiteral("New table"), QString(), QStringLiteral("orders"),
                                              QStringLiteral("items")}));
    picker.setSelectedTableID(QStringLiteral("sales.items"));
    EXPECT_EQ(picker.currentText(), QStringLiteral("items"));
    // With several groups each shown group starts with a heading, which moves items from index 3
    // to index 4. The selection is held by table ID, not by index, so it has to survive the
    // rebuild.
    picker.setGroups(mixed);
    EXPECT_EQ(picker.selectedTableID(), QStringLiteral("sales.items"));
    EXPECT_EQ(picker.currentText(), QStringLiteral("items"));
    EXPECT_EQ(menuTexts(picker).mid(2, 4), (QStringList{QStringLiteral("sales"), QStringLiteral("orders"),
                                                        QStringLiteral("items"), QStringLiteral("Tables")}));
    QString chosen;
    picker.setOnSelectionChanged([&chosen](const QString& id) { chosen = id; });
    // QComboBox emits activated() for a choice made by the user, not for one made in code, so the
    // signal is sent by hand. findData() finds the entry by the table ID stored with it.
    Q_EMIT picker.activated(picker.findData(QStringLiteral("hr.staff")));
    EXPECT_EQ(chosen, QStringLiteral("hr.staff"));
}

TEST(ExportProgressWindowController, StateSettersAndCancel)
{
    ExportProgressWindowController window(QStringLiteral("Exporting orders"));
    ExportProgressView* view = window.progressView();
    EXPECT_EQ(window.progressState()->label(), QStringLiteral("Exporting orders"));
    // A QProgressBar whose minimum and maximum are both 0 shows a busy indicator instead of a
    // share.
    EXPECT_EQ(view->progressBar()->maximum(), 0); // indeterminate
    EXPECT_EQ(view->cancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(view->cancelButton()->isEnabled());

    // Both calls wait in the event queue, so the state still has -1, its indeterminate value,
    // until events are processed. They are then applied in order and the later one stands: 50
    // percent becomes 500 on a scale of 1000.
    window.setProgress(0);
    window.setProgress(50, QStringLiteral("Writing rows"));
    EXPECT_DOUBLE_EQ(window.progressState()->progress(), -1.0); // queued, not yet applied
    QCoreApplication::processEvents();
    EXPECT_EQ(view->progressBar()->maximum(), 1000);
    EXPECT_EQ(view->progressBar()->value(), 500);
    EXPECT_EQ(window.progressState()->label(), QStringLiteral("Writing rows"));
    // The flag decides what happens to the bar: false changes the text and leaves 500 standing,
    // true makes the bar indeterminate again.
    window.setLabelString(QStringLiteral("Almost"), false);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->progressBar()->value(), 500);
    window.setLabelString(QStringLiteral("Again"), true);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->progressBar()->maximum(), 0);
    // This call goes to the state directly and needs no event processing. NaN has no place on the
    // scale, so the bar has to stay indeterminate.
    window.progressState()->updateProgress(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(view->progressBar()->maximum(), 0);

    int cancels = 0;
    window.progressState()->setCancelBlock([&cancels] { ++cancels; });
    // Escape cancels first and disables the button, and click() on a disabled button does nothing,
    // so the block runs once for the two attempts. The window stays open, since cancelling is a
    // request and the work has yet to stop.
    QTest::keyClick(&window, Qt::Key_Escape);
    view->cancelButton()->click();
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(window.isCancelled());
    EXPECT_EQ(view->cancelButton()->text(), QStringLiteral("Cancelling..."));
    EXPECT_FALSE(view->cancelButton()->isEnabled());
    EXPECT_FALSE(window.windowHasClosed());

    // A state without a cancel block still has to record that it was cancelled.
    ExportProgressState bare;
    bare.cancel();
    EXPECT_TRUE(bare.isCancelled());

    // The second word alone, 400 letters, is far wider than the 200 pixels allowed. The text
    // therefore breaks once and its second line ends in an ellipsis, whatever the application
    // font.
    const QFontMetrics metrics(QApplication::font());
    const QString shown = ExportProgressView::twoLineText(QString(40, QLatin1Char('w')) + QStringLiteral(" ") +
                                                              QString(400, QLatin1Char('x')),
                                                          metrics, 200);
    EXPECT_EQ(shown.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
}

// Follows one window through loading, an existing table, a new table, the source editor, an error
// and cancelling. The steps build on each other: the later checks rely on the table chosen and the
// rows made by the earlier ones.
TEST(ImportColumnMappingWindowController, ShowsWhatTheModelSays)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("w.sqlite"));
    const auto dbc = sqliteDatabase(path, {QStringLiteral("CREATE TABLE orders (id integer primary key, total decimal)")});
    // The singular is for exactly 1; 0 takes the plural.
    EXPECT_EQ(ImportColumnMappingView::rowCountLabel(1), QStringLiteral("Import 1 row into:"));
    EXPECT_EQ(ImportColumnMappingView::rowCountLabel(0), QStringLiteral("Import 0 rows into:"));
    EXPECT_EQ(ImportColumnMappingView::rowCountLabel(25), QStringLiteral("Import 25 rows into:"));
    // Progress is held within 0 to 100. NaN compares false with both limits, so it needs an answer
    // of its own, which is 0.
    EXPECT_EQ(ImportColumnMappingView::clampedProgress(150), 100);
    EXPECT_EQ(ImportColumnMappingView::clampedProgress(-5), 0);
    EXPECT_EQ(ImportColumnMappingView::clampedProgress(std::nan("")), 0);

    ImportColumnMappingWindowController window(QStringLiteral("CSV"), {QStringLiteral("id"), QStringLiteral("total")});
    window.setDataRows({{QStringLiteral("1"), QStringLiteral("9.5")}});
    window.setDbConnectionDetails(dbc);
    ImportColumnMappingView* view = window.contentView();
    EXPECT_EQ(view->rowsLabel()->text(), QStringLiteral("Import 1 row into:"));
    // Until the tables are in: the loading view, Import disabled, Cancel usable.
    EXPECT_FALSE(view->importButton()->isEnabled());
    // The window is not shown yet, so isVisible() would be false for both views. isVisibleTo()
    // tells which of them would appear once their parent does.
    EXPECT_TRUE(view->loadingView()->isVisibleTo(view));
    EXPECT_FALSE(view->mappingTable()->isVisibleTo(view));
    EXPECT_TRUE(view->cancelButton()->isEnabled());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ImportColumnMappingViewModel* model = window.viewModel();
    ASSERT_TRUE(waitLoaded(*model));
    EXPECT_TRUE(view->importButton()->isEnabled());
    // No default path was set; the one table of the database is chosen by itself.
    EXPECT_EQ(model->selectedTableID(), QStringLiteral("orders"));
    EXPECT_TRUE(view->truncateBox()->isVisible());
    EXPECT_TRUE(view->generateButton()->isEnabled());
    EXPECT_TRUE(view->insertModeMenu()->isVisible());
    ImportColumnMappingTable* table = view->mappingTable();
    // One row per source field, here id and total. The mapping keeps its own entry for a row under
    // the same index.
    ASSERT_EQ(table->rowCount(), 2);
    ASSERT_NE(table->targetMenu(0), nullptr);
    EXPECT_EQ(table->targetMenu(0)->currentText(), QStringLiteral("id"));
    EXPECT_TRUE(table->primaryKeyIcon(0)->isVisible());
    // For an existing table the NULL setting can be seen but not changed, as it belongs to the
    // table's own definition.
    EXPECT_FALSE(table->allowsNullBox(1)->isEnabled());

    // Skipping a row through its menu.
    Q_EMIT table->targetMenu(1)->activated(0);
    // Entry 0 of the target menu stands for skipping, so the mapping is marked as skipped and the
    // column controls give way to a label.
    EXPECT_TRUE(model->columnMappings().at(1)->isSkipped());
    EXPECT_EQ(table->typeLabel(1)->text(), QStringLiteral("<SKIP>"));
    EXPECT_FALSE(table->allowsNullBox(1)->isVisible());

    // The new table: no truncate box, no script, editable names; PK turns NULL off.
    model->setSelectedTableID(ImportColumnMappingViewModel::newTableID);
    EXPECT_FALSE(view->truncateBox()->isVisible());
    EXPECT_FALSE(view->generateButton()->isEnabled());
    // Choosing the new table replaces the target menus with name fields, so widgets fetched from
    // the rows earlier must not be used past this point.
    ASSERT_NE(table->nameField(0), nullptr);
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("New column name"));
    QLineEdit* name = table->nameField(1);
    // The keys are typed one by one into the same field, so it has to outlive the model updates
    // its own edits cause. The name must reach both the table to be created and the mapping;
    // otherwise rows would be sent to a column that isn't there.
    name->clear();
    QTest::keyClicks(name, QStringLiteral("amount"));
    EXPECT_EQ(model->creationTable()->columns().at(1)->name(), QStringLiteral("amount"));
    EXPECT_EQ(model->columnMappings().at(1)->mappedColumnName(), QStringLiteral("amount"));
    // The NULL box is clicked first so that the primary key has a changed setting to override.
    // Whatever that click left, the column must end without NULLs in the new table and in the
    // mapping alike.
    table->allowsNullBox(1)->click();
    table->primaryKeyBox(1)->click();
    EXPECT_TRUE(model->creationTable()->columns().at(1)->isPrimaryKey());
    EXPECT_FALSE(model->creationTable()->columns().at(1)->allowsNulls());
    EXPECT_FALSE(model->columnMappings().at(1)->allowsNull());

    // The source editor opens in a popover, one at a time.
    table->setPopoverRowID(0);
    ASSERT_NE(table->popover(), nullptr);
    // Opening another editor may delete the first popover or just hide it. QPointer turns null on
    // deletion, so the check can handle either outcome without touching a dead widget.
    QPointer<QWidget> first = table->popover();
    table->setPopoverRowID(1);
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    EXPECT_EQ(table->popoverRowID(), 1);
    EXPECT_NE(table->popover(), first.data());
    table->setPopoverRowID(std::nullopt);

    // Errors reach the user through one alert; closing it clears the message.
    RecordingDialogProvider dialogs;
    // Holding the alert keeps its completion in heldAlerts instead of answering it, so the message
    // can be checked while the alert is open. Calling the completion later plays the part of the
    // user closing it.
    dialogs.holdAlerts = true;
    model->setErrorMessage(QStringLiteral("Something failed"));
    model->raiseMappingVersion();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.first().messageText, QStringLiteral("Error"));
    EXPECT_EQ(dialogs.alerts.first().informativeText, QStringLiteral("Something failed"));
    dialogs.heldAlerts.first()(QBAlertFirstButtonReturn);
    EXPECT_FALSE(model->errorMessage());

    // Escape cancels through the model.
    int code = -1;
    window.beginSheetModalForWindow(nullptr, [&code](int returnCode) { code = returnCode; });
    window.reject();
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return code == 0; }));
}

TEST(ImportColumnMappingWindowController, SourceNamesFollowTheirColumnsWidth)
{
    QTemporaryDir folder;
    const auto dbc = sqliteDatabase(folder.filePath(QStringLiteral("w.sqlite")),
                                    {QStringLiteral("CREATE TABLE orders (id integer primary key, total decimal)")});
    ImportColumnMappingWindowController window(QStringLiteral("CSV"), {QStringLiteral("id"), QStringLiteral("total")});
    window.setDataRows({{QStringLiteral("1"), QStringLiteral("9.5")}});
    window.setDbConnectionDetails(dbc);
    window.resize(900, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ImportColumnMappingViewModel* model = window.viewModel();
    ASSERT_TRUE(waitLoaded(*model));
    ImportColumnMappingTable* table = window.contentView()->mappingTable();
    // The label holds rich text, so its markup is removed before comparing; an ellipsis at the end
    // of the visible text would otherwise be hidden behind closing tags.
    const auto shownSource = [table](int row) {
        return QTextDocumentFragment::fromHtml(table->sourceLabel(row)->text()).toPlainText();
    };
    // Texts are fitted to the column after layout, so the label is polled until it shows the
    // wanted text. Checking it once could catch the text from before the resize.
    const auto shownWhole = [&](int row, const QString& text) {
        return MorrowTest::waitUntil([&] { return shownSource(row) == text; });
    };
    EXPECT_TRUE(shownWhole(1, QStringLiteral("CSV \u2192 total")));
    // The rows of a new table are made afresh; their sources are written
    // once the cells have their widths, not elided to the width of a new label.
    model->setSelectedTableID(ImportColumnMappingViewModel::newTableID);
    EXPECT_TRUE(shownWhole(0, QStringLiteral("CSV \u2192 id")));
    EXPECT_TRUE(shownWhole(1, QStringLiteral("CSV \u2192 total")));
    // A narrow column elides the name, and widening it shows it whole again.
    table->horizontalHeader()->setSectionResizeMode(ImportColumnMappingTable::sourceColumn, QHeaderView::Interactive);
    table->setColumnWidth(ImportColumnMappingTable::sourceColumn, 60);
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return shownSource(1).endsWith(QChar(0x2026)); }));
    table->setColumnWidth(ImportColumnMappingTable::sourceColumn, 300);
    EXPECT_TRUE(shownWhole(1, QStringLiteral("CSV \u2192 total")));
}

TEST(QBCSVImportHelper, OpensTheMappingWindowAfterReading)
{
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("h.sqlite"));
    // The header names two columns, the first row has three values and the second has two. The
    // "[]" file is valid JSON that yields no rows, so it fails for want of data and not for its
    // syntax.
    const QString csv = writeFile(folder.path(), QStringLiteral("h.csv"), "a,b\n1,2,3\n4,5\n");
    const QString json = writeFile(folder.path(), QStringLiteral("h.json"), "[]");
    ImportDialogs dialogs;
    dialogs.response = QBAlertFirstButtonReturn;
    std::unique_ptr<QWidget> host(makeHostWindow());
    QBCSVImportHelper helper(sqliteDatabase(database), host.get());

    // Cancelled panel.
    int calls = 0;
    // Starts as true so that the false seen afterwards must have come from the completion.
    // Cancelling counts as no success but carries no error either.
    bool success = true;
    helper.showCSVImportDialogDefaultTablePath(std::nullopt, [&](bool ok, const QString&, const QBError& error) {
        ++calls;
        success = ok;
        EXPECT_TRUE(error.isNull());
    });
    // No waiting is needed here, since the panel's answer and the completion both run inside the
    // call above.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(success);

    // A file without rows.
    dialogs.openAnswer = {json};
    QBError failure;
    helper.showJSONImportDialogDefaultTablePath(std::nullopt, [&](bool, const QString&, const QBError& error) {
        ++calls;
        failure = error;
    });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return calls == 2; }));
    EXPECT_EQ(failure.localizedDescription(), QStringLiteral("Invalid data source. No data was found."));
    // The chosen file is remembered even though its import failed.
    EXPECT_EQ(helper.importedURL(), json);

    // A long row warns; Continue opens the mapping window with the rows fitted to the header.
    dialogs.openAnswer = {csv};
    dialogs.alerts.clear();
    helper.showCSVImportDialogDefaultTablePath({{QStringLiteral("x")}}, [&](bool, const QString&, const QBError&) { ++calls; });
    EXPECT_EQ(dialogs.panelTitles.last(), QStringLiteral("Import from CSV"));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return helper.importTableColumnMappingWindowController() != nullptr; },
                                      std::chrono::seconds(10)));
    ASSERT_FALSE(dialogs.alerts.isEmpty());
    // The warning counts data rows from 0 and leaves out the header, so \"1,2,3\" is row 0.
    EXPECT_EQ(dialogs.alerts.last().informativeText,
              QStringLiteral("CSV file has some warnings:\r\n\r\nRow 0 contains more columns (3) than the CSV header (2)."));
    ImportColumnMappingWindowController* window = helper.importTableColumnMappingWindowController();
    // The surplus value 3 is dropped, so both rows have the two values the header calls for.
    EXPECT_EQ(window->dataRows(), (QList<QVariantList>{{QStringLiteral("1"), QStringLiteral("2")},
                                                      {QStringLiteral("4"), QStringLiteral("5")}}));
    EXPECT_FALSE(window->canMapToColumnIndex());
    EXPECT_EQ(window->defaultTablePath(), QStringList{QStringLiteral("x")});
    // The completion waits for the mapping window to end, so cancelling the window brings the
    // third call.
    window->viewModel()->cancel();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return calls == 3; }));

    // "View warnings" opens the full text and ends the import there.
    QString opened;
    // The handler takes the place of opening the file on the desktop and tells the test which file
    // was written.
    helper.setOpenFileHandler([&opened](const QString& path) { opened = path; });
    dialogs.response = QBAlertSecondButtonReturn;
    helper.showCSVImportDialogDefaultTablePath(std::nullopt, [&](bool, const QString&, const QBError&) { ++calls; });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !opened.isEmpty(); }, std::chrono::seconds(10)));
    EXPECT_TRUE(opened.endsWith(QStringLiteral(".log")));
    // The warnings quote the user's rows: no one else may read them.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    // The permissions checked are those of the folder around the log. Without the right to enter a
    // folder, other users can't reach a file in it, whatever the file's own permissions say.
    EXPECT_FALSE(QFileInfo(QFileInfo(opened).absolutePath()).permissions() & others);
    QFile log(opened);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log holds the bare warning, without the heading that the alert puts above it.
    EXPECT_EQ(log.readAll(), QByteArray("Row 0 contains more columns (3) than the CSV header (2)."));
    // The wait gives a late completion time to arrive; the count has to stay at 3, as this road
    // ends without calling it.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(calls, 3);
}

// JSON and XML files are read as CSV files are: the mapping window gets the
// first reading's rows and the stream for the run; a malformed JSON text ends
// the import with an alert naming its position.
TEST(QBCSVImportHelper, JSONAndXMLRoadsHandTheFirstReadingToTheMappingWindow)
{
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("r.sqlite"));
    // The 7 is no object and gives no row, so two rows remain. Keys match without regard to case,
    // which puts \"A\" into column a. Column c first turns up in the second object, so the first
    // row is filled up with a null there.
    const QString json = writeFile(folder.path(), QStringLiteral("r.json"), R"([{"a": 1, "b": "NULL"}, 7, {"A": 2, "c": {"d": true}}])");
    // Gives the same columns from attributes. In the second element the attribute c and an empty
    // child c share a name, and the value x has to win over the empty one.
    const QString xml = writeFile(folder.path(), QStringLiteral("r.xml"), "<rows><r a=\"1\" b=\"NULL\"/><r A=\"2\" c=\"x\"><c/></r></rows>");
    const QString broken = writeFile(folder.path(), QStringLiteral("b.json"), "[{\"a\": 1}\n{\"a\": 2}]");
    ImportDialogs dialogs;
    std::unique_ptr<QWidget> host(makeHostWindow());
    int calls = 0;
    for (const bool isJSON : {true, false}) {
        SCOPED_TRACE(isJSON ? "JSON" : "XML");
        QBCSVImportHelper helper(sqliteDatabase(database), host.get());
        dialogs.openAnswer = {isJSON ? json : xml};
        dialogs.alerts.clear();
        const auto finished = [&](bool, const QString&, const QBError&) { ++calls; };
        if (isJSON)
            helper.showJSONImportDialogDefaultTablePath(std::nullopt, finished);
        else
            helper.showXMLImportDialogDefaultTablePath(std::nullopt, finished);
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return helper.importTableColumnMappingWindowController() != nullptr; },
                                          std::chrono::seconds(10)));
        EXPECT_TRUE(dialogs.alerts.isEmpty());
        ImportColumnMappingWindowController* window = helper.importTableColumnMappingWindowController();
        EXPECT_TRUE(window->canMapToColumnIndex());
        // The window holds the stream besides the rows already read, since the run takes its rows
        // from there.
        ASSERT_TRUE(window->viewModel()->rowStream());
        EXPECT_EQ(window->viewModel()->rowCount(), 2);
        const QList<QVariantList> rows = window->dataRows();
        ASSERT_EQ(rows.size(), 2);
        ASSERT_EQ(rows.at(0).size(), 3);
        EXPECT_EQ(rows.at(0).at(0).toString(), QStringLiteral("1"));
        // JSON and XML have a null of their own: the text "NULL" is the text.
        EXPECT_FALSE(isQBNullPlaceholder(rows.at(0).at(1)));
        EXPECT_EQ(rows.at(0).at(1).toString(), QStringLiteral("NULL"));
        EXPECT_TRUE(isQBNull(rows.at(0).at(2)));
        EXPECT_EQ(rows.at(1).at(0).toString(), QStringLiteral("2"));
        // A nested object arrives as indented JSON text, so its content is kept in one cell.
        EXPECT_EQ(rows.at(1).at(2).toString(), isJSON ? QStringLiteral("{\n    \"d\": true\n}\n") : QStringLiteral("x"));
        // The counter runs on across both passes, so the check compares it with its value before
        // this window was cancelled.
        const int before = calls;
        window->viewModel()->cancel();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return calls == before + 1; }));
    }

    QBCSVImportHelper helper(sqliteDatabase(database), host.get());
    dialogs.openAnswer = {broken};
    dialogs.alerts.clear();
    QBError failure;
    bool done = false;
    helper.showJSONImportDialogDefaultTablePath(std::nullopt, [&](bool ok, const QString&, const QBError& error) {
        EXPECT_FALSE(ok);
        failure = error;
        done = true;
    });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return done; }, std::chrono::seconds(10)));
    // Reading the same file in one go must give the same message as the import did, so the two
    // ways of reading can't drift apart. The comma is missing after the first object: its 9
    // characters with the bracket and the line break make 10, so the second brace is character 11.
    QBError whole;
    EXPECT_FALSE(QBCSVImportHelper::readJSON(broken, &whole));
    EXPECT_EQ(failure.localizedDescription(), whole.localizedDescription());
    EXPECT_TRUE(failure.localizedDescription().startsWith(QStringLiteral("The JSON text is not valid at character 11")))
        << failure.localizedDescription().toStdString();
    // The user is told, as for a malformed XML file.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !dialogs.alerts.isEmpty(); }));
    EXPECT_EQ(dialogs.alerts.last().messageText, failure.localizedDescription());
}

TEST(QBCSVImportHelper, AHundredThousandRowsAreReadAndInsertedInPiecesAndArriveWhole)
{
    QTemporaryDir folder;
    const QString database = folder.filePath(QStringLiteral("big.sqlite"));
    // The amounts end in .25, which a double holds exactly, so they can be compared for equality
    // after the trip through the database.
    QByteArray csv = "id,name,amount\n";
    for (int i = 1; i <= 100000; ++i)
        csv += QByteArray::number(i) + ",name " + QByteArray::number(i) + "," + QByteArray::number(i) + ".25\n";
    const QString path = writeFile(folder.path(), QStringLiteral("big.csv"), csv);
    ImportDialogs dialogs;
    dialogs.response = QBAlertFirstButtonReturn;
    dialogs.openAnswer = {path};
    std::unique_ptr<QWidget> host(makeHostWindow());
    QBCSVImportHelper helper(sqliteDatabase(database, {QStringLiteral("CREATE TABLE big (id integer primary key, name text, amount real)")}),
                             host.get());
    int calls = 0;
    bool success = false;
    QBError failure;
    helper.showCSVImportDialogDefaultTablePath({{QStringLiteral("big")}}, [&](bool ok, const QString&, const QBError& error) {
        ++calls;
        success = ok;
        failure = error;
    });
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return helper.importTableColumnMappingWindowController() != nullptr; },
                                      std::chrono::seconds(240)));
    ImportColumnMappingViewModel* model = helper.importTableColumnMappingWindowController()->viewModel();
    // The recorded sheet is never shown: it appears here as on a screen.
    ASSERT_TRUE(appear(*model));
    ASSERT_EQ(model->selectedTableID(), QStringLiteral("big"));
    model->performImport();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return calls == 1; }, std::chrono::seconds(240)));
    EXPECT_TRUE(success) << failure.localizedDescription().toStdString();
    // The count shows lost or doubled rows, and the sum also shows a row replaced by another:
    // 100000 * 100001 / 2 = 5000050000. That is beyond 32 bits, hence qint64.
    EXPECT_EQ(queryFile(database, QStringLiteral("SELECT count(*), sum(id) FROM big")).first(),
              (QVariantList{qint64(100000), qint64(5000050000)}));
    // One row from the middle and the last one show that values stayed with their IDs across the
    // pieces.
    EXPECT_EQ(queryFile(database, QStringLiteral("SELECT name, amount FROM big WHERE id = 54321")).first(),
              (QVariantList{QStringLiteral("name 54321"), 54321.25}));
    EXPECT_EQ(queryFile(database, QStringLiteral("SELECT name FROM big WHERE id = 100000")).first().first(),
              QVariant(QStringLiteral("name 100000")));
}

// A finished import leaves a notice in its window with how many rows went
// from which file into which table; it is no alert.
TEST(QBCSVImportHelper, AFinishedImportSaysHowManyRowsWentWhere)
{
    QTemporaryDir folder;
    // One file per reader, with three rows and with one row, so the plural and the singular of the
    // notice are both seen.
    const struct {
        QString file;
        QByteArray text;
        bool isJSON;
    } cases[] = {
        {QStringLiteral("three.csv"), "id,name\n1,a\n2,b\n3,c\n", false},
        {QStringLiteral("one.json"), R"([{"id": 7, "name": "x"}])", true},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.file.toStdString());
        // A database per case, such as three.csv.sqlite, so the row count below is not raised by
        // the case before.
        const QString database = folder.filePath(item.file + QStringLiteral(".sqlite"));
        const QString path = writeFile(folder.path(), item.file, item.text);
        ImportDialogs dialogs;
        dialogs.response = QBAlertFirstButtonReturn;
        dialogs.openAnswer = {path};
        std::unique_ptr<QWidget> host(makeHostWindow());
        QBCSVImportHelper helper(sqliteDatabase(database, {QStringLiteral("CREATE TABLE people (id integer, name text)")}),
                                 host.get());
        int calls = 0;
        bool success = false;
        const auto finished = [&](bool ok, const QString&, const QBError&) {
            ++calls;
            success = ok;
        };
        if (item.isJSON)
            helper.showJSONImportDialogDefaultTablePath({{QStringLiteral("people")}}, finished);
        else
            helper.showCSVImportDialogDefaultTablePath({{QStringLiteral("people")}}, finished);
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return helper.importTableColumnMappingWindowController() != nullptr; },
                                          std::chrono::seconds(30)));
        ImportColumnMappingViewModel* model = helper.importTableColumnMappingWindowController()->viewModel();
        ASSERT_TRUE(appear(*model));
        ASSERT_EQ(model->selectedTableID(), QStringLiteral("people"));
        // The toast manager is shared by the whole process and may still hold the notice of the
        // previous case. The test therefore waits for the number to grow and takes the last toast.
        const qsizetype toastsBefore = ToastManager::sharedInstance().activeToasts().size();
        model->performImport();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return calls == 1; }, std::chrono::seconds(60)));
        EXPECT_TRUE(success);
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return ToastManager::sharedInstance().activeToasts().size() > toastsBefore; },
                                          std::chrono::seconds(20)));
        const ToastContentView* toast = ToastManager::sharedInstance().activeToasts().last()->hostingView();
        EXPECT_EQ(toast->title(), QStringLiteral("Import finished"));
        const qint64 rows = item.isJSON ? 1 : 3;
        EXPECT_EQ(toast->message(), QStringLiteral("%1 imported from %2 into \u201Cpeople\u201D.")
                                        .arg(rows == 1 ? QStringLiteral("1 row") : QStringLiteral("3 rows"), item.file));
        // The number in the notice is checked against the table itself, so a right text over a
        // wrong import would still fail.
        EXPECT_EQ(queryFile(database, QStringLiteral("SELECT count(*) FROM people")).first().first(), QVariant(rows));
        EXPECT_TRUE(dialogs.alerts.isEmpty());
    }
}
