// The create-table window of an import into Oracle: names and column
// definitions it refuses before anything is sent, the statement it builds,
// the table it creates on the PostgreSQL test server through psqlODBC, and
// its screenshot; and a connection made in the connection window opening a
// main window whose query tab runs a SELECT.
#include "Connection/OracleDatabaseConnectionDetails.h"
#include "Connection/OracleSchemaHelper.h"
#include "ConnectionWindow/OracleConnectionWindowController.h"
#include "Designer/OracleCreateTableWindowController.h"
#include "MorrowOracleRegistration.h"
#include "OracleTestSupport.h"

#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"
#include <Connections/MorrowConnectionFormTestSupport.h>
#include <Connections/MorrowTestConnectionStores.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/DocumentWindow.h>
#include <QBSharedOSX/Documents/QBDocumentController.h>
#include <QBSharedOSX/Documents/SQLDocument.h>
#include <QBSharedOSX/Grid/QBResultSetViewController.h>
#include <QBSharedOSX/Query/QBQueryTabResultsViewController.h>
#include <QBSharedOSX/Query/QBQueryTabViewController.h>
#include <QBSharedOSX/Registration/MorrowInterfaceOperations.h>
#include <QBSharedOSX/Windows/ImportColumnDefinition.h>

#include <QLineEdit>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Goes through the operation registered for the details' class, as the application does, so the
// registration is tested along with the window. Returns null when no factory is registered or it
// makes another class; callers assert the result. The window belongs to the caller.
std::unique_ptr<OracleCreateTableWindowController> oracleCreateTableWindow(OracleDatabaseConnectionDetails& details,
                                                                          const MorrowCreateTableWindowController::ColumnList& columns = {})
{
    const auto factory = details.classOperation(QBSharedDBCOperations::createTableWindowController);
    if (!factory)
        return nullptr;
    return std::unique_ptr<OracleCreateTableWindowController>(
        qobject_cast<OracleCreateTableWindowController*>(factory(details, columns)));
}

// The name is whatever stands before the first blank, so "ID integer" gives ID. A quoted name with
// a blank in it would be cut short, so such definitions are tested as plain strings elsewhere.
std::shared_ptr<ImportColumnDefinition> oracleImportColumn(const QString& definition)
{
    auto column = std::make_shared<ImportColumnDefinition>();
    column->setColumnName(definition.section(u' ', 0, 0));
    column->setDefinition(definition);
    return column;
}

// Collects the first column of all rows, with an empty string for NULL. A failed query gives an
// empty list and no message, so a caller sees it as a difference from the values it expects.
QStringList oracleFirstColumn(MorrowDatabaseClient& client, const QString& sql)
{
    QStringList values;
    QBError error;
    if (const std::shared_ptr<DatabaseResultSet> rows = client.executeQuery(sql, &error)) {
        while (rows->next(&error))
            values.append(rows->stringForColumnIndex(0).value_or(QString()));
    }
    return values;
}

} // namespace

TEST(OracleCreateTable, NamesAreFoldedAndCheckedAndNothingIsSentForARefusedOne)
{
    registerMorrowOracle();
    MorrowTest::FormAlertRecorder dialogs;
    const auto shared = std::make_shared<OracleDatabaseConnectionDetails>();
    OracleDatabaseConnectionDetails& details = *shared;
    details.setConnectionId(QStringLiteral("oracle-create-table-names"));
    // No server is expected at this address. The checks on names must finish without one.
    details.setHost(QStringLiteral("127.0.0.1:1"));
    // Fills the schema cache for this connection id, so the window finds its default schema
    // without a query. The cache outlives the window and is cleared at the end of the test.
    OracleSchemaHelper::setSchemas({QStringLiteral("SCOTT")}, details.connectionId());
    const auto window = oracleCreateTableWindow(details);
    ASSERT_TRUE(window);
    window->initializeDefaultSchema();
    // The default schema appears as the placeholder while the field itself stays empty. An empty
    // field then means this schema, which the path below confirms with SCOTT.
    EXPECT_EQ(window->schemaNameTextField()->placeholderText(), QStringLiteral("SCOTT"));
    // Blanks at the ends are dropped and an unquoted name is folded to upper case, so this text
    // gives ORDERS. The schema typed below is treated the same way.
    window->tableNameTextField()->setText(QStringLiteral("  orders "));
    EXPECT_EQ(window->createdTablePath(), (QStringList{QStringLiteral("SCOTT"), QStringLiteral("ORDERS")}));
    window->schemaNameTextField()->setText(QStringLiteral(" hr"));
    EXPECT_EQ(window->createdTablePath(), (QStringList{QStringLiteral("HR"), QStringLiteral("ORDERS")}));
    // A quoted schema keeps both its case and its quotes in the path. For the table, quotes are
    // refused, as the list below shows.
    window->schemaNameTextField()->setText(QStringLiteral("\"Mixed\""));
    EXPECT_EQ(window->createdTablePath().first(), QStringLiteral("\"Mixed\""));

    struct Case {
        const char* schema;
        const char* table;
    };
    // Covers a blank, a hyphen, quotes and an empty text as table names, then a dollar sign and a
    // blank in the schema with a valid table. An empty schema is no fault, so the first four fail
    // by the table alone.
    const Case refused[] = {{"", "my orders"}, {"", "my-orders"}, {"", "\"Orders\""}, {"", ""}, {"HR$", "orders"}, {"a b", "orders"}};
    for (const Case& test : refused) {
        dialogs.alerts.clear();
        window->schemaNameTextField()->setText(QString::fromUtf8(test.schema));
        window->tableNameTextField()->setText(QString::fromUtf8(test.table));
        window->onAccept();
        EXPECT_EQ(dialogs.alerts, QStringList{OracleCreateTableWindowController::invalidNamesMessage}) << test.table;
        // A window that is not busy has started no work for the server, which is how the test
        // tells that nothing was sent.
        EXPECT_FALSE(window->isBusy());
    }
    // Letters of other alphabets count as letters, an underscore may come first, and digits may
    // follow.
    for (const char* name : {"_orders", "Straße", "заказы2", "ORDERS_2024"})
        EXPECT_TRUE(OracleCreateTableWindowController::isValidName(QString::fromUtf8(name))) << name;

    // A column definition of another form is refused before anything is sent.
    const auto injected = oracleCreateTableWindow(details, {oracleImportColumn(QStringLiteral("ID integer); DROP TABLE x; --"))});
    // The definition would close the column list and add a second statement. Creating the window
    // accepts it; the refusal comes with onAccept, where the table name is valid and only the
    // definition can be at fault.
    dialogs.alerts.clear();
    injected->tableNameTextField()->setText(QStringLiteral("orders"));
    injected->onAccept();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_TRUE(dialogs.alerts.first().contains(QStringLiteral("is not valid"))) << dialogs.alerts.first().toStdString();
    EXPECT_FALSE(injected->isBusy());
    // The cache is shared by the whole program, so the entry is removed for the tests that follow.
    OracleSchemaHelper::clearCacheForConnectionId(details.connectionId());
}

TEST(OracleCreateTable, TheStatementTakesTheImportsDefinitionsOrOneColumn)
{
    // The details are a temporary that is gone after this line; the shared pointer keeps the
    // escaper alive for the calls below.
    const std::shared_ptr<MorrowEscapingProtocol> escaper = OracleDatabaseConnectionDetails().escaper();
    // With no definitions the statement still needs a column, so it gets Column1 int. The names in
    // the path are joined with a dot and need no quotes here.
    EXPECT_EQ(OracleCreateTableWindowController::createStatement({QStringLiteral("SCOTT"), QStringLiteral("ORDERS")}, {}, *escaper),
              QStringLiteral("CREATE TABLE SCOTT.ORDERS (Column1 int\r\n)"));
    // A path of one name gives no schema prefix. Definitions are copied as they are, separated by
    // a comma and a line break, and the closing bracket stands on its own line.
    EXPECT_EQ(OracleCreateTableWindowController::createStatement(
                  {QStringLiteral("ORDERS")}, {QStringLiteral("ID integer NOT NULL"), QStringLiteral("\"name\" nvarchar2(8) NULL")},
                  *escaper),
              QStringLiteral("CREATE TABLE ORDERS (ID integer NOT NULL,\r\n\"name\" nvarchar2(8) NULL\r\n)"));
    struct Case {
        const char* definition;
        bool valid;
    };
    // The shape is a name, a type from a fixed set and at most NULL or NOT NULL. A quoted name may
    // hold blanks and doubled quotes. The length of nvarchar2 may be 2000 but not 2001 or 0. A
    // lone word fails, since it leaves either the name or the type out.
    const Case cases[] = {
        {"ID integer", true},
        {"AMOUNT decimal NOT NULL", true},
        {"\"first \"\"name\"\"\" nvarchar2(2000) NULL", true},
        {"NOTES clob", true},
        {"NOTES nvarchar2(2001)", false},
        {"NOTES nvarchar2(0)", false},
        {"ID number(10)", false},
        {"ID integer DEFAULT 1", false},
        {"ID integer, PRIMARY KEY (ID)", false},
        {"\"unclosed integer", false},
        {"integer", false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(OracleCreateTableWindowController::isValidColumnDefinition(QString::fromUtf8(test.definition)), test.valid)
            << test.definition;
    QBError error;
    // One bad definition empties the whole statement and fills the error, so a caller can't send a
    // part of it by mistake.
    EXPECT_TRUE(OracleCreateTableWindowController::createStatement({QStringLiteral("T")}, {QStringLiteral("ID int; --")}, *escaper, &error)
                    .isEmpty());
    EXPECT_FALSE(error.isNull());
}

TEST(OracleCreateTable, TheTableIsCreatedOnTheServerAndASecondOneOfTheNameShowsTheServersError)
{
    registerMorrowOracle();
    OracleTest::PostgresDriver driver;
    ORACLE_NEEDS_POSTGRES(driver);
    MorrowTest::FormAlertRecorder dialogs;
    const std::shared_ptr<OracleDatabaseConnectionDetails> details = driver.details();
    // Ten digits of a random id make the schema unique to this run, so parallel runs don't meet.
    // It is in upper case because the window's path is compared with it and folds names that way.
    const QString schema = QStringLiteral("ORA_CT_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(10).toUpper());
    const std::shared_ptr<MorrowDatabaseClient> admin = details->createNewClient();
    QBError error;
    ASSERT_TRUE(admin->connect(&error)) << error.localizedDescription().toStdString();
    // The result of the statement isn't used; a failure shows only in the error, which is checked
    // next.
    admin->executeQuery(QStringLiteral("CREATE SCHEMA %1").arg(schema), &error);
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    // The server's own default-schema query is Oracle's: the cache stands in for it.
    OracleSchemaHelper::setSchemas({schema}, details->connectionId());

    // Both rounds do the same with a new window. The first creates the table; the second finds it
    // there and must show the server's message, stay open and stop being busy.
    for (int attempt = 0; attempt < 2; ++attempt) {
        dialogs.alerts.clear();
        const auto window = oracleCreateTableWindow(*details);
        ASSERT_TRUE(window);
        window->show();
        // The default schema arrives after the window is shown. Reading the path earlier could
        // miss it, as the schema field is left empty.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !window->schemaNameTextField()->placeholderText().isEmpty(); }));
        window->tableNameTextField()->setText(QStringLiteral("orders"));
        EXPECT_EQ(window->createdTablePath(), (QStringList{schema, QStringLiteral("ORDERS")}));
        // The second round is expected to stay open and so uses its whole wait, which is why it is
        // shorter.
        const int code = MorrowTest::sheetEndedWith(*window, [&] { window->onAccept(); }, std::chrono::seconds(attempt == 0 ? 30 : 5));
        if (attempt == 0) {
            EXPECT_EQ(code, QBModalResponseOK) << dialogs.alerts.join(u'\n').toStdString();
            EXPECT_TRUE(dialogs.alerts.isEmpty());
        } else {
            EXPECT_EQ(code, -1);
            ASSERT_EQ(dialogs.alerts.size(), 1);
            EXPECT_TRUE(dialogs.alerts.first().contains(QStringLiteral("already exists"))) << dialogs.alerts.first().toStdString();
            EXPECT_FALSE(window->isBusy());
        }
    }
    // PostgreSQL folds unquoted names to lower case, so ORDERS and Column1 are found as orders and
    // column1, and the schema is lowered for the comparison. The single column is the one used
    // when the import gives none.
    EXPECT_EQ(oracleFirstColumn(*admin, QStringLiteral("SELECT column_name FROM information_schema.columns WHERE "
                                                      "table_schema = '%1' AND table_name = 'orders'")
                                            .arg(schema.toLower())),
              QStringList{QStringLiteral("column1")});
    // CASCADE removes the table along with the schema. It has to run before the client that made
    // the schema is disconnected.
    admin->executeQuery(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema), &error);
    admin->disconnect();
    OracleSchemaHelper::clearCacheForConnectionId(details->connectionId());
}

TEST(OracleCreateTableScreenshots, Screenshot_TheWindowInBothPalettes)
{
    registerMorrowOracle();
    const auto shared = std::make_shared<OracleDatabaseConnectionDetails>();
    OracleDatabaseConnectionDetails& details = *shared;
    details.setConnectionId(QStringLiteral("oracle-create-table-shot"));
    OracleSchemaHelper::setSchemas({QStringLiteral("SCOTT")}, details.connectionId());
    for (const bool dark : {false, true}) {
        // The palette is set before the window is made, so that the window is built in the colours
        // it is pictured in.
        MorrowTest::ScreenshotTheme theme(dark);
        const auto window = oracleCreateTableWindow(details);
        ASSERT_TRUE(window);
        window->show();
        window->tableNameTextField()->setText(QStringLiteral("ORDERS"));
        QTest::qWait(100);
        EXPECT_TRUE(window->grab().save(MorrowTest::screenshotPath(QStringLiteral("oracle-create-table") + theme.suffix())));
    }
    OracleSchemaHelper::clearCacheForConnectionId(details.connectionId());
}

TEST(OracleMainWindow, AConnectionFromTheWindowOpensAMainWindowWhoseQueryTabRunsASelect)
{
    registerMorrowOracle();
    OracleTest::PostgresDriver driver;
    ORACLE_NEEDS_POSTGRES(driver);
    MORROW_REQUIRE_SERVER("MORROW_TEST_KEYRING");
    MorrowTest::CurrentTestConnectionStores stores;
    MorrowTest::FormAlertRecorder dialogs;

    // The connection is made through the window and not taken from the driver, so the main window
    // below works with the details a user would get after saving.
    OracleConnectionWindowController sheet;
    const auto target = driver.details();
    sheet.setValues({{MorrowConnectionFieldKey::host, target->host()},
                     {MorrowConnectionFieldKey::user, target->username()},
                     {OracleConnectionWindowController::SIDKey, target->SID()}});
    ASSERT_EQ(MorrowTest::sheetEndedWith(sheet, [&] { sheet.onConnectAndSave(); }, std::chrono::seconds(30)),
              QBModalResponseSaveAndConnect)
        << dialogs.alerts.join(u'\n').toStdString();
    const std::shared_ptr<MorrowDBC> dbc = sheet.dbc();
    ASSERT_TRUE(dbc);

    // The factory is shared by the whole program and must be set before a query tab is added, as
    // it supplies the tab's view. It is taken out again on the last line, after the controller's
    // block has ended.
    SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
    {
        QBDocumentController controller;
        Document* document = controller.newDocument();
        document->openDBC(dbc);
        SQLDocument* sqlDocument = document->addQueryTabWithText(QString(), QStringLiteral("Query 1"), dbc);
        ASSERT_TRUE(sqlDocument);
        auto* tab = qobject_cast<QBQueryTabViewController*>(sqlDocument->tabViewController());
        ASSERT_TRUE(tab);
        document->window()->resize(1100, 700);
        document->window()->show();
        // The sum makes sure that the 42 in the grid was computed by the server and is not the
        // query's text shown back.
        tab->setQueryText(QStringLiteral("SELECT 41 + 1 AS answer"));
        tab->onExecute(QVariant());
        QBResultSetViewController* grid = nullptr;
        ASSERT_TRUE(MorrowTest::waitUntil(
            [&] {
                // Asked for again on each poll, because the grid exists only once a result has
                // arrived; until then the value is null. The row count is read last, when the grid
                // is there and the tab has stopped running.
                grid = tab->queryTabResultsViewController()->resultViewHolder().value(0);
                return grid && !tab->isRunning() && grid->resultSet()->numberOfRows() == 1;
            },
            std::chrono::seconds(30)));
        EXPECT_EQ(grid->resultSet()->cellAt(0, 0).toString(), QStringLiteral("42"));
        // The document is closed while its controller still exists; the controller goes at the end
        // of this block.
        document->close();
    }
    SQLDocument::setTabFactory({});
}
