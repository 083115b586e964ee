// A query tab's session keeps the transaction its statements opened between
// runs; closing the tab, its window or the application, and the tree's
// ending of its connection's sessions, ask before the end of the session
// rolls it back, and commit or roll back as answered.
#include "Application/AppDelegate.h"
#include "Connectors/MorrowServerConnectors.h"
#include "Documents/MorrowDocumentController.h"
#include "MorrowBenchTestSupport.h"
#include "MorrowTestSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Connections/MorrowLoadedClasses.h>
#include <MorrowCore/Grid/QBResultSetUpdateValueHelper.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/MorrowBlockQueryLoader.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Wrapper/SQLiteCursor.h>
#include <MorrowSQLite/Wrapper/SQLiteDatabase.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/MainTabViewController.h>
#include <QBSharedOSX/Documents/SQLDocument.h>
#include <QBSharedOSX/Grid/Editing/QBResultSetEditController.h>
#include <QBSharedOSX/Grid/QBResultSetTableModel.h>
#include <QBSharedOSX/Grid/QBResultSetViewController.h>
#include <QBSharedOSX/Grid/QBResultsTableView.h>
#include <QBSharedOSX/Query/QBOpenTransactions.h>
#include <QBSharedOSX/Query/QBQueryTabResultsViewController.h>
#include <QBSharedOSX/Query/QBQueryTabViewController.h>
#include <QBSharedOSX/Tabs/TabModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeWrapperViewController.h>
#include <QBSharedOSX/Tree/QBOutlineView.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

enum class Engine { PostgreSQL, MariaDB, SQLite };
enum class Closing { Tab, Window, Quit };

// Details of the test server, through the connector the program loads.
std::shared_ptr<MorrowDBC> transactionServerDetails(Engine engine, const QString& sqliteFile)
{
    if (engine == Engine::SQLite) {
        // An id of its own: the connector keeps its table cache by id.
        const QUrl url = QUrl::fromLocalFile(sqliteFile);
        return SQLiteDatabaseConnectionDetails::make(url, url,
                                                     QStringLiteral("txn-sqlite-") + QUuid::createUuid().toString(QUuid::Id128));
    }
    const bool postgres = engine == Engine::PostgreSQL;
    const std::shared_ptr<MorrowConnectorLibrary> library =
        MorrowServerConnectors::library(postgres ? QStringLiteral("PostgreSQL") : QStringLiteral("MySQL"));
    if (!library || !library->load())
        return nullptr;
    const std::optional<MorrowRecentConnectionClass> saved =
        MorrowLoadedClasses::recentConnectionClassNamed(library->description().savedConnectionClass);
    if (!saved || !saved->dbcClass)
        return nullptr;
    std::shared_ptr<MorrowDBC> details = saved->dbcClass();
    const QString address = MorrowTest::serverAddress(postgres ? "MORROW_TEST_PG" : "MORROW_TEST_MYSQL");
    details->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    details->setAlias(postgres ? QStringLiteral("txn-pg") : QStringLiteral("txn-maria"));
    details->setHost(address.section(u':', 0, 0));
    details->setPort(address.section(u':', 1).toULongLong());
    details->setUsername(qEnvironmentVariable(postgres ? "MORROW_TEST_PG_USER" : "MORROW_TEST_MYSQL_USER"));
    if (!postgres)
        details->setPassword(qEnvironmentVariable("MORROW_TEST_MYSQL_PASSWORD"));
    details->setDatabase(postgres ? QStringLiteral("postgres") : qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE"));
    return details;
}

// A session of its own, as another user's would be; for an SQLite file, the
// file read by a handle of its own.
std::shared_ptr<MorrowDatabaseClient> otherSession(Engine engine)
{
    const std::shared_ptr<MorrowDBC> own = transactionServerDetails(engine, QString());
    std::shared_ptr<MorrowDatabaseClient> client = own ? own->createNewClient() : nullptr;
    QBError error;
    if (!client || !client->connect(&error)) {
        ADD_FAILURE() << "no second session: " << error.localizedDescription().toStdString();
        return nullptr;
    }
    return client;
}

QString priceSeen(MorrowDatabaseClient* client, const QString& table, const QString& sqliteFile)
{
    const QString query = QStringLiteral("SELECT price FROM %1 WHERE id = 1").arg(table);
    if (!client) {
        SQLiteDatabase db(sqliteFile);
        if (!db.open(SQLiteDatabase::OpenReadOnly))
            return QStringLiteral("unreadable");
        auto cursor = db.executeQuery(query);
        return cursor && cursor->next() ? cursor->stringForColumnIndex(0) : QStringLiteral("missing");
    }
    QBError error;
    const std::shared_ptr<DatabaseResultSet> rows = client->executeQuery(query, &error);
    if (!rows || !rows->next(&error))
        return QStringLiteral("unread: ") + error.localizedDescription();
    return rows->stringForColumnIndex(0).value_or(QStringLiteral("NULL"));
}

struct TransactionTab {
    QPointer<SQLDocument> script;
    QPointer<QBQueryTabViewController> tab;
};

// A clean query tab of the window on the details that ran the text.
TransactionTab runTransactionTab(Document* document, const std::shared_ptr<MorrowDBC>& details, const QString& text)
{
    TransactionTab made;
    document->openDBC(details);
    made.script = document->addQueryTabWithText(text, QStringLiteral("Prices.sql"), details);
    made.tab = made.script ? qobject_cast<QBQueryTabViewController*>(made.script->tabViewController()) : nullptr;
    if (!made.tab) {
        ADD_FAILURE() << "no query tab";
        return {};
    }
    // Its text saved: the only question left is the transaction's.
    made.script->updateChangeCount(TabDocument::ChangeType::Cleared);
    made.tab->markCurrentQueryAsClean();
    made.tab->tabModel()->setTitle(QStringLiteral("Prices.sql"));
    QSignalSpy finished(made.tab.data(), &QBQueryTabViewController::queryExecutionDidFinish);
    made.tab->onExecuteAllQueries(QVariant());
    if (!(finished.count() > 0 || finished.wait(30000)))
        ADD_FAILURE() << "the statements did not finish";
    return made;
}

void close(Closing closing, Document* document, LaunchedShell& shell)
{
    switch (closing) {
    case Closing::Tab:
        document->mainTabController()->closeTab();
        break;
    case Closing::Window:
        document->onCloseWindow(QVariant());
        break;
    case Closing::Quit:
        shell.delegate().onTerminate(QVariant());
        break;
    }
}

bool closed(Closing closing, const TransactionTab& made, const LaunchedShell& shell)
{
    if (closing == Closing::Quit)
        return shell.terminations == 1;
    return !made.script || made.script->isClosed();
}

// The alerts shown, for a failure's message.
std::string alertTexts(const AnsweringDialogs& dialogs)
{
    QStringList texts;
    for (const QBAlert& alert : dialogs.alerts)
        texts.append(alert.messageText + u' ' + alert.informativeText);
    return texts.join(u'\n').toStdString();
}

const QStringList commitButtons{QStringLiteral("Commit"), QStringLiteral("Roll Back"), QStringLiteral("Cancel")};
const QStringList rollbackButtons{QStringLiteral("Roll Back"), QStringLiteral("Cancel")};

} // namespace

// Each way a tab goes asks about its open transaction, naming the tab and
// its connection, and each answer does what it says: Commit, and another
// session sees the change; Roll Back, and it sees the old value; Cancel, and
// the tab stays with its transaction. A session with no transaction open
// closes without a word; an aborted PostgreSQL transaction is only rolled back.
TEST(QueryTabTransactions, ClosingATabItsWindowOrQuittingAsksAboutTheOpenTransaction)
{
    struct Case {
        const char* name;
        Engine engine;
        Closing closing;
        const char* statements;
        int response;
        QStringList buttons; // empty: no question
        const char* price;   // what another session sees once it closed
        bool closes;
    };
    const char* update = "BEGIN;\nUPDATE %1 SET price = 10 WHERE id = 1;";
    const Case cases[] = {
        {"pg tab commit", Engine::PostgreSQL, Closing::Tab, update, QBOpenTransactions::commitResponse, commitButtons, "10", true},
        {"pg tab roll back", Engine::PostgreSQL, Closing::Tab, update, QBOpenTransactions::rollbackResponse, commitButtons, "5", true},
        {"pg tab cancel", Engine::PostgreSQL, Closing::Tab, update, QBOpenTransactions::cancelResponse, commitButtons, "5", false},
        {"pg window commit", Engine::PostgreSQL, Closing::Window, update, QBOpenTransactions::commitResponse, commitButtons, "10", true},
        {"pg quit roll back", Engine::PostgreSQL, Closing::Quit, update, QBOpenTransactions::rollbackResponse, commitButtons, "5", true},
        {"pg quit cancel", Engine::PostgreSQL, Closing::Quit, update, QBOpenTransactions::cancelResponse, commitButtons, "5", false},
        {"pg autocommit", Engine::PostgreSQL, Closing::Tab, "UPDATE %1 SET price = 10 WHERE id = 1;", 0, {}, "10", true},
        {"pg begin then commit", Engine::PostgreSQL, Closing::Window,
         "BEGIN;\nUPDATE %1 SET price = 10 WHERE id = 1;\nCOMMIT;", 0, {}, "10", true},
        {"pg aborted", Engine::PostgreSQL, Closing::Tab, "BEGIN;\nUPDATE %1 SET price = 10 WHERE id = 1;\nSELECT 1/0;",
         QBAlertFirstButtonReturn, rollbackButtons, "5", true},
        {"maria tab commit", Engine::MariaDB, Closing::Tab, update, QBOpenTransactions::commitResponse, commitButtons, "10", true},
        {"maria tab roll back", Engine::MariaDB, Closing::Tab, update, QBOpenTransactions::rollbackResponse, commitButtons, "5", true},
        {"maria tab cancel", Engine::MariaDB, Closing::Tab, update, QBOpenTransactions::cancelResponse, commitButtons, "5", false},
        {"maria window roll back", Engine::MariaDB, Closing::Window, update, QBOpenTransactions::rollbackResponse, commitButtons, "5", true},
        {"maria quit commit", Engine::MariaDB, Closing::Quit, update, QBOpenTransactions::commitResponse, commitButtons, "10", true},
        {"maria autocommit", Engine::MariaDB, Closing::Quit, "UPDATE %1 SET price = 10 WHERE id = 1;", 0, {}, "10", true},
        {"maria begin then commit", Engine::MariaDB, Closing::Tab,
         "BEGIN;\nUPDATE %1 SET price = 10 WHERE id = 1;\nCOMMIT;", 0, {}, "10", true},
        {"sqlite tab commit", Engine::SQLite, Closing::Tab, update, QBOpenTransactions::commitResponse, commitButtons, "10", true},
        {"sqlite window cancel", Engine::SQLite, Closing::Window, update, QBOpenTransactions::cancelResponse, commitButtons, "5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.engine == Engine::PostgreSQL)
            MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
        if (c.engine == Engine::MariaDB)
            MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
        QTemporaryDir folder;
        const QString table = c.engine == Engine::SQLite
            ? QStringLiteral("prices")
            : QStringLiteral("txn_close_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        AnsweringDialogs dialogs;
        dialogs.response = c.response;
        LaunchedShell shell;
        const QString sqliteFile = folder.filePath(QStringLiteral("prices.sqlite"));
        const std::shared_ptr<MorrowDBC> details = transactionServerDetails(c.engine, sqliteFile);
        ASSERT_TRUE(details);
        const QString create = QStringLiteral("CREATE TABLE %1 (id integer PRIMARY KEY, price integer)").arg(table);
        const QString fill = QStringLiteral("INSERT INTO %1 VALUES (1, 5)").arg(table);
        if (c.engine == Engine::SQLite) {
            ASSERT_TRUE(makeSQLiteFile(sqliteFile, {create, fill}));
        }
        const std::shared_ptr<MorrowDatabaseClient> other = c.engine == Engine::SQLite ? nullptr : otherSession(c.engine);
        ASSERT_TRUE(other || c.engine == Engine::SQLite);
        const auto seen = [&] { return priceSeen(other.get(), table, sqliteFile).toStdString(); };
        QBError error;
        if (c.engine != Engine::SQLite) {
            ASSERT_TRUE(other->executeNonQuery(create, &error) && other->executeNonQuery(fill, &error))
                << error.localizedDescription().toStdString();
        }
        const QPointer<Document> document = shell.delegate().documentController()->newDocument();
        const TransactionTab made = runTransactionTab(document, details, QString::fromLatin1(c.statements).arg(table));
        ASSERT_TRUE(made.tab);

        close(c.closing, document, shell);
        if (c.buttons.isEmpty()) {
            EXPECT_TRUE(dialogs.alerts.isEmpty()) << alertTexts(dialogs);
        } else {
            ASSERT_FALSE(dialogs.alerts.isEmpty());
            const QBAlert& asked = dialogs.alerts.first();
            EXPECT_EQ(asked.buttons, c.buttons);
            const QString place = details->alias().isEmpty() ? QStringLiteral("“Prices.sql”")
                                                             : QStringLiteral("“Prices.sql” on “%1”").arg(details->alias());
            EXPECT_TRUE(asked.informativeText.contains(place)) << asked.informativeText.toStdString();
            EXPECT_TRUE(asked.informativeText.contains(c.closing == Closing::Tab      ? QStringLiteral("closing the tab")
                                                       : c.closing == Closing::Window ? QStringLiteral("closing the window")
                                                                                      : QStringLiteral("quitting")))
                << asked.informativeText.toStdString();
        }
        if (c.closes) {
            EXPECT_TRUE(MorrowTest::waitUntil([&] { return closed(c.closing, made, shell); }, std::chrono::seconds(30)));
            EXPECT_EQ(dialogs.alerts.size(), c.buttons.isEmpty() ? 0 : 1) << alertTexts(dialogs);
            // Committed or rolled back before the session went: the server's
            // end of the session has nothing left to undo.
            EXPECT_EQ(seen(), c.price);
        } else {
            MorrowTest::pumpEvents(std::chrono::milliseconds(300));
            EXPECT_FALSE(closed(c.closing, made, shell));
            ASSERT_TRUE(made.tab);
            EXPECT_EQ(seen(), c.price);
            // The transaction is still the tab's: committing it now shows the change.
            dialogs.response = QBOpenTransactions::commitResponse;
            ASSERT_TRUE(document);
            close(Closing::Tab, document, shell);
            EXPECT_TRUE(MorrowTest::waitUntil([&] { return closed(Closing::Tab, made, shell); }, std::chrono::seconds(30)));
            EXPECT_EQ(seen(), "10");
        }
        if (other) {
            other->executeNonQuery(QStringLiteral("DROP TABLE %1").arg(table), &error);
            other->disconnect();
        }
        if (document && document->window())
            document->window()->close();
    }
}

// A COMMIT the server refuses (a deferred constraint checked at the end) is
// shown, and the tab stays; the failed COMMIT ended the transaction, so the
// next close asks nothing.
TEST(QueryTabTransactions, ACommitTheServerRefusesIsShownAndTheTabStays)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    const QString table = QStringLiteral("txn_refused_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    AnsweringDialogs dialogs;
    dialogs.response = QBOpenTransactions::commitResponse;
    LaunchedShell shell;
    const std::shared_ptr<MorrowDBC> details = transactionServerDetails(Engine::PostgreSQL, QString());
    ASSERT_TRUE(details);
    const std::shared_ptr<MorrowDatabaseClient> other = otherSession(Engine::PostgreSQL);
    ASSERT_TRUE(other);
    QBError error;
    ASSERT_TRUE(other->executeNonQuery(QStringLiteral("CREATE TABLE %1 (id integer PRIMARY KEY, price integer "
                                                      "UNIQUE DEFERRABLE INITIALLY DEFERRED)").arg(table), &error)
                && other->executeNonQuery(QStringLiteral("INSERT INTO %1 VALUES (1, 5), (2, 6)").arg(table), &error))
        << error.localizedDescription().toStdString();
    const QPointer<Document> document = shell.delegate().documentController()->newDocument();
    const TransactionTab made =
        runTransactionTab(document, details, QStringLiteral("BEGIN;\nUPDATE %1 SET price = 6 WHERE id = 1;").arg(table));
    ASSERT_TRUE(made.tab);

    document->mainTabController()->closeTab();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return dialogs.alerts.size() == 2; }, std::chrono::seconds(30)))
        << alertTexts(dialogs);
    EXPECT_EQ(dialogs.alerts[1].messageText, QStringLiteral("The transaction could not be committed."));
    EXPECT_EQ(dialogs.alerts[1].style, QBAlert::Style::Critical);
    EXPECT_TRUE(dialogs.alerts[1].informativeText.startsWith(QStringLiteral("“Prices.sql” on “txn-pg”: ")))
        << dialogs.alerts[1].informativeText.toStdString();
    MorrowTest::pumpEvents(std::chrono::milliseconds(200));
    EXPECT_FALSE(closed(Closing::Tab, made, shell));
    EXPECT_EQ(priceSeen(other.get(), table, QString()).toStdString(), "5");

    document->mainTabController()->closeTab();
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return closed(Closing::Tab, made, shell); }, std::chrono::seconds(30)));
    EXPECT_EQ(dialogs.alerts.size(), 2) << alertTexts(dialogs);
    other->executeNonQuery(QStringLiteral("DROP TABLE %1").arg(table), &error);
    other->disconnect();
    if (document && document->window())
        document->window()->close();
}

// Several tabs holding transactions at quit get one question listing them
// all, as the unsaved-changes question lists its places; Commit commits the
// open ones and rolls back the one the server aborted, each on its own session.
TEST(QueryTabTransactions, QuittingAsksOnceForEveryTabAndEndsEachOnItsOwnSession)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const QString table = QStringLiteral("txn_quit_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    AnsweringDialogs dialogs;
    dialogs.response = QBOpenTransactions::commitResponse;
    LaunchedShell shell;
    const std::shared_ptr<MorrowDBC> postgres = transactionServerDetails(Engine::PostgreSQL, QString());
    const std::shared_ptr<MorrowDBC> maria = transactionServerDetails(Engine::MariaDB, QString());
    ASSERT_TRUE(postgres && maria);
    const std::shared_ptr<MorrowDatabaseClient> otherPostgres = otherSession(Engine::PostgreSQL);
    const std::shared_ptr<MorrowDatabaseClient> otherMaria = otherSession(Engine::MariaDB);
    ASSERT_TRUE(otherPostgres && otherMaria);
    QBError error;
    for (MorrowDatabaseClient* other : {otherPostgres.get(), otherMaria.get()}) {
        ASSERT_TRUE(other->executeNonQuery(QStringLiteral("CREATE TABLE %1 (id integer PRIMARY KEY, price integer)").arg(table), &error)
                    && other->executeNonQuery(QStringLiteral("INSERT INTO %1 VALUES (1, 5), (2, 6)").arg(table), &error))
            << error.localizedDescription().toStdString();
    }
    const QPointer<Document> document = shell.delegate().documentController()->newDocument();
    const TransactionTab open = runTransactionTab(document, postgres, QStringLiteral("BEGIN;\nUPDATE %1 SET price = 10 WHERE id = 1;").arg(table));
    const TransactionTab aborted = runTransactionTab(
        document, postgres, QStringLiteral("BEGIN;\nUPDATE %1 SET price = 20 WHERE id = 2;\nSELECT 1/0;").arg(table));
    const TransactionTab mariaTab = runTransactionTab(document, maria, QStringLiteral("BEGIN;\nUPDATE %1 SET price = 10 WHERE id = 1;").arg(table));
    ASSERT_TRUE(open.tab && aborted.tab && mariaTab.tab);

    shell.delegate().onTerminate(QVariant());
    ASSERT_EQ(dialogs.alerts.size(), 1) << alertTexts(dialogs);
    EXPECT_EQ(dialogs.alerts[0].buttons, commitButtons);
    EXPECT_TRUE(dialogs.alerts[0].informativeText.startsWith(QStringLiteral("3 tabs have transactions not committed to the database: ")))
        << dialogs.alerts[0].informativeText.toStdString();
    EXPECT_TRUE(dialogs.alerts[0].informativeText.contains(QStringLiteral("“Prices.sql” on “txn-maria”")))
        << dialogs.alerts[0].informativeText.toStdString();
    EXPECT_TRUE(dialogs.alerts[0].informativeText.endsWith(
        QStringLiteral("Commit them before quitting, or roll them back? The transaction of “Prices.sql” on “txn-pg” failed "
                       "and can only be rolled back.")))
        << dialogs.alerts[0].informativeText.toStdString();
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return shell.terminations == 1; }, std::chrono::seconds(30))) << alertTexts(dialogs);
    EXPECT_EQ(dialogs.alerts.size(), 1) << alertTexts(dialogs);
    const QString both = QStringLiteral("SELECT price FROM %1 ORDER BY id").arg(table);
    const auto prices = [&](MorrowDatabaseClient& client) {
        QStringList seen;
        QBError readError;
        if (const std::shared_ptr<DatabaseResultSet> rows = client.executeQuery(both, &readError)) {
            while (rows->next(&readError))
                seen.append(rows->stringForColumnIndex(0).value_or(QStringLiteral("NULL")));
        }
        return seen.join(u',').toStdString();
    };
    EXPECT_EQ(prices(*otherPostgres), "10,6");
    EXPECT_EQ(prices(*otherMaria), "10,6");
    for (MorrowDatabaseClient* other : {otherPostgres.get(), otherMaria.get()}) {
        other->executeNonQuery(QStringLiteral("DROP TABLE %1").arg(table), &error);
        other->disconnect();
    }
    if (document && document->window())
        document->window()->close();
}

// A statement still going when the program quits is stopped on its server,
// as closing its tab stops it: it does not run on alone once the program
// has gone (an UPDATE would commit with nobody to see it), and the quit
// does not wait for it.
TEST(QueryTabTransactions, QuittingStopsTheStatementsStillGoingOnTheirServers)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const QString marker = QStringLiteral("quit_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
    AnsweringDialogs dialogs;
    LaunchedShell shell;
    struct Case {
        Engine engine;
        QString text;
        QString seen;
    };
    const QList<Case> cases{
        {Engine::PostgreSQL, QStringLiteral("SELECT pg_sleep(120) AS %1;").arg(marker),
         QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE state = 'active' AND query LIKE '%%1%' "
                        "AND pid <> pg_backend_pid()")
             .arg(marker)},
        {Engine::MariaDB, QStringLiteral("SELECT SLEEP(120) AS %1;").arg(marker),
         QStringLiteral("SELECT count(*) FROM information_schema.PROCESSLIST WHERE INFO LIKE '%%1%' AND ID <> CONNECTION_ID()")
             .arg(marker)},
    };
    const QPointer<Document> document = shell.delegate().documentController()->newDocument();
    QList<std::shared_ptr<MorrowDatabaseClient>> others;
    for (const Case& test : cases) {
        const std::shared_ptr<MorrowDBC> details = transactionServerDetails(test.engine, QString());
        ASSERT_TRUE(details);
        document->openDBC(details);
        SQLDocument* script = document->addQueryTabWithText(test.text, QStringLiteral("Sleep.sql"), details);
        auto* tab = script ? qobject_cast<QBQueryTabViewController*>(script->tabViewController()) : nullptr;
        ASSERT_TRUE(tab);
        script->updateChangeCount(TabDocument::ChangeType::Cleared);
        tab->markCurrentQueryAsClean();
        tab->onExecuteAllQueries(QVariant());
        others.append(otherSession(test.engine));
        ASSERT_TRUE(others.last());
    }
    const auto going = [&](int which) {
        QBError error;
        const std::shared_ptr<DatabaseResultSet> rows = others[which]->executeQuery(cases[which].seen, &error);
        return rows && rows->next(&error) ? rows->stringForColumnIndex(0).value_or(QString()) : error.localizedDescription();
    };
    for (int which = 0; which < cases.size(); ++which)
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return going(which) == QStringLiteral("1"); }, std::chrono::seconds(30)))
            << going(which).toStdString();

    shell.delegate().onTerminate(QVariant());
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return shell.terminations == 1; }, std::chrono::seconds(30))) << alertTexts(dialogs);
    // The runs end once cancelled: the quit does not wait out its bound.
    EXPECT_TRUE(shell.delegate().applicationWillTerminate());
    for (int which = 0; which < cases.size(); ++which) {
        SCOPED_TRACE(cases[which].engine == Engine::PostgreSQL ? "PostgreSQL" : "MariaDB");
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return going(which) == QStringLiteral("0"); }, std::chrono::seconds(30)))
            << going(which).toStdString();
        others[which]->disconnect();
    }
    MorrowDatabaseConnectionPool::endDraining();
    if (document && document->window())
        document->window()->close();
}

namespace {

// Every price of the table by id ("5,6"), as another session (or, for an
// SQLite file, a handle of its own) reads them.
std::string pricesSeen(MorrowDatabaseClient* client, const QString& table, const QString& sqliteFile)
{
    const QString query = QStringLiteral("SELECT price FROM %1 ORDER BY id").arg(table);
    QStringList seen;
    if (!client) {
        SQLiteDatabase db(sqliteFile);
        if (!db.open(SQLiteDatabase::OpenReadOnly))
            return "unreadable";
        auto cursor = db.executeQuery(query);
        while (cursor && cursor->next())
            seen.append(cursor->stringForColumnIndex(0));
        return seen.join(u',').toStdString();
    }
    QBError error;
    if (const std::shared_ptr<DatabaseResultSet> rows = client->executeQuery(query, &error)) {
        while (rows->next(&error))
            seen.append(rows->stringForColumnIndex(0).value_or(QStringLiteral("NULL")));
    }
    if (!error.isNull())
        return "unread: " + error.localizedDescription().toStdString();
    return seen.join(u',').toStdString();
}

// A table of two prices, (1, 5) and (2, 6), on the server or in a new
// SQLite file; its name, unique on a server.
QString makePriceTable(Engine engine, MorrowDatabaseClient* other, const QString& sqliteFile, const QString& stem)
{
    const QString table = engine == Engine::SQLite
        ? QStringLiteral("prices")
        : QStringLiteral("%1_%2").arg(stem, QUuid::createUuid().toString(QUuid::Id128).left(12));
    const QStringList statements{QStringLiteral("CREATE TABLE %1 (id integer PRIMARY KEY, price integer)").arg(table),
                                 QStringLiteral("INSERT INTO %1 VALUES (1, 5), (2, 6)").arg(table)};
    if (engine == Engine::SQLite)
        return makeSQLiteFile(sqliteFile, statements) ? table : QString();
    QBError error;
    for (const QString& statement : statements) {
        if (!other->executeNonQuery(statement, &error)) {
            ADD_FAILURE() << error.localizedDescription().toStdString();
            return {};
        }
    }
    return table;
}

void requireServer(Engine engine)
{
    if (engine == Engine::PostgreSQL)
        MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    if (engine == Engine::MariaDB)
        MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
}

// A case's table of two prices and the details a tab opens it with, read by
// another session; dropped when the case ends. The details come last: an
// SQLite connection reads its file's tables as it is made.
struct PriceTableCase {
    PriceTableCase(Engine engine, const QString& stem)
        : sqliteFile(folder.filePath(QStringLiteral("prices.sqlite"))),
          other(engine == Engine::SQLite ? nullptr : otherSession(engine)),
          table(other || engine == Engine::SQLite ? makePriceTable(engine, other.get(), sqliteFile, stem) : QString()),
          details(table.isEmpty() ? nullptr : transactionServerDetails(engine, sqliteFile))
    {
    }
    ~PriceTableCase()
    {
        if (!other)
            return;
        QBError error;
        other->executeNonQuery(QStringLiteral("DROP TABLE %1").arg(table), &error);
        other->disconnect();
    }
    bool ready() const { return details != nullptr; }
    std::string seen() const { return pricesSeen(other.get(), table, sqliteFile); }

    QTemporaryDir folder;
    const QString sqliteFile;
    const std::shared_ptr<MorrowDatabaseClient> other;
    const QString table;
    const std::shared_ptr<MorrowDBC> details;
};

// A case of something that ends a tab's session: what the tab ran, how the
// question is answered and what another session sees afterwards.
template <typename Action>
struct EndingCase {
    const char* name;
    Engine engine;
    Action action;
    const char* statements;
    int response;
    QStringList buttons; // empty: no question
    const char* price;   // what another session sees after the answer
    bool ends;
};

// The question asked, with its buttons, before what ends the session; or none.
void expectTheQuestion(const AnsweringDialogs& dialogs, const QStringList& buttons, const QString& before)
{
    if (buttons.isEmpty()) {
        EXPECT_TRUE(dialogs.alerts.isEmpty()) << alertTexts(dialogs);
        return;
    }
    ASSERT_FALSE(dialogs.alerts.isEmpty());
    const QBAlert& asked = dialogs.alerts.first();
    EXPECT_EQ(asked.buttons, buttons);
    EXPECT_TRUE(asked.informativeText.contains(before)) << asked.informativeText.toStdString();
}

// After Cancel the transaction is still the tab's session's: committed when
// the tab closes, another session sees it.
void expectCommittedAtClose(AnsweringDialogs& dialogs, Document* document, const TransactionTab& made,
                            const PriceTableCase& prices)
{
    dialogs.response = QBOpenTransactions::commitResponse;
    document->mainTabController()->closeTab();
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return !made.script || made.script->isClosed(); }, std::chrono::seconds(30)));
    EXPECT_EQ(prices.seen(), "10,6");
}

} // namespace

// Switching a tab to another connection, or to another database of its
// server, ends the tab's session: with a transaction open it asks first, as
// closing does, and each answer does what it says. Cancel leaves the tab on
// its connection with its session, its transaction and the picker's title;
// the connection and database the tab is on already end nothing.
TEST(QueryTabTransactions, SwitchingATabsConnectionAsksAboutTheOpenTransaction)
{
    enum class Target { OtherDatabase, OtherConnection, Same };
    using Case = EndingCase<Target>;
    const char* update = "BEGIN;\nUPDATE %1 SET price = 10 WHERE id = 1;";
    const Case cases[] = {
        {"pg database commit", Engine::PostgreSQL, Target::OtherDatabase, update, QBOpenTransactions::commitResponse,
         commitButtons, "10,6", true},
        {"pg database roll back", Engine::PostgreSQL, Target::OtherDatabase, update, QBOpenTransactions::rollbackResponse,
         commitButtons, "5,6", true},
        {"pg connection cancel", Engine::PostgreSQL, Target::OtherConnection, update, QBOpenTransactions::cancelResponse,
         commitButtons, "5,6", false},
        {"pg aborted", Engine::PostgreSQL, Target::OtherDatabase,
         "BEGIN;\nUPDATE %1 SET price = 10 WHERE id = 1;\nSELECT 1/0;", QBAlertFirstButtonReturn, rollbackButtons, "5,6", true},
        {"pg autocommit", Engine::PostgreSQL, Target::OtherDatabase, "UPDATE %1 SET price = 10 WHERE id = 1;", 0, {}, "10,6", true},
        {"pg same database", Engine::PostgreSQL, Target::Same, update, 0, {}, "5,6", false},
        {"maria connection commit", Engine::MariaDB, Target::OtherConnection, update, QBOpenTransactions::commitResponse,
         commitButtons, "10,6", true},
        {"maria database cancel", Engine::MariaDB, Target::OtherDatabase, update, QBOpenTransactions::cancelResponse,
         commitButtons, "5,6", false},
        {"maria database roll back", Engine::MariaDB, Target::OtherDatabase, update, QBOpenTransactions::rollbackResponse,
         commitButtons, "5,6", true},
        {"sqlite connection commit", Engine::SQLite, Target::OtherConnection, update, QBOpenTransactions::commitResponse,
         commitButtons, "10,6", true},
        {"sqlite connection cancel", Engine::SQLite, Target::OtherConnection, update, QBOpenTransactions::cancelResponse,
         commitButtons, "5,6", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requireServer(c.engine);
        // The connection switched to: PostgreSQL's, or MariaDB's for a PostgreSQL tab.
        const Engine elsewhere = c.engine == Engine::PostgreSQL ? Engine::MariaDB : Engine::PostgreSQL;
        if (c.action == Target::OtherConnection)
            requireServer(elsewhere);
        AnsweringDialogs dialogs;
        dialogs.response = c.response;
        LaunchedShell shell;
        const PriceTableCase prices(c.engine, QStringLiteral("txn_switch"));
        ASSERT_TRUE(prices.ready());
        const std::shared_ptr<MorrowDBC>& details = prices.details;
        const QString& table = prices.table;
        const QPointer<Document> document = shell.delegate().documentController()->newDocument();
        const TransactionTab made = runTransactionTab(document, details, QString::fromLatin1(c.statements).arg(table));
        ASSERT_TRUE(made.tab);
        const std::shared_ptr<MorrowDBC> before = made.tab->dbc();
        ASSERT_TRUE(before);
        const QString session = before->clientUUID();
        const QString title = made.tab->serverDatabaseButtonTitle();

        QStringList path;
        if (c.action == Target::OtherConnection) {
            const std::shared_ptr<MorrowDBC> target = transactionServerDetails(elsewhere, QString());
            ASSERT_TRUE(target);
            document->openDBC(target);
            path = {target->connectionId(), target->database()};
        } else {
            const QString database = c.action == Target::Same ? before->database()
                                     : c.engine == Engine::PostgreSQL ? QStringLiteral("template1")
                                                                      : QStringLiteral("information_schema");
            path = {before->connectionId(), database};
        }
        made.tab->changeServerByConnectionPath(path, true);
        expectTheQuestion(dialogs, c.buttons, QStringLiteral("before switching the tab to “"));
        if (c.ends) {
            ASSERT_TRUE(MorrowTest::waitUntil([&] { return made.tab->dbc() != before; }, std::chrono::seconds(30)))
                << alertTexts(dialogs);
            ASSERT_TRUE(made.tab->dbc());
            EXPECT_EQ(made.tab->dbc()->connectionId(), path.first());
            EXPECT_EQ(made.tab->dbc()->database(), path.value(1));
            EXPECT_EQ(dialogs.alerts.size(), c.buttons.isEmpty() ? 0 : 1) << alertTexts(dialogs);
            EXPECT_EQ(prices.seen(), c.price);
        } else {
            MorrowTest::pumpEvents(std::chrono::milliseconds(300));
            ASSERT_TRUE(made.tab->dbc());
            EXPECT_EQ(made.tab->dbc()->connectionId(), before->connectionId());
            EXPECT_EQ(made.tab->dbc()->database(), before->database());
            EXPECT_EQ(made.tab->dbc()->clientUUID(), session);
            EXPECT_EQ(made.tab->serverDatabaseButtonTitle(), title);
            EXPECT_EQ(prices.seen(), c.price);
            expectCommittedAtClose(dialogs, document, made, prices);
        }
        if (document && document->window())
            document->window()->close();
    }
}

// A PostgreSQL tab on a connection that keeps no password, handed its own
// details again (as the tree's refresh and a schema reload hand them, with
// or without the password the tab was given), keeps its session: the
// transaction it began is the one its COMMIT commits.
TEST(QueryTabTransactions, APostgresTabHandedItsDetailsAgainWithoutAPasswordKeepsItsTransaction)
{
    struct Case {
        const char* name;
        const char* tabPassword;
        const char* handedPassword;
    };
    const Case cases[] = {
        {"none on either side", "", ""},
        {"typed in the tab only", "typed", ""},
        {"typed in the handed details only", "", "typed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requireServer(Engine::PostgreSQL);
        AnsweringDialogs dialogs;
        LaunchedShell shell;
        const PriceTableCase prices(Engine::PostgreSQL, QStringLiteral("txn_handed"));
        ASSERT_TRUE(prices.ready());
        const std::shared_ptr<MorrowDBC> details = prices.details->copyWithZone();
        details->setPassword(QString::fromLatin1(c.tabPassword));
        const QPointer<Document> document = shell.delegate().documentController()->newDocument();
        const TransactionTab made = runTransactionTab(
            document, details, QStringLiteral("BEGIN;\nUPDATE %1 SET price = 10 WHERE id = 1;").arg(prices.table));
        ASSERT_TRUE(made.tab);
        const QString session = made.tab->dbc()->clientUUID();
        ASSERT_FALSE(session.isEmpty());

        const std::shared_ptr<MorrowDBC> handed = prices.details->copyWithZone();
        handed->setPassword(QString::fromLatin1(c.handedPassword));
        made.tab->setDbc(handed);
        EXPECT_EQ(made.tab->dbc()->clientUUID(), session);
        EXPECT_EQ(prices.seen(), "5,6");

        made.tab->setQueryText(QStringLiteral("COMMIT;"));
        QSignalSpy finished(made.tab.data(), &QBQueryTabViewController::queryExecutionDidFinish);
        made.tab->onExecuteAllQueries(QVariant());
        ASSERT_TRUE(finished.count() > 0 || finished.wait(30000));
        EXPECT_EQ(prices.seen(), "10,6") << made.tab->queryTabResultsViewController()->messagesText().string().toStdString();
        made.script->updateChangeCount(TabDocument::ChangeType::Cleared);
        made.tab->markCurrentQueryAsClean();
        if (document && document->window())
            document->window()->close();
        EXPECT_TRUE(dialogs.alerts.isEmpty()) << alertTexts(dialogs);
    }
}

// The tree's Disconnect and Close open connections end every session of
// the connection, the tabs' too: with a transaction open they ask first, as
// closing does, and each answer does what it says; Cancel disconnects
// nothing and leaves the tab's transaction open.
TEST(QueryTabTransactions, TheTreesDisconnectAndCloseOpenConnectionsAskAboutTheOpenTransaction)
{
    enum class Action { Disconnect, CloseConnections };
    using Case = EndingCase<Action>;
    const char* update = "BEGIN;\nUPDATE %1 SET price = 10 WHERE id = 1;";
    const Case cases[] = {
        {"pg disconnect commit", Engine::PostgreSQL, Action::Disconnect, update, QBOpenTransactions::commitResponse,
         commitButtons, "10,6", true},
        {"pg disconnect roll back", Engine::PostgreSQL, Action::Disconnect, update, QBOpenTransactions::rollbackResponse,
         commitButtons, "5,6", true},
        {"pg disconnect cancel", Engine::PostgreSQL, Action::Disconnect, update, QBOpenTransactions::cancelResponse,
         commitButtons, "5,6", false},
        {"pg close commit", Engine::PostgreSQL, Action::CloseConnections, update, QBOpenTransactions::commitResponse,
         commitButtons, "10,6", true},
        {"pg close cancel", Engine::PostgreSQL, Action::CloseConnections, update, QBOpenTransactions::cancelResponse,
         commitButtons, "5,6", false},
        {"pg aborted", Engine::PostgreSQL, Action::Disconnect, "BEGIN;\nUPDATE %1 SET price = 10 WHERE id = 1;\nSELECT 1/0;",
         QBAlertFirstButtonReturn, rollbackButtons, "5,6", true},
        {"pg autocommit", Engine::PostgreSQL, Action::Disconnect, "UPDATE %1 SET price = 10 WHERE id = 1;", 0, {}, "10,6", true},
        {"maria disconnect commit", Engine::MariaDB, Action::Disconnect, update, QBOpenTransactions::commitResponse,
         commitButtons, "10,6", true},
        {"maria close roll back", Engine::MariaDB, Action::CloseConnections, update, QBOpenTransactions::rollbackResponse,
         commitButtons, "5,6", true},
        {"maria disconnect cancel", Engine::MariaDB, Action::Disconnect, update, QBOpenTransactions::cancelResponse,
         commitButtons, "5,6", false},
        {"sqlite disconnect commit", Engine::SQLite, Action::Disconnect, update, QBOpenTransactions::commitResponse,
         commitButtons, "10,6", true},
        {"sqlite close cancel", Engine::SQLite, Action::CloseConnections, update, QBOpenTransactions::cancelResponse,
         commitButtons, "5,6", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requireServer(c.engine);
        AnsweringDialogs dialogs;
        dialogs.response = c.response;
        LaunchedShell shell;
        const PriceTableCase prices(c.engine, QStringLiteral("txn_disconnect"));
        ASSERT_TRUE(prices.ready());
        const QPointer<Document> document = shell.delegate().documentController()->newDocument();
        const TransactionTab made =
            runTransactionTab(document, prices.details, QString::fromLatin1(c.statements).arg(prices.table));
        ASSERT_TRUE(made.tab);
        const QString session = made.tab->dbc()->clientUUID();

        // The connection's root selected, as its context menu selects it.
        QBDatabaseTreeViewController* tree = document->databaseTreeViewController();
        QBDatabaseTreeWrapperViewController& wrapper = *tree->treeWrapperViewController();
        const auto rootOfConnection = [&]() -> QBDatabaseTreeEntryPointer {
            for (const QBDatabaseTreeEntryPointer& root : tree->rootTreeEntries()) {
                if (root->dbc() && root->dbc()->connectionId() == prices.details->connectionId())
                    return root;
            }
            return nullptr;
        };
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return rootOfConnection() != nullptr; }, std::chrono::seconds(30)));
        wrapper.databaseOutlineView()->selectionModel()->select(wrapper.treeModel()->indexForEntry(rootOfConnection().get()),
                                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ASSERT_EQ(tree->currentlySelectedDatabaseTreeEntry(), rootOfConnection());
        QBDatabaseTreeContextHelper helper(tree);
        if (c.action == Action::Disconnect)
            tree->disconnectFromServer(QVariant());
        else
            helper.closeOpenConnections(QVariant());

        expectTheQuestion(dialogs, c.buttons,
                          c.action == Action::Disconnect ? QStringLiteral("before disconnecting from “")
                                                         : QStringLiteral("before closing the open connections of “"));
        if (c.ends) {
            ASSERT_TRUE(MorrowTest::waitUntil([&] { return QBOpenTransactions::under(document->window()).isEmpty(); },
                                              std::chrono::seconds(30)))
                << alertTexts(dialogs);
            EXPECT_EQ(prices.seen(), c.price);
            if (c.action == Action::Disconnect)
                EXPECT_TRUE(MorrowTest::waitUntil([&] { return rootOfConnection() == nullptr; }, std::chrono::seconds(30)));
            EXPECT_EQ(dialogs.alerts.size(), c.buttons.isEmpty() ? 0 : 1) << alertTexts(dialogs);
        } else {
            MorrowTest::pumpEvents(std::chrono::milliseconds(300));
            EXPECT_TRUE(rootOfConnection());
            EXPECT_EQ(made.tab->dbc()->clientUUID(), session);
            EXPECT_EQ(prices.seen(), c.price);
            expectCommittedAtClose(dialogs, document, made, prices);
        }
        if (document && document->window())
            document->window()->close();
    }
}

namespace {

// The first grid of the tab once its rows are in and its keys are known
// (its edits can be applied); null after the time given.
QBResultSetViewController* editableGrid(QBQueryTabViewController* tab)
{
    QBResultSetViewController* grid = nullptr;
    MorrowTest::waitUntil(
        [&] {
            const auto grids = tab->queryTabResultsViewController()->resultViewHolder();
            grid = grids.value(0);
            return grid && grid->resultSet() && grid->resultSet()->finished() && grid->editController()->updateHelper();
        },
        std::chrono::seconds(30));
    return grid && grid->editController()->updateHelper() ? grid : nullptr;
}

// A test that failed while an apply still waits on a row lock would wait
// at its DROP TABLE too: the sessions holding locks on the table go.
void endSessionsHoldingLocks(Engine engine, MorrowDatabaseClient& other, const QString& table)
{
    QBError error;
    if (engine == Engine::PostgreSQL) {
        other.executeQuery(QStringLiteral("SELECT pg_terminate_backend(l.pid) FROM pg_locks l WHERE l.relation = '%1'::regclass "
                                          "AND l.pid <> pg_backend_pid()").arg(table), &error);
        return;
    }
    QStringList sessions;
    if (const auto rows = other.executeQuery(QStringLiteral("SELECT trx_mysql_thread_id FROM information_schema.innodb_trx "
                                                            "WHERE trx_mysql_thread_id <> CONNECTION_ID()"), &error)) {
        while (rows->next(&error))
            sessions.append(rows->stringForColumnIndex(0).value_or(QString()));
    }
    for (const QString& session : sessions)
        other.executeNonQuery(QStringLiteral("KILL %1").arg(session), &error);
}

// What a grid edit of a tab did: the table the grid edits, the text
// Preview showed, and whether the apply succeeded.
struct GridEdit {
    QStringList tablePath;
    QString preview;
    bool applied = false;
};

// Runs the text in a new tab of the document, types the value into the
// second cell of the grid's first row and applies it, then closes the tab
// (its transaction ends as the dialogs answer). An apply still waiting
// after its bound has the lock holders ended (unlock) before it is given up.
std::optional<GridEdit> editTheFirstRow(Document* document, const std::shared_ptr<MorrowDBC>& details, const QString& text,
                                        const QString& value, const AnsweringDialogs& dialogs,
                                        const std::function<void()>& unlock)
{
    const TransactionTab made = runTransactionTab(document, details, text);
    QBResultSetViewController* grid = made.tab ? editableGrid(made.tab) : nullptr;
    if (!grid) {
        ADD_FAILURE() << "no editable grid";
        return std::nullopt;
    }
    QAbstractItemModel* model = grid->resultsTableView()->model();
    model->setData(model->index(0, 1), value);
    QBResultSetEditController& editing = *grid->editController();
    GridEdit edit;
    edit.tablePath = grid->targetTablePath();
    QBError previewError;
    edit.preview = editing.updateHelper()->createQueryLoader()->loadQuery(&previewError).value_or(previewError.localizedDescription());
    std::optional<bool> applied;
    editing.applyWithoutPreview(editing.updateHelper()->createQueryLoader(), [&](bool done) { applied = done; });
    const bool returned = MorrowTest::waitUntil([&] { return applied.has_value(); }, std::chrono::seconds(30));
    EXPECT_TRUE(returned) << "the apply waits";
    if (!returned && unlock) {
        unlock();
        MorrowTest::waitUntil([&] { return applied.has_value(); }, std::chrono::seconds(60));
    }
    edit.applied = applied.value_or(false);
    document->mainTabController()->closeTab();
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return !made.script || made.script->isClosed(); }, std::chrono::seconds(30)))
        << alertTexts(dialogs);
    return edit;
}

} // namespace

// A grid of a tab whose session holds a transaction applies its edits in
// that transaction, on the tab's session: the apply returns (on another
// session it would wait for the row lock the tab's own UPDATE holds, and the
// tab could not commit while it waits), another session sees nothing until
// the tab commits, and rolling back takes back the UPDATE and the edits
// together. The grid shows the UPDATE's row as the tab's session sees it.
TEST(QueryTabTransactions, AGridOfATabInATransactionAppliesItsEditsInThatTransaction)
{
    struct Case {
        const char* name;
        Engine engine;
        int response;      // at the tab's close
        const char* price; // what another session sees then
    };
    const Case cases[] = {
        {"pg commit", Engine::PostgreSQL, QBOpenTransactions::commitResponse, "30,40"},
        {"pg roll back", Engine::PostgreSQL, QBOpenTransactions::rollbackResponse, "5,6"},
        {"maria commit", Engine::MariaDB, QBOpenTransactions::commitResponse, "30,40"},
        {"maria roll back", Engine::MariaDB, QBOpenTransactions::rollbackResponse, "5,6"},
        {"sqlite commit", Engine::SQLite, QBOpenTransactions::commitResponse, "30,40"},
        {"sqlite roll back", Engine::SQLite, QBOpenTransactions::rollbackResponse, "5,6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requireServer(c.engine);
        AnsweringDialogs dialogs;
        dialogs.response = c.response;
        LaunchedShell shell;
        const PriceTableCase prices(c.engine, QStringLiteral("txn_grid"));
        ASSERT_TRUE(prices.ready());
        const std::shared_ptr<MorrowDBC>& details = prices.details;
        const QString& table = prices.table;
        const QPointer<Document> document = shell.delegate().documentController()->newDocument();
        const TransactionTab made = runTransactionTab(
            document, details,
            QStringLiteral("BEGIN;\nUPDATE %1 SET price = 10 WHERE id = 1;\nSELECT * FROM %1 ORDER BY id;").arg(table));
        ASSERT_TRUE(made.tab);
        QBResultSetViewController* grid = editableGrid(made.tab);
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->tableModel()->displayText(0, 1), QStringLiteral("10"));

        // The row the tab's UPDATE locked, and one it did not.
        QAbstractItemModel* model = grid->resultsTableView()->model();
        model->setData(model->index(0, 1), QStringLiteral("30"));
        model->setData(model->index(1, 1), QStringLiteral("40"));
        QBResultSetEditController& editing = *grid->editController();
        ASSERT_EQ(editing.updateHelper()->numberOfUpdates(), 2u);
        std::optional<bool> applied;
        editing.applyWithoutPreview(editing.updateHelper()->createQueryLoader(), [&](bool done) { applied = done; });
        const bool returned = MorrowTest::waitUntil([&] { return applied.has_value(); }, std::chrono::seconds(30));
        EXPECT_TRUE(returned) << "the apply waits for the lock the tab's own transaction holds";
        if (!returned && prices.other) {
            endSessionsHoldingLocks(c.engine, *prices.other, table);
            MorrowTest::waitUntil([&] { return applied.has_value(); }, std::chrono::seconds(60));
        }
        EXPECT_TRUE(applied.value_or(false)) << alertTexts(dialogs);
        EXPECT_TRUE(dialogs.alerts.isEmpty()) << alertTexts(dialogs);
        // The tab's transaction is still open, and holds the edits with the UPDATE.
        EXPECT_EQ(MorrowDatabaseConnectionPool::tabTransaction(made.tab->dbc()->clientUUID()), MorrowSessionTransaction::Open);
        EXPECT_EQ(prices.seen(), "5,6");

        dialogs.alerts.clear();
        document->mainTabController()->closeTab();
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return !made.script || made.script->isClosed(); }, std::chrono::seconds(30)))
            << alertTexts(dialogs);
        ASSERT_EQ(dialogs.alerts.size(), 1) << alertTexts(dialogs);
        EXPECT_EQ(dialogs.alerts.first().buttons, commitButtons);
        EXPECT_EQ(prices.seen(), c.price);
        if (document && document->window())
            document->window()->close();
    }
}


// A tab that moved its session to another schema (PostgreSQL's search path)
// or database (MariaDB's USE) and shows an unqualified table's rows: an edit
// of the grid changes the row it shows, not that of a table of the same name
// where the connection's own default points. Outside a transaction the edit
// runs on another session, so its statement names the table's own place.
TEST(QueryTabTransactions, AGridEditChangesTheTableTheTabsSessionShowed)
{
    struct Case {
        const char* name;
        Engine engine;
        bool inTransaction;
    };
    const Case cases[] = {
        {"pg search path", Engine::PostgreSQL, false},
        {"pg search path in a transaction", Engine::PostgreSQL, true},
        {"maria use in a transaction", Engine::MariaDB, true},
        {"maria use", Engine::MariaDB, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requireServer(c.engine);
        AnsweringDialogs dialogs;
        dialogs.response = QBOpenTransactions::commitResponse;
        LaunchedShell shell;
        const std::shared_ptr<MorrowDBC> details = transactionServerDetails(c.engine, QString());
        ASSERT_TRUE(details);
        const std::shared_ptr<MorrowDatabaseClient> other = otherSession(c.engine);
        ASSERT_TRUE(other);
        // The same table in the connection's own place and in another.
        const QString table = makePriceTable(c.engine, other.get(), QString(), QStringLiteral("txn_seam"));
        ASSERT_FALSE(table.isEmpty());
        const QString place = QStringLiteral("txn_place_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        QBError error;
        const bool postgres = c.engine == Engine::PostgreSQL;
        ASSERT_TRUE(other->executeNonQuery(QString::fromLatin1(postgres ? "CREATE SCHEMA %1" : "CREATE DATABASE %1").arg(place), &error)
                    && other->executeNonQuery(QStringLiteral("CREATE TABLE %1.%2 (id integer PRIMARY KEY, price integer)").arg(place, table), &error)
                    && other->executeNonQuery(QStringLiteral("INSERT INTO %1.%2 VALUES (1, 5), (2, 6)").arg(place, table), &error))
            << error.localizedDescription().toStdString();
        const QString move = postgres ? QStringLiteral("SET search_path TO %1;").arg(place) : QStringLiteral("USE %1;").arg(place);
        const QPointer<Document> document = shell.delegate().documentController()->newDocument();
        const std::optional<GridEdit> edit = editTheFirstRow(
            document, details,
            QStringLiteral("%1\n%2UPDATE %3 SET price = 10 WHERE id = 2;\nSELECT * FROM %3 ORDER BY id;")
                .arg(move, c.inTransaction ? QStringLiteral("BEGIN;\n") : QString(), table),
            QStringLiteral("30"), dialogs,
            [&] { endSessionsHoldingLocks(c.engine, *other, QStringLiteral("%1.%2").arg(place, table)); });
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->tablePath, (QStringList{place, table}));
        EXPECT_TRUE(edit->preview.contains(place)) << edit->preview.toStdString();
        EXPECT_TRUE(edit->applied) << alertTexts(dialogs);
        EXPECT_EQ(pricesSeen(other.get(), QStringLiteral("%1.%2").arg(place, table), QString()), "30,10");
        EXPECT_EQ(pricesSeen(other.get(), table, QString()), "5,6");
        other->executeNonQuery(QStringLiteral("DROP TABLE %1").arg(table), &error);
        other->executeNonQuery(QString::fromLatin1(postgres ? "DROP SCHEMA %1 CASCADE" : "DROP DATABASE %1").arg(place), &error);
        other->disconnect();
        if (document && document->window())
            document->window()->close();
    }
}

namespace {

// What a session of the pool holds of the settings a script sets.
QString pooledSessionSettings(Engine engine, const std::shared_ptr<MorrowDBC>& details)
{
    const QString query = engine == Engine::PostgreSQL
                              ? QStringLiteral("SELECT concat_ws('|', current_setting('search_path'), "
                                               "current_setting('check_function_bodies'), "
                                               "current_setting('client_min_messages'), current_setting('statement_timeout'))")
                              : QStringLiteral("SELECT CONCAT_WS('|', @@SESSION.sql_mode, @@SESSION.foreign_key_checks, "
                                               "@@SESSION.unique_checks, DATABASE(), @@SESSION.character_set_client, "
                                               "@@SESSION.time_zone)");
    QString seen;
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const std::shared_ptr<DatabaseResultSet> rows = client->executeQuery(query, blockError);
            if (rows && rows->next(blockError))
                seen = rows->stringForColumnIndex(0).value_or(QString());
        },
        QStringLiteral("test"), details, &error);
    return error.isNull() ? seen : QStringLiteral("unread: ") + error.localizedDescription();
}

// The head of each engine's dump tool's script, which sets the session the
// rest depends on: a search path of nothing, then of the schema (its
// statements name their tables bare); the character set, no key checks,
// a mode in which '\' is no escape and "child" a name, the database.
const char* const pgDumpShapedScript = R"(SET statement_timeout = 0;
SET client_encoding = 'UTF8';
SET standard_conforming_strings = on;
SELECT pg_catalog.set_config('search_path', '', false);
SET check_function_bodies = false;
SET client_min_messages = warning;
CREATE SCHEMA %1;
CREATE TABLE %1.items (id integer PRIMARY KEY, note text);
SET search_path = %1, pg_catalog;
CREATE TABLE more (id integer);
INSERT INTO items VALUES (1, 'a\b');
)";
const char* const mysqldumpShapedScript = R"(/*!40101 SET NAMES latin1 */;
/*!40014 SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0 */;
/*!40014 SET UNIQUE_CHECKS=0 */;
/*!40101 SET SQL_MODE='NO_BACKSLASH_ESCAPES,ANSI_QUOTES' */;
/*!40103 SET TIME_ZONE='+03:00' */;
USE `%1`;
CREATE TABLE "child" (id INT PRIMARY KEY, parent INT, note TEXT, CONSTRAINT child_parent FOREIGN KEY (parent) REFERENCES parent (id)) ENGINE=InnoDB;
CREATE TABLE parent (id INT PRIMARY KEY) ENGINE=InnoDB;
INSERT INTO "child" VALUES (1, 7, 'a\b');
DELIMITER ;;
CREATE TRIGGER child_note BEFORE INSERT ON child FOR EACH ROW BEGIN SET NEW.note = CONCAT(NEW.note, '!'); END ;;
DELIMITER ;
INSERT INTO child VALUES (2, 8, 'c');
)";

} // namespace

// A script whose first statements set its session (a dump's head) runs
// every statement on that one session, in order: its later statements
// find what the earlier ones set, whether the tree's Import From SQL or a
// tab's Run All runs it, and whether it ends or fails part-way. What it set
// stays with that session: a session of the pool, which the tree and the
// grids use next, has the connection's own settings afterwards.
TEST(QueryTabTransactions, AScriptsSessionSettingsHoldForItsStatementsAndGoNoFurther)
{
    enum class Run { Import, Tab };
    struct Case {
        const char* name;
        Engine engine;
        Run run;
        bool fails;        // a statement after the settings fails
    };
    const Case cases[] = {
        {"pg import", Engine::PostgreSQL, Run::Import, false},
        {"pg import that fails", Engine::PostgreSQL, Run::Import, true},
        {"pg tab", Engine::PostgreSQL, Run::Tab, false},
        {"maria import", Engine::MariaDB, Run::Import, false},
        {"maria import that fails", Engine::MariaDB, Run::Import, true},
        {"maria tab", Engine::MariaDB, Run::Tab, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requireServer(c.engine);
        AnsweringDialogs dialogs;
        dialogs.response = QBOpenTransactions::rollbackResponse;
        LaunchedShell shell;
        const bool postgres = c.engine == Engine::PostgreSQL;
        const std::shared_ptr<MorrowDBC> details = transactionServerDetails(c.engine, QString());
        ASSERT_TRUE(details);
        const std::shared_ptr<MorrowDatabaseClient> other = otherSession(c.engine);
        ASSERT_TRUE(other);
        const QString place = QStringLiteral("script_place_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        QBError error;
        if (!postgres)
            ASSERT_TRUE(other->executeNonQuery(QStringLiteral("CREATE DATABASE %1").arg(place), &error))
                << error.localizedDescription().toStdString();
        const QString own = pooledSessionSettings(c.engine, details);
        ASSERT_FALSE(own.startsWith(QStringLiteral("unread"))) << own.toStdString();
        // Only a session the script leaves behind could be idle afterwards.
        MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(details);

        QString script = QString::fromLatin1(postgres ? pgDumpShapedScript : mysqldumpShapedScript).arg(place);
        if (c.fails)
            script += QString::fromLatin1(postgres ? "INSERT INTO items VALUES (1, 'again');\nCREATE TABLE never (id integer);\n"
                                                   : "INSERT INTO child VALUES (2, 9, 'again');\nCREATE TABLE never (id INT);\n");
        QPointer<Document> document;
        if (c.run == Run::Import) {
            QTemporaryDir folder;
            const QString file = folder.filePath(QStringLiteral("dump.sql"));
            QFile written(file);
            ASSERT_TRUE(written.open(QIODevice::WriteOnly) && written.write(script.toUtf8()) > 0);
            written.close();
            QBDatabaseTreeViewController panel;
            QBDatabaseTreeContextHelper helper(&panel);
            QSignalSpy finished(&helper, &QBDatabaseTreeContextHelper::backgroundActionFinished);
            helper.beginImportFromSQL(details, file);
            ASSERT_TRUE(finished.wait(120000));
            ASSERT_EQ(dialogs.alerts.size(), 1) << alertTexts(dialogs);
            EXPECT_EQ(dialogs.alerts.first().messageText == QStringLiteral("Import success"), !c.fails) << alertTexts(dialogs);
        } else {
            document = shell.delegate().documentController()->newDocument();
            const TransactionTab made = runTransactionTab(document, details, script);
            ASSERT_TRUE(made.tab);
            EXPECT_EQ(pooledSessionSettings(c.engine, details).toStdString(), own.toStdString()) << "while the tab is open";
            MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(details);
            document->mainTabController()->closeTab();
            EXPECT_TRUE(MorrowTest::waitUntil([&] { return !made.script || made.script->isClosed(); }, std::chrono::seconds(30)))
                << alertTexts(dialogs);
        }

        // The rows are where the script's session put them, as it read them.
        const QString rows = postgres ? QStringLiteral("SELECT (SELECT note FROM %1.items WHERE id = 1) || '|' || "
                                                       "(SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = '%1')")
                                      : QStringLiteral("SELECT CONCAT(GROUP_CONCAT(note ORDER BY id SEPARATOR '|'), '|', "
                                                       "(SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '%1')) "
                                                       "FROM %1.child");
        QString seen;
        if (const std::shared_ptr<DatabaseResultSet> read = other->executeQuery(rows.arg(place), &error); read && read->next(&error))
            seen = read->stringForColumnIndex(0).value_or(QStringLiteral("NULL"));
        EXPECT_EQ(seen.toStdString(), postgres ? "a\\b|2" : "a\\b|c!|2") << error.localizedDescription().toStdString();
        EXPECT_EQ(pooledSessionSettings(c.engine, details).toStdString(), own.toStdString());

        other->executeNonQuery(QString::fromLatin1(postgres ? "DROP SCHEMA %1 CASCADE" : "DROP DATABASE %1").arg(place), &error);
        other->disconnect();
        MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(details);
        if (document && document->window())
            document->window()->close();
    }
}

// A grid of a tab whose session reads literals its own way (MariaDB's
// NO_BACKSLASH_ESCAPES and ANSI_QUOTES, PostgreSQL's
// standard_conforming_strings off) writes texts holding a backslash, both
// quotes and a line break so that session reads them as the user typed
// them, in the tab's transaction and outside one (on a session of the pool).
TEST(QueryTabTransactions, AGridsTextsReachTheServerAsTypedWhateverTheSessionsMode)
{
    struct Case {
        const char* name;
        Engine engine;
        const char* mode;
        bool inTransaction;
    };
    const Case cases[] = {
        {"maria in a transaction", Engine::MariaDB,
         "SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',NO_BACKSLASH_ESCAPES,ANSI_QUOTES');", true},
        {"maria", Engine::MariaDB, "SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',NO_BACKSLASH_ESCAPES,ANSI_QUOTES');", false},
        {"pg in a transaction", Engine::PostgreSQL, "SET standard_conforming_strings = off;", true},
    };
    const QString typed = QStringLiteral("it\\'s \"q\" \\\\ \\n\r\nend\\");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requireServer(c.engine);
        AnsweringDialogs dialogs;
        dialogs.response = QBOpenTransactions::commitResponse;
        LaunchedShell shell;
        const std::shared_ptr<MorrowDBC> details = transactionServerDetails(c.engine, QString());
        ASSERT_TRUE(details);
        const std::shared_ptr<MorrowDatabaseClient> other = otherSession(c.engine);
        ASSERT_TRUE(other);
        const QString table = QStringLiteral("txn_texts_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        QBError error;
        ASSERT_TRUE(other->executeNonQuery(QStringLiteral("CREATE TABLE %1 (id integer PRIMARY KEY, note text)").arg(table), &error)
                    && other->executeNonQuery(QStringLiteral("INSERT INTO %1 VALUES (1, 'x'), (2, 'y')").arg(table), &error))
            << error.localizedDescription().toStdString();
        const QPointer<Document> document = shell.delegate().documentController()->newDocument();
        const std::optional<GridEdit> edit = editTheFirstRow(
            document, details,
            QStringLiteral("%1\n%2SELECT * FROM %3 ORDER BY id;")
                .arg(QString::fromLatin1(c.mode), c.inTransaction ? QStringLiteral("BEGIN;\n") : QString(), table),
            typed, dialogs, [&] { endSessionsHoldingLocks(c.engine, *other, table); });
        ASSERT_TRUE(edit);
        EXPECT_TRUE(edit->applied) << alertTexts(dialogs) << edit->preview.toStdString();
        QString stored;
        if (const auto rows = other->executeQuery(QStringLiteral("SELECT note FROM %1 ORDER BY id").arg(table), &error)) {
            while (rows->next(&error))
                stored += rows->stringForColumnIndex(0).value_or(QStringLiteral("NULL")) + u'|';
        }
        EXPECT_EQ(stored.toStdString(), QString(typed + QStringLiteral("|y|")).toStdString()) << edit->preview.toStdString();
        other->executeNonQuery(QStringLiteral("DROP TABLE %1").arg(table), &error);
        other->disconnect();
        if (document && document->window())
            document->window()->close();
    }
}
