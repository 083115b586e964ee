// Table export to CSV and JSON and the imports of the tree's context helper.
#include "Tree/TreeActionsTestSupport.h"

#include <QBSharedOSX/Export/MorrowTableExport.h>
#include <QBSharedOSX/Export/QBTableExportProgressWindowController.h>
#include <QBSharedOSX/Import/QBCSVImportHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <MorrowHelpers/Controls/Toasts/ToastManager.h>
#include <MorrowHelpers/Controls/Toasts/ToastView.h>

#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Export/CSVExporter.h>
#include <MorrowTestSupport.h>
#include "Scripted/ScriptedClient.h"
#include "Scripted/ScriptedResultSet.h"

#include <QElapsedTimer>
#include <optional>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

// One row whose first cell is the table's row count.
class CountAnswer : public ScriptedResultSet {
public:
    explicit CountAnswer(qint64 count)
        : ScriptedResultSet(Script{1, 0, -1, QString(), -1}, nullptr)
        , m_count(count)
    {
    }
    // Gives the count for any column index, so it does not matter which column the caller reads.
    QVariant objectForColumnIndex(quint64) override { return m_count; }

private:
    qint64 m_count;
};

// A client whose count statement fails (or answers the given count) and whose table reads give scripted rows.
class CountFailingClient : public ScriptedClient {
public:
    CountFailingClient(const std::shared_ptr<ScriptedDBC>& dbc, QString rows, qint64 count)
        : ScriptedClient(dbc)
        , m_rows(std::move(rows))
        , m_count(count)
    {
    }
    using ScriptedClient::executeQuery;
    using ScriptedClient::executeQueryDetails;
    // Tells the count statement from others by how its text begins, with the case as written here.
    // Anything else goes to the scripted client unchanged.
    std::shared_ptr<DatabaseResultSet> executeQuery(const QString& sql, QBError* error) override
    {
        if (sql.startsWith(QStringLiteral("SELECT COUNT"))) {
            // Zero is a real answer, an empty table. Only a negative count leads to the failure
            // below.
            if (m_count >= 0)
                return std::make_shared<CountAnswer>(m_count);
            return ScriptedClient::executeQuery(QStringLiteral("FAIL count refused"), error);
        }
        return ScriptedClient::executeQuery(sql, error);
    }
    // Replaces the SQL of each query with the scripted rows before running it, so the text built
    // by the export does not matter here. The details are shared pointers, so the caller's own
    // objects are changed.
    bool executeQueryDetails(const MorrowQueryDetailsList& details, std::shared_ptr<QBDatabaseResultSetHelper>& holder,
                             const QVariantMap& parameters, const MorrowRunCallbacks& callbacks, QBError* error) override
    {
        for (const auto& detail : details)
            detail->setTargetQuery(m_rows);
        return ScriptedClient::executeQueryDetails(details, holder, parameters, callbacks, error);
    }

private:
    QString m_rows;
    qint64 m_count;
};

// A connection whose behaviour is set through two public fields. They are handed on to the clients
// and copies made from it, so a test sets them before it starts an export.
class ExportDetails : public ScriptedDBC {
public:
    using ScriptedDBC::ScriptedDBC;
    QString rows = QStringLiteral("ROWS 3");
    // Below 0 the count statement fails.
    qint64 count = -1;
    QStringList sqlKeywords() const override { return {}; }
    // The client takes rows and count by value, so changing the fields later does not affect a
    // client that exists. shared_from_this() requires that the connection is held by a shared
    // pointer.
    std::shared_ptr<MorrowDatabaseClient> createNewClient() override
    {
        return std::make_shared<CountFailingClient>(std::static_pointer_cast<ScriptedDBC>(shared_from_this()), rows, count);
    }
    // The copy is built on the same server object, so a test can watch statementsRun on its own
    // connection while the export works on a copy. Without rows and count the copy would fall back
    // to three rows and a failing count.
    std::shared_ptr<MorrowDBC> copyWithZone() const override
    {
        auto copy = std::make_shared<ExportDetails>(server());
        copyBaseFieldsTo(*copy);
        copy->rows = rows;
        copy->count = count;
        return copy;
    }
};

class TableTransfer : public TreeActionsFixture {
protected:
    // A file that cannot be opened gives the same empty string as an empty file, so a test that
    // must tell them apart also checks that the file exists.
    QString readFile(const QString& file)
    {
        QFile input(file);
        return input.open(QIODevice::ReadOnly) ? QString::fromUtf8(input.readAll()) : QString();
    }
    // Shows a tree with the single table orders and selects it, for actions that take their table
    // from the selection.
    void select(const std::shared_ptr<MorrowDBC>& dbc)
    {
        auto root = QBDatabaseTreeEntry::create<SearchableRoot>();
        root->setDbc(dbc);
        table = tableEntry({QStringLiteral("orders")}, dbc);
        showAndSelect(root, {table}, table);
    }
    // Starts an action and waits for the helper to report its end. The spy is connected before
    // start() runs. An assertion that fails inside start leaves only that block, so the wait still
    // follows.
    void waitFor(QBDatabaseTreeContextHelper& helper, const std::function<void()>& start, int timeoutMs = 15000)
    {
        QSignalSpy finished(&helper, &QBDatabaseTreeContextHelper::backgroundActionFinished);
        start();
        ASSERT_TRUE(finished.wait(timeoutMs));
    }
    // The export job's private folders now in the temporary directory.
    static QStringList exportFolders()
    {
        // Tests compare this list before and after an export, so folders that were already there
        // do not count against it.
        return QDir(QDir::tempPath()).entryList({QStringLiteral("MorrowExport-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    }
    // The file is closed when out goes out of scope, so its bytes are on disk before the caller
    // starts an export over it.
    void writeFile(const QString& file, const QByteArray& bytes)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // Kept in the fixture so that a test can ask the selected entry for its menu after select()
    // has returned.
    std::shared_ptr<MorrowDatabaseTreeEntryTable> table;
    RecordingFileServices files;
};

} // namespace

// The export alone, with no window, sheet or helper: what it reports on the
// way and how it ends.
TEST(MorrowTableExport, RunsAndReportsWithoutAWindow)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // Only the CSV export reports a counted label. The empty firstLabel of the JSON case means
    // that rowsCounted must not be called at all.
    const struct {
        MorrowTableExport::Format format;
        QString file;
        QString firstLabel;
        QString progressStart;
    } cases[] = {
        {MorrowTableExport::Format::CSV, QStringLiteral("rows.csv"), QStringLiteral("Loading 3 rows from shop.orders..."),
         QStringLiteral("Exporting to CSV. ")},
        {MorrowTableExport::Format::JSON, QStringLiteral("rows.json"), QString(), QStringLiteral("Exporting to JSON. ")},
    };
    for (const auto& item : cases) {
        auto dbc = std::make_shared<ExportDetails>();
        dbc->setConnectionId(QStringLiteral("export-alone-%1").arg(item.file));
        // Agrees with the three rows the connection gives by default, so the label, the outcome
        // and the file can all be checked against 3.
        dbc->count = 3;
        MorrowTableExport::Request request;
        request.tablePath = {QStringLiteral("shop"), QStringLiteral("orders")};
        request.dbc = dbc;
        request.file = scratch.filePath(item.file);
        request.format = item.format;
        QStringList labels;
        QStringList progress;
        // The blocks write to locals of this pass, which is why the pass waits for the outcome
        // before it ends.
        request.reports.rowsCounted = [&](const QString& label) { labels.append(label); };
        request.reports.progress = [&](double, const QString& text) { progress.append(text); };
        std::optional<MorrowTableExport::Outcome> outcome;
        // Counts the endings, since the outcome alone would not show a second call of the block.
        int finished = 0;
        MorrowTableExport::start(request, [&](const MorrowTableExport::Outcome& ended) {
            outcome = ended;
            ++finished;
        });
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return outcome.has_value(); })) << item.file.toStdString();
        EXPECT_EQ(outcome->result, MorrowTableExport::Outcome::Result::Exported) << outcome->error.localizedDescription().toStdString();
        EXPECT_EQ(outcome->rows, 3);
        EXPECT_EQ(outcome->file, request.file);
        EXPECT_EQ(labels, item.firstLabel.isEmpty() ? QStringList() : QStringList{item.firstLabel});
        ASSERT_FALSE(progress.isEmpty()) << item.file.toStdString();
        for (const QString& text : std::as_const(progress))
            EXPECT_TRUE(text.startsWith(item.progressStart)) << text.toStdString();
        QFile written(request.file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        // Four line ends: one for the header and one for each of the three rows, the last row
        // included. The JSON file is parsed instead, and its array must have three elements.
        if (item.format == MorrowTableExport::Format::CSV)
            EXPECT_EQ(bytes.count("\r\n"), 4) << bytes.toStdString();
        else
            EXPECT_EQ(QJsonDocument::fromJson(bytes).array().size(), 3) << bytes.toStdString();
        // Gives a wrongly repeated ending a moment to arrive before the count is compared with 1.
        QTest::qWait(20);
        EXPECT_EQ(finished, 1);
    }

    // A cancel while the rows load ends it with no file written.
    auto slow = std::make_shared<ExportDetails>();
    slow->setConnectionId(QStringLiteral("export-alone-cancelled"));
    // Enough slow rows that the export is still loading when the cancel comes.
    slow->rows = QStringLiteral("ROWS 100000 SLOW 2");
    MorrowTableExport::Request request;
    request.tablePath = {QStringLiteral("orders")};
    request.dbc = slow;
    request.file = scratch.filePath(QStringLiteral("cancelled.csv"));
    std::optional<MorrowTableExport::Outcome> outcome;
    const auto run = MorrowTableExport::start(request, [&](const MorrowTableExport::Outcome& ended) { outcome = ended; });
    // Cancelling before any statement ran would test another path, so this waits until the server
    // has begun at least one.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return slow->server()->statementsRun.load() >= 1; }));
    run->cancel();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return outcome.has_value(); }));
    // Leaves open which of the other results a cancel gives. What matters is that it is not
    // reported as exported and that no file appears.
    EXPECT_NE(outcome->result, MorrowTableExport::Outcome::Result::Exported);
    EXPECT_FALSE(QFileInfo::exists(request.file));
}

TEST_F(TableTransfer, CSVWritesNullAsAnEmptyFieldOnlyWhenAsked)
{
    // The comma in 'a,b' forces quotes around that field, and the NULL in the second row is what
    // the two passes write differently.
    auto dbc = openDatabase(QStringLiteral("CREATE TABLE orders(id INTEGER, note TEXT); INSERT INTO orders VALUES (1, 'a,b'), (2, NULL);"));
    select(dbc);
    // The last row reads "2," when NULL is written as an empty field and "2,NULL" when it is not.
    // The word has no quotes around it, and each row, the last included, ends with a carriage
    // return and line feed.
    const struct {
        bool nullAsBlank;
        QString expected;
    } cases[] = {{true, QStringLiteral("id,note\r\n1,\"a,b\"\r\n2,\r\n")}, {false, QStringLiteral("id,note\r\n1,\"a,b\"\r\n2,NULL\r\n")}};
    QBDatabaseTreeContextHelper helper(&panel);
    for (const auto& item : cases) {
        const QString file = folder.filePath(item.nullAsBlank ? QStringLiteral("blank.csv") : QStringLiteral("null.csv"));
        QBDatabaseTreeContextHelper::CSVOptions options;
        options.nullAsBlankString = item.nullAsBlank;
        // The file is passed in directly, so no save panel is involved until the last part of the
        // test.
        waitFor(helper, [&] { helper.beginExportTableAsCSV({QStringLiteral("orders")}, dbc, file, options); });
        EXPECT_EQ(readFile(file), item.expected);
        // The finished file is revealed to the user, which the recording file services note
        // instead of doing.
        EXPECT_EQ(files.revealed.last(), file);
    }
    EXPECT_TRUE(dialogs.alerts.isEmpty());

    // The menu's path goes through the save panel, which proposes the table's name.
    files.saveAnswer = folder.filePath(QStringLiteral("panel.csv"));
    waitFor(helper, [&] { helper.exportTableAsCSV(QVariant(QStringList{QStringLiteral("orders")})); });
    EXPECT_EQ(files.names.last(), QStringLiteral("orders.csv"));
    EXPECT_TRUE(files.hadAccessory);
    EXPECT_TRUE(QFileInfo::exists(files.saveAnswer));
}

TEST_F(TableTransfer, AFailedCountStillExportsAndLeavesTheFirstLabel)
{
    // The count keeps its default of -1, so the count statement is refused while the rows can
    // still be read.
    auto dbc = std::make_shared<ExportDetails>();
    dbc->setConnectionId(QStringLiteral("export-count-fails"));
    select(dbc);
    QBDatabaseTreeContextHelper helper(&panel);
    const QString file = folder.filePath(QStringLiteral("rows.csv"));
    waitFor(helper, [&] { helper.beginExportTableAsCSV({QStringLiteral("orders")}, dbc, file, {}); });
    // Four lines are the header and three rows. Skipping empty parts drops the piece that
    // splitting leaves after the final line end.
    EXPECT_EQ(readFile(file).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 4);
    // The refused count is not shown to the user, since it only serves the progress label.
    EXPECT_TRUE(dialogs.alerts.isEmpty());
}

TEST_F(TableTransfer, ACancelledExportWritesNoFile)
{
    auto dbc = std::make_shared<ExportDetails>();
    dbc->setConnectionId(QStringLiteral("export-cancelled"));
    dbc->rows = QStringLiteral("ROWS 100000 SLOW 2");
    select(dbc);
    QBDatabaseTreeContextHelper helper(&panel);
    const QString file = folder.filePath(QStringLiteral("cancelled.csv"));
    waitFor(helper, [&] {
        helper.beginExportTableAsCSV({QStringLiteral("orders")}, dbc, file, {});
        QBTableExportProgressWindowController* sheet = helper.exportProgressWindowController();
        ASSERT_NE(sheet, nullptr);
        // Nothing has been counted at this point, so the label is still empty.
        EXPECT_EQ(sheet->label()->text(), QString());
        // Pressed while the rows load, after the client is known.
        MorrowTest::waitUntil([&] { return dbc->server()->statementsRun.load() >= 1; });
        // A started statement does not yet mean that the export knows its client, so a short pause
        // comes before the cancel.
        QTest::qWait(50);
        sheet->onCancel();
    });
    // The file did not exist before, so its absence shows that no partial result was put in its
    // place.
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(files.revealed.isEmpty());
    // The cancelled statement's error is reported, as any load error is.
    for (const QString& text : alertTexts())
        EXPECT_TRUE(text.startsWith(QStringLiteral("Failed to export / "))) << text.toStdString();
}

TEST_F(TableTransfer, CSVOfATableHasTheBytesOfItsRowsWrittenAtOnceForEveryOption)
{
    // The first three rows hold the awkward values: an integer beyond 32 bits, quotes with a
    // semicolon and a line break, a tab, text outside ASCII, an empty blob and NULLs. The
    // recursive part adds ids 4 to 2600, so the table has 2600 rows.
    auto dbc = openDatabase(QStringLiteral(
        "CREATE TABLE orders(id INTEGER PRIMARY KEY, big INTEGER, price REAL, note TEXT, data BLOB);"
        "INSERT INTO orders VALUES (1, 3000000000, 1.25, 'a,b', X'00FF');"
        "INSERT INTO orders VALUES (2, -7, 0.1, 'say \"hi\"; then' || char(10) || 'go', NULL);"
        "INSERT INTO orders VALUES (3, NULL, NULL, 'Grüße\tund 中文', X'');"
        "WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 2600) "
        "INSERT INTO orders SELECT i, i * 1000003, i / 8.0, 'row ' || i, NULL FROM n;"));
    select(dbc);
    // Reads the same table a second time with all rows held in memory. This is the input for the
    // file that the export's output is compared with.
    const auto held = GridTest::poolFetch(path, QStringLiteral("SELECT * FROM orders"));
    const QBDatabaseResultSetPtr first = held->resultSets().value(0);
    ASSERT_TRUE(first);
    QVariantList rows;
    for (const QBDatabaseResultSetRowPtr& row : first->rows())
        rows.append(QVariant::fromValue(row));
    ASSERT_EQ(rows.size(), 2600);

    // The sets cover both headers and both ways to write NULL. The last one uses the same
    // character as separator and qualifier.
    const struct {
        QChar separator;
        QChar qualifier;
        bool includeColumnNames;
        bool nullAsBlank;
    } cases[] = {{u',', u'"', true, false}, {u';', u'\'', true, true}, {u'\t', u'"', false, false}, {u'|', u'|', false, true}};
    QBDatabaseTreeContextHelper helper(&panel);
    int index = 0;
    for (const auto& item : cases) {
        QBDatabaseTreeContextHelper::CSVOptions options;
        options.separator = item.separator;
        options.qualifier = item.qualifier;
        options.includeColumnNames = item.includeColumnNames;
        options.nullAsBlankString = item.nullAsBlank;
        const QString file = folder.filePath(QStringLiteral("streamed-%1.csv").arg(index));
        // Only this second name advances the index, so the two files of a pass carry the same
        // number.
        const QString expected = folder.filePath(QStringLiteral("held-%1.csv").arg(index++));
        waitFor(helper, [&] { helper.beginExportTableAsCSV({QStringLiteral("orders")}, dbc, file, options); });

        // Must be given the same four settings as the options above, or the comparison would fail
        // for reasons that have nothing to do with how the rows are written.
        CSVExporter exporter;
        exporter.setSeparator(item.separator);
        exporter.setQualifier(item.qualifier);
        exporter.setIncludeHeaders(item.includeColumnNames);
        // nullAsBlankString corresponds to an empty null string in the exporter, and turning it
        // off corresponds to the word NULL.
        exporter.setNullString(item.nullAsBlank ? QString() : QStringLiteral("NULL"));
        ASSERT_TRUE(exporter.exportData(rows, first->columnNames(), QUrl::fromLocalFile(expected), {}));
        QFile streamed(file);
        QFile whole(expected);
        ASSERT_TRUE(streamed.open(QIODevice::ReadOnly));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        // Compared as bytes, so line ends and encoding count as well as the text.
        EXPECT_EQ(streamed.readAll(), whole.readAll()) << "separator " << QString(item.separator).toStdString();
        EXPECT_EQ(files.revealed.last(), file);
    }
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << alertTexts().join(u'\n').toStdString();
}

TEST_F(TableTransfer, ACancelWhileRowsAreWrittenKeepsTheOldFile)
{
    auto dbc = std::make_shared<ExportDetails>();
    dbc->setConnectionId(QStringLiteral("export-cancelled-midway"));
    dbc->rows = QStringLiteral("ROWS 4000 SLOW 1");
    // The count equals the number of rows, so the percentage in the label stays below 100 while
    // rows are still outstanding.
    dbc->count = 4000;
    select(dbc);
    QBDatabaseTreeContextHelper helper(&panel);
    const QString file = folder.filePath(QStringLiteral("kept.csv"));
    writeFile(file, "the old export\n");
    // Taken before the export starts, so the comparison at the end shows that its private folder
    // was removed after the cancel.
    const QStringList foldersBefore = exportFolders();
    QString labelWhenCancelled;
    waitFor(helper, [&] {
        helper.beginExportTableAsCSV({QStringLiteral("orders")}, dbc, file, {});
        // A guarded pointer, because the sheet may be destroyed while the wait processes events.
        // The condition therefore tests it before reading the label.
        QPointer<QBTableExportProgressWindowController> sheet = helper.exportProgressWindowController();
        ASSERT_NE(sheet, nullptr);
        // The first rows are in the file while the rest are still fetched.
        ASSERT_TRUE(MorrowTest::waitUntil(
            [&] { return sheet && sheet->label()->text().startsWith(QStringLiteral("Exporting to CSV.")); }));
        // Copied before the cancel, as the sheet may be gone by the time the label is checked.
        labelWhenCancelled = sheet->label()->text();
        sheet->onCancel();
    });
    EXPECT_TRUE(labelWhenCancelled.endsWith(QStringLiteral("% complete."))) << labelWhenCancelled.toStdString();
    // At 100 percent all rows would have been written, and the cancel would not have come midway.
    EXPECT_NE(labelWhenCancelled, QStringLiteral("Exporting to CSV. 100.00% complete."));
    // The rows written so far did not go into the target, so the old export is still there byte
    // for byte.
    EXPECT_EQ(readFile(file), QStringLiteral("the old export\n"));
    EXPECT_TRUE(files.revealed.isEmpty());
    // Here a cancel is silent, whereas one during loading may show the error of the cancelled
    // statement.
    EXPECT_TRUE(dialogs.alerts.isEmpty()) << alertTexts().join(u'\n').toStdString();
    EXPECT_EQ(exportFolders(), foldersBefore);
}

TEST_F(TableTransfer, AFailedReadOrMoveShowsItsErrorAndKeepsTheOldFile)
{
    // Three points of failure: the read fails at once, it fails after 1800 of 2500 rows, or the
    // rows are read but the finished file cannot be moved into a folder that does not exist.
    const struct {
        QString rows;
        bool missingFolder;
        QString alertStart;
        QString alertPart;
    } cases[] = {
        {QStringLiteral("FAIL no such table"), false, QStringLiteral("Failed to export / "), QStringLiteral("no such table")},
        {QStringLiteral("ROWS 2500 FAIL AFTER 1800 connection lost"), false, QStringLiteral("Failed to export / "),
         QStringLiteral("connection lost")},
        {QStringLiteral("ROWS 5"), true, QString(), QStringLiteral("could not be moved")},
    };
    int index = 0;
    for (const auto& item : cases) {
        auto dbc = std::make_shared<ExportDetails>();
        dbc->setConnectionId(QStringLiteral("export-fails-%1").arg(index));
        dbc->rows = item.rows;
        // Used for all three cases. With "ROWS 5" the count is far from the real number, which
        // must not change how the export ends.
        dbc->count = 2500;
        select(dbc);
        dialogs.alerts.clear();
        QBDatabaseTreeContextHelper helper(&panel);
        const QString file = item.missingFolder ? folder.filePath(QStringLiteral("missing/out.csv"))
                                                : folder.filePath(QStringLiteral("failed-%1.csv").arg(index));
        // In the third case there is no folder to write into, so there is no old file to keep.
        if (!item.missingFolder)
            writeFile(file, "the old export\n");
        const QStringList foldersBefore = exportFolders();
        waitFor(helper, [&] { helper.beginExportTableAsCSV({QStringLiteral("orders")}, dbc, file, {}); });
        ASSERT_EQ(dialogs.alerts.size(), 1) << item.rows.toStdString();
        const QString text = alertTexts().first();
        // An empty alertStart turns the check round: a failed move must not carry the title of a
        // failed export.
        EXPECT_TRUE(item.alertStart.isEmpty() ? !text.startsWith(QStringLiteral("Failed to export")) : text.startsWith(item.alertStart))
            << text.toStdString();
        EXPECT_TRUE(text.contains(item.alertPart)) << text.toStdString();
        // In the third case readFile() cannot open anything and returns an empty string, which
        // means that no file appeared.
        EXPECT_EQ(readFile(file), item.missingFolder ? QString() : QStringLiteral("the old export\n"));
        EXPECT_TRUE(files.revealed.isEmpty());
        EXPECT_EQ(exportFolders(), foldersBefore);
        ++index;
    }
}

TEST_F(TableTransfer, AHundredThousandRowsExportWhole)
{
    // Each thousandth note is NULL and the others contain a comma, so both the null text and the
    // quoting occur throughout the file.
    auto dbc = openDatabase(QStringLiteral("CREATE TABLE orders(id INTEGER, note TEXT);"
                                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                                           "INSERT INTO orders SELECT i, CASE WHEN i % 1000 = 0 THEN NULL ELSE 'note, ' || i END FROM n;"));
    select(dbc);
    QBDatabaseTreeContextHelper helper(&panel);
    const QString file = folder.filePath(QStringLiteral("orders.csv"));
    // The default wait of 15 seconds is raised to 240 for this many rows.
    waitFor(helper, [&] { helper.beginExportTableAsCSV({QStringLiteral("orders")}, dbc, file, {}); }, 240000);
    EXPECT_TRUE(dialogs.alerts.isEmpty());
    const QStringList lines = readFile(file).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One header line and 100000 rows.
    ASSERT_EQ(lines.size(), 100001);
    EXPECT_EQ(lines.first(), QStringLiteral("id,note"));
    EXPECT_EQ(lines.at(1), QStringLiteral("1,\"note, 1\""));
    // The header is at index 0, so the index of a line equals its id, and id 1000 is one of those
    // with a NULL note.
    EXPECT_EQ(lines.at(1000), QStringLiteral("1000,NULL"));
    EXPECT_EQ(lines.last(), QStringLiteral("100000,NULL"));
    EXPECT_EQ(files.revealed.last(), file);
}

TEST_F(TableTransfer, JSONExportWritesTheRows)
{
    auto dbc = openDatabase(QStringLiteral("CREATE TABLE orders(id INTEGER, note TEXT); INSERT INTO orders VALUES (1, 'x');"));
    select(dbc);
    QBDatabaseTreeContextHelper helper(&panel);
    const QString file = folder.filePath(QStringLiteral("orders.json"));
    waitFor(helper, [&] { helper.beginExportTableAsJSON({QStringLiteral("orders")}, dbc, file); });
    const QJsonDocument written = QJsonDocument::fromJson(readFile(file).toUtf8());
    // A null document would mean that the text could not be parsed as JSON.
    EXPECT_FALSE(written.isNull()) << readFile(file).toStdString();
    EXPECT_TRUE(readFile(file).contains(QStringLiteral("\"x\"")));
    EXPECT_EQ(files.revealed.last(), file);
}

// A finished table export leaves a notice with the row count and the file
// beside revealing it; it is no alert.
TEST_F(TableTransfer, AFinishedExportSaysHowManyRowsWentToWhichFile)
{
    auto dbc = openDatabase(QStringLiteral("CREATE TABLE orders(id INTEGER, note TEXT); INSERT INTO orders VALUES (1, 'x'), (2, 'y');"));
    select(dbc);
    QBDatabaseTreeContextHelper helper(&panel);
    for (const bool asJSON : {false, true}) {
        SCOPED_TRACE(asJSON ? "JSON" : "CSV");
        const QString file = folder.filePath(asJSON ? QStringLiteral("orders.json") : QStringLiteral("orders.csv"));
        // The toast manager is shared, so notices from earlier work may still be there. Waiting
        // for the number to grow makes sure that the last one belongs to this export.
        const qsizetype toastsBefore = ToastManager::sharedInstance().activeToasts().size();
        if (asJSON)
            waitFor(helper, [&] { helper.beginExportTableAsJSON({QStringLiteral("orders")}, dbc, file); });
        else
            waitFor(helper, [&] { helper.beginExportTableAsCSV({QStringLiteral("orders")}, dbc, file, {}); });
        // The notice may come after the helper has reported its end, so it is waited for
        // separately.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return ToastManager::sharedInstance().activeToasts().size() > toastsBefore; },
                                          std::chrono::seconds(20)));
        const ToastContentView* toast = ToastManager::sharedInstance().activeToasts().last()->hostingView();
        EXPECT_EQ(toast->title(), QStringLiteral("Export finished"));
        // Two rows were inserted and the header is not counted. The path is shown with the
        // platform's own separators.
        EXPECT_EQ(toast->message(), QStringLiteral("2 rows written to %1.").arg(QDir::toNativeSeparators(file)));
        EXPECT_EQ(files.revealed.last(), file);
    }
    EXPECT_TRUE(dialogs.alerts.isEmpty());
}

TEST_F(TableTransfer, AScriptStopsAtItsFailingStatementKeepingTheOnesBefore)
{
    auto dbc = openDatabase(QStringLiteral("CREATE TABLE orders(id INTEGER);"));
    select(dbc);
    const QString script = folder.filePath(QStringLiteral("script.sql"));
    QFile out(script);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The third statement names a table that does not exist, so ids 1 and 2 must be present
    // afterwards and 4 must not.
    out.write("INSERT INTO orders VALUES (1);\nINSERT INTO orders VALUES (2);\nINSERT INTO missing VALUES (3);\nINSERT INTO orders VALUES (4);\n");
    out.close();
    QBDatabaseTreeContextHelper helper(&panel);
    QElapsedTimer timer;
    timer.start();
    waitFor(helper, [&] { helper.beginImportFromSQL(dbc, script); });
    // The end is reported no sooner than 950 ms after the start, even for a script this short.
    EXPECT_GE(timer.elapsed(), 950);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(dialogs.alerts.first().messageText.contains(QStringLiteral("missing"))) << dialogs.alerts.first().messageText.toStdString();
    // The rows of the first two statements stay, so the script is not undone as a whole when one
    // of its statements fails.
    EXPECT_EQ(firstColumn(path, QStringLiteral("SELECT id FROM orders ORDER BY id")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));

    // A file that cannot be read shows its error.
    waitFor(helper, [&] { helper.beginImportFromSQL(dbc, script.left(script.size() - 4) + QStringLiteral(".none")); });
    // The alerts were not cleared, so the failed statement's alert is counted together with the
    // one for the unreadable file.
    EXPECT_EQ(dialogs.alerts.size(), 2);
}

// The tree's Import submenu lists the formats declared for it, each
// reaching the import dialog of its format, then the script run.
TEST_F(TableTransfer, TheImportSubmenuOffersTheTreesDeclaredFormatsThenTheScript)
{
    auto dbc = openDatabase(QStringLiteral("CREATE TABLE orders(id INTEGER);"));
    select(dbc);
    QList<QBCSVImportHelper::Format> asked;
    // Replaces the dialog for the whole class with a block that only notes the format. The finish
    // block is not called, so no import result follows.
    QBDatabaseTreeContextHelper::setImportDialogRunner(
        [&](const std::shared_ptr<MorrowDBC>&, QWidget*, QBCSVImportHelper::Format format, const std::optional<QStringList>&,
            const QBDatabaseTreeContextHelper::ImportFinishedBlock&) { asked.append(format); });
    // The runner holds a reference to a local list, so it is removed on any way out of the test,
    // also when an assertion returns early.
    const auto cleanUp = qScopeGuard([] { QBDatabaseTreeContextHelper::setImportDialogRunner(nullptr); });
    // The menu is created without a parent, so the test owns it.
    std::unique_ptr<QMenu> menu(table->importMenuItem(nullptr));
    QStringList titles;
    for (QAction* item : menu->actions())
        titles.append(item->text());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("From CSV..."), QStringLiteral("From JSON..."), QStringLiteral("From SQL...")}));
    // An assertion and not an expectation, because the next lines take actions by index.
    ASSERT_EQ(menu->actions().size(), 3);
    // Only the CSV and JSON entries are performed. The script entry is checked by its title alone.
    QBDatabaseTreeMenuRouting::performAction(menu->actions().at(0), &panel);
    QBDatabaseTreeMenuRouting::performAction(menu->actions().at(1), &panel);
    EXPECT_EQ(asked, (QList<QBCSVImportHelper::Format>{QBCSVImportHelper::Format::CSV, QBCSVImportHelper::Format::JSON}));
}

TEST_F(TableTransfer, AnImportThatWroteAScriptOpensItInATabAndOneWithoutOpensNothing)
{
    auto dbc = openDatabase(QStringLiteral("CREATE TABLE orders(id INTEGER);"));
    select(dbc);
    struct Answer {
        bool success;
        QUrl script;
        QUrl imported;
    };
    // The runner reads this variable by reference, so assigning to it between calls changes what
    // the next import reports.
    Answer answer{true, QUrl(), QUrl()};
    std::optional<QStringList> defaultTable;
    QBDatabaseTreeContextHelper::setImportDialogRunner(
        [&](const std::shared_ptr<MorrowDBC>&, QWidget*, QBCSVImportHelper::Format,
            const std::optional<QStringList>& tablePath, const QBDatabaseTreeContextHelper::ImportFinishedBlock& finished) {
            defaultTable = tablePath;
            // Called before the runner returns, which lets the test look at the tabs right after
            // each import without waiting.
            finished(answer.success, answer.script, answer.imported, QBError());
        });
    QBDatabaseTreeContextHelper helper(&panel);
    // No path is passed, so the default table is the one selected in the tree. The import succeeds
    // without a script, and so no tab opens.
    helper.importFromCSV(QVariant());
    EXPECT_EQ(defaultTable, QStringList{QStringLiteral("orders")});
    EXPECT_TRUE(document.tabTitles.isEmpty());

    // With both URLs set, the tab is named after the imported file without its folder: "Import:
    // people.json".
    answer = {true, QUrl::fromLocalFile(folder.filePath(QStringLiteral("inserts.sql"))), QUrl::fromLocalFile(QStringLiteral("/data/people.json"))};
    helper.importFromJSON(QVariant());
    // Without an imported file the title is just "Import".
    answer.imported = QUrl();
    helper.importFromCSV(QVariant());
    // The script URL is still set, so this shows that a failed import opens no tab even when a
    // script is reported.
    answer.success = false;
    helper.importFromCSV(QVariant());
    // Has to happen before the locals used by the runner go out of scope.
    QBDatabaseTreeContextHelper::setImportDialogRunner(nullptr);
    // Four imports give two tabs: the one without a script and the failed one add none.
    EXPECT_EQ(document.tabTitles, (QStringList{QStringLiteral("Import: people.json"), QStringLiteral("Import")}));
}
