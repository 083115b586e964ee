// The object export's progress sheet, the CSV options view, the table
// export panels and the result-set export job, of held rows and of a query
// streamed while it is fetched.
#include "QBSharedTestSupport.h"

#include <QBSharedOSX/Export/ExportImportViewController.h>
#include <QBSharedOSX/Export/MorrowExportProgressWindowController.h>
#include <QBSharedOSX/Export/QBExportCSVViewController.h>
#include <QBSharedOSX/Export/QBResultSetExportHelper.h>
#include <QBSharedOSX/Export/ExportPanelCSVViewController.h>
#include <QBSharedOSX/Export/ExportPanelMySQLViewController.h>

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Export/CSVExporter.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Preferences/QBNumberFormatter.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <MorrowTestSupport.h>
#include <Scripted/ScriptedClient.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

// An update with the default third argument shows at once, while one passing false waits for the
// sheet's timer. The test walks both paths and then checks that neither changes anything after a
// cancel.
TEST(ExportProgressSheet, DeferredUpdatesShowAtTheNextTickAndCancelFreezesTheText)
{
    MorrowExportProgressWindowController sheet;
    EXPECT_TRUE(sheet.isUpdateTimerActive());
    // A Qt progress bar whose minimum and maximum are both 0 shows as busy, so a maximum of 0
    // stands for "no percentage known". The first update with a number sets the maximum to 100.
    EXPECT_EQ(sheet.progressIndicator()->maximum(), 0);
    sheet.updateProgress(QStringLiteral("Exporting object 1 of 2 (a)."), 0);
    EXPECT_EQ(sheet.progressTextField()->toolTip(), QStringLiteral("Exporting object 1 of 2 (a)."));
    EXPECT_EQ(sheet.progressIndicator()->maximum(), 100);
    // Passing false only marks the sheet as modified. The label must still hold the earlier
    // message right after the call, and the wait below lets the timer bring in the new one.
    sheet.updateProgress(QStringLiteral("Exporting object 1 of 2 (a). rows (40.00%)."), 0, false);
    EXPECT_TRUE(sheet.hasBeenModified());
    EXPECT_EQ(sheet.progressTextField()->toolTip(), QStringLiteral("Exporting object 1 of 2 (a)."));
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] { return sheet.progressTextField()->toolTip() == QStringLiteral("Exporting object 1 of 2 (a). rows (40.00%)."); }));
    // The not-found value turns the bar back to indeterminate.
    sheet.updateProgress(QStringLiteral("Exporting object 2 of 2 (b)."), 50);
    // An immediate update leaves nothing pending, so a later tick has no older message to put over
    // this one.
    EXPECT_FALSE(sheet.hasBeenModified());
    EXPECT_EQ(sheet.progressIndicator()->value(), 50);
    sheet.doUpdateProgress(QStringLiteral("b"), MorrowExportProgressWindowController::notFound);
    EXPECT_EQ(sheet.progressIndicator()->maximum(), 0);

    sheet.onCancel();
    EXPECT_TRUE(sheet.cancelled());
    EXPECT_EQ(sheet.progressTextField()->text(), QStringLiteral("Cancelling"));
    // Both kinds of update are tried after the cancel, and the tick is called by hand so that the
    // deferred one gets its chance without waiting for the timer.
    sheet.updateProgress(QStringLiteral("late"), 75);
    sheet.updateProgress(QStringLiteral("later"), 80, false);
    sheet.onTimerTick();
    EXPECT_EQ(sheet.progressTextField()->text(), QStringLiteral("Cancelling"));
    // The bar was indeterminate when the cancel came. Had 75 or 80 got through, the maximum would
    // be 100 again.
    EXPECT_EQ(sheet.progressIndicator()->maximum(), 0);
    sheet.endSheetWithReturnCode(QBModalResponseOK);
    EXPECT_FALSE(sheet.isUpdateTimerActive());
}

// The CSV options live in the process's shared user defaults, so a choice stored by one test would
// show up in the next. The key is removed before and after each test, which makes every test begin
// as a first use.
class CSVOptions : public ::testing::Test {
protected:
    void SetUp() override { QBUserDefaults::standardUserDefaults().removeObjectForKey(QBExportCSVViewController::settingsKey); }
    void TearDown() override { SetUp(); }
    // Writes a settings map as if an earlier session had saved it. The tests call it before they
    // build the controller that is to show those values.
    static void store(const QVariantMap& values)
    {
        QBUserDefaults::standardUserDefaults().setObject(values, QBExportCSVViewController::settingsKey);
    }
};

TEST_F(CSVOptions, FirstUseShowsTheDefaultsAndStoringRoundTrips)
{
    QBExportCSVViewController options;
    EXPECT_EQ(options.seperatorComboBox()->currentText(), QStringLiteral("Comma"));
    EXPECT_EQ(options.qualifierComboBox()->currentText(), QStringLiteral("Double quote"));
    EXPECT_EQ(options.decimalSeparatorComboBox()->currentText(), QStringLiteral("Period"));
    // Numbers go out as the database gives them: "10,244" reads back as text.
    EXPECT_EQ(options.thousandsSeparatorComboBox()->currentText(), QStringLiteral("None"));
    // With no thousands separator and a period for decimals there is nothing to reformat, and no
    // formatter is returned. Callers must expect null here. Changing either of the two boxes
    // yields a formatter, as the later steps show.
    EXPECT_FALSE(options.numberFormatter());
    EXPECT_TRUE(options.includeColumnNames());
    EXPECT_FALSE(options.nullAsBlankString());

    // The boxes take typed text as well as the titles in their lists: a single character stands
    // for itself, and a title stands for its character.
    options.seperatorComboBox()->setEditText(QStringLiteral("#"));
    options.thousandsSeparatorComboBox()->setEditText(QStringLiteral("Comma"));
    options.nullAsBlankButton()->setChecked(true);
    options.storeSettings();
    const QVariantMap stored = QBUserDefaults::standardUserDefaults().objectForKey(QBExportCSVViewController::settingsKey).toMap();
    // Separators are saved as character codes, not as titles: '#' is 35 and ',' is 44. The key
    // names are part of the saved form, so changing their spelling would lose what users have
    // already stored.
    EXPECT_EQ(stored.value(QStringLiteral("separtor")).toInt(), 35);
    EXPECT_EQ(stored.value(QStringLiteral("thousandsSeparator")).toInt(), 44);
    EXPECT_EQ(stored.value(QStringLiteral("exportNullsAsBlankString")).toInt(), 1);
    // The user's own choice of a separator is kept.
    QBExportCSVViewController again;
    EXPECT_EQ(again.seperatorComboBox()->currentText(), QStringLiteral("#"));
    EXPECT_EQ(again.thousandsSeparatorComboBox()->currentText(), QStringLiteral("Comma"));
    EXPECT_TRUE(again.nullAsBlankString());
    ASSERT_TRUE(again.numberFormatter());
    // The restored comma groups the digits by thousands, so 10244 becomes 10,244.
    EXPECT_EQ(again.numberFormatter()->stringFromNumber(qint64(10244)), QStringLiteral("10,244"));
    // Without grouping, and with every significant digit.
    again.thousandsSeparatorComboBox()->setEditText(QStringLiteral("None"));
    again.decimalSeparatorComboBox()->setEditText(QStringLiteral("Comma"));
    // The formatter is asked for again after the edits, because it has to reflect the present
    // texts of the boxes. A decimal comma alone is enough to get one, even with grouping off.
    const auto formatter = again.numberFormatter();
    ASSERT_TRUE(formatter);
    EXPECT_FALSE(formatter->usesGroupingSeparator());
    // All three decimals survive and no grouping is added: 1234567.125 becomes 1234567,125.
    EXPECT_EQ(formatter->stringFromNumber(1234567.125), QStringLiteral("1234567,125"));
}

TEST_F(CSVOptions, StoredValuesRestoreAsTitlesOrCharacters)
{
    // The codes are those of '|', the single quote and ','. Each has a title in its box, so the
    // title is shown instead of the bare character.
    store({{QStringLiteral("separtor"), 124}, {QStringLiteral("qualifier"), 39}, {QStringLiteral("decimalSeparator"), 44}});
    QBExportCSVViewController options;
    EXPECT_EQ(options.seperatorComboBox()->currentText(), QStringLiteral("Pipe"));
    EXPECT_EQ(options.qualifierComboBox()->currentText(), QStringLiteral("Single quote"));
    EXPECT_EQ(options.decimalSeparatorComboBox()->currentText(), QStringLiteral("Comma"));
    // A missing character key reads as none; missing flags are on and off.
    EXPECT_EQ(options.thousandsSeparatorComboBox()->currentText(), QStringLiteral("None"));
    EXPECT_TRUE(options.includeColumnNames());
    EXPECT_FALSE(options.nullAsBlankString());
    // Reading goes the other way: the title shown in the box is turned back into its character.
    EXPECT_EQ(options.seperator(), QChar(u'|'));
    EXPECT_EQ(options.qualifier(), QChar(u'\''));

    // Code 35 is shown as the character itself, the same text a user would have typed.
    store({{QStringLiteral("separtor"), 35}});
    QBExportCSVViewController hash;
    EXPECT_EQ(hash.seperatorComboBox()->currentText(), QStringLiteral("#"));
    // Titles are matched without regard to case but only as a whole: "pipe" finds Pipe, while the
    // shortened "Pip" gives -1.
    EXPECT_EQ(QBExportCSVViewController::indexOfTitle(QStringLiteral("pipe"), hash.seperatorComboBox()),
              hash.seperatorComboBox()->findText(QStringLiteral("Pipe")));
    EXPECT_EQ(QBExportCSVViewController::indexOfTitle(QStringLiteral("Pip"), hash.seperatorComboBox()), -1);
}

TEST_F(CSVOptions, TextsReadAsCharactersPerBox)
{
    QBExportCSVViewController options;
    // The same text can mean something different in each box. Empty text and "none" fall back to
    // ',' and '"' for the separator and the qualifier, which a CSV file needs, but give 0, no
    // character, for decimals and thousands. A title that a box does not know gives that box's
    // default: "Semicolon" is ';' as a separator, yet '"' as a qualifier and ',' in the two number
    // boxes.
    const struct {
        QString text;
        char16_t separator, qualifier, decimal, thousands;
    } cases[] = {{QStringLiteral("#"), u'#', u'#', u'#', u'#'},
                 {QString(), u',', u'"', 0, 0},
                 {QStringLiteral("none"), u',', u'"', 0, 0},
                 {QStringLiteral("tAb"), u'\t', u'"', u',', u','},
                 {QStringLiteral("Semicolon"), u';', u'"', u',', u','},
                 {QStringLiteral("PIPE"), u'|', u'"', u',', u','},
                 {QStringLiteral("Period"), u',', u'"', u'.', u','},
                 {QStringLiteral("Space"), u',', u'"', u' ', u' '},
                 {QStringLiteral("Single quote"), u',', u'\'', u',', u','},
                 {QStringLiteral("whatever"), u',', u'"', u',', u','}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.text.toStdString());
        // Each text goes into all four boxes before any is read, so one pass checks a whole line
        // of the table.
        for (QComboBox* box : {options.seperatorComboBox(), options.qualifierComboBox(), options.decimalSeparatorComboBox(),
                               options.thousandsSeparatorComboBox()})
            box->setEditText(item.text);
        EXPECT_EQ(options.seperator().unicode(), item.separator);
        EXPECT_EQ(options.qualifier().unicode(), item.qualifier);
        EXPECT_EQ(options.decimalSeparator().unicode(), item.decimal);
        EXPECT_EQ(options.thousandsSeparator().unicode(), item.thousands);
    }
}

TEST(TableExportPanels, ToggledRowsReadBackAndTheSeparatorTakesOneCharacter)
{
    ExportPanelCSVViewController panel;
    // Names and ticks are handed over before the view is loaded, so the table has to be filled
    // from them on loading.
    panel.setTableNames({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    panel.setExportCheckItems({1, 1, 0});
    panel.loadViewIfNeeded();
    QTableWidget* table = panel.exportTableView();
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("b"));
    // The tick is changed in the table item, as a click would do, and must come back through
    // exportCheckItems: {1, 1, 0} turns into {1, 0, 0}.
    table->item(1, 0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(panel.exportCheckItems(), (QList<int>{1, 0, 0}));
    QLineEdit* separator = panel.csvSeperatorComboBox()->lineEdit();
    separator->clear();
    // The characters arrive as key events, so the limits on what may be typed apply. The second
    // one is refused and ';' stays.
    QTest::keyClicks(separator, QStringLiteral(";|"));
    EXPECT_EQ(separator->text(), QStringLiteral(";"));
    // A tab cannot be typed: picked from the list, the field holds the one character.
    QComboBox* box = panel.csvSeperatorComboBox();
    const int tab = box->findText(QStringLiteral("Tab"));
    ASSERT_GE(tab, 0);
    box->setCurrentIndex(tab);
    // Qt emits activated only when a user picks an entry, not for setCurrentIndex. The signal is
    // therefore sent by hand to run the code that puts the character in place of the title.
    Q_EMIT box->activated(tab);
    EXPECT_EQ(box->currentText(), QStringLiteral("\t"));
    panel.exportNullsAsEmpotyStringButtonCell()->setChecked(true);
    EXPECT_TRUE(panel.exportNullAsEmptyString());

    panel.setAllChecked(true);
    EXPECT_EQ(panel.exportCheckItems(), (QList<int>{1, 1, 1}));
    panel.setAllChecked(false);
    EXPECT_EQ(panel.exportCheckItems(), (QList<int>{0, 0, 0}));
    // Fewer numbers than names: a tick on a later row is still kept.
    panel.setExportCheckItems({1});
    // Only the first row was given a number. Ticking the third must still produce a list as long
    // as the table, with 0 for the untouched row between: {1, 0, 1}.
    table->item(2, 0)->setCheckState(Qt::Checked);
    EXPECT_EQ(panel.exportCheckItems(), (QList<int>{1, 0, 1}));

    ExportPanelMySQLViewController sql;
    sql.loadViewIfNeeded();
    EXPECT_TRUE(sql.includeCreateStatement()->isChecked());
}

namespace {

// Writes CSV and notes the permissions of the folder it writes into.
class WatchedCSVExporter : public CSVExporter {
public:
    bool exportData(const QVariantList& rows, const QVariantList& headers, const QUrl& url,
                    const ProgressBlock& progressBlock, QBError* error) override
    {
        // The inner QFileInfo gives the path of the folder holding the file and the outer one
        // reads that folder. This has to happen during the export, since the job removes the
        // folder when it ends.
        folderPermissions = QFileInfo(QFileInfo(url.toLocalFile()).absolutePath()).permissions();
        return CSVExporter::exportData(rows, headers, url, progressBlock, error);
    }
    // Atomic so that the test can read the value whichever thread the job ran the exporter on.
    std::atomic<QFileDevice::Permissions> folderPermissions{};
};

} // namespace

// The job writes to a temporary file first and moves it to the destination when complete. The
// first run replaces an existing file, and the second aims at a folder that does not exist, so its
// move must fail.
TEST(ResultSetExportJob, ReplacesTheFileWhenCompleteAndReportsAFailedMoveLeavingNothingBehind)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("rows.csv"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    // Qt reports the owner's rights and the current user's rights as separate flags, and both sets
    // appear for a folder the user owns. Comparing for equality also proves that group and others
    // have no rights at all.
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                               | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    // The order matters: the second run checks that the file left by the first is still whole.
    for (const QString& destination : {target, folder.filePath(QStringLiteral("gone/rows.csv"))}) {
        SCOPED_TRACE(destination.toStdString());
        const bool movable = destination == target;
        std::optional<QString> ended;
        std::optional<QBError> failed;
        std::atomic<bool> done = false;
        auto exporter = std::make_shared<WatchedCSVExporter>();
        auto job = std::make_shared<QBResultSetExportHelper>(
            destination, exporter, QStringList{QStringLiteral("id")}, QVariantList{QVariantList{1}, QVariantList{2}},
            [&](const QString& path) {
                // The outcome is stored before done is set, because the waiting test reads it as
                // soon as done turns true.
                ended = path;
                done = true;
            },
            [&](const std::optional<QBError>& error) {
                // An absent error is replaced by an empty one, so failed is set whenever this
                // block runs, whatever it was given.
                failed = error.value_or(QBError());
                done = true;
            });
        job->setMinimumDuration(0);
        job->beginExport(nullptr);
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return done.load(); }));
        EXPECT_EQ(exporter->folderPermissions.load(), ownerOnly);
        EXPECT_NE(job->tempURL(), destination);
        // The temporary folder must be gone after the failed move as well as after the successful
        // one.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(job->tempURL()).absolutePath()));
        // The second run cannot move its file: the first one's stays.
        QFile written(target);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), QByteArray("id\r\n1\r\n2\r\n"));
        if (movable) {
            EXPECT_EQ(ended, std::optional<QString>(target));
            EXPECT_FALSE(failed);
        } else {
            EXPECT_FALSE(ended);
            ASSERT_TRUE(failed);
            // The message has to name the destination, so that the user can tell which path could
            // not be written.
            EXPECT_TRUE(failed->localizedDescription().contains(destination)) << failed->localizedDescription().toStdString();
        }
    }
}

namespace {

// One run of a job, its outcome kept for the test.
struct ExportJobRun {
    std::optional<QString> ended;
    // Set when the error block ran: its error, or none for a cancel.
    std::optional<std::optional<QBError>> failed;
    std::atomic<bool> done = false;

    // The returned block keeps a pointer to this run, so the run must outlive the job's last
    // callback. The tests wait for done before letting it go.
    QBResultSetExportHelper::SuccessBlock success()
    {
        return [this](const QString& path) {
            ended = path;
            done = true;
        };
    }
    QBResultSetExportHelper::ErrorBlock failure()
    {
        return [this](const std::optional<QBError>& error) {
            // Assigning an empty error still gives the outer optional a value. A cancel thus reads
            // as failed set with nothing inside, which differs from the block never having run.
            failed = error;
            done = true;
        };
    }
};

QByteArray exportJobFileBytes(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from one that is there but empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The statement's rows fetched whole through the pool, then the job's CSV of them.
QByteArray heldRowsJobBytes(const std::shared_ptr<ScriptedDBC>& dbc, const QString& statement, const QString& target)
{
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    // The range covers the whole statement, from position 0 for its full length.
    const auto details = QBQueryDetails::detailsWithQuery(statement, 0, QBRange{0, qint64(statement.size())});
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            client->executeQueryDetails({details}, holder, {}, blockError);
        },
        QStringLiteral("export-job-test:held"), dbc, &error);
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    // value(0) yields a null pointer when the query gave no result set. The empty bytes then
    // returned fail the caller's check for the header line.
    const QBDatabaseResultSetPtr set = holder->resultSets().value(0);
    if (!set)
        return {};
    QVariantList rows;
    for (const QBDatabaseResultSetRowPtr& row : set->rows())
        rows.append(QVariant::fromValue(row));
    ExportJobRun run;
    auto job = std::make_shared<QBResultSetExportHelper>(target, std::make_shared<CSVExporter>(), set->columnNames(), rows,
                                                         run.success(), run.failure());
    job->setMinimumDuration(0);
    job->beginExport(nullptr);
    // EXPECT is used here because gtest's ASSERT macros return without a value and so cannot stand
    // in a function that returns one.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return run.done.load(); }));
    return exportJobFileBytes(target);
}

} // namespace

// Both ways of exporting must give the same bytes. The held rows serve as the reference, and the
// streamed run repeats the same statement on the same connection settings.
TEST(ResultSetExportJob, AQueryStreamedInBatchesWritesWhatTheHeldRowsWrite)
{
    struct Case {
        MorrowFillRule rule;
        int rows;
    };
    // One row per hand-over, the server's rule, rows across several pushes
    // to the writer, one row and none.
    const QList<Case> cases = {{{1, 1, false}, 2500}, {{0, 100, false}, 2345}, {{99, 100, false}, 1001},
                               {{0, 100, false}, 1}, {{0, 100, false}, 0}};
    QTemporaryDir folder;
    for (const Case& item : cases) {
        SCOPED_TRACE(QStringLiteral("rule %1/%2, %3 rows").arg(item.rule.firstHandOver).arg(item.rule.handOverSize).arg(item.rows).toStdString());
        auto server = std::make_shared<ScriptedServer>();
        server->fillRule = item.rule;
        const auto dbc = ScriptedDBC::make(QStringLiteral("export-job-stream-%1").arg(QUuid::createUuid().toString()), server);
        const QString statement = QStringLiteral("ROWS %1").arg(item.rows);
        const QByteArray held = heldRowsJobBytes(dbc, statement, folder.filePath(QStringLiteral("held.csv")));
        // Without this check two runs that both went wrong, each reading as missing, would compare
        // as equal. The header is expected even for a result of no rows.
        ASSERT_TRUE(held.startsWith("id,name,amount\r\n")) << held.left(40).toStdString();

        const QString target = folder.filePath(QStringLiteral("streamed.csv"));
        QList<double> percents;
        ExportJobRun run;
        // This constructor takes the connection and the statement in place of rows and column
        // names, so the job fetches for itself. The row count is passed in because a percentage
        // needs a total before the last row has arrived.
        auto job = std::make_shared<QBResultSetExportHelper>(target, std::make_shared<CSVExporter>(), dbc, statement,
                                                             item.rows, run.success(), run.failure());
        job->setMinimumDuration(0);
        job->beginExport([&percents](double percent, const QString&) { percents.append(percent); });
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return run.done.load(); }));
        EXPECT_EQ(run.ended, std::optional<QString>(target));
        EXPECT_EQ(exportJobFileBytes(target), held);
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(job->tempURL()).absolutePath()));
        // Progress is reported in steps of a percent and not once per row: 2500 rows and 1001 rows
        // both give 100 calls. The cases of one row and none are left out of the count.
        if (item.rows > 100) {
            EXPECT_EQ(percents.size(), 100);
        }
        // The pool is reached through static calls and outlasts this case, so the connections made
        // for this server are released before the next case sets up its own.
        MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc);
    }
}

// Three ways to stop short are covered: an error after part of the rows, an error before any row,
// and a cancel while rows are still arriving. In each the file already at the destination must
// stay as it was.
TEST(ResultSetExportJob, AQueryFailingOrCancelledMidwayPutsNothingInPlace)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("rows.csv"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    struct Case {
        QString statement;
        // Empty: cancelled once rows are being written.
        QString error;
    };
    const QList<Case> cases = {{QStringLiteral("ROWS 5000 FAIL AFTER 2500 disk on fire"), QStringLiteral("disk on fire")},
                               {QStringLiteral("FAIL no such table"), QStringLiteral("no such table")},
                               {QStringLiteral("ROWS 100000 SLOW 1"), QString()}};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.statement.toStdString());
        auto server = std::make_shared<ScriptedServer>();
        const auto dbc = ScriptedDBC::make(QStringLiteral("export-job-fail-%1").arg(QUuid::createUuid().toString()), server);
        ExportJobRun run;
        std::atomic<bool> writing = false;
        // The total of 100000 is passed for every case, although the first offers only 5000 rows
        // and the second none.
        auto job = std::make_shared<QBResultSetExportHelper>(target, std::make_shared<CSVExporter>(), dbc, item.statement,
                                                             100000, run.success(), run.failure());
        job->setMinimumDuration(0);
        // Progress comes after a row was written.
        job->beginExport([&writing](double, const QString&) { writing = true; });
        // The folder is noted now so that its removal can be checked once the job has ended.
        const QDir temporary = QFileInfo(job->tempURL()).absoluteDir();
        if (item.error.isEmpty()) {
            // Cancelling before a row was written would not test the midway case, so the test
            // waits for the first progress call.
            ASSERT_TRUE(MorrowTest::waitUntil([&] { return writing.load(); }));
            EXPECT_TRUE(temporary.exists());
            // If the query had already finished, the cancel would have nothing to stop and the
            // checks below would prove nothing.
            EXPECT_FALSE(run.done.load());
            job->cancel();
        }
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return run.done.load(); }));
        EXPECT_FALSE(run.ended);
        ASSERT_TRUE(run.failed);
        if (item.error.isEmpty()) {
            // A cancel runs the error block too, but without an error, so callers can tell it from
            // a failure and need not show a message.
            EXPECT_FALSE(*run.failed);
        } else {
            ASSERT_TRUE(*run.failed);
            EXPECT_TRUE((*run.failed)->localizedDescription().contains(item.error))
                << (*run.failed)->localizedDescription().toStdString();
        }
        // The old file is written once, before the loop, so this also shows that none of the
        // earlier cases touched it.
        EXPECT_EQ(exportJobFileBytes(target), QByteArray("old"));
        EXPECT_FALSE(temporary.exists());
        // The client went back to the pool with its query ended.
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return server->prepareForPoolCalls.load() > 0; }));
        MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(dbc);
    }
}
