// The import helper: its types, the target tables it lists (grouping, a
// failed listing), and 1,200 CSV rows through the import window into a
// table on the test server.
#include "ClickHouseTestSupport.h"
#include "Connection/ClickHouseDatabaseConnectionDetails.h"
#include "Import/ClickHouseDatabaseImportHelper.h"
#include "MorrowClickHouseCoreRegistration.h"

#include "MorrowTestSupport.h"
#include "Conformance/MorrowCancelledImport.h"
#include <ClickHouse/FakeClickHouseServer.h>
#include <Connections/MorrowConnectionFormTestSupport.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBSharedOSX/Import/ImportColumnMappingView.h>
#include <QBSharedOSX/Import/ImportColumnMappingViewModel.h>
#include <QBSharedOSX/Import/ImportColumnMappingWindowController.h>
#include <QBSharedOSX/Import/QBCSVImportHelper.h>

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUuid>

#include <QLabel>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Builds one detection result by hand, so the mapping test needs no CSV sample to be analysed.
QBCSVDataTypeDetectorResult clickHouseDetected(qint32 type, bool decimal)
{
    QBCSVDataTypeDetectorResult result;
    result.setDataType(type);
    result.setIsDecimal(decimal);
    return result;
}

// Flattens the listed tables into one string per table, so that a single comparison checks
// grouping, order, types and flags together. A nullable column gains " null" and a primary key
// column " key", as in "db.Events: id UInt64 key, note Nullable(String) null".
QStringList clickHouseTableSummary(const QList<QBImportTableModelPtr>& tables)
{
    QStringList summary;
    for (const QBImportTableModelPtr& table : tables) {
        QStringList columns;
        // The four values go into one arg call, which fills the places in a single pass. A percent
        // sign in a column name or type is therefore not taken for a place marker.
        for (const auto& column : table->columns())
            columns.append(QStringLiteral("%1 %2%3%4").arg(column->name(), column->dataTypeDisplay(),
                                                           column->allowsNulls() ? QStringLiteral(" null") : QString(),
                                                           column->isPrimaryKey() ? QStringLiteral(" key") : QString()));
        summary.append(table->tablePath().join(u'.') + QStringLiteral(": ") + columns.join(QStringLiteral(", ")));
    }
    return summary;
}

} // namespace

// The third result is text with the decimal flag set. It must still map to String, so the flag
// counts only for numeric results. The expected list also fixes that types come back in the order
// of the results given.
TEST(ClickHouseImportHelper, NumbersMapToInt64OrFloat64AndAllElseToString)
{
    ClickHouseDatabaseImportHelper helper(std::make_shared<ClickHouseDatabaseConnectionDetails>());
    EXPECT_EQ(helper.mapDataTypes({clickHouseDetected(QBCSVDataTypeDetectorResult::Numeric, false),
                                   clickHouseDetected(QBCSVDataTypeDetectorResult::Numeric, true),
                                   clickHouseDetected(QBCSVDataTypeDetectorResult::Text, true)}),
              (QStringList{QStringLiteral("Int64"), QStringLiteral("Float64"), QStringLiteral("String")}));
    // No detected columns give an empty list, not a default type.
    EXPECT_TRUE(helper.mapDataTypes({}).isEmpty());
    EXPECT_EQ(helper.createImportTableModelWithPath({QStringLiteral("d"), QStringLiteral("t")})->tablePath(),
              (QStringList{QStringLiteral("d"), QStringLiteral("t")}));
}

TEST(ClickHouseImportHelper, RowsGroupIntoTablesOnlyWhileTheyFollowEachOtherAndAFailedListingGivesNone)
{
    registerMorrowClickHouseCore();
    using Reply = FakeClickHouseServer::Reply;
    // The server's handler captures this flag by reference, so setting it later in the test
    // changes the reply to the listing without a second server.
    bool failing = false;
    FakeClickHouseServer server([&](const FakeClickHouseServer::Request& request) -> Reply {
        // The two connection queries are answered before the flag is looked at. Connecting thus
        // keeps working after the flag is set, and only the listing query fails.
        if (request.body == "SELECT 1")
            return {200, {FakeClickHouseServer::tsvBody({"1"}, {"UInt8"}, {{"1"}})}};
        if (request.body == "SELECT version()")
            return {200, {FakeClickHouseServer::tsvBody({"version()"}, {"String"}, {{"24.3.1"}})}};
        if (failing)
            return {500, {"Code: 60, e.displayText() = DB::Exception: no columns\n"}};
        // The four rows are chosen for their order. "DB.events" directly follows "db.Events" and
        // differs only in case, so it joins that table under the first spelling. The last row
        // names the same table again, but after "db.other", so it starts a third table.
        return {200, {FakeClickHouseServer::tsvBody({"database", "table", "name", "type", "nullable", "is_in_primary_key"},
                                                    {"String", "String", "String", "String", "UInt8", "UInt8"},
                                                    {{"db", "Events", "id", "UInt64", "0", "1"},
                                                     {"DB", "events", "note", "Nullable(String)", "1", "0"},
                                                     {"db", "other", "x", "String", "0", "0"},
                                                     {"db", "events", "late", "String", "0", "0"}})}};
    });
    // Port 0 would mean the fake server is not listening, and every later check would then fail
    // for an unrelated reason.
    ASSERT_NE(server.port(), 0);
    auto details = std::make_shared<ClickHouseDatabaseConnectionDetails>();
    details->setHost(QStringLiteral("127.0.0.1"));
    details->setPort(server.port());
    details->setUsername(QStringLiteral("u"));
    ClickHouseDatabaseImportHelper helper(details);
    EXPECT_EQ(clickHouseTableSummary(helper.tablesForImportMapper(QVariant())),
              (QStringList{QStringLiteral("db.Events: id UInt64 key, note Nullable(String) null"), QStringLiteral("db.other: x String"),
                           QStringLiteral("db.events: late String")}));
    failing = true;
    // The HTTP 500 with an exception text comes back to the caller as an empty list, the same
    // result as a server without tables.
    EXPECT_TRUE(helper.tablesForImportMapper(QVariant()).isEmpty());
    // The pool is reached through a static call and is not owned by this test, so its connections
    // are dropped here, while the fake server they point to is still alive.
    MorrowDatabaseConnectionPool::releaseAllConnections();
}

TEST(ClickHouseImportWindow, TwelveHundredCSVRowsGoThroughTheWindowIntoATable)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_CLICKHOUSE");
    registerMorrowClickHouseCore();
    // Stands in for the file dialog: the path put in its openAnswer below is what the import gets
    // when it asks for a file.
    MorrowTest::FormAlertRecorder dialogs;
    // The fixture returns an empty string on success and otherwise the text of the failure, which
    // the assertion prints.
    const QString made = ClickHouseTest::makeTreeFixture();
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    ASSERT_TRUE(ClickHouseTest::exec({QStringLiteral("CREATE TABLE ch87_beta.imported (id Int64, name String, price Float64) "
                                                     "ENGINE = MergeTree ORDER BY id")})
                    .isEmpty());
    auto dbc = ClickHouseTest::details();
    // The database name handed to the import code goes through named(), while the SQL passed to
    // exec and scalar spells it plainly. Keep the two forms apart when adding checks here.
    dbc->setDatabase(ClickHouseTest::named(QStringLiteral("ch87_beta")));
    // The listing as the import window shows it.
    const QStringList listed = clickHouseTableSummary(ClickHouseDatabaseImportHelper(dbc).tablesForImportMapper(QVariant()));
    // The keyed table has both "ID" and "id". Column names must therefore stay distinct by case,
    // although table rows are grouped without regard to it.
    EXPECT_TRUE(listed.contains(ClickHouseTest::named(QStringLiteral("ch87_beta.keyed: ID UInt32 key, id String, name Nullable(String) null, note String"))))
        << listed.join(u'\n').toStdString();

    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("items.csv"));
    {
        // The inner block ends the file object's life, which flushes and closes it before the
        // import opens the same path.
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("id,name,price\n");
        // Each name holds a comma inside quotes, so a parser that split on every comma would shift
        // the price column. The price is the remainder by 7 plus a half: row 8 is written as
        // 8,"item, 8",1.5.
        for (int row = 1; row <= 1200; ++row)
            file.write(QStringLiteral("%1,\"item, %1\",%2.5\n").arg(row).arg(row % 7).toUtf8());
    }
    dialogs.openAnswer = {csv};
    QWidget host;
    host.resize(900, 600);
    host.show();
    QBCSVImportHelper helper(dbc, &host);
    // The callback writes to these three locals by reference, so they are declared in the test
    // body and the test waits for the callback before it reads them.
    int finished = 0;
    bool success = false;
    QBError failure;
    // The default path is the database followed by the table. It makes the window open with the
    // existing table chosen, which is asserted once the tables have loaded.
    helper.showCSVImportDialogDefaultTablePath(QStringList{ClickHouseTest::named(QStringLiteral("ch87_beta")), QStringLiteral("imported")},
                                               [&](bool ok, const QString&, const QBError& returned) {
                                                   ++finished;
                                                   success = ok;
                                                   failure = returned;
                                               });
    // The mapping window is not there as soon as the call returns, so the test polls for its
    // controller before it takes the pointer.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return helper.importTableColumnMappingWindowController() != nullptr; },
                                      std::chrono::seconds(10)));
    ImportColumnMappingWindowController* window = helper.importTableColumnMappingWindowController();
    ImportColumnMappingViewModel* model = window->viewModel();
    // Tables and types load separately. Checking the selection before both have ended could see a
    // state that is still changing.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !model->isLoadingTables() && !model->isLoadingTypes(); }, std::chrono::seconds(20)));
    ASSERT_TRUE(model->isExistingTableSelected()) << model->selectedTableID().toStdString();
    // Before anything runs, the sheet says a failure cannot be undone.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return model->rollbackWarning().has_value(); }, std::chrono::seconds(10)));
    EXPECT_FALSE(window->contentView()->rollbackWarningLabel()->isHidden());
    EXPECT_TRUE(window->contentView()->rollbackWarningLabel()->text().startsWith(
        QStringLiteral("ClickHouse cannot roll back an import into “imported”")))
        << window->contentView()->rollbackWarningLabel()->text().toStdString();
    QPushButton* import = window->contentView()->importButton();
    // A click on a disabled button does nothing in Qt, so this assertion fails at once where the
    // wait below would run for its full minute.
    ASSERT_TRUE(import->isEnabled());
    import->click();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return finished > 0; }, std::chrono::seconds(60)))
        << (model->errorMessage() ? model->errorMessage()->toStdString() : std::string());
    EXPECT_TRUE(success) << failure.localizedDescription().toStdString();
    EXPECT_EQ(ClickHouseTest::scalar(QStringLiteral("SELECT count() FROM ch87_beta.imported")), QStringLiteral("1200"));
    // The last row's name still has its comma, which shows that the quoted field arrived whole.
    EXPECT_EQ(ClickHouseTest::scalar(QStringLiteral("SELECT name FROM ch87_beta.imported WHERE id = 1200")), QStringLiteral("item, 1200"));
    // Ids 1 to 7 have the remainders 1 to 6 and then 0, which add up to 21. Seven halves add 3.5,
    // giving 24.5.
    EXPECT_EQ(ClickHouseTest::scalar(QStringLiteral("SELECT sum(price) FROM ch87_beta.imported WHERE id <= 7")), QStringLiteral("24.5"));
    MorrowDatabaseConnectionPool::releaseAllConnections();
}

// ClickHouse keeps every batch it took: a cancelled import says how many
// rows stayed before its sheet ends, as a failed one does.
TEST(ClickHouseImportWindow, ACancelledImportSaysHowManyRowsStayedBeforeItsSheetEnds)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_CLICKHOUSE");
    registerMorrowClickHouseCore();
    const QString made = ClickHouseTest::makeTreeFixture();
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    ASSERT_TRUE(ClickHouseTest::exec({QStringLiteral("CREATE TABLE ch87_beta.cancelled (id Int64, name String) "
                                                     "ENGINE = MergeTree ORDER BY id")})
                    .isEmpty());
    auto dbc = ClickHouseTest::details();
    dbc->setDatabase(ClickHouseTest::named(QStringLiteral("ch87_beta")));
    QList<QVariantList> rows;
    // The run has to be long enough to be cancelled while batches are still going out. With too
    // few rows it could end first, and the cancelledWhileRunning assertion below would fail.
    for (int i = 1; i <= 300000; ++i)
        rows.append({QString::number(i), QStringLiteral("n%1").arg(i)});
    // This test drives the view model directly, without a window. The rows, connection and target
    // path are all set before onAppear is called.
    ImportColumnMappingViewModel model(QStringLiteral("CSV"), {QStringLiteral("id"), QStringLiteral("name")});
    model.setDataRows(rows);
    model.setDbConnectionDetails(dbc);
    model.setDefaultTablePath({ClickHouseTest::named(QStringLiteral("ch87_beta")), QStringLiteral("cancelled")});
    model.onAppear();
    // The rollback warning is waited for along with the tables and types, so the import starts
    // from a settled sheet.
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] { return !model.isLoadingTables() && !model.isLoadingTypes() && model.rollbackWarning().has_value(); },
        std::chrono::seconds(20)))
        << model.selectedTableID().toStdString();
    const MorrowTest::CancelledImport cancelled = MorrowTest::cancelImportPartWay(model);
    ASSERT_TRUE(cancelled.cancelledWhileRunning) << "the run ended before it could be cancelled";
    // Order matters here: the report has to come while the sheet has not yet given a response, or
    // the user would lose the place where it is shown.
    EXPECT_TRUE(cancelled.responsesBeforeTheEnd.isEmpty()) << "the sheet ended before the rows that stayed were told";
    ASSERT_TRUE(cancelled.report) << "the cancel said nothing of the rows that stayed";
    const QString report = *cancelled.report;
    EXPECT_TRUE(report.startsWith(QStringLiteral("The import was cancelled."))) << report.toStdString();
    // The captured number is what the report claims. The pattern accepts "row" and "rows", since
    // the count depends on when the cancel lands, and it is anchored so that this sentence closes
    // the report.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("ClickHouse cannot roll back: the (\\d+) rows? sent before the cancel stay in “cancelled”\\.$"))
            .match(report);
    ASSERT_TRUE(match.hasMatch()) << report.toStdString();
    // The claim is compared with the table itself, so a batch that was stored but not counted, or
    // counted but not stored, fails the test.
    EXPECT_EQ(ClickHouseTest::scalar(QStringLiteral("SELECT count() FROM ch87_beta.cancelled")), match.captured(1));
    // A count below the full 300,000 shows that the cancel really stopped the sending.
    EXPECT_LT(match.captured(1).toLongLong(), 300000);
    // The list must hold exactly one entry, so a sheet that ended twice would fail here.
    EXPECT_EQ(cancelled.responses, QList<int>{0});
    MorrowDatabaseConnectionPool::releaseAllConnections();
}
