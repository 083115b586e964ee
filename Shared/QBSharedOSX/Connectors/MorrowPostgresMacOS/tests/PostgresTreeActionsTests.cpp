// The PostgreSQL tree's actions: the rename, create-table and
// create-database sheets, the table menus, drops through the script
// preview, renames and the SQLite export, checked in the server's catalogue.
#include "MorrowPostgresMacOSRegistration.h"
#include "Operations/PostgresCreateDatabaseWindowController.h"
#include "Designer/PostgresCreateTableWindowController.h"
#include "Operations/PostgresRenameTableWindowController.h"
#include "Tree/PostgresDatabaseTreeContextHelper.h"
#include "Tree/PostgresDatabaseTreeEntryDatabaseTable.h"
#include "Tree/PostgresDatabaseTreeEntrySectionTables.h"
#include "Tree/PostgresDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/PostgresDatabaseTreeEntryServer.h"
#include "Tree/PostgresDatabaseTreeEntryDatabase.h"
#include "Tree/PostgresDatabaseTreeEntryFunction.h"
#include "Tree/PostgresDatabaseTreeEntrySequence.h"
#include "Tree/PostgresDatabaseTreeEntryObjectType.h"
#include "Tree/PostgresTreeEntryTableIndex.h"

#include "MorrowScreenshotSupport.h"
#include "MorrowTestSupport.h"
#include "Escaping/MorrowCraftedNames.h"
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Client/MorrowRunCallbacks.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Export/CSVExporter.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/SQL/SQLObjectType.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/MorrowPostgresCoreRegistration.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Dialogs/QBGridFileServices.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>

#include "MorrowEditorScreenshotTheme.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLabel>
#include <QBSharedOSX/Tree/QBDuplicateDatabaseView.h>
#include <QBSharedOSX/Tree/QBDuplicateDatabaseWindowController.h>
#include <QCoreApplication>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Answers every alert with its first button and keeps them; save panels answer saveAnswer.
class ActionsDialogs : public QBDialogProvider {
public:
    // Construction installs this object as the shared dialog provider and destruction puts null
    // back, so an instance has to outlive every sheet that may raise an alert. A second instance
    // would replace the first, and its end would leave null behind, so tests keep one at a time.
    ActionsDialogs() { QBDialogProvider::setShared(this); }
    ~ActionsDialogs() override { QBDialogProvider::setShared(nullptr); }
    void beginAlert(QWidget*, const QBAlert& alert, AlertCompletion completion) override
    {
        // The alert is stored before the completion runs, so whatever the completion sets off
        // already finds it in the list. The answer comes inside the call, which lets tests check
        // the outcome straight after an accept, without pumping events.
        alerts.append(alert);
        if (completion)
            completion(QBAlertFirstButtonReturn);
    }
    void beginSavePanel(QWidget*, const QBSavePanelOptions& options, SaveCompletion completion) override
    {
        savePanels.append(options);
        if (completion)
            completion(saveAnswer);
    }
    // Sheets are counted but not shown. No real window runs its loading step through here, which
    // is why actionsRunSheet calls windowDidLoad itself.
    void beginSheet(QWidget*, QDialog*) override { ++sheets; }
    QList<QBAlert> alerts;
    QList<QBSavePanelOptions> savePanels;
    QString saveAnswer;
    int sheets = 0;
};

// Records what the file manager was asked to show.
class ActionsFileServices : public QBGridFileServices {
public:
    ActionsFileServices() { QBGridFileServices::setShared(this); }
    ~ActionsFileServices() override { QBGridFileServices::setShared(nullptr); }
    void revealInFileViewer(const QString& path) override { revealed.append(path); }
    // Paths in the order they were shown. The export tests compare the whole list, so a file shown
    // twice, or shown after a failed export, is noticed.
    QStringList revealed;
};

// Splits the address at its first colon: "db:5432" gives host "db" and port 5432, and an address
// without a colon gives port 0 because the missing section is empty. Each call makes up a new
// connection id, so two calls for the same database still yield distinct connections.
std::shared_ptr<PostgresDatabaseConnectionDetails> actionsConnection(const QString& database)
{
    const QString address = MorrowTest::serverAddress("MORROW_TEST_PG");
    auto dbc = std::make_shared<PostgresDatabaseConnectionDetails>();
    dbc->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    dbc->setHost(address.section(u':', 0, 0));
    dbc->setPort(address.section(u':', 1).toUInt());
    dbc->setUsername(qEnvironmentVariable("MORROW_TEST_PG_USER"));
    dbc->setDatabase(database);
    return dbc;
}

// Runs the statements in order on a client of its own and stops at the first that fails. An empty
// string means success; otherwise the text is the connect error, or the failed statement followed
// by its error, ready to be streamed into an assertion. Statements before the failed one have
// already been sent.
QString actionsExec(const QString& database, const QStringList& statements)
{
    const auto client = actionsConnection(database)->createNewClient();
    QBError error;
    if (!client->connect(&error))
        return error.localizedDescription();
    for (const QString& statement : statements) {
        if (!client->executeNonQuery(statement, &error))
            return statement + QStringLiteral(": ") + error.localizedDescription();
    }
    return QString();
}

// The first column of each row, joined by ",".
QString actionsScalar(const QString& database, const QString& query)
{
    const auto client = actionsConnection(database)->createNewClient();
    QBError error;
    // A failed connect hands its message back as if it were the value, so the caller's comparison
    // fails and prints the reason.
    if (!client->connect(&error))
        return error.localizedDescription();
    auto rows = client->executeQuery(query, &error);
    QStringList values;
    // The loop also ends on a null result or a failed read, so a refused query gives an empty
    // string, or the values read up to then. SQL NULL becomes the text "NULL", which keeps it
    // apart from an empty value.
    while (rows && rows->next(&error))
        values.append(rows->stringForColumnIndex(0).value_or(QStringLiteral("NULL")));
    return values.join(u',');
}

// Owns a database on the server for the length of a scope: created in the constructor, dropped in
// the destructor. The name is 14 fixed characters plus 12 hex digits, 26 in all and under
// PostgreSQL's 63-byte limit. It holds only lower-case letters, digits and underscores, so it can
// stand unquoted in SQL and still equal datname exactly.
class ActionsScratchDatabase {
public:
    ActionsScratchDatabase()
        : name(QStringLiteral("morrow_pgacts_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12)))
    {
        // CREATE DATABASE has to be sent from a connection to a database that already exists,
        // hence "postgres". A constructor can't use ASSERT, which returns from the function, so a
        // failure is only recorded here and the statements that follow against this name fail in
        // turn.
        const QString created = actionsExec(QStringLiteral("postgres"), {QStringLiteral("CREATE DATABASE %1").arg(name)});
        EXPECT_TRUE(created.isEmpty()) << created.toStdString();
    }
    ~ActionsScratchDatabase()
    {
        // PostgreSQL refuses to drop a database that still has sessions. Pooled connections are
        // given up first, and FORCE ends those that remain. IF EXISTS lets a test drop the
        // database itself beforehand.
        MorrowDatabaseConnectionPool::releaseAllConnections();
        actionsExec(QStringLiteral("postgres"), {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)});
    }
    const QString name;
};

// Flattens one level of a menu into strings that can be compared: a separator becomes "-", and an
// item with a submenu gets a trailing ">", so "Export" with children reads "Export>". A null menu
// gives an empty list.
QStringList actionsMenuTitles(QMenu* menu)
{
    QStringList texts;
    for (const QAction* item : menu ? menu->actions() : QList<QAction*>()) {
        if (item->isSeparator())
            texts.append(QStringLiteral("-"));
        else
            texts.append(item->menu() ? item->text() + u'>' : item->text());
    }
    return texts;
}

// Builds a table entry by hand, outside any tree: it has no parent unless the test sets one. The
// path is set from the same schema and name as the entry, so both refer to one table. The type
// selects the kind, such as table, view or foreign table, and with it the menu and the wording.
std::shared_ptr<PostgresDatabaseTreeEntryDatabaseTable> actionsTable(const std::shared_ptr<MorrowDBC>& dbc, const QString& schema,
                                                                    const QString& name, quint64 type)
{
    auto table = PostgresDatabaseTreeEntryDatabaseTable::create(schema, name, false, type);
    table->setTablePath(QStringList{schema, name});
    table->setDbc(dbc);
    return table;
}

// Accepts (or cancels) the sheet once its script is loaded; true when it ended.
bool actionsRunSheet(QBSQLPreviewSQLConfirmWindowController* window, bool accept)
{
    // A helper that has made no sheet passes null here. Returning false turns that into a failed
    // assertion in the caller instead of a crash.
    if (!window)
        return false;
    // The window was not shown, so its loading step is started by hand. Neither accept nor cancel
    // is called until isLoading turns false, because the script to run has to be there first.
    window->windowDidLoad();
    if (!MorrowTest::waitUntil([&] { return !window->isLoading(); }))
        return false;
    // The spy is attached before onAccept, so a run that ends at once is still seen. The cancel
    // path returns without waiting on it, since nothing is run.
    QSignalSpy ran(window, &QBSQLPreviewSQLConfirmWindowController::runFinished);
    if (!accept) {
        window->onCancel();
        return true;
    }
    window->onAccept();
    // The result says that the run ended within 20 seconds, not that the server agreed; callers
    // check the catalogue for that. The extra 100 ms deliver events queued behind the signal, such
    // as the entry's removal from the tree.
    const bool finished = MorrowTest::waitUntil([&] { return !ran.isEmpty(); }, std::chrono::seconds(20));
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    return finished;
}

// The helper's current drop sheet, run as above.
bool actionsRunPreview(PostgresDatabaseTreeContextHelper& helper, bool accept)
{
    // The window is fetched at the time of the call, so the matching confirm method has to be
    // called first, and once again for each further drop.
    return actionsRunSheet(helper.sqlConfirmWindow(), accept);
}

} // namespace

// Takes a new sheet through each case. " orders_2024 " loses its outer blanks and is accepted,
// "sales-archive" passes with its hyphen, "order items" is refused for the blank inside, and three
// blanks leave nothing after trimming.
TEST(PostgresRenameSheet, TrimsTheNameAndRefusesOneOutsideLettersDigitsUnderscoreAndHyphen)
{
    ActionsDialogs dialogs;
    struct Case {
        QString typed;
        bool accepted;
        QString handedBack;
    };
    for (const Case& test : {Case{QStringLiteral(" orders_2024 "), true, QStringLiteral("orders_2024")},
                             Case{QStringLiteral("sales-archive"), true, QStringLiteral("sales-archive")},
                             Case{QStringLiteral("order items"), false, QString()},
                             Case{QStringLiteral("   "), false, QString()}}) {
        PostgresRenameTableWindowController sheet(QStringLiteral("orders"));
        EXPECT_EQ(sheet.renameTableView()->tableName(), QStringLiteral("orders"));
        // Stands for "no answer yet". If it is still -1 after accept, the completion was not
        // called and the sheet is still open.
        int code = -1;
        sheet.beginSheetModalForWindow(nullptr, [&code](int returned) { code = returned; });
        sheet.renameTableView()->setTableName(test.typed);
        sheet.renameTableView()->accept();
        if (test.accepted) {
            EXPECT_EQ(code, QBModalResponseOK) << test.typed.toStdString();
            EXPECT_EQ(sheet.userEnteredTableName(), test.handedBack);
        } else {
            // A refusal must leave the sheet as it was: the completion is not run, the typed text
            // stays for correction, and the name handed back is still the original "orders". The
            // message goes to the alert and not to the view's own errorMessage. Cancelling
            // afterwards shows that the same sheet can still be ended.
            EXPECT_EQ(code, -1) << test.typed.toStdString();
            ASSERT_FALSE(dialogs.alerts.isEmpty());
            EXPECT_EQ(dialogs.alerts.last().messageText, QStringLiteral("Error"));
            EXPECT_EQ(dialogs.alerts.last().informativeText, QStringLiteral("The specified table name is invalid."));
            EXPECT_EQ(dialogs.alerts.last().buttons, QStringList{QStringLiteral("OK")});
            EXPECT_EQ(sheet.renameTableView()->tableName(), test.typed);
            EXPECT_FALSE(sheet.renameTableView()->errorMessage());
            EXPECT_EQ(sheet.userEnteredTableName(), QStringLiteral("orders"));
            sheet.renameTableView()->cancel();
            EXPECT_EQ(code, QBModalResponseCancel);
        }
    }
}

TEST(PostgresCreateTableSheet, TheStatementQuotesNamesEndsLinesWithCRLFAndChecksColumnTypes)
{
    registerMorrowPostgresCore();
    const auto escaper = PostgresDatabaseConnectionDetails().escaper();
    // Without any column the statement falls back to one sampleId key column. Only "a-b" gets
    // quotes, since a hyphen can't stand in a bare PostgreSQL identifier while public can.
    EXPECT_EQ(PostgresCreateTableWindowController::createStatement(QStringLiteral("public"), QStringLiteral("a-b"), {}, *escaper),
              QStringLiteral("CREATE TABLE public.\"a-b\" (\r\nsampleId BIGSERIAL PRIMARY KEY\r\n);"));
    // A schema name holding blanks, a semicolon and a comment mark is quoted as a whole and stays
    // one identifier. The column lines arrive already written, are kept as they are and are joined
    // by a comma and CRLF, with no comma after the last.
    EXPECT_EQ(PostgresCreateTableWindowController::createStatement(
                  QStringLiteral("a;drop table t--"), QStringLiteral("t"),
                  {QStringLiteral("\"Name\" character varying(20) NOT NULL"), QStringLiteral("qty numeric(10, 2) NULL")}, *escaper),
              QStringLiteral("CREATE TABLE \"a;drop table t--\".t (\r\n\"Name\" character varying(20) NOT NULL,\r\nqty numeric(10, 2) NULL\r\n);"));
    QBError error;
    // This line closes the column list early and adds a second statement, yet it ends in NULL as a
    // proper column line does, so a right ending alone doesn't let it through. Refusal shows in
    // two ways: an empty statement and a filled error.
    EXPECT_TRUE(PostgresCreateTableWindowController::createStatement(
                    QStringLiteral("public"), QStringLiteral("t"), {QStringLiteral("x int); DROP TABLE y; -- NULL")}, *escaper, &error)
                    .isEmpty());
    EXPECT_FALSE(error.isNull());
}

TEST(PostgresCreateTableSheet, ANameWithABlankDotOrQuoteIsRefusedBeforeAnythingIsSent)
{
    registerMorrowPostgresCore();
    ActionsDialogs dialogs;
    PostgresCreateTableWindowController sheet;
    // Nowhere to send to: a statement would fail with another message.
    auto dbc = std::make_shared<PostgresDatabaseConnectionDetails>();
    dbc->setHost(QStringLiteral("127.0.0.1"));
    dbc->setPort(1);
    sheet.setDbc(dbc);
    // With the default schema given by hand, initializeDefaultSchema can fill the placeholder
    // without asking the server, and so the check below needs no waiting.
    sheet.setDefaultSchema(QStringLiteral("public"));
    sheet.initializeDefaultSchema();
    EXPECT_EQ(sheet.schemaNameTextField()->placeholderText(), QStringLiteral("public"));
    // One sheet is used for all four names. It must not be busy after a refusal, or the next
    // onAccept would not be a fresh attempt.
    for (const QString& name : {QStringLiteral("order items"), QStringLiteral("a.b"), QStringLiteral("o'b"), QStringLiteral("\"x\"")}) {
        sheet.tableNameTextField()->setText(name);
        sheet.onAccept();
        ASSERT_FALSE(dialogs.alerts.isEmpty());
        EXPECT_EQ(dialogs.alerts.last().messageText, QStringLiteral("The specified table name is invalid.")) << name.toStdString();
        EXPECT_FALSE(sheet.isBusy());
    }
    // The path is made from what the fields hold now, not from a table that exists: the last name
    // typed, quotes included, and the placeholder's schema because the schema field was left
    // empty.
    EXPECT_EQ(sheet.createdTablePath(), (QStringList{QStringLiteral("public"), QStringLiteral("\"x\"")}));
}

// The connection has no host and no event is pumped, so the alert has to come from a check made
// inside onAccept. The enabled button and the hidden progress indicator show that the sheet did
// not stay in its running state.
TEST(PostgresCreateDatabaseSheet, AnEmptyNameIsRefusedAndNothingIsSent)
{
    ActionsDialogs dialogs;
    PostgresCreateDatabaseWindowController sheet;
    sheet.setDbc(std::make_shared<PostgresDatabaseConnectionDetails>());
    sheet.onAccept();
    ASSERT_EQ(dialogs.alerts.size(), 1);
    EXPECT_EQ(dialogs.alerts.at(0).messageText, QStringLiteral("Invalid database name"));
    EXPECT_EQ(dialogs.alerts.at(0).informativeText, QStringLiteral("You must specify a valid database name."));
    EXPECT_TRUE(sheet.acceptButton()->isEnabled());
    EXPECT_FALSE(sheet.progressIndicator()->isVisible());
}

TEST(PostgresTableMenus, ItemsFollowTheKindAndWhetherTheConnectionIsReadOnly)
{
    registerMorrowPostgresCore();
    registerMorrowPostgresUI();
    auto writable = std::make_shared<PostgresDatabaseConnectionDetails>();
    auto readOnly = std::make_shared<PostgresDatabaseConnectionDetails>();
    readOnly->setReadOnly(1);
    // Builds the menu for one connection and kind and returns its titles. The contents of "Script
    // as" are added as one more string at the end, joined by "|", so a single list comparison
    // covers both levels: "Script as>" in its place, then "Script as: CREATE to>|-|INSERT to>"
    // last.
    const auto titles = [](const std::shared_ptr<MorrowDBC>& dbc, quint64 type) {
        auto table = actionsTable(dbc, QStringLiteral("public"), QStringLiteral("orders"), type);
        // menu(nullptr) leaves the menu without a parent to delete it, so it is owned here. The
        // titles are copied out before it goes.
        std::unique_ptr<QMenu> menu(table->menu(nullptr));
        QStringList texts = actionsMenuTitles(menu.get());
        for (QAction* item : menu->actions())
            if (item->menu() && item->text() == QStringLiteral("Script as"))
                texts.append(QStringLiteral("Script as: ") + actionsMenuTitles(item->menu()).join(u'|'));
        return texts;
    };
    // A read-only connection keeps what reads, copies or exports. New, alter, rename, duplicate,
    // drop and insert are all absent from the full list, and so is the separator that would follow
    // them.
    EXPECT_EQ(titles(readOnly, PostgresTableType::table),
              (QStringList{QStringLiteral("New query"), QStringLiteral("-"), QStringLiteral("Select top 1,000 rows"),
                           QStringLiteral("Copy table name"), QStringLiteral("Script as>"), QStringLiteral("-"),
                           QStringLiteral("Export>"), QStringLiteral("-"), QStringLiteral("Run default query"),
                           QStringLiteral("Set default query..."), QStringLiteral("-"), QStringLiteral("Refresh"),
                           QStringLiteral("Script as: CREATE to>|-|INSERT to>")}));
    // Only the first eight titles are compared: the stretch where the items that change the
    // database appear.
    EXPECT_EQ(titles(writable, PostgresTableType::table).mid(0, 8),
              (QStringList{QStringLiteral("New query"), QStringLiteral("-"), QStringLiteral("New table..."),
                           QStringLiteral("Alter table..."), QStringLiteral("Rename table..."), QStringLiteral("Duplicate table..."),
                           QStringLiteral("Drop table..."), QStringLiteral("Insert")}));
    // Refreshing rewrites the rows: only a writable connection offers it.
    EXPECT_TRUE(titles(writable, PostgresTableType::materializedView).contains(QStringLiteral("Refresh materialized view")));
    EXPECT_FALSE(titles(readOnly, PostgresTableType::materializedView).contains(QStringLiteral("Refresh materialized view")));
    // A foreign table gets the wording of a view, and its plain "Drop" has no dots. "Script as: "
    // with nothing behind it means that the submenu is there but empty.
    const QStringList foreign = titles(writable, PostgresTableType::foreignTable);
    EXPECT_TRUE(foreign.contains(QStringLiteral("Copy view name")));
    EXPECT_TRUE(foreign.contains(QStringLiteral("Alter view...")));
    EXPECT_TRUE(foreign.contains(QStringLiteral("Drop")));
    EXPECT_TRUE(foreign.contains(QStringLiteral("Script as: ")));
    // An external table gets the short menu even on a writable connection, so the kind alone
    // decides here: no copying of the name, no scripts and no changes.
    EXPECT_EQ(titles(writable, PostgresTableType::externalTable),
              (QStringList{QStringLiteral("New query"), QStringLiteral("-"), QStringLiteral("Select top 1,000 rows"),
                           QStringLiteral("-"), QStringLiteral("Export>"), QStringLiteral("-"), QStringLiteral("Refresh")}));

    auto table = actionsTable(writable, QStringLiteral("public"), QStringLiteral("orders"), PostgresTableType::table);
    std::unique_ptr<QMenu> exportMenu(table->createExportMenuItem(nullptr));
    EXPECT_EQ(actionsMenuTitles(exportMenu.get()),
              (QStringList{QStringLiteral("CSV..."), QStringLiteral("JSON..."), QStringLiteral("-"), QStringLiteral("Postgres...")}));
    // The last item, "Postgres...", carries the selection the export wizard is to open with. Its
    // display path joins the folder, the schema and the table with dots.
    const auto selection = exportMenu->actions().last()->data().value<MorrowExportWizardDefaultSelectionObject>();
    EXPECT_EQ(selection.selectionType, MorrowExportWizardDefaultSelectionObject::SelectEntry);
    EXPECT_EQ(selection.selectionDisplay, QStringLiteral("Tables.public.orders"));
    QBDatabaseTreeViewController panel;
    PostgresDatabaseTreeContextHelper helper(&panel);
    // The order is checked as well as the set: tables, then sequences, then views.
    const QList<MorrowExportObjectMapping> mappers = helper.exportMappersForDuplicateDatabase();
    ASSERT_EQ(mappers.size(), 3);
    EXPECT_EQ(mappers.at(0).objectType, QStringLiteral("Table"));
    EXPECT_EQ(mappers.at(1).objectType, QStringLiteral("Sequence"));
    EXPECT_EQ(mappers.at(2).objectType, QStringLiteral("View"));
}

// Gives each test a database of its own with the same small set of objects, so a test may drop,
// rename or empty anything without disturbing another. The checks go through a fresh connection to
// that database rather than through the helper, and so they see what the server really holds.
class PostgresTreeActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before anything that connects, because the scratch database's constructor
        // talks to the server straight away.
        MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
        registerMorrowPostgresCore();
        registerMorrowPostgresUI();
        m_database = std::make_unique<ActionsScratchDatabase>();
        // Later checks count on these objects: orders has three columns and two rows, price has
        // two overloads, and one object of each other kind is there to be dropped. The view
        // selects only id and the index covers only note, so nothing depends on the column "gone"
        // and it can be dropped without CASCADE.
        const QString filled = actionsExec(
            m_database->name,
            {QStringLiteral("CREATE TABLE public.orders (id integer PRIMARY KEY, note text, gone text)"),
             QStringLiteral("INSERT INTO public.orders VALUES (1, 'a', 'x'), (2, 'b', 'y')"),
             QStringLiteral("CREATE TABLE public.\"sales\" (id integer)"),
             QStringLiteral("CREATE INDEX orders_note ON public.orders (note)"),
             QStringLiteral("CREATE VIEW public.recent AS SELECT id FROM public.orders"),
             QStringLiteral("CREATE FUNCTION public.price(integer) RETURNS integer LANGUAGE sql AS 'SELECT $1'"),
             QStringLiteral("CREATE FUNCTION public.price(integer, text) RETURNS integer LANGUAGE sql AS 'SELECT $1'"),
             QStringLiteral("CREATE PROCEDURE public.restock() LANGUAGE sql AS 'SELECT 1'"),
             QStringLiteral("CREATE AGGREGATE public.joined(text) (SFUNC = textcat, STYPE = text)"),
             QStringLiteral("CREATE SEQUENCE public.counter"), QStringLiteral("CREATE TYPE public.mood AS ENUM ('x')")});
        // A fatal failure in SetUp makes GoogleTest leave out the test body, so no test runs on a
        // half-filled database or with a null helper. TearDown still runs, and resetting a null
        // pointer does nothing.
        ASSERT_TRUE(filled.isEmpty()) << filled.toStdString();
        m_dbc = actionsConnection(m_database->name);
        m_helper = std::make_unique<PostgresDatabaseTreeContextHelper>(&m_panel);
    }
    void TearDown() override
    {
        // The helper goes before the database, so it is no longer there when the scratch database
        // releases the pool and ends the remaining sessions.
        m_helper.reset();
        m_database.reset();
    }
    QString scalar(const QString& query) const { return actionsScalar(m_database->name, query); }

    // Members are destroyed in reverse order. The dialogs come first here so that they are still
    // installed while the helper and the panel go, and the panel comes before the helper, which
    // holds a pointer to it.
    ActionsDialogs m_dialogs;
    QBDatabaseTreeViewController m_panel;
    std::unique_ptr<ActionsScratchDatabase> m_database;
    std::shared_ptr<PostgresDatabaseConnectionDetails> m_dbc;
    std::unique_ptr<PostgresDatabaseTreeContextHelper> m_helper;
};

TEST_F(PostgresTreeActionsTest, DropsRunTheirScriptOnlyWhenAcceptedAndLeaveTheTree)
{
    auto parent = PostgresDatabaseTreeEntrySectionTables::create(QStringLiteral("public"));
    parent->setDbc(m_dbc);
    auto orders = actionsTable(m_dbc, QStringLiteral("public"), QStringLiteral("orders"), PostgresTableType::table);
    auto column = PostgresDatabaseTreeEntryDatabaseTableColumn::create({QStringLiteral("public"), QStringLiteral("orders")});
    column->setColumnName(QStringLiteral("gone"));
    column->setDbc(m_dbc);
    // The link is set in both directions: the column knows its table, and the table lists the
    // column below. The checks on childTreeEntries need the second to see the column leave.
    column->setParent(orders);
    orders->setChildTreeEntries(QBDatabaseTreeEntryList{column});

    // Cancel changes nothing.
    m_helper->confirmDropColumn(QVariant::fromValue(QBDatabaseTreeEntryPointer(column)));
    ASSERT_TRUE(m_helper->sqlConfirmWindow());
    EXPECT_EQ(m_helper->sqlConfirmWindow()->titleText(), QStringLiteral("Do you really want to drop the column 'gone'?"));
    ASSERT_TRUE(actionsRunPreview(*m_helper, false));
    // The cancel path of actionsRunSheet returns at once, so events are pumped here to give an
    // unwanted removal the chance to show before the count is taken.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(orders->childTreeEntries()->size(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_name = 'orders'")), QStringLiteral("3"));

    // The cancelled sheet is finished with, so a new one is asked for. Accepting it takes the
    // columns from three to two, leaving id and note, and empties the table entry's list.
    m_helper->confirmDropColumn(QVariant::fromValue(QBDatabaseTreeEntryPointer(column)));
    ASSERT_TRUE(actionsRunPreview(*m_helper, true));
    EXPECT_TRUE(orders->childTreeEntries()->isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_name = 'orders'")), QStringLiteral("2"));

    // One of two overloads, a procedure, an aggregate, a sequence, a type and an index.
    const QString overload = scalar(QStringLiteral("SELECT pg_get_function_identity_arguments(oid) FROM pg_proc "
                                                   "WHERE proname = 'price' AND pronargs = 2"));
    // The last argument uses the letters of pg_proc.prokind: "f" for a function, "p" for a
    // procedure and "a" for an aggregate. PostgreSQL has a separate DROP command for each, so the
    // kind has to travel with the entry.
    auto function = PostgresDatabaseTreeEntryFunction::create({QStringLiteral("public"), QStringLiteral("price")}, QString(),
                                                              overload, false, QStringLiteral("f"));
    auto procedure = PostgresDatabaseTreeEntryFunction::create({QStringLiteral("public"), QStringLiteral("restock")}, QString(),
                                                               QString(), false, QStringLiteral("p"));
    auto aggregate = PostgresDatabaseTreeEntryFunction::create({QStringLiteral("public"), QStringLiteral("joined")}, QString(),
                                                               QStringLiteral("text"), false, QStringLiteral("a"));
    auto sequence = PostgresDatabaseTreeEntrySequence::create(QStringLiteral("counter"), QStringLiteral("public"), false);
    auto type = PostgresDatabaseTreeEntryObjectType::create(QStringLiteral("mood"), QStringLiteral("public"), true, false);
    auto index = QBDatabaseTreeEntry::create<PostgresTreeEntryTableIndex>();
    index->setSchema(QStringLiteral("public"));
    index->setIndexName(QStringLiteral("orders_note"));
    using Drop = void (PostgresDatabaseTreeContextHelper::*)(const QVariant&);
    // Pairs each entry with the method that drops it, so that one loop can run them all. The first
    // three share confirmDropFunction, which therefore has to tell the kinds apart from the entry
    // itself.
    const QList<std::pair<QBDatabaseTreeEntryPointer, Drop>> drops{
        {function, &PostgresDatabaseTreeContextHelper::confirmDropFunction},
        {procedure, &PostgresDatabaseTreeContextHelper::confirmDropFunction},
        {aggregate, &PostgresDatabaseTreeContextHelper::confirmDropFunction},
        {sequence, &PostgresDatabaseTreeContextHelper::confirmDropSequence},
        {type, &PostgresDatabaseTreeContextHelper::confirmDropType},
        {index, &PostgresDatabaseTreeContextHelper::confirmDropIndex}};
    // All entries get their connection and parent, and the parent gets all six children, before
    // the first drop. The loop below then takes them away from a complete folder one by one.
    for (const auto& [entry, drop] : drops) {
        entry->setDbc(m_dbc);
        entry->setParent(parent);
    }
    QBDatabaseTreeEntryList children;
    for (const auto& drop : drops)
        children.append(drop.first);
    parent->setChildTreeEntries(children);
    for (const auto& [entry, drop] : drops) {
        (m_helper.get()->*drop)(QVariant::fromValue(entry));
        // Each sheet is run to its end before the next confirm call, because the helper offers
        // only one current sheet.
        ASSERT_TRUE(actionsRunPreview(*m_helper, true)) << entry->displayName().toStdString();
    }
    EXPECT_TRUE(parent->childTreeEntries()->isEmpty());
    // Of the four routines, price with two arguments, restock and joined are gone. What remains is
    // the overload with one argument, hence "price:1"; a drop by name alone could not have left
    // it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(proname || ':' || pronargs, ',' ORDER BY 1) FROM pg_proc "
                                    "WHERE pronamespace = 'public'::regnamespace")),
              QStringLiteral("price:1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pg_class WHERE relname IN ('counter', 'orders_note')")), QStringLiteral("0"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pg_type WHERE typname = 'mood'")), QStringLiteral("0"));

    // A view is dropped as a view; the folder follows the removal notice.
    auto view = actionsTable(m_dbc, QStringLiteral("public"), QStringLiteral("recent"), PostgresTableType::view);
    EXPECT_EQ(view->SQLObjectType(), SQLObjectTypeView);
    m_helper->confirmDropTable(QVariant::fromValue(QBDatabaseTreeEntryPointer(view)));
    EXPECT_EQ(m_helper->sqlConfirmWindow()->titleText(), QStringLiteral("Do you really want to drop the view 'recent'?"));
    ASSERT_TRUE(actionsRunPreview(*m_helper, true));
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pg_views WHERE viewname = 'recent'")), QStringLiteral("0"));
}

TEST_F(PostgresTreeActionsTest, ATableNamedLikeAnotherIsTheOnlyOneEmptiedAndDropped)
{
    // Three ways a name could reach the neighbouring table. The first, put in bare, would read as
    // the quoted name of orders itself; the second closes a quoted identifier and goes on with a
    // DROP; the third closes a string literal and a call and goes on with a TRUNCATE.
    const QStringList crafted{QStringLiteral("\"orders\""), QStringLiteral("orders\"; DROP TABLE public.orders; --"),
                              QStringLiteral("orders'); TRUNCATE public.orders; --")};
    for (const QString& name : crafted) {
        SCOPED_TRACE(name.toStdString());
        // Quoted and written as literals here by PostgreSQL's rules, apart from the escaper.
        const QString quoted = u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
        // QString::replace changes the string in place, so both forms start from a copy and name
        // stays as it was. The name "orders" with its quotes becomes """orders""" as an
        // identifier, while as a literal its double quotes stay single and only apostrophes are
        // doubled.
        const QString literal = u'\'' + QString(name).replace(u'\'', QStringLiteral("''")) + u'\'';
        const QString made = actionsExec(m_database->name, {QStringLiteral("CREATE TABLE public.%1 (id integer)").arg(quoted),
                                                            QStringLiteral("INSERT INTO public.%1 VALUES (1)").arg(quoted)});
        ASSERT_TRUE(made.isEmpty()) << made.toStdString();
        auto table = actionsTable(m_dbc, QStringLiteral("public"), name, PostgresTableType::table);

        // Opened from the tree: the crafted table's one row, not the other's two.
        const std::optional<QString> opened = MorrowQueryTemplate::fill(
            QStringLiteral("SELECT count(*) FROM {TABLE_PATH}"),
            {{QStringLiteral("TABLE_PATH"), MorrowQueryTemplateValue::objectPath({QStringLiteral("public"), name})}},
            *m_dbc->escaper());
        // fill returns an optional, which must be checked before it is used. The path is handed
        // over as separate parts, so a dot or a quote inside the name can't be taken for a border
        // between schema and table.
        ASSERT_TRUE(opened);
        // The row counts tell the tables apart: one row here against two in orders.
        EXPECT_EQ(scalar(*opened), QStringLiteral("1"));

        m_helper->confirmTruncateTable(QVariant::fromValue(QBDatabaseTreeEntryPointer(table)));
        // Truncation has its preview in a different window from the drops, so the sheet is passed
        // directly instead of going through actionsRunPreview.
        ASSERT_TRUE(actionsRunSheet(m_helper->previewQueryWindowController(), true));
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM public.%1").arg(quoted)), QStringLiteral("0"));
        // Still two rows, so the statement emptied the crafted table and nothing else. The same
        // count after the drop also proves that orders still exists, since a query on a missing
        // table would give an empty string.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM public.orders")), QStringLiteral("2"));

        m_helper->confirmDropTable(QVariant::fromValue(QBDatabaseTreeEntryPointer(table)));
        ASSERT_TRUE(actionsRunPreview(*m_helper, true));
        // pg_class stores the bare name without identifier quotes, so it is compared with the
        // literal form and not with the quoted one.
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pg_class WHERE relname = %1").arg(literal)), QStringLiteral("0"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM public.orders")), QStringLiteral("2"));
    }
}

TEST_F(PostgresTreeActionsTest, ADatabaseDropRunsOnNoDatabaseOutsideATransaction)
{
    // A second scratch database, so that the fixture's own stays in place. Its destructor drops
    // with IF EXISTS and so copes with the database being gone already.
    ActionsScratchDatabase doomed;
    auto server = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryServer>();
    server->setDbc(m_dbc);
    auto database = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryDatabase>();
    database->setDatabaseName(doomed.name);
    auto dbc = actionsConnection(doomed.name);
    database->setDbc(dbc);
    database->setParent(server);
    server->setChildTreeEntries(QBDatabaseTreeEntryList{database});
    m_helper->confirmDropDatabase(QVariant::fromValue(QBDatabaseTreeEntryPointer(database)));
    ASSERT_TRUE(m_helper->sqlConfirmWindow());
    // PostgreSQL refuses DROP DATABASE inside a transaction block and from a session connected to
    // that same database. The sheet therefore has to switch the transaction off, and its
    // connection must not keep the doomed name that the entry's own connection carries.
    EXPECT_FALSE(m_helper->sqlConfirmWindow()->useTransaction());
    EXPECT_TRUE(m_helper->sqlConfirmWindow()->dbc()->database().isEmpty());
    ASSERT_TRUE(actionsRunPreview(*m_helper, true));
    EXPECT_TRUE(server->childTreeEntries()->isEmpty());
    EXPECT_EQ(actionsScalar(QStringLiteral("postgres"),
                            QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1'").arg(doomed.name)),
              QStringLiteral("0"));
}

TEST_F(PostgresTreeActionsTest, TheSQLiteExportWritesAFileAndShowsItOnlyAfterSuccess)
{
    ActionsFileServices files;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shop.sqlite"));
    // Attached before the export begins, so an early finish isn't missed. The same spy counts both
    // exports below.
    QSignalSpy finished(m_helper.get(), &QBDatabaseTreeContextHelper::backgroundActionFinished);
    m_helper->beginExportDatabaseAsSQLite(m_dbc, path);
    ASSERT_TRUE(m_helper->exportDatabaseProgressWindowController());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !finished.isEmpty(); }, std::chrono::seconds(30)));
    EXPECT_TRUE(m_dialogs.alerts.isEmpty());
    EXPECT_EQ(files.revealed, QStringList{path});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // An SQLite file opens with a 16-byte header: these 15 characters and a zero byte. Finding
    // them shows that a real database was written and not just an empty file.
    EXPECT_TRUE(file.read(16).startsWith("SQLite format 3"));

    // The folder "missing" doesn't exist, so the file can't be created. The finished signal comes
    // for a failure too and makes the count 2; only the new alert and the unchanged list of shown
    // files tell the outcomes apart.
    m_helper->beginExportDatabaseAsSQLite(m_dbc, folder.filePath(QStringLiteral("missing/shop.sqlite")));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return finished.size() == 2; }, std::chrono::seconds(30)));
    EXPECT_EQ(m_dialogs.alerts.size(), 1);
    EXPECT_EQ(files.revealed.size(), 1);
}

// Duplicate Database says on its sheet, before it runs, what the copy
// leaves out, in the words of a copy.
TEST_F(PostgresTreeActionsTest, DuplicateSaysBeforeItRunsWhatTheCopyLeavesOut)
{
    // A table entry is enough to start from, although the whole database is to be copied.
    const auto entry = actionsTable(m_dbc, QStringLiteral("public"), QStringLiteral("orders"), PostgresTableType::table);
    m_helper->confirmDuplicateDatabase(QVariant::fromValue(QBDatabaseTreeEntryPointer(entry)));
    QBDuplicateDatabaseWindowController* sheet = m_helper->duplicateDatabaseWindowController();
    ASSERT_TRUE(sheet);
    const auto* notice = sheet->findChild<QBDuplicateDatabaseView*>()->noticeLabel();
    EXPECT_FALSE(notice->isHidden());
    for (const char* word : {"triggers", "functions", "aggregates", "materialized views", "names each object"})
        EXPECT_TRUE(notice->text().contains(QLatin1String(word))) << word << "\n" << notice->text().toStdString();
    // These words belong to the wording for a script, so finding one would mean that the wrong
    // text was reused for a copy.
    for (const char* word : {"script", "comments:"})
        EXPECT_FALSE(notice->text().contains(QLatin1String(word))) << word;

    // However long the notice, the name field keeps its height and the
    // notice shows its first lines whole.
    sheet->show();
    // Sizes are settled only once the window is shown and its pending layout events have run;
    // measured earlier, the heights below would mean nothing.
    QCoreApplication::processEvents();
    const auto* view = sheet->findChild<QBDuplicateDatabaseView*>();
    EXPECT_GE(view->databaseNameField()->height(), view->databaseNameField()->sizeHint().height());
    // Takes the smaller of the whole wrapped text and three lines. With a line spacing of 16 and a
    // text 80 high, min(80, 48) asks for 48; a text of two lines, 32 high, asks only for its own
    // 32. The label's parent must be at least that tall.
    const int firstLines = std::min(notice->heightForWidth(notice->width()), notice->fontMetrics().lineSpacing() * 3);
    EXPECT_GE(notice->parentWidget()->height(), firstLines);
    // The button's lower edge has to lie inside the view, so a long notice may not push it out at
    // the bottom.
    EXPECT_LE(view->duplicateButton()->geometry().bottom(), view->height());
    sheet->onCancel();
}

// The save panel says what the file leaves out before the export runs.
TEST(PostgresTreeActions, TheSQLiteSavePanelSaysWhatTheFileLeavesOut)
{
    PostgresDatabaseConnectionDetails dbc;
    dbc.setDatabase(QStringLiteral("shop"));
    const QBSavePanelOptions options = PostgresDatabaseTreeContextHelper::sqliteSavePanelOptions(dbc);
    // The options carry a bare pointer to the accessory view. No panel takes it over here, so the
    // test owns it and deletes it at the end.
    const std::unique_ptr<QWidget> accessory(options.accessoryView);
    const auto* note = qobject_cast<const QLabel*>(accessory.get());
    ASSERT_TRUE(note);
    for (const char* word : {"foreign keys", "indexes", "views", "defaults"})
        EXPECT_TRUE(note->text().contains(QLatin1String(word))) << word;
    // The proposed file name comes from the connection's database: "shop" gives "shop.sqlite".
    EXPECT_EQ(options.nameFieldValue, QStringLiteral("shop.sqlite"));
}

TEST_F(PostgresTreeActionsTest, ATablesCSVIsWrittenAsItsRowsComeWithTheBytesOfTheRowsHeld)
{
    // The first row holds what is easily damaged: a number of 30 digits, more than a double can
    // keep, a text with quotes and a comma, raw bytes and fractions of a second. The second adds
    // NULLs, a tiny negative number and a line break. The series from 3 to 2500 then adds bulk,
    // and its even numbers get true flags.
    const QString filled = actionsExec(
        m_database->name,
        {QStringLiteral("CREATE TABLE public.\"Prices\" (id integer, amount numeric(30, 10), tiny numeric, note text, "
                        "flag boolean, data bytea, at timestamp)"),
         QStringLiteral("INSERT INTO public.\"Prices\" VALUES (1, 12345678901234567890.0123456789, 0.1, 'a \"b\", c', true, "
                        "'\\x00ff', '2024-02-29 13:45:01.5'), (2, NULL, -1e-20, E'two\\nlines', false, NULL, NULL)"),
         QStringLiteral("INSERT INTO public.\"Prices\" SELECT i, i * 1.5, i, 'row ' || i, i % 2 = 0, NULL, NULL "
                        "FROM generate_series(3, 2500) AS i")});
    ASSERT_TRUE(filled.isEmpty()) << filled.toStdString();
    ActionsFileServices files;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("prices.csv"));
    QSignalSpy finished(m_helper.get(), &QBDatabaseTreeContextHelper::backgroundActionFinished);
    // The table is given as path parts without quotes. The capital in "Prices" has to be quoted on
    // the way to the server, or PostgreSQL would fold it to prices and find no such table.
    m_helper->beginExportTableAsCSV({QStringLiteral("public"), QStringLiteral("Prices")}, m_dbc, file, {});
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !finished.isEmpty(); }, std::chrono::seconds(30)));
    EXPECT_TRUE(m_dialogs.alerts.isEmpty());
    EXPECT_EQ(files.revealed, QStringList{file});

    // The same rows gathered first, then written at once.
    auto held = std::make_shared<QBDatabaseResultSetHelper>();
    QBError error;
    // Runs the block with a client from the pool. The block fills held and reports through
    // blockError, and the outer error is read right after the call.
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            auto details = std::make_shared<QBQueryDetails>();
            details->setTargetQuery(QStringLiteral("SELECT * FROM public.\"Prices\""));
            client->executeQueryDetails({details}, held, MorrowRunCallbacks{}, blockError);
        },
        QStringLiteral("PostgresTreeActionsTest:held"), m_dbc, &error);
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    // value(0) gives a null pointer when there is no result set, which the assertion then catches;
    // indexing an empty list would not be caught.
    const QBDatabaseResultSetPtr first = held->resultSets().value(0);
    ASSERT_TRUE(first);
    QVariantList rows;
    for (const QBDatabaseResultSetRowPtr& row : first->rows())
        rows.append(QVariant::fromValue(row));
    // Two rows written out and 2498 from the series, so the comparison below covers the whole
    // table.
    ASSERT_EQ(rows.size(), 2500);
    const QString expected = folder.filePath(QStringLiteral("held.csv"));
    CSVExporter exporter;
    ASSERT_TRUE(exporter.exportData(rows, first->columnNames(), QUrl::fromLocalFile(expected), {}));

    QFile streamed(file);
    QFile whole(expected);
    ASSERT_TRUE(streamed.open(QIODevice::ReadOnly));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray written = streamed.readAll();
    EXPECT_EQ(written, whole.readAll());
    // Equal files could still share a mistake, so the start is also checked against fixed text:
    // CRLF after the header, all 30 digits kept, and the note in quotes with its inner quotes
    // doubled.
    EXPECT_TRUE(written.startsWith("id,amount,tiny,note,flag,data,at\r\n1,12345678901234567890.0123456789,0.1,\"a \"\"b\"\", c\","))
        << written.left(200).toStdString();
}

// A table's JSON export writes the server's booleans as JSON's truth
// values, as the grid's does, not as the texts "True" and "False".
TEST_F(PostgresTreeActionsTest, ATablesJSONWritesBooleansAsTruthValues)
{
    // The notes "True" and "f" are texts that look like booleans. They must stay strings while the
    // flag column turns into truth values, so a conversion that goes by the look of the text would
    // be caught.
    const QString filled = actionsExec(
        m_database->name, {QStringLiteral("CREATE TABLE public.flags (id integer, flag boolean, note text)"),
                           QStringLiteral("INSERT INTO public.flags VALUES (1, true, 'True'), (2, false, 'f'), (3, NULL, NULL)")});
    ASSERT_TRUE(filled.isEmpty()) << filled.toStdString();
    ActionsFileServices files;
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("flags.json"));
    QSignalSpy finished(m_helper.get(), &QBDatabaseTreeContextHelper::backgroundActionFinished);
    m_helper->beginExportTableAsJSON({QStringLiteral("public"), QStringLiteral("flags")}, m_dbc, file);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !finished.isEmpty(); }, std::chrono::seconds(30)));
    EXPECT_TRUE(m_dialogs.alerts.isEmpty());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray json = written.readAll();
    QJsonParseError parseError;
    const QJsonArray rows = QJsonDocument::fromJson(json, &parseError).array();
    // Checked before the rows are used: text that can't be parsed gives an empty array, and the
    // parser's error says more than a wrong count.
    ASSERT_EQ(parseError.error, QJsonParseError::NoError) << json.toStdString();
    ASSERT_EQ(rows.size(), 3) << json.toStdString();
    // One pair per row, flag first and then note. A key left out of the object reads as undefined,
    // which is not equal to null, so the third row also proves that NULL columns are written
    // rather than dropped.
    const QJsonValue expected[][2] = {{true, QStringLiteral("True")}, {false, QStringLiteral("f")}, {QJsonValue::Null, QJsonValue::Null}};
    for (qsizetype row = 0; row < rows.size(); ++row) {
        EXPECT_EQ(rows.at(row).toObject().value(QStringLiteral("flag")), expected[row][0]) << json.toStdString();
        EXPECT_EQ(rows.at(row).toObject().value(QStringLiteral("note")), expected[row][1]) << json.toStdString();
    }
}

TEST_F(PostgresTreeActionsTest, CreateDatabaseSendsTheNameAsOneQuotedIdentifierAndKeepsARefusedOne)
{
    // Unquoted, this would read as several statements, with the comments standing in for blanks,
    // so a check for blanks alone wouldn't notice it. The six hex digits keep runs from colliding.
    const QString odd = QStringLiteral("x;drop/**/database/**/y_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(6));
    for (const QString& name : {QStringLiteral("New DB %1").arg(QUuid::createUuid().toString(QUuid::Id128).left(6)), odd}) {
        PostgresCreateDatabaseWindowController sheet;
        sheet.setDbc(m_dbc);
        int code = -1;
        sheet.beginSheetModalForWindow(nullptr, [&code](int returned) { code = returned; });
        sheet.databaseNameTextField()->setText(name);
        QSignalSpy finished(&sheet, &PostgresCreateDatabaseWindowController::acceptFinished);
        sheet.onAccept();
        // onAccept returns while the statement is still under way. Both buttons are off for that
        // time, so the sheet can be neither sent twice nor closed.
        EXPECT_FALSE(sheet.acceptButton()->isEnabled());
        EXPECT_FALSE(sheet.cancelButton()->isEnabled());
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !finished.isEmpty(); }, std::chrono::seconds(20)));
        EXPECT_EQ(code, QBModalResponseOK);
        // datname is compared exactly, so "New DB" with its capitals and its blank is found only
        // if the name went over as one quoted identifier.
        EXPECT_EQ(actionsScalar(QStringLiteral("postgres"),
                                QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1'").arg(name)),
                  QStringLiteral("1"));
        if (name == odd) {
            // Taken now: the server refuses, the sheet stays with the name and both buttons.
            PostgresCreateDatabaseWindowController again;
            again.setDbc(m_dbc);
            again.databaseNameTextField()->setText(name);
            QSignalSpy refused(&again, &PostgresCreateDatabaseWindowController::acceptFinished);
            again.onAccept();
            ASSERT_TRUE(MorrowTest::waitUntil([&] { return !refused.isEmpty(); }, std::chrono::seconds(20)));
            // The signal's first argument tells success from failure. It is false here because the
            // first sheet has just created a database of this name.
            EXPECT_FALSE(refused.first().first().toBool());
            EXPECT_EQ(again.databaseNameTextField()->text(), name);
            EXPECT_TRUE(again.acceptButton()->isEnabled());
            EXPECT_TRUE(again.cancelButton()->isEnabled());
        }
        // These databases are not the fixture's, so each pass removes its own. Pooled connections
        // go first, and the name is quoted by hand, apart from the code under test.
        MorrowDatabaseConnectionPool::releaseAllConnections();
        actionsExec(QStringLiteral("postgres"),
                    {QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(QString(name).replace(u'"', QStringLiteral("\"\"")))});
    }
}

TEST_F(PostgresTreeActionsTest, ANewTableFromTheTreeIsAnnounced)
{
    QStringList announced;
    QBNotificationCenter& center = QBNotificationCenter::defaultCenter();
    // Declared after the list the callback writes to, so it is destroyed before that list at the
    // end of the test.
    const QBNotificationObservation observation(
        center, center.addObserver(MorrowDatabaseNotificationHelper::objectAddedNotificationName(), [&](const QBNotification& note) {
            // Notes that carry no such object are passed over. The others are stored as the dotted
            // path, a colon and the object type as a number.
            if (const auto object = MorrowDatabaseNotificationHelper::fromNotificationObject(note.object))
                announced.append(QStringLiteral("%1:%2").arg(object->objectPath().join(u'.')).arg(qint32(object->objectType())));
        }));
    auto folder = PostgresDatabaseTreeEntrySectionTables::create(QStringLiteral("public"));
    folder->setDbc(m_dbc);
    m_helper->beginNewTable(folder);
    PostgresCreateTableWindowController* sheet = m_helper->createTableWindowController();
    ASSERT_TRUE(sheet);
    QSignalSpy finished(sheet, &PostgresCreateTableWindowController::acceptFinished);
    // Giving the schema by hand avoids waiting for a lookup on the server before the sheet is
    // accepted.
    sheet->setDefaultSchema(QStringLiteral("public"));
    sheet->initializeDefaultSchema();
    sheet->tableNameTextField()->setText(QStringLiteral("fresh"));
    sheet->onAccept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !finished.isEmpty(); }, std::chrono::seconds(20)));
    // Leaves time for a notice delivered after acceptFinished. Comparing the whole list then
    // proves that the table was announced exactly once.
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(announced, QStringList{QStringLiteral("public.fresh:2")});
}

TEST_F(PostgresTreeActionsTest, TheCreateTableSheetUsesTheDefaultSchemaAndKeepsTheEventLoopRunning)
{
    PostgresCreateTableWindowController sheet;
    sheet.setDbc(m_dbc);
    // No default schema is set here, so it has to come from the server. The spy is ready before
    // the request starts, and the placeholder is read only after the answer.
    QSignalSpy loaded(&sheet, &PostgresCreateTableWindowController::defaultSchemaLoaded);
    sheet.initializeDefaultSchema();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !loaded.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(sheet.schemaNameTextField()->placeholderText(), QStringLiteral("public"));
    int code = -1;
    sheet.beginSheetModalForWindow(nullptr, [&code](int returned) { code = returned; });
    sheet.tableNameTextField()->setText(QStringLiteral(" a-b "));
    QSignalSpy finished(&sheet, &PostgresCreateTableWindowController::acceptFinished);
    sheet.onAccept();
    // Being busy right after onAccept has returned shows that the statement runs in the background
    // and that the event loop, which waitUntil needs, was not held up.
    EXPECT_TRUE(sheet.isBusy());
    EXPECT_FALSE(sheet.acceptButton()->isEnabled());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !finished.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(code, QBModalResponseOK);
    EXPECT_EQ(sheet.createdTablePath(), (QStringList{QStringLiteral("public"), QStringLiteral("a-b")}));
    // No columns were entered, so the table has just the fallback sampleId BIGSERIAL. PostgreSQL
    // folds the unquoted name to sampleid and stores the type as bigint, which gives
    // "sampleid:bigint".
    EXPECT_EQ(scalar(QStringLiteral("SELECT column_name || ':' || data_type FROM information_schema.columns "
                                    "WHERE table_name = 'a-b'")),
              QStringLiteral("sampleid:bigint"));
    // The cast to regclass reads its text as an identifier, so a-b needs double quotes inside the
    // literal. contype "p" marks a primary key.
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pg_constraint WHERE conrelid = 'public.\"a-b\"'::regclass AND contype = 'p'")),
              QStringLiteral("1"));
}

TEST_F(PostgresTreeActionsTest, ARenameAltersTheTableAndMovesTheEntrysPath)
{
    auto orders = actionsTable(m_dbc, QStringLiteral("public"), QStringLiteral("orders"), PostgresTableType::table);
    QSignalSpy finished(m_helper.get(), &QBDatabaseTreeContextHelper::backgroundActionFinished);
    m_helper->beginRenameTable(orders);
    ASSERT_TRUE(m_helper->renameTableWindowController());
    EXPECT_EQ(m_helper->renameTableWindowController()->renameTableView()->tableName(), QStringLiteral("orders"));
    // The blanks around the name must be gone in both the server's table and the entry's new path.
    m_helper->renameTableWindowController()->renameTableView()->setTableName(QStringLiteral(" order_items "));
    m_helper->renameTableWindowController()->renameTableView()->accept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !finished.isEmpty(); }, std::chrono::seconds(20)));
    EXPECT_TRUE(m_dialogs.alerts.isEmpty());
    EXPECT_EQ(orders->tablePath(), (QStringList{QStringLiteral("public"), QStringLiteral("order_items")}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT string_agg(tablename, ',' ORDER BY tablename) FROM pg_tables WHERE schemaname = 'public'")),
              QStringLiteral("order_items,sales"));

    // A refused rename keeps the entry's path and shows the server's error.
    auto missing = actionsTable(m_dbc, QStringLiteral("public"), QStringLiteral("nothing"), PostgresTableType::table);
    // Asks for a new sheet, so the controller is fetched again below instead of keeping the
    // earlier pointer. The failed rename also sends the finished signal, which brings the count to
    // 2.
    m_helper->beginRenameTable(missing);
    m_helper->renameTableWindowController()->renameTableView()->setTableName(QStringLiteral("other"));
    m_helper->renameTableWindowController()->renameTableView()->accept();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return finished.size() == 2; }, std::chrono::seconds(20)));
    EXPECT_EQ(m_dialogs.alerts.size(), 1);
    EXPECT_EQ(missing->tablePath(), (QStringList{QStringLiteral("public"), QStringLiteral("nothing")}));

    const QStringList statement{PostgresDatabaseTreeContextHelper::renameTableStatement(*m_dbc, QStringLiteral("public"),
                                                                                       QStringLiteral("sales"),
                                                                                       QStringLiteral("sales-archive"))};
    // Only the new name gets quotes, for its hyphen. The statement is then run as well, which
    // shows that PostgreSQL accepts the text and stores the name without its quotes.
    EXPECT_EQ(statement.first(), QStringLiteral("ALTER TABLE public.sales RENAME TO \"sales-archive\""));
    const QString renamed = actionsExec(m_database->name, statement);
    EXPECT_TRUE(renamed.isEmpty()) << renamed.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM pg_tables WHERE tablename = 'sales-archive'")), QStringLiteral("1"));
}

TEST(PostgresTreeActionsScreenshots, Screenshot_TheSheetsTheDropScriptAndTheTableMenuInBothPalettes)
{
    registerMorrowPostgresCore();
    registerMorrowPostgresUI();
    ActionsDialogs dialogs;
    // Names the image by palette, so "postgres-create-table" gives one file ending in "-light" and
    // one in "-dark", and the second pass doesn't overwrite the first.
    const auto shot = [](const QString& name, bool dark) {
        return MorrowTest::screenshotPath(name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
    };
    auto dbc = std::make_shared<PostgresDatabaseConnectionDetails>();
    dbc->setDatabase(QStringLiteral("shop"));
    // Kept so that the application's palette can be put back after the loop and the tests that
    // follow don't inherit the last theme.
    const QPalette previous = QApplication::palette();
    for (const bool dark : {false, true}) {
        const MorrowTest::EditorScreenshotTheme theme(dark, false);

        PostgresCreateTableWindowController createTable;
        createTable.setDbc(dbc);
        // The connection names a database but no server, so the schema has to be given for the
        // placeholder to appear in the picture.
        createTable.setDefaultSchema(QStringLiteral("public"));
        createTable.initializeDefaultSchema();
        createTable.tableNameTextField()->setText(QStringLiteral("order_items"));
        createTable.show();
        // A short run of the event loop lets the window lay itself out and paint before it is
        // grabbed.
        QTest::qWait(50);
        EXPECT_TRUE(createTable.grab().save(shot(QStringLiteral("postgres-create-table"), dark)));

        PostgresRenameTableWindowController rename(QStringLiteral("orders"));
        rename.show();
        QTest::qWait(50);
        EXPECT_TRUE(rename.grab().save(shot(QStringLiteral("postgres-rename-table"), dark)));

        PostgresCreateDatabaseWindowController createDatabase;
        createDatabase.setDbc(dbc);
        createDatabase.databaseNameTextField()->setText(QStringLiteral("New DB"));
        createDatabase.show();
        QTest::qWait(50);
        EXPECT_TRUE(createDatabase.grab().save(shot(QStringLiteral("postgres-create-database"), dark)));

        std::unique_ptr<QBSQLPreviewSQLConfirmWindowController> drop(
            QBSQLPreviewSQLConfirmWindowController::createQueryPreviewViewContoller(dbc));
        drop->setTitle(QStringLiteral("Do you really want to drop the table 'orders'?"),
                       QStringLiteral("Once a table has been removed, it cannot be recovered."), QStringLiteral("Drop"),
                       QStringLiteral("Dropping table 'orders'"), QStringLiteral("Drop table"));
        // A fixed script takes the place of one read from a server, so the sheet can load without
        // a connection. It still loads through the usual steps, hence windowDidLoad and the wait
        // before it is shown.
        drop->setQueryLoader(std::make_shared<MorrowStaticQueryLoader>(QStringLiteral("DROP TABLE public.orders;")));
        drop->windowDidLoad();
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return !drop->isLoading(); }));
        drop->show();
        QTest::qWait(100);
        EXPECT_TRUE(drop->grab().save(shot(QStringLiteral("postgres-drop-table"), dark)));

        auto table = actionsTable(dbc, QStringLiteral("public"), QStringLiteral("orders"), PostgresTableType::table);
        std::unique_ptr<QMenu> menu(table->menu(nullptr));
        // Gives the menu its full size before it is grabbed. It is opened with show and not with
        // exec, which would block until someone closed it.
        menu->adjustSize();
        menu->show();
        QTest::qWait(50);
        EXPECT_TRUE(menu->grab().save(shot(QStringLiteral("postgres-table-menu"), dark)));
        menu->hide();
    }
    QApplication::setPalette(previous);
}

TEST(PostgresTreeStatements, RenamesAndTruncatesNameExactlyTheTableGiven)
{
    const auto dbc = std::make_shared<PostgresDatabaseConnectionDetails>();
    const MorrowCraftedNames::Dialect dialect = MorrowCraftedNames::postgres();
    // The lambda is called with crafted names and returns the statement to be examined. The new
    // name is built from the same crafted text, so the old and the new name both have to come
    // through whole.
    MorrowCraftedNames::expectStatementKeepsNames(dialect, QStringLiteral("rename"), [&](const QString& name) -> QString {
        return PostgresDatabaseTreeContextHelper::renameTableStatement(*dbc, QStringLiteral("public"), name,
                                                                       name + QStringLiteral("_new"));
    });
    // The truncate script is a static of the base helper and takes a path, so this also covers the
    // schema and the table being quoted as separate parts.
    MorrowCraftedNames::expectStatementKeepsNames(dialect, QStringLiteral("truncate"), [&](const QString& name) -> QString {
        return QBDatabaseTreeContextHelper::truncateTableScript(*dbc, {QStringLiteral("public"), name});
    });
}
