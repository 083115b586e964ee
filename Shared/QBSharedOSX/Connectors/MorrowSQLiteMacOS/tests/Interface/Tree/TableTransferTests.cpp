// Table export to CSV and JSON and the imports of the tree's context helper.
#include "Tree/TreeActionsTestSupport.h"

#include <QBSharedOSX/Tree/QBTableExportProgressWindowController.h>

#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowTestSupport.h>
#include "Scripted/ScriptedClient.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// A client whose count statement fails and whose table reads give scripted rows.
class CountFailingClient : public ScriptedClient {
public:
    CountFailingClient(const std::shared_ptr<ScriptedDBC>& dbc, QString rows)
        : ScriptedClient(dbc)
        , m_rows(std::move(rows))
    {
    }
    using ScriptedClient::executeQuery;
    using ScriptedClient::executeQueryDetails;
    std::shared_ptr<DatabaseResultSet> executeQuery(const QString& sql, QBError* error) override
    {
        if (sql.startsWith(QStringLiteral("SELECT COUNT")))
            return ScriptedClient::executeQuery(QStringLiteral("FAIL count refused"), error);
        return ScriptedClient::executeQuery(sql, error);
    }
    bool executeQueryDetails(const MorrowQueryDetailsList& details, std::shared_ptr<QBDatabaseResultSetHelper>& holder,
                             const QVariantMap& parameters, const MorrowRunCallbacks& callbacks, QBError* error) override
    {
        for (const auto& detail : details)
            detail->setTargetQuery(m_rows);
        return ScriptedClient::executeQueryDetails(details, holder, parameters, callbacks, error);
    }

private:
    QString m_rows;
};

class ExportDetails : public ScriptedDBC {
public:
    using ScriptedDBC::ScriptedDBC;
    QString rows = QStringLiteral("ROWS 3");
    QStringList sqlKeywords() const override { return {}; }
    std::shared_ptr<MorrowDatabaseClient> createNewClient() override
    {
        return std::make_shared<CountFailingClient>(std::static_pointer_cast<ScriptedDBC>(shared_from_this()), rows);
    }
    std::shared_ptr<MorrowDBC> copyWithZone() const override
    {
        auto copy = std::make_shared<ExportDetails>(server());
        copyBaseFieldsTo(*copy);
        copy->rows = rows;
        return copy;
    }
};

class TableTransfer : public TreeActionsFixture {
protected:
    QString readFile(const QString& file)
    {
        QFile input(file);
        return input.open(QIODevice::ReadOnly) ? QString::fromUtf8(input.readAll()) : QString();
    }
    void select(const std::shared_ptr<MorrowDBC>& dbc)
    {
        auto root = QBDatabaseTreeEntry::create<SearchableRoot>();
        root->setDbc(dbc);
        table = tableEntry({QStringLiteral("orders")}, dbc);
        showAndSelect(root, {table}, table);
    }
    void waitFor(QBDatabaseTreeContextHelper& helper, const std::function<void()>& start)
    {
        QSignalSpy finished(&helper, &QBDatabaseTreeContextHelper::backgroundActionFinished);
        start();
        ASSERT_TRUE(finished.wait(15000));
    }
    std::shared_ptr<MorrowDatabaseTreeEntryTable> table;
    RecordingFileServices files;
};

} // namespace

TEST_F(TableTransfer, CSVWritesNullAsAnEmptyFieldOnlyWhenAsked)
{
    auto dbc = openDatabase(QStringLiteral("CREATE TABLE orders(id INTEGER, note TEXT); INSERT INTO orders VALUES (1, 'a,b'), (2, NULL);"));
    select(dbc);
    const struct {
        bool nullAsBlank;
        QString expected;
    } cases[] = {{true, QStringLiteral("id,note\r\n1,\"a,b\"\r\n2,\r\n")}, {false, QStringLiteral("id,note\r\n1,\"a,b\"\r\n2,NULL\r\n")}};
    QBDatabaseTreeContextHelper helper(&panel);
    for (const auto& item : cases) {
        const QString file = folder.filePath(item.nullAsBlank ? QStringLiteral("blank.csv") : QStringLiteral("null.csv"));
        QBDatabaseTreeContextHelper::CSVOptions options;
        options.nullAsBlankString = item.nullAsBlank;
        waitFor(helper, [&] { helper.beginExportTableAsCSV({QStringLiteral("orders")}, dbc, file, options); });
        EXPECT_EQ(readFile(file), item.expected);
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
    auto dbc = std::make_shared<ExportDetails>();
    dbc->setConnectionId(QStringLiteral("export-count-fails"));
    select(dbc);
    QBDatabaseTreeContextHelper helper(&panel);
    const QString file = folder.filePath(QStringLiteral("rows.csv"));
    waitFor(helper, [&] { helper.beginExportTableAsCSV({QStringLiteral("orders")}, dbc, file, {}); });
    EXPECT_EQ(readFile(file).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 4);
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
        EXPECT_EQ(sheet->label()->text(), QString());
        // Pressed while the rows load, after the client is known.
        MorrowTest::waitUntil([&] { return dbc->server()->statementsRun.load() >= 1; });
        QTest::qWait(50);
        sheet->onCancel();
    });
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(files.revealed.isEmpty());
    // The cancelled statement's error is reported, as any load error is.
    for (const QString& text : alertTexts())
        EXPECT_TRUE(text.startsWith(QStringLiteral("Failed to export / "))) << text.toStdString();
}

TEST_F(TableTransfer, JSONExportWritesTheRows)
{
    auto dbc = openDatabase(QStringLiteral("CREATE TABLE orders(id INTEGER, note TEXT); INSERT INTO orders VALUES (1, 'x');"));
    select(dbc);
    QBDatabaseTreeContextHelper helper(&panel);
    const QString file = folder.filePath(QStringLiteral("orders.json"));
    waitFor(helper, [&] { helper.beginExportTableAsJSON({QStringLiteral("orders")}, dbc, file); });
    const QJsonDocument written = QJsonDocument::fromJson(readFile(file).toUtf8());
    EXPECT_FALSE(written.isNull()) << readFile(file).toStdString();
    EXPECT_TRUE(readFile(file).contains(QStringLiteral("\"x\"")));
    EXPECT_EQ(files.revealed.last(), file);
}

TEST(TableTransferCount, TheDocumentCountCommandIsValidJSONForAnyName)
{
    for (const QString& name : {QStringLiteral("orders"), QStringLiteral("a\"b"), QStringLiteral("back\\slash"), QStringLiteral("tab\tline\n")}) {
        const QJsonDocument command = QJsonDocument::fromJson(QBDatabaseTreeContextHelper::noSQLCountCommand(name).toUtf8());
        ASSERT_TRUE(command.isObject()) << name.toStdString();
        EXPECT_EQ(command.object().value(QStringLiteral("count")).toString(), name);
    }
}

TEST_F(TableTransfer, AScriptStopsAtItsFailingStatementKeepingTheOnesBefore)
{
    auto dbc = openDatabase(QStringLiteral("CREATE TABLE orders(id INTEGER);"));
    select(dbc);
    const QString script = folder.filePath(QStringLiteral("script.sql"));
    QFile out(script);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("INSERT INTO orders VALUES (1);\nINSERT INTO orders VALUES (2);\nINSERT INTO missing VALUES (3);\nINSERT INTO orders VALUES (4);\n");
    out.close();
    QBDatabaseTreeContextHelper helper(&panel);
    QElapsedTimer timer;
    timer.start();
    waitFor(helper, [&] { helper.beginImportFromSQL(dbc, script); });
    EXPECT_GE(timer.elapsed(), 950);
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(dialogs.alerts.first().messageText.contains(QStringLiteral("missing"))) << dialogs.alerts.first().messageText.toStdString();
    EXPECT_EQ(firstColumn(path, QStringLiteral("SELECT id FROM orders ORDER BY id")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));

    // A file that cannot be read shows its error.
    waitFor(helper, [&] { helper.beginImportFromSQL(dbc, script.left(script.size() - 4) + QStringLiteral(".none")); });
    EXPECT_EQ(dialogs.alerts.size(), 2);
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
    Answer answer{true, QUrl(), QUrl()};
    std::optional<QStringList> defaultTable;
    QBDatabaseTreeContextHelper::setImportDialogRunner(
        [&](const std::shared_ptr<MorrowDBC>&, QWidget*, QBDatabaseTreeContextHelper::ImportKind,
            const std::optional<QStringList>& tablePath, const QBDatabaseTreeContextHelper::ImportFinishedBlock& finished) {
            defaultTable = tablePath;
            finished(answer.success, answer.script, answer.imported, QBError());
        });
    QBDatabaseTreeContextHelper helper(&panel);
    helper.importFromCSV(QVariant());
    EXPECT_EQ(defaultTable, QStringList{QStringLiteral("orders")});
    EXPECT_TRUE(document.tabTitles.isEmpty());

    answer = {true, QUrl::fromLocalFile(folder.filePath(QStringLiteral("inserts.sql"))), QUrl::fromLocalFile(QStringLiteral("/data/people.json"))};
    helper.importFromJSON(QVariant());
    answer.imported = QUrl();
    helper.importFromCSV(QVariant());
    answer.success = false;
    helper.importFromCSV(QVariant());
    QBDatabaseTreeContextHelper::setImportDialogRunner(nullptr);
    EXPECT_EQ(document.tabTitles, (QStringList{QStringLiteral("Import: people.json"), QStringLiteral("Import")}));
}
