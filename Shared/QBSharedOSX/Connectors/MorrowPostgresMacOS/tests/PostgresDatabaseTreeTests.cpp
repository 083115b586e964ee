// The PostgreSQL tree: the server and its databases, schema grouping, the
// object folders and what stands below a table, read from a small fixture
// database of the test server with two schemas; the tree-state archive.
#include "MorrowPostgresMacOSRegistration.h"
#include "Tree/PostgresDatabaseTreeEntryDatabaseTable.h"
#include "Tree/PostgresDatabaseTreeEntrySectionTables.h"
#include "Tree/PostgresDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/PostgresDatabaseTreeEntryInheritedTables.h"
#include "Tree/PostgresDatabaseTreeEntryServer.h"
#include "Tree/PostgresDatabaseTreeEntryDatabase.h"
#include "Tree/PostgresDatabaseTreeEntrySchema.h"
#include "Tree/PostgresDatabaseTreeEntryNoDatabases.h"
#include "Tree/PostgresDatabaseTreeEntrySectionFunctions.h"
#include "Tree/PostgresDatabaseTreeEntryFunction.h"
#include "Tree/PostgresDatabaseTreeEntrySectionSequence.h"
#include "Tree/PostgresDatabaseTreeEntrySequence.h"
#include "Tree/PostgresDatabaseTreeEntrySectionTriggers.h"
#include "Tree/PostgresDatabaseTreeEntryTrigger.h"
#include "Tree/PostgresDatabaseTreeEntrySectionTypes.h"
#include "Tree/PostgresDatabaseTreeEntryObjectType.h"
#include "Tree/PostgresDatabaseTreeEntrySectionViews.h"
#include "Tree/PostgresDatabaseTreeSupport.h"
#include "Tree/PostgresTreeEntrySectionTableIndexes.h"
#include "Tree/PostgresTreeEntryTableIndex.h"

#include "MorrowLogCapture.h"
#include "MorrowTestSupport.h"
#include "MorrowTreeTestSupport.h"
#include <MorrowCore/Cache/MorrowDBCCache.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowConnectionHelper.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseEntry.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <MorrowCore/Metadata/MorrowSearchDatabaseHelper.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Connection/PostgresServerFacts.h>
#include <MorrowPostgresCore/Grid/PostgresEnumTypeHelper.h>
#include <MorrowPostgresCore/MorrowPostgresCoreRegistration.h>
#include <MorrowPostgresCore/Queries/PostgresSystemDatabaseQueries.h>
#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>
#include <MorrowCore/Autocomplete/QBAutocompleteWindowEntry.h>
#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelperLogic.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/DocumentWindow.h>
#include <QBSharedOSX/Documents/QBDocumentController.h>
#include <QBSharedOSX/Documents/SQLDocument.h>
#include <QBSharedOSX/Query/QBQueryTabViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeScopeTabViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeWrapperViewController.h>
#include <QBSharedOSX/Tree/QBOutlineView.h>

#include "MorrowEditorScreenshotTheme.h"

#include <QAction>
#include <QMenu>
#include <QScopeGuard>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// Delegate handed to the tree entries under test: it answers the callbacks with nothing and counts
// how often a load began and finished. The counters are atomic because an entry may report from a
// thread other than the one on which the test polls them.
class TreeDelegate : public QBDatabaseTreeEntryProtocol {
public:
    std::shared_ptr<MorrowDatabaseClientDelegate> sshDelegateForDBC(const std::shared_ptr<MorrowDBC>&) override { return nullptr; }
    void toggleTreeNodeExpanded(const QBDatabaseTreeEntryPointer&) override {}
    void databaseTreeEntryDidBeginLoading(const QBDatabaseTreeEntryPointer&) override { ++began; }
    void databaseTreeEntryDidFinishLoading(const QBDatabaseTreeEntryPointer&) override { ++finished; }
    void databaseTreeAddEntry(const QBDatabaseTreeEntryPointer&, const QBDatabaseTreeEntryPointer&) override {}
    void databaseTreeRemoveEntry(const QBDatabaseTreeEntryPointer&, const QBDatabaseTreeEntryPointer&) override {}
    QObject* databaseTreeContextHelperForEntry(const QBDatabaseTreeEntryPointer&) override { return nullptr; }
    std::atomic<int> began{0};
    // Rises once for each finished load of any entry that shares this delegate and is never reset,
    // so an absolute value means little. A test notes the count before it starts a load and waits
    // until the count has passed that mark.
    std::atomic<int> finished{0};
};

// Builds the details for one database of the test server from the environment. Each call draws a
// new connection id, and the version, the grouping and the cached search rows are kept by that id,
// so two calls give two separate connections even for the same database.
std::shared_ptr<PostgresDatabaseConnectionDetails> treeConnection(const QString& database)
{
    const QString address = MorrowTest::serverAddress("MORROW_TEST_PG");
    auto dbc = std::make_shared<PostgresDatabaseConnectionDetails>();
    dbc->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The address is split at the first colon: "dbhost:5433" gives the host "dbhost" and the port
    // 5433. Without a colon the port part is empty and toUInt turns it into 0.
    dbc->setHost(address.section(u':', 0, 0));
    dbc->setPort(address.section(u':', 1).toUInt());
    dbc->setUsername(qEnvironmentVariable("MORROW_TEST_PG_USER"));
    dbc->setDatabase(database);
    return dbc;
}

// Runs the statements one after another on a client of their own and returns an empty string on
// success, otherwise the text of the first error. Tests therefore compare the result with
// QString() or print it.
QString treeExec(const QString& database, const QStringList& statements)
{
    const auto client = treeConnection(database)->createNewClient();
    QBError error;
    if (!client->connect(&error))
        return error.localizedDescription();
    // Each statement is sent by itself, since PostgreSQL refuses CREATE DATABASE and DROP DATABASE
    // inside a transaction block or a string of several statements. The first failure ends the
    // loop; nothing here takes back the statements that ran before it.
    for (const QString& statement : statements) {
        if (!client->executeNonQuery(statement, &error))
            return statement + QStringLiteral(": ") + error.localizedDescription();
    }
    return QString();
}

// A database of its own, dropped with its sessions when the object goes.
class TreeScratchDatabase {
public:
    // The name is a fixed prefix and the first twelve hex digits of a new UUID. It holds
    // lower-case letters, digits and underscores alone, so it can stand unquoted in the CREATE and
    // DROP statements, and parallel runs on one server do not collide.
    explicit TreeScratchDatabase(const QStringList& statements)
        : name(QStringLiteral("morrow_pgtree_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12)))
    {
        // The new database does not exist yet, so the CREATE is sent through the database
        // "postgres". Both steps use EXPECT, as the ASSERT macros return from the function and
        // cannot stand in a constructor; after a failure the object still exists and its
        // destructor still runs.
        const QString created = treeExec(QStringLiteral("postgres"), {QStringLiteral("CREATE DATABASE %1").arg(name)});
        EXPECT_TRUE(created.isEmpty()) << created.toStdString();
        const QString filled = treeExec(name, statements);
        EXPECT_TRUE(filled.isEmpty()) << filled.toStdString();
    }
    // Pooled connections are released first so that the program's own sessions do not linger on
    // the database. The DROP goes through "postgres" because a session cannot drop the database it
    // is connected to; FORCE ends sessions still open there, and IF EXISTS covers a CREATE that
    // failed. The result is ignored, so a failed drop does not fail a test.
    ~TreeScratchDatabase()
    {
        MorrowDatabaseConnectionPool::releaseAllConnections();
        treeExec(QStringLiteral("postgres"), {QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)});
    }
    // Each call returns details with a new connection id. A test that wants to keep what was
    // recorded for a connection, such as a version it set, must hold on to one result and not call
    // this again.
    std::shared_ptr<PostgresDatabaseConnectionDetails> details() const { return treeConnection(name); }
    const QString name;
};

// The statements that fill the fixture database. Expected lists in the tests below name these
// objects exactly, so one more table, routine, type or sequence here changes several of them.
// Mixed-case names, the quote in o'b, the overloaded price and the two schemas are each relied on
// by a check.
QStringList treeFixture(const QString& database)
{
    // The foreign server is declared with the port of the test address and the name of the
    // database being filled, which is why the database name has to be passed in. Both values go
    // into one arg call, so a percent sign in the first could not be taken for a placeholder of
    // the second.
    const QString port = MorrowTest::serverAddress("MORROW_TEST_PG").section(u':', 1);
    // The order follows the dependencies: the schema before what it holds, events before its
    // index, child table, triggers and views, the trigger functions before the triggers, and the
    // extension, server and user mapping before the foreign table. treeExec stops at the first
    // error, so a statement moved ahead of what it needs leaves the rest undone.
    return {
        QStringLiteral("CREATE SCHEMA sales"),
        QStringLiteral("CREATE TABLE public.orders (id integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY, \"Note\" text)"),
        QStringLiteral("CREATE TABLE public.events (id serial PRIMARY KEY, at timestamp NOT NULL)"),
        QStringLiteral("CREATE INDEX events_at ON public.events (at, id)"),
        QStringLiteral("CREATE TABLE public.child_events () INHERITS (public.events)"),
        QStringLiteral("CREATE TABLE public.\"o'b\" (x integer)"),
        QStringLiteral("CREATE INDEX \"o'b_x\" ON public.\"o'b\" (x)"),
        QStringLiteral("CREATE FUNCTION public.touch() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NEW; END $$"),
        QStringLiteral("CREATE FUNCTION sales.audit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NEW; END $$"),
        QStringLiteral("CREATE TRIGGER b_touch BEFORE INSERT ON public.events FOR EACH ROW EXECUTE FUNCTION public.touch()"),
        QStringLiteral("CREATE TRIGGER a_audit AFTER UPDATE ON public.events FOR EACH ROW EXECUTE PROCEDURE sales.audit()"),
        QStringLiteral("CREATE VIEW public.recent AS SELECT id, at FROM public.events"),
        QStringLiteral("CREATE MATERIALIZED VIEW public.totals AS SELECT count(*) AS n FROM public.events"),
        QStringLiteral("CREATE TABLE sales.customers (id integer PRIMARY KEY, name text)"),
        QStringLiteral("CREATE FUNCTION sales.price(integer) RETURNS integer LANGUAGE sql AS 'SELECT $1'"),
        QStringLiteral("CREATE FUNCTION sales.price(integer, text) RETURNS integer LANGUAGE sql AS 'SELECT $1'"),
        QStringLiteral("CREATE FUNCTION sales.noargs() RETURNS integer LANGUAGE sql AS 'SELECT 1'"),
        QStringLiteral("CREATE PROCEDURE sales.restock() LANGUAGE sql AS 'SELECT 1'"),
        QStringLiteral("CREATE AGGREGATE sales.group_concat(text) (SFUNC = textcat, STYPE = text)"),
        QStringLiteral("CREATE TYPE sales.mood AS ENUM ('x', 'y')"),
        QStringLiteral("CREATE TYPE sales.pair AS (a integer, b text)"),
        QStringLiteral("CREATE TYPE sales.\"Alpha\" AS ENUM ('q')"),
        QStringLiteral("CREATE TYPE sales.beta AS ENUM ('r')"),
        QStringLiteral("CREATE SEQUENCE sales.b_seq"),
        QStringLiteral("CREATE SEQUENCE sales.\"A_seq\""),
        // A foreign table through postgres_fdw, its server this database itself.
        QStringLiteral("CREATE EXTENSION postgres_fdw"),
        QStringLiteral("CREATE SERVER loopback FOREIGN DATA WRAPPER postgres_fdw OPTIONS (host '127.0.0.1', port '%1', dbname '%2')")
            .arg(port, database),
        QStringLiteral("CREATE USER MAPPING FOR CURRENT_USER SERVER loopback OPTIONS (user '%1')")
            .arg(qEnvironmentVariable("MORROW_TEST_PG_USER")),
        QStringLiteral("CREATE FOREIGN TABLE sales.remote_customers (id integer, name text) SERVER loopback "
                       "OPTIONS (schema_name 'sales', table_name 'customers')"),
    };
}

// Finds the first direct child shown under the given name. A null entry, one whose children are
// not loaded and an unknown name all give null, so calls can be nested and the result checked once
// at the end. Of two children with the same name, such as the overloads of price, the first is
// returned.
QBDatabaseTreeEntryPointer treeChild(const QBDatabaseTreeEntryPointer& entry, const QString& name)
{
    // value_or turns children that were never loaded into an empty list. The conditional yields a
    // temporary list, which the range-based for keeps alive until the loop ends.
    for (const QBDatabaseTreeEntryPointer& found : entry ? entry->childTreeEntries().value_or(QBDatabaseTreeEntryList())
                                                         : QBDatabaseTreeEntryList())
        if (found->displayName() == name)
            return found;
    return nullptr;
}

// The displayed names of the direct children in tree order, so comparing the list checks the
// sorting too. Null, not loaded and loaded without children all give an empty list; a test that
// must tell these apart looks at childTreeEntries() itself.
QStringList treeNames(const QBDatabaseTreeEntryPointer& entry)
{
    QStringList texts;
    for (const QBDatabaseTreeEntryPointer& found : entry ? entry->childTreeEntries().value_or(QBDatabaseTreeEntryList())
                                                         : QBDatabaseTreeEntryList())
        texts.append(found->displayName());
    return texts;
}

// The detail texts of the direct children, in the same order and with the same treatment of null
// as treeNames, so position n here belongs to name n there. Folders contribute their text as well,
// which is why callers cut the list when only columns matter.
QStringList treeDetailTexts(const QBDatabaseTreeEntryPointer& entry)
{
    QStringList texts;
    for (const QBDatabaseTreeEntryPointer& found : entry ? entry->childTreeEntries().value_or(QBDatabaseTreeEntryList())
                                                         : QBDatabaseTreeEntryList())
        texts.append(found->details());
    return texts;
}

// The titles of a menu, "-" for a separator and "Title>" for a submenu; the menu is deleted.
QStringList treeMenuTitles(QMenu* menu)
{
    QStringList texts;
    // A null menu is read as one without actions, so an entry that gives no menu compares equal to
    // an empty list of titles.
    for (const QAction* item : menu ? menu->actions() : QList<QAction*>()) {
        if (item->isSeparator())
            texts.append(QStringLiteral("-"));
        else
            texts.append(item->menu() ? item->text() + u'>' : item->text());
    }
    // The titles are already copies, so the menu can go before they are returned. Deleting null
    // does nothing, which covers an entry that gave no menu.
    delete menu;
    return texts;
}

// Base of the tests that need the real server. One filled database serves the whole suite, as
// building it takes some thirty statements; a test that creates something in it must drop it
// again, or the full lists compared by other tests no longer match. Tests that need different
// contents make a TreeScratchDatabase of their own.
class PostgresTreeTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. Without a server address it returns early and
    // s_database stays null; the server check in SetUp stands before any test body that would use
    // the pointer.
    static void SetUpTestSuite()
    {
        if (MorrowTest::serverAddress("MORROW_TEST_PG").isEmpty())
            return;
        registerMorrowPostgresCore();
        registerMorrowPostgresUI();
        // The database is created empty and filled in a second step because the fixture statements
        // contain the database's own name, which is known only once the object exists.
        s_database = new TreeScratchDatabase(QStringList());
        const QString filled = treeExec(s_database->name, treeFixture(s_database->name));
        ASSERT_TRUE(filled.isEmpty()) << filled.toStdString();
    }
    static void TearDownTestSuite()
    {
        // Deleting null is fine here, so a run without a server needs no special case. The
        // destructor drops the database on the server.
        delete s_database;
        s_database = nullptr;
    }
    void SetUp() override
    {
        MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
        // Each test gets a new delegate, so its count of finished loads starts at 0 and loads left
        // over from an earlier test cannot raise it.
        m_delegate = std::make_shared<TreeDelegate>();
    }

    // Grouping as asked for a fresh connection to the fixture database.
    std::shared_ptr<PostgresDatabaseConnectionDetails> fixtureDetails(qint64 grouping = 1) const
    {
        // The argument selects the grouping by schema: in the tests below 0 is automatic, 1 never
        // and 2 always. It is stored before the connection is used, so the first load of an entry
        // already sees it. As details() gives a new connection id, the choice does not carry over
        // to the next call.
        auto dbc = s_database->details();
        MorrowConnectionHelper::sharedInstance().setGroupBySchemaType(grouping, *dbc);
        // The facts the client learns at its first connect.
        QBError error;
        EXPECT_TRUE(dbc->createNewClient()->connect(&error)) << error.localizedDescription().toStdString();
        return dbc;
    }

    // Loads an entry and waits for the outcome, up to twenty seconds. The result says that the
    // load came to an end, not that it succeeded: an entry that failed to read the server also
    // returns true, with an error entry among its children. Tests of failures depend on this.
    bool load(const QBDatabaseTreeEntryPointer& entry, bool force = false)
    {
        // The mark is taken before the load starts. Taken afterwards, it could already include
        // this load's finish, and the wait below would run into its timeout.
        const int finished = m_delegate->finished;
        entry->setDelegate(m_delegate);
        // An entry that builds its children at once starts no background load, so no finish is
        // awaited for it and having children is the success. If a load is already running, the
        // wait below applies to that one.
        if (!entry->loadEntriesAsync(force) && !entry->isLoadingAsync())
            return entry->childTreeEntries().has_value();
        // The count is shared by all entries with this delegate, so another entry's finish may
        // pass the mark. The second condition keeps the wait going until this entry itself has
        // stopped loading.
        return MorrowTest::waitUntil([&] { return m_delegate->finished > finished && !entry->isLoadingAsync(); },
                                     std::chrono::seconds(20));
    }

    // The database entry of the fixture, loaded with the connection's grouping.
    QBDatabaseTreeEntryPointer loadedDatabase(const std::shared_ptr<MorrowDBC>& dbc)
    {
        // The tree is entered from the server entry, as in the program, so the database entry gets
        // its connection details and its parent from the real listing.
        auto root = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryServer>();
        root->setDbc(dbc);
        // The root is otherwise held by this local alone and would go at the return, while the
        // caller receives just the database entry below it. m_roots keeps the server entries until
        // the test ends.
        m_roots.append(root);
        EXPECT_TRUE(load(root));
        // The details name one database, so the server entry has a single child and the first is
        // the one wanted. value(0) gives a null pointer on an empty list, where an index would be
        // out of range.
        const QBDatabaseTreeEntryPointer database = root->childTreeEntries().value_or(QBDatabaseTreeEntryList()).value(0);
        EXPECT_TRUE(database);
        if (database) {
            EXPECT_TRUE(load(database));
        }
        return database;
    }

    // Set in SetUpTestSuite and owned by the suite; null when no server is configured. It is
    // static because gtest creates a new fixture object for each test.
    static TreeScratchDatabase* s_database;
    std::shared_ptr<TreeDelegate> m_delegate;
    QBDatabaseTreeEntryList m_roots;
};

TreeScratchDatabase* PostgresTreeTest::s_database = nullptr;

// A client that lists the databases it is given, or fails; a gate holds a
// listing back until the test opens it.
class TreeListingClient : public MorrowDatabaseClient {
public:
    explicit TreeListingClient(const std::shared_ptr<MorrowDBC>& dbc)
        : MorrowDatabaseClient(dbc)
    {
    }
    // Connecting and asking for the state succeed without any network, so a load reaches
    // listDatabases at once and the tests with this client need no server.
    bool connect(QBError* = nullptr) override { return true; }
    bool connect(QBError*, const std::shared_ptr<MorrowDatabaseClientDelegate>&) override { return true; }
    bool isConnected() override { return true; }
    void disconnect() override {}
    // Returns the configured names in the given order, or the configured failure. The names and
    // the failure flag are read without the lock, so a test sets them before it starts the load.
    std::optional<QList<MorrowDatabaseEntry>> listDatabases(QBError* error = nullptr) override
    {
        // Counted before the gate is reached, so a test can see that a listing has started while
        // it is still being held back.
        ++calls;
        {
            std::unique_lock lock(mutex);
            // The wait tests the flag first, so a client that is not held passes straight through,
            // and a gate opened before the thread arrives is not missed. The same test guards
            // against spurious wake-ups.
            opened.wait(lock, [&] { return !held; });
        }
        if (failure) {
            // The error is set and no list is returned. Both matter: the server entry below judges
            // the outcome of its query by the error object.
            QBSetError(error, QBError::withDescription(QStringLiteral("test"), 7, QStringLiteral("password authentication failed")));
            return std::nullopt;
        }
        QList<MorrowDatabaseEntry> entries;
        for (const QString& name : databases)
            entries.append(MorrowDatabaseEntry{true, false, name});
        return entries;
    }
    // The flag changes under the mutex that the waiting thread uses, so the change cannot fall
    // between that thread's test of the flag and its going to sleep.
    void open()
    {
        std::lock_guard lock(mutex);
        held = false;
        opened.notify_all();
    }

    QStringList databases;
    bool failure = false;
    std::atomic<int> calls{0};
    std::mutex mutex;
    std::condition_variable opened;
    bool held = false;
};

// A server entry with the pool cut out: the query block receives the listing client directly,
// while loading, sorting and building the children remain those of the real class. The client must
// be set before the first load.
class TreeListingServer : public PostgresDatabaseTreeEntryServer {
public:
    std::shared_ptr<TreeListingClient> client;

protected:
    bool poolExecuteQuery(const QueryBlock& block, const QString&, const std::shared_ptr<MorrowDBC>&, QBError* error, bool,
                          const std::shared_ptr<MorrowDatabaseClientDelegate>&) override
    {
        // The block reports through the error object, so success is read from it after the block
        // has run. The caller has to pass an error object, since it is read without a test for
        // null.
        block(client, error);
        return error->isNull();
    }
};

// A database entry that counts the queries it sends.
class TreeCountingDatabase : public PostgresDatabaseTreeEntryDatabase {
public:
    // Counts the calls and then passes them on unchanged, so the entry still works against the
    // server. A count of 0 after a load shows that the entry sent nothing through the pool.
    std::atomic<int> runs{0};

protected:
    bool poolExecuteQuery(const QueryBlock& block, const QString& identifier, const std::shared_ptr<MorrowDBC>& dbc, QBError* error,
                          bool allowPooled, const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate) override
    {
        ++runs;
        return PostgresDatabaseTreeEntryDatabase::poolExecuteQuery(block, identifier, dbc, error, allowPooled, sshDelegate);
    }
};

} // namespace

TEST(PostgresTreeServer, NamesItselfAndListsTheDatabasesTheConnectionMaySee)
{
    registerMorrowPostgresCore();
    registerMorrowPostgresUI();
    auto delegate = std::make_shared<TreeDelegate>();
    // Makes a server entry over a listing client, with an empty or a named database in its
    // connection. Each entry has its own connection id, so names or versions recorded for one do
    // not show up in another.
    const auto make = [&](const QString& database, const QStringList& listed) {
        auto dbc = std::make_shared<PostgresDatabaseConnectionDetails>();
        dbc->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
        dbc->setHost(QStringLiteral("db.example.com"));
        dbc->setDatabase(database);
        auto root = QBDatabaseTreeEntry::create<TreeListingServer>();
        root->client = std::make_shared<TreeListingClient>(dbc);
        root->client->databases = listed;
        root->setDbc(dbc);
        root->setDelegate(delegate);
        return root;
    };
    // The finish count alone is enough here, as the test loads one entry at a time. The
    // expectation on loadEntriesAsync also checks that a load really started, which the wait could
    // not tell from one that never did.
    const auto loaded = [&](const std::shared_ptr<TreeListingServer>& root, bool force) {
        const int finished = delegate->finished;
        EXPECT_TRUE(root->loadEntriesAsync(force));
        return MorrowTest::waitUntil([&] { return delegate->finished > finished; }, std::chrono::seconds(20));
    };
    // Deliberately out of order: the names are expected back as postgres, sales, template1, so an
    // unsorted list would be noticed.
    const QStringList server{QStringLiteral("template1"), QStringLiteral("sales"), QStringLiteral("postgres")};

    // The named database, whatever its case, as the server names it; every name kept, sorted.
    auto named = make(QStringLiteral("Sales"), server);
    EXPECT_EQ(named->displayName(), QStringLiteral("db.example.com"));
    // Nothing has been recorded for this new connection id, so the entry falls back to the text
    // for an unknown version. The version shows further down, once one is in the cache for that
    // connection.
    EXPECT_EQ(named->details(), QStringLiteral("Unknown version"));
    ASSERT_TRUE(loaded(named, false));
    ASSERT_EQ(named->childTreeEntries()->size(), 1);
    const auto sales = std::dynamic_pointer_cast<PostgresDatabaseTreeEntryDatabase>(named->childTreeEntries()->first());
    ASSERT_TRUE(sales);
    EXPECT_EQ(sales->displayName(), QStringLiteral("sales"));
    // The connection asked for "Sales" and the server lists "sales". The child's own details must
    // carry the server's spelling, as PostgreSQL compares the database name exactly when a client
    // connects.
    EXPECT_EQ(sales->dbc()->database(), QStringLiteral("sales"));
    EXPECT_EQ(named->allDatabaseNames(), (QStringList{QStringLiteral("postgres"), QStringLiteral("sales"), QStringLiteral("template1")}));
    // A single database opens on the first load only.
    EXPECT_TRUE(sales->expanded());
    // A forced reload builds the child anew. It must come back closed, or a refresh would reopen a
    // database the user had closed.
    ASSERT_TRUE(loaded(named, true));
    EXPECT_FALSE(named->childTreeEntries()->first()->expanded());

    // A missing database: "No databases", the names of the last load kept.
    auto missing = make(QStringLiteral("nope"), server);
    // The entry starts with the remembered name "kept", given in the form the saved tree uses. The
    // load that follows lists three databases, none of them called "nope", and the remembered
    // names must survive it.
    missing->initWithDictionaryRepresentation({{QStringLiteral("databaseNames"), QStringList{QStringLiteral("kept")}}}, missing->dbc());
    missing->client = named->client;
    ASSERT_TRUE(loaded(missing, true));
    ASSERT_EQ(missing->childTreeEntries()->size(), 1);
    const QBDatabaseTreeEntryPointer none = missing->childTreeEntries()->first();
    EXPECT_EQ(none->className(), QStringLiteral("PostgresDatabaseTreeEntryNoDatabases"));
    EXPECT_EQ(none->displayName(), QStringLiteral("No databases"));
    EXPECT_EQ(none->details(), QStringLiteral("Double click to create a database"));
    EXPECT_EQ(missing->allDatabaseNames(), QStringList{QStringLiteral("kept")});

    // A failure: one error entry, no names. A refresh while a load runs sends nothing.
    auto failing = make(QString(), server);
    // Both the failure and the gate are set before the load starts, because the client reads them
    // from the loading side.
    failing->client->failure = true;
    failing->client->held = true;
    const int finished = delegate->finished;
    EXPECT_TRUE(failing->loadEntriesAsync(true));
    // Waiting for the first call puts the first load inside the listing, where the gate holds it.
    // Without this the second request might come before the first had begun, and the test would
    // not show two overlapping loads.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return failing->client->calls == 1; }, std::chrono::seconds(20)));
    // The second request reports true although it starts nothing: a load is running, and that one
    // will answer for it.
    EXPECT_TRUE(failing->loadEntriesAsync(true));
    failing->client->open();
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return delegate->finished > finished; }, std::chrono::seconds(20)));
    // A second listing that had been queued by mistake would start only after the first had
    // finished. The short wait gives it time to appear, so that the count of 1 below means
    // something.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(failing->client->calls, 1);
    ASSERT_EQ(failing->childTreeEntries()->size(), 1);
    EXPECT_EQ(failing->childTreeEntries()->first()->className(), QStringLiteral("QBDatabaseTreeEntryErrorDetails"));
    EXPECT_TRUE(failing->allDatabaseNames().isEmpty());

    // Every database without a named one, none opened.
    auto all = make(QString(), server);
    ASSERT_TRUE(loaded(all, false));
    // With no database named in the connection the three listed ones appear. A child is opened by
    // itself only when it is the single one, so the first stays closed here.
    EXPECT_EQ(all->childTreeEntries()->size(), 3);
    EXPECT_FALSE(all->childTreeEntries()->first()->expanded());

    // Alias and user; the version once the connection learnt it.
    auto dbc = std::make_shared<PostgresDatabaseConnectionDetails>();
    dbc->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    dbc->setHost(QStringLiteral("10.0.0.1"));
    dbc->setAlias(QStringLiteral("Prod"));
    dbc->setUsername(QStringLiteral("admin"));
    // The version is placed in the cache under this connection's id, as a connection would leave
    // it, so the entry can show 15.4 without connecting.
    PostgresServerFacts::versionCache().setValue(QStringLiteral("15.4"), dbc->connectionId());
    auto prod = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryServer>();
    prod->setDbc(dbc);
    EXPECT_EQ(prod->displayName(), QStringLiteral("Prod (admin)"));
    EXPECT_EQ(prod->details(), QStringLiteral("15.4"));
    EXPECT_EQ(prod->tableCellIdentifier(), QStringLiteral("MorrowServerDetailsTableCellView"));
    EXPECT_EQ(treeMenuTitles(prod->menu(nullptr)), (QStringList{QStringLiteral("New query"), QStringLiteral("-"), QStringLiteral("Connect..."),
                                                        QStringLiteral("Disconnect"), QStringLiteral("Close open connections"),
                                                        QStringLiteral("-"), QStringLiteral("Create database..."), QStringLiteral("-"),
                                                        QStringLiteral("Refresh")}));
    // The same entry is asked again after the details became read-only, so the menu must be built
    // from the current state. "Create database..." goes together with its separator; two
    // separators in a row would show in the list as "-", "-".
    dbc->setReadOnly(1);
    EXPECT_EQ(treeMenuTitles(prod->menu(nullptr)), (QStringList{QStringLiteral("New query"), QStringLiteral("-"), QStringLiteral("Connect..."),
                                                        QStringLiteral("Disconnect"), QStringLiteral("Close open connections"),
                                                        QStringLiteral("-"), QStringLiteral("Refresh")}));
}

TEST_F(PostgresTreeTest, ADatabaseGroupsBySchemaAsTheConnectionChose)
{
    // The folders in their fixed order, the same below a database without grouping and below a
    // schema. "External Tables" is absent, since that folder belongs to servers with such a
    // catalogue.
    const QStringList allFolders{QStringLiteral("Tables"), QStringLiteral("Foreign Tables"), QStringLiteral("Views"),
                                 QStringLiteral("Materialized Views"), QStringLiteral("Functions"), QStringLiteral("Types"),
                                 QStringLiteral("Sequences")};
    // Grouping chosen before any entry loads: a change would reload them.
    const auto neverDetails = fixtureDetails(1);
    MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    // Completion data is fetched along with a load only while the preference is on, so it is
    // switched on before the first load. The previous value is put back after the two waits that
    // need it.
    const bool completes = preferences.enableAutocomplete();
    preferences.setEnableAutocomplete(true);
    // Automatic over public and sales: two schema entries, none open.
    const QBDatabaseTreeEntryPointer automatic = loadedDatabase(fixtureDetails(0));
    EXPECT_EQ(treeNames(automatic), (QStringList{QStringLiteral("public"), QStringLiteral("sales")}));
    for (const QBDatabaseTreeEntryPointer& schema : *automatic->childTreeEntries())
        EXPECT_FALSE(schema->expanded());
    // The database's enum types and completion are asked for with the list.
    EXPECT_TRUE(MorrowTest::waitUntil(
        [&] {
            // The enum types arrive in the background after the database entry has finished
            // loading, so they are polled for. The fixture holds two enums, mood and Alpha, so the
            // list cannot stay empty.
            const auto types = PostgresEnumTypeHelper::enumTypesForDatabaseConnection(*automatic->dbc());
            return types && !types->isEmpty();
        },
        std::chrono::seconds(20)));
    EXPECT_TRUE(MorrowTest::waitUntil(
        [&] { return !automatic->dbc()->sharedAutocompleteHelper()->columnsForDatabaseConnectionDetails(automatic->dbc(), {}).isEmpty(); },
        std::chrono::seconds(20)));
    preferences.setEnableAutocomplete(completes);
    const QBDatabaseTreeEntryPointer sales = treeChild(automatic, QStringLiteral("sales"));
    // A schema knows its folders without asking the server and builds them within the call. False
    // therefore means that no background load was started, not that the call failed.
    EXPECT_FALSE(sales->loadEntriesAsync(false));
    EXPECT_EQ(treeNames(sales), allFolders);
    // The folder is held by this pointer through the reload. That keeps the old object alive, so a
    // new folder cannot land at the same address and make the last comparison fail by chance.
    const QBDatabaseTreeEntryPointer salesTables = sales->childTreeEntries()->first();
    EXPECT_FALSE(sales->loadEntriesAsync(false));
    EXPECT_EQ(sales->childTreeEntries()->first(), salesTables);
    // Without force the existing folders are kept, together with whatever was loaded below them.
    // With force they are replaced by new objects.
    EXPECT_FALSE(sales->loadEntriesAsync(true));
    EXPECT_NE(sales->childTreeEntries()->first(), salesTables);

    // Never: the folders of the whole database, and no schema query.
    const QBDatabaseTreeEntryPointer never = loadedDatabase(neverDetails);
    EXPECT_EQ(treeNames(never), allFolders);
    // The same load with a counting entry: when grouping is off the folders are fixed, so it needs
    // no query to the server, and the count must stay at 0.
    auto counting = QBDatabaseTreeEntry::create<TreeCountingDatabase>();
    counting->setDbc(neverDetails);
    ASSERT_TRUE(load(counting));
    EXPECT_EQ(treeNames(counting), allFolders);
    EXPECT_EQ(counting->runs, 0);

    // Changing any connection's grouping reloads every database entry.
    const auto regroup = automatic->dbc();
    // Only the connection of "automatic" changes, yet "never" has to reload as well, so at least
    // two more finishes are awaited. Since the count does not say which entries finished, the
    // names of both are polled afterwards.
    const int finished = m_delegate->finished;
    MorrowConnectionHelper::sharedInstance().setGroupBySchemaType(1, *regroup);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return m_delegate->finished >= finished + 2; }, std::chrono::seconds(20)));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return treeNames(automatic) == allFolders && treeNames(never) == allFolders; },
                                      std::chrono::seconds(20)));

    // Only public: folders when automatic, one open schema when always.
    TreeScratchDatabase empty{QStringList()};
    // No grouping is set for this new connection, so it takes the default. The database holds no
    // schema of its own beside public, which is the case where the automatic choice shows folders
    // directly.
    auto single = empty.details();
    QBError error;
    ASSERT_TRUE(single->createNewClient()->connect(&error));
    EXPECT_EQ(treeNames(loadedDatabase(single)), allFolders);
    MorrowConnectionHelper::sharedInstance().setGroupBySchemaType(2, *single);
    const QBDatabaseTreeEntryPointer always = loadedDatabase(single);
    ASSERT_EQ(treeNames(always), QStringList{QStringLiteral("public")});
    // A schema that stands alone is opened by itself, like a single database. In the first part of
    // this test two schemas stood side by side and stayed closed.
    EXPECT_TRUE(always->childTreeEntries()->first()->expanded());

    // A server older than 9.4, or of a version not known yet, has no Types folder.
    for (const QString& version : {QStringLiteral("9.3"), QString()}) {
        auto old = s_database->details();
        MorrowConnectionHelper::sharedInstance().setGroupBySchemaType(1, *old);
        // The version is planted and the details are not connected first, as a real connect would
        // record the server's true version. With grouping off the load sends no query either, so
        // the planted value decides.
        PostgresServerFacts::versionCache().setValue(version, old->connectionId());
        auto root = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryServer>();
        root->setDbc(old);
        auto database = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryDatabase>();
        database->setDbc(old);
        database->setParent(root);
        ASSERT_TRUE(load(database));
        EXPECT_FALSE(treeNames(database).contains(QStringLiteral("Types"))) << version.toStdString();
        EXPECT_FALSE(treeNames(database).contains(QStringLiteral("External Tables")));
    }
}

// The completion cache is read again from the server as the connection
// connects, in the background: a table another client made since the last
// read (after a restart too, when the cache comes from the store on disk)
// is offered without its folder being opened.
TEST_F(PostgresTreeTest, ATableMadeOutsideTheProgramIsOfferedOnceTheConnectionConnectsAgain)
{
    MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    const bool completes = preferences.enableAutocomplete();
    preferences.setEnableAutocomplete(true);
    // The guard puts the preference back on each way out, including the early return of a failed
    // ASSERT, so later tests do not run with completion switched on.
    const auto restore = qScopeGuard([&] { preferences.setEnableAutocomplete(completes); });
    TreeScratchDatabase scratch{{QStringLiteral("CREATE TABLE kept_before (id integer)"),
                                 QStringLiteral("CREATE FUNCTION film_in_stock(p_film_id integer, p_store_id integer) "
                                                "RETURNS integer LANGUAGE sql AS 'SELECT 1'")}};
    const auto dbc = scratch.details();
    // Reads the table names from the completion cache of the entry's own details. Null entries and
    // a missing helper give an empty list, so the lambda can be polled while the cache is still
    // being filled.
    const auto tables = [](const QBDatabaseTreeEntryPointer& database) {
        QStringList names;
        const std::shared_ptr<MorrowDBC> details = database ? database->dbc() : nullptr;
        if (details && details->sharedAutocompleteHelper()) {
            for (const auto& table : details->sharedAutocompleteHelper()->tablesForDBC(details, {}))
                names.append(table->entryName());
        }
        return names;
    };
    const QBDatabaseTreeEntryPointer first = loadedDatabase(dbc);
    // The first table has to be in the cache before the second one is made. Otherwise the first
    // read might still be running and pick up made_outside itself, and the second connect would
    // prove nothing.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return tables(first).contains(QStringLiteral("kept_before")); },
                                      std::chrono::seconds(30)))
        << tables(first).join(u',').toStdString();
    // Another client makes a table; the program's tree never lists it.
    const QString made = treeExec(scratch.name, {QStringLiteral("CREATE TABLE made_outside (id integer)")});
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    // The same connection connects again.
    const QBDatabaseTreeEntryPointer second = loadedDatabase(dbc->copyWithZone());
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return tables(second).contains(QStringLiteral("made_outside")); },
                                      std::chrono::seconds(30)))
        << tables(second).join(u',').toStdString();

    // The functions offered: the dialect's built-in ones and the database's
    // own, the latter with their arguments from the catalogue.
    const std::shared_ptr<MorrowDBC> database = second->dbc();
    QString details;
    // The loop looks for the function by its bare name and then compares the detail text, which
    // repeats the name with the arguments. If the function is not offered, the text stays empty
    // and the comparison fails.
    for (const auto& function : database->sharedAutocompleteHelper()->userFunctionsForDatabaseConnectionDetails(database)) {
        if (function->entryName() == QStringLiteral("film_in_stock"))
            details = function->entryDetails();
    }
    EXPECT_EQ(details, QStringLiteral("film_in_stock(p_film_id integer, p_store_id integer)"));
    const auto offered = [&](const QString& partial) {
        // The completion engine is asked the way an editor would ask it, with the typed beginning
        // of a word and functions as the wanted kind. It reads the cache that the wait above has
        // seen filled.
        QBTextViewCompletionDelegateHelperLogic engine(database, true);
        QStringList names;
        for (const auto& entry : engine.keywordsForPartial(partial, QBCompletionTypeFunctions))
            names.append(entry->autocompleteEntry()->text());
        return names;
    };
    // The built-in function is compared without regard to case, as its spelling in the dialect's
    // word list does not matter here. The database's own function below must match exactly.
    EXPECT_TRUE(offered(QStringLiteral("date_tr")).contains(QStringLiteral("date_trunc"), Qt::CaseInsensitive))
        << offered(QStringLiteral("date_tr")).join(u',').toStdString();
    EXPECT_TRUE(offered(QStringLiteral("film_in")).contains(QStringLiteral("film_in_stock")))
        << offered(QStringLiteral("film_in")).join(u',').toStdString();
}

TEST_F(PostgresTreeTest, FoldersListTablesViewsRoutinesTypesAndSequences)
{
    // The whole database: names with their schema where two schemas hold them.
    const QBDatabaseTreeEntryPointer database = loadedDatabase(fixtureDetails(1));
    const QBDatabaseTreeEntryPointer tables = treeChild(database, QStringLiteral("Tables"));
    ASSERT_TRUE(load(tables));
    // child_events exists in the fixture but is missing from this folder: a table that inherits is
    // shown below its parent instead. The other tables are sorted by schema and then by name.
    EXPECT_EQ(treeNames(tables), (QStringList{QStringLiteral("public.events"), QStringLiteral("public.o'b"), QStringLiteral("public.orders"),
                                              QStringLiteral("sales.customers")}));
    const QBDatabaseTreeEntryPointer foreign = treeChild(database, QStringLiteral("Foreign Tables"));
    ASSERT_TRUE(load(foreign));
    ASSERT_EQ(treeNames(foreign), QStringList{QStringLiteral("sales.remote_customers")});
    const auto remote = std::dynamic_pointer_cast<PostgresDatabaseTreeEntryDatabaseTable>(foreign->childTreeEntries()->first());
    EXPECT_TRUE(remote->image().isNull());
    EXPECT_EQ(remote->SQLObjectType(), 4);
    ASSERT_TRUE(load(remote));
    // A foreign table opens like an ordinary one, with its columns first and the three folders
    // after them. The column list comes from the local catalogue, where the foreign table's
    // definition declares id and name.
    EXPECT_EQ(treeNames(remote), (QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("Inherited Tables"),
                                              QStringLiteral("Indexes"), QStringLiteral("Triggers")}));

    // Views: a view's columns and three folders; a materialized view's columns only.
    const QBDatabaseTreeEntryPointer views = treeChild(database, QStringLiteral("Views"));
    ASSERT_TRUE(load(views));
    // The one plain view is shown without its schema, whereas the materialized view and the
    // foreign table carry theirs, although each is also alone in its folder.
    ASSERT_EQ(treeNames(views), QStringList{QStringLiteral("recent")});
    const QBDatabaseTreeEntryPointer recent = views->childTreeEntries()->first();
    ASSERT_TRUE(load(recent));
    EXPECT_EQ(treeNames(recent), (QStringList{QStringLiteral("id"), QStringLiteral("at"), QStringLiteral("Inherited Tables"),
                                              QStringLiteral("Indexes"), QStringLiteral("Triggers")}));
    EXPECT_FALSE(recent->childTreeEntries()->first()->hasMenu());
    const QBDatabaseTreeEntryPointer materialized = treeChild(database, QStringLiteral("Materialized Views"));
    ASSERT_TRUE(load(materialized));
    ASSERT_EQ(treeNames(materialized), QStringList{QStringLiteral("public.totals")});
    ASSERT_TRUE(load(materialized->childTreeEntries()->first()));
    // The exact list also shows that no folders follow: a materialized view opens to its columns
    // and nothing else.
    EXPECT_EQ(treeNames(materialized->childTreeEntries()->first()), QStringList{QStringLiteral("n")});
    EXPECT_EQ(treeDetailTexts(materialized->childTreeEntries()->first()), QStringList{QStringLiteral("bigint, nullable")});

    // Routines: overloads apart, no arguments shown as such, a procedure as one.
    const QBDatabaseTreeEntryPointer functions = treeChild(database, QStringLiteral("Functions"));
    ASSERT_TRUE(load(functions));
    // Seven routines in the order of schema and name. The checks below go by position: 2 is the
    // aggregate, 3 has no arguments, 4 and 5 are the two price functions, and 6 is the procedure.
    EXPECT_EQ(treeNames(functions), (QStringList{QStringLiteral("public.touch"), QStringLiteral("sales.audit"),
                                                 QStringLiteral("sales.group_concat"), QStringLiteral("sales.noargs"),
                                                 QStringLiteral("sales.price"), QStringLiteral("sales.price"), QStringLiteral("sales.restock")}));
    QStringList cells;
    for (const QBDatabaseTreeEntryPointer& routine : *functions->childTreeEntries()) {
        // The cell identifier is given in advance and prepareCell fills in the rest of the map.
        // The arguments are shown in the detail field of the cell, not in the entry's name, which
        // is why the two price entries share one name.
        QVariantMap cell{{QStringLiteral("cellIdentifier"), QStringLiteral("MorrowColumnDetailsTableCellView")}};
        EXPECT_TRUE(routine->prepareCell(&cell));
        cells.append(cell.value(QStringLiteral("columnDetailsTextField")).toString());
    }
    // Both overloads have the same name, so their order relative to each other is not fixed.
    // Positions 4 and 5 are taken out and sorted before they are compared.
    QStringList overloads = cells.mid(4, 2);
    overloads.sort();
    EXPECT_EQ(cells.value(3), QStringLiteral("(no overload)"));
    // An aggregate is listed with the functions, marked, and offers no definition to alter.
    EXPECT_EQ(cells.value(2), QStringLiteral("(text), aggregate"));
    const auto aggregate = std::dynamic_pointer_cast<PostgresDatabaseTreeEntryFunction>(functions->childTreeEntries()->at(2));
    EXPECT_TRUE(aggregate->isAggregate());
    EXPECT_EQ(treeMenuTitles(aggregate->menu(nullptr)),
              (QStringList{QStringLiteral("New query"), QStringLiteral("-"), QStringLiteral("New function"), QStringLiteral("-"),
                           QStringLiteral("Drop Aggregate")}));
    EXPECT_EQ(overloads, (QStringList{QStringLiteral("(integer)"), QStringLiteral("(integer, text)")}));
    const auto restock = std::dynamic_pointer_cast<PostgresDatabaseTreeEntryFunction>(functions->childTreeEntries()->last());
    EXPECT_TRUE(restock->isProcedure());
    EXPECT_EQ(treeMenuTitles(restock->menu(nullptr)),
              (QStringList{QStringLiteral("New query"), QStringLiteral("-"), QStringLiteral("New function"), QStringLiteral("Alter Procedure"),
                           QStringLiteral("-"), QStringLiteral("Drop Procedure")}));

    // Types: sorted by name; enumeration labels and composite attributes.
    const QBDatabaseTreeEntryPointer types = treeChild(database, QStringLiteral("Types"));
    ASSERT_TRUE(load(types));
    EXPECT_EQ(treeNames(types), (QStringList{QStringLiteral("sales.Alpha"), QStringLiteral("sales.beta"), QStringLiteral("sales.mood"),
                                             QStringLiteral("sales.pair")}));
    const QBDatabaseTreeEntryPointer mood = treeChild(types, QStringLiteral("sales.mood"));
    EXPECT_EQ(mood->details(), QStringLiteral("User enumeration"));
    ASSERT_TRUE(load(mood));
    EXPECT_EQ(treeNames(mood), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
    // The labels of an enumeration have an image of their own. They keep the order in which the
    // type declares them, x before y, since that order is part of an enum's meaning.
    EXPECT_FALSE(mood->childTreeEntries()->first()->image().isNull());
    const QBDatabaseTreeEntryPointer pair = treeChild(types, QStringLiteral("sales.pair"));
    EXPECT_EQ(pair->details(), QStringLiteral("User type"));
    ASSERT_TRUE(load(pair));
    EXPECT_EQ(treeNames(pair), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(treeDetailTexts(pair), (QStringList{QStringLiteral("integer, nullable"), QStringLiteral("text, nullable")}));

    // Sequences: sorted by name; the folder's own may be dropped.
    const QBDatabaseTreeEntryPointer sequences = treeChild(database, QStringLiteral("Sequences"));
    ASSERT_TRUE(load(sequences));
    // The sorting goes by the sequence's name and not by its schema: A_seq, b_seq, events_id_seq,
    // although "public" would come before "sales". The sequence behind the identity column of
    // orders is not in the list, while the one behind the serial column of events is.
    EXPECT_EQ(treeNames(sequences), (QStringList{QStringLiteral("sales.A_seq"), QStringLiteral("sales.b_seq"),
                                                 QStringLiteral("public.events_id_seq")}));
    EXPECT_TRUE(treeMenuTitles(sequences->childTreeEntries()->first()->menu(nullptr)).contains(QStringLiteral("Drop sequence")));

    // A schema's folders show bare names.
    const QBDatabaseTreeEntryPointer grouped = loadedDatabase(fixtureDetails(2));
    const QBDatabaseTreeEntryPointer publicSchema = treeChild(grouped, QStringLiteral("public"));
    // The schema builds its folders within the call, so the result is not awaited and the Tables
    // folder can be taken from it right away.
    publicSchema->loadEntriesAsync(false);
    const QBDatabaseTreeEntryPointer publicTables = treeChild(publicSchema, QStringLiteral("Tables"));
    ASSERT_TRUE(load(publicTables));
    EXPECT_EQ(treeNames(publicTables), (QStringList{QStringLiteral("events"), QStringLiteral("o'b"), QStringLiteral("orders")}));
}

TEST_F(PostgresTreeTest, BelowATableStandItsColumnsInheritedTablesIndexesAndTriggers)
{
    const QBDatabaseTreeEntryPointer database = loadedDatabase(fixtureDetails(1));
    const QBDatabaseTreeEntryPointer tables = treeChild(database, QStringLiteral("Tables"));
    ASSERT_TRUE(load(tables));

    // An identity column and a quoted name.
    const QBDatabaseTreeEntryPointer orders = treeChild(tables, QStringLiteral("public.orders"));
    ASSERT_TRUE(load(orders));
    EXPECT_EQ(treeNames(orders), (QStringList{QStringLiteral("id"), QStringLiteral("Note"), QStringLiteral("Inherited Tables"),
                                              QStringLiteral("Indexes"), QStringLiteral("Triggers")}));
    // The detail list covers the folders too, so its first two texts are cut out for the columns.
    // The identity column shows its start and increment as well as how its value is generated.
    EXPECT_EQ(treeDetailTexts(orders).mid(0, 2),
              (QStringList{QStringLiteral("integer, not null, generated always as identity (start 1 increment 1)"),
                           QStringLiteral("text, nullable")}));
    const auto note = std::dynamic_pointer_cast<PostgresDatabaseTreeEntryDatabaseTableColumn>(orders->childTreeEntries()->at(1));
    // What is dragged into an editor must work as SQL. PostgreSQL folds an unquoted Note to note,
    // which is another name, so the quotes have to come along.
    EXPECT_EQ(note->dragDropString(), QStringLiteral("\"Note\""));
    EXPECT_FALSE(note->canHaveChildren());
    EXPECT_EQ(treeMenuTitles(note->menu(nullptr)), (QStringList{QStringLiteral("New query"), QStringLiteral("-"), QStringLiteral("Copy column name"),
                                                                QStringLiteral("-"), QStringLiteral("Drop column...")}));
    const QBDatabaseTreeEntryPointer noIndexes = treeChild(orders, QStringLiteral("Indexes"));
    ASSERT_TRUE(load(noIndexes));
    // The table has the index of its primary key, yet the folder is empty, so that index is not
    // listed. The folder does count as loaded, which is why its list can be read here.
    EXPECT_TRUE(noIndexes->childTreeEntries()->isEmpty());

    // A serial column opens to its sequence, which offers no drop.
    const QBDatabaseTreeEntryPointer events = treeChild(tables, QStringLiteral("public.events"));
    ASSERT_TRUE(load(events));
    const QBDatabaseTreeEntryPointer id = events->childTreeEntries()->first();
    EXPECT_EQ(id->image().isNull(), false);
    ASSERT_TRUE(id->canHaveChildren());
    // The sequence below a serial column is there as soon as the column is, with no load of its
    // own. Its name comes from the serial declaration in the fixture: table, column and "_seq".
    ASSERT_EQ(treeNames(id), QStringList{QStringLiteral("events_id_seq")});
    const auto sequence = std::dynamic_pointer_cast<PostgresDatabaseTreeEntrySequence>(id->childTreeEntries()->first());
    EXPECT_EQ(sequence->schema(), QStringLiteral("public"));
    // Unlike the sequences in the Sequences folder, this one belongs to a column whose default
    // needs it, so the menu has no drop.
    EXPECT_EQ(treeMenuTitles(sequence->menu(nullptr)), (QStringList{QStringLiteral("New query"), QStringLiteral("-"),
                                                                    QStringLiteral("Alter sequence"), QStringLiteral("-"),
                                                                    QStringLiteral("Refresh")}));
    // Asking for the children again must return the same object, or an open sequence would lose
    // its place in the tree whenever the view asks.
    EXPECT_EQ(id->childTreeEntries()->first(), sequence);
    // Its alter script reads the next value without taking it.
    const std::optional<QString> script = sequence->queryLoaderForAlter()->loadQuery();
    ASSERT_TRUE(script);
    EXPECT_TRUE(script->startsWith(QStringLiteral("ALTER SEQUENCE public.events_id_seq"))) << script->toStdString();
    // Loading the script a second time must give the same text. Had the first load advanced the
    // sequence, the value in the second script would differ.
    EXPECT_EQ(sequence->queryLoaderForAlter()->loadQuery(), script);

    const QBDatabaseTreeEntryPointer inherited = treeChild(events, QStringLiteral("Inherited Tables"));
    ASSERT_TRUE(load(inherited));
    EXPECT_EQ(treeNames(inherited), QStringList{QStringLiteral("child_events")});
    const QBDatabaseTreeEntryPointer indexes = treeChild(events, QStringLiteral("Indexes"));
    ASSERT_TRUE(load(indexes));
    // events also has a primary key, but only the index made by hand appears, as with the empty
    // folder of orders above.
    EXPECT_EQ(treeNames(indexes), QStringList{QStringLiteral("events_at")});
    EXPECT_EQ(treeMenuTitles(indexes->childTreeEntries()->first()->menu(nullptr)), QStringList{QStringLiteral("Drop index")});

    // Triggers by name, each opening to the function it runs, in its own schema.
    const QBDatabaseTreeEntryPointer triggers = treeChild(events, QStringLiteral("Triggers"));
    ASSERT_TRUE(load(triggers));
    // b_touch was created first in the fixture, so the order shown here comes from sorting and not
    // from the catalogue.
    EXPECT_EQ(treeNames(triggers), (QStringList{QStringLiteral("a_audit"), QStringLiteral("b_touch")}));
    const auto audit = std::dynamic_pointer_cast<PostgresDatabaseTreeEntryTrigger>(triggers->childTreeEntries()->at(0));
    const auto touch = std::dynamic_pointer_cast<PostgresDatabaseTreeEntryTrigger>(triggers->childTreeEntries()->at(1));
    // One trigger was declared with FUNCTION and the other with PROCEDURE, and audit lies in a
    // schema other than the table's. Both must give the schema and the name as two separate parts.
    EXPECT_EQ(audit->targetProcedure(), (QStringList{QStringLiteral("sales"), QStringLiteral("audit")}));
    EXPECT_EQ(touch->targetProcedure(), (QStringList{QStringLiteral("public"), QStringLiteral("touch")}));
    // The function stands below the trigger without a load, built from the routine's path. That
    // path must keep the schema sales, because a function audit in public does not exist.
    const auto function = std::dynamic_pointer_cast<PostgresDatabaseTreeEntryFunction>(audit->childTreeEntries()->first());
    ASSERT_TRUE(function);
    EXPECT_EQ(function->functionPath(), (QStringList{QStringLiteral("sales"), QStringLiteral("audit")}));
    EXPECT_TRUE(audit->canHaveChildren());
    EXPECT_EQ(treeMenuTitles(audit->menu(nullptr)), (QStringList{QStringLiteral("New query"), QStringLiteral("-"), QStringLiteral("Script as>")}));

    // A quote in the table's name: columns and indexes all the same.
    const QBDatabaseTreeEntryPointer quoted = treeChild(tables, QStringLiteral("public.o'b"));
    ASSERT_TRUE(load(quoted));
    // Reading the columns puts the table's name into a query as a string literal, where the quote
    // has to be doubled. If it were not, the load would leave an error entry in place of x.
    EXPECT_EQ(treeNames(quoted).first(), QStringLiteral("x"));
    ASSERT_TRUE(load(treeChild(quoted, QStringLiteral("Indexes"))));
    EXPECT_EQ(treeNames(treeChild(quoted, QStringLiteral("Indexes"))), QStringList{QStringLiteral("o'b_x")});

    // A table that went: the error alone at first, between columns and folders on a reload.
    auto gone = PostgresDatabaseTreeEntryDatabaseTable::create(QStringLiteral("public"), QStringLiteral("gone"), false);
    // The entry is made by hand and never connected to a parent, so it needs just the details. No
    // table of this name exists, and load still returns true because the failed load also
    // finishes.
    gone->setDbc(database->dbc());
    ASSERT_TRUE(load(gone));
    ASSERT_EQ(gone->childTreeEntries()->size(), 1);
    EXPECT_EQ(gone->childTreeEntries()->first()->className(), QStringLiteral("QBDatabaseTreeEntryErrorDetails"));
    ASSERT_EQ(treeExec(s_database->name, {QStringLiteral("CREATE TABLE public.brief (a integer)")}), QString());
    auto brief = PostgresDatabaseTreeEntryDatabaseTable::create(QStringLiteral("public"), QStringLiteral("brief"), false);
    brief->setDbc(database->dbc());
    // The first load succeeds while the table is still there and gives the entry its columns and
    // folders. The table is then dropped through another client, and the forced reload finds it
    // missing.
    ASSERT_TRUE(load(brief));
    ASSERT_EQ(treeExec(s_database->name, {QStringLiteral("DROP TABLE public.brief")}), QString());
    ASSERT_TRUE(load(brief, true));
    QStringList kinds;
    for (const QBDatabaseTreeEntryPointer& entry : *brief->childTreeEntries())
        kinds.append(entry->className());
    // Compared by class, since an error's text differs between servers. One error entry takes the
    // place of the columns and the three folders stay after it; this differs from "gone" above,
    // which had no earlier children to keep.
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("QBDatabaseTreeEntryErrorDetails"), QStringLiteral("PostgresDatabaseTreeEntryInheritedTables"),
                                  QStringLiteral("PostgresTreeEntrySectionTableIndexes"), QStringLiteral("PostgresDatabaseTreeEntrySectionTriggers")}));

    // Without inherited-table support only the indexes and triggers follow the columns.
    auto older = s_database->details();
    // The recorded version hides the Inherited Tables folder, although the real server would have
    // answered for it. It must be in the cache before the load, because the entry decides on its
    // folders then.
    PostgresServerFacts::versionCache().setValue(QStringLiteral("9.3"), older->connectionId());
    auto oldEvents = PostgresDatabaseTreeEntryDatabaseTable::create(QStringLiteral("public"), QStringLiteral("events"), false);
    oldEvents->setDbc(older);
    ASSERT_TRUE(load(oldEvents));
    EXPECT_EQ(treeNames(oldEvents), (QStringList{QStringLiteral("id"), QStringLiteral("at"), QStringLiteral("Indexes"), QStringLiteral("Triggers")}));
}

TEST(PostgresTreeTriggers, TheRoutineOfAnActionStatementIsTheNameAfterFunctionOrProcedure)
{
    const auto dbc = std::make_shared<PostgresDatabaseConnectionDetails>();
    // Each case pairs a statement with the parts of the routine's name, or with nothing when no
    // name can be read. Keywords count in any case, quotes are removed from the parts, and text in
    // comments is passed over. The dot in "f.g" lies inside quotes, so "my s"."f.g" gives two
    // parts and not three.
    const QList<std::pair<QString, std::optional<QStringList>>> cases = {
        {QStringLiteral("EXECUTE FUNCTION do_job_archive()"), QStringList{QStringLiteral("do_job_archive")}},
        {QStringLiteral("execute Procedure audit ()"), QStringList{QStringLiteral("audit")}},
        {QStringLiteral("EXECUTE FUNCTION \"Mixed Case\"()"), QStringList{QStringLiteral("Mixed Case")}},
        {QStringLiteral("EXECUTE FUNCTION sales.audit()"), QStringList{QStringLiteral("sales"), QStringLiteral("audit")}},
        {QStringLiteral("EXECUTE FUNCTION \"my s\".\"f.g\"('x')"), QStringList{QStringLiteral("my s"), QStringLiteral("f.g")}},
        {QStringLiteral("/* function hidden() */ EXECUTE FUNCTION shown()"), QStringList{QStringLiteral("shown")}},
        {QStringLiteral("-- procedure hidden\nEXECUTE PROCEDURE shown()"), QStringList{QStringLiteral("shown")}},
        {QStringLiteral("EXECUTE something()"), std::nullopt},
        {QStringLiteral("EXECUTE FUNCTION"), std::nullopt},
        {QString(), std::nullopt},
    };
    // The last three cases give no value: the word FUNCTION or PROCEDURE is missing, nothing
    // follows it, or the statement is empty. The section leaves out a trigger whose routine cannot
    // be read.
    for (const auto& [statement, routine] : cases)
        EXPECT_EQ(PostgresDatabaseTreeEntrySectionTriggers::procedureOrFunctionFromScript(statement, dbc), routine)
            << statement.toStdString();
}

TEST(PostgresTreeFunctions, OlderServersListRoutinesWithTheirOwnQuery)
{
    // The plain title is for version 11 and later, where procedures exist beside functions. From
    // 8.4 up to 11 the title ends in _Pre11 and below 8.4 in _Pre8.4.
    const QString plain = QStringLiteral("List_StoredProceduresInDatabase_NonSystem");
    EXPECT_EQ(PostgresDatabaseTreeEntrySectionFunctions::routineListTitle(QStringLiteral("15.4")), plain);
    EXPECT_EQ(PostgresDatabaseTreeEntrySectionFunctions::routineListTitle(QStringLiteral("11")), plain);
    // The comparison goes by number. As text "8.4" would sort after "11", and the older server
    // would be given the newest query.
    EXPECT_EQ(PostgresDatabaseTreeEntrySectionFunctions::routineListTitle(QStringLiteral("10.21")), plain + QStringLiteral("_Pre11"));
    EXPECT_EQ(PostgresDatabaseTreeEntrySectionFunctions::routineListTitle(QStringLiteral("8.4")), plain + QStringLiteral("_Pre11"));
    EXPECT_EQ(PostgresDatabaseTreeEntrySectionFunctions::routineListTitle(QStringLiteral("8.3")), plain + QStringLiteral("_Pre8.4"));
    // An unreadable version is treated as a new server here. The search query further down makes
    // the opposite choice, so the two rules cannot be merged.
    EXPECT_EQ(PostgresDatabaseTreeEntrySectionFunctions::routineListTitle(QStringLiteral("Unknown")), plain);
}

TEST_F(PostgresTreeTest, EveryVersionsRoutineListAndTheTemplatesRunOnTheServer)
{
    // Older servers' lists run here too; they know no procedures.
    for (const auto& [version, procedureKind] : {std::pair{QStringLiteral("10.5"), QStringLiteral("f")},
                                                 std::pair{QStringLiteral("8.3"), QStringLiteral("f")},
                                                 std::pair{QStringLiteral("15"), QStringLiteral("p")}}) {
        // The client asks its own details for the version: no client of another connection may serve.
        MorrowDatabaseConnectionPool::releaseAllConnections();
        // New details, and with them a new connection id, are made in each round, so the version
        // planted on the next line does not meet a cache filled by the round before.
        auto dbc = s_database->details();
        PostgresServerFacts::versionCache().setValue(version, dbc->connectionId());
        auto functions = PostgresDatabaseTreeEntrySectionFunctions::create(QStringLiteral("sales"));
        functions->setDbc(dbc);
        ASSERT_TRUE(load(functions));
        // With the schema given, the names are shown bare. The sorted order puts group_concat at
        // position 1 and restock last, the two entries examined below.
        ASSERT_EQ(treeNames(functions), (QStringList{QStringLiteral("audit"), QStringLiteral("group_concat"), QStringLiteral("noargs"),
                                                     QStringLiteral("price"), QStringLiteral("price"), QStringLiteral("restock")}))
            << version.toStdString();
        const auto restock = std::dynamic_pointer_cast<PostgresDatabaseTreeEntryFunction>(functions->childTreeEntries()->last());
        EXPECT_EQ(restock->proKind(), procedureKind) << version.toStdString();
        const auto aggregate = std::dynamic_pointer_cast<PostgresDatabaseTreeEntryFunction>(functions->childTreeEntries()->at(1));
        // The aggregate is told apart in each of the three lists, including the two that know no
        // procedures.
        EXPECT_EQ(aggregate->proKind(), QStringLiteral("a")) << version.toStdString();
    }
    // The templates of new objects are statements the server takes.
    const auto dbc = s_database->details();
    // The three stored templates are collected and run unchanged against the shared database. A
    // title without a query becomes an empty string, and the DROP statements below would then miss
    // the object it should have made.
    QStringList templates;
    for (const QString& title : {QStringLiteral("NewTable"), QStringLiteral("NewView"), QStringLiteral("NewFunction")})
        templates.append(PostgresDatabaseTree::storedQuery(dbc, title).value_or(QString()));
    EXPECT_EQ(treeExec(s_database->name, templates), QString());
    // The new objects are removed again because other tests compare the full contents of this
    // database. The view goes before the table, as PostgreSQL will not drop a table that a view
    // still reads.
    EXPECT_EQ(treeExec(s_database->name, {QStringLiteral("DROP VIEW new_view"), QStringLiteral("DROP TABLE new_table"),
                                          QStringLiteral("DROP FUNCTION new_function()")}),
              QString());
}

TEST(PostgresTreeSearch, OldOrUnknownServersReadTheirSearchRowsWithTheOlderQuery)
{
    const QString plain = QStringLiteral("List_SearchableDatabaseEntries");
    const QString older = plain + QStringLiteral("_Pre8.4");
    // The boundary is 8.4, which still takes the plain query. An unknown or empty version takes
    // the older one, unlike the routine list above, where an unknown version takes the newest.
    for (const auto& [version, title] : {std::pair{QStringLiteral("15.4"), plain}, std::pair{QStringLiteral("8.4"), plain},
                                         std::pair{QStringLiteral("8.3"), older},
                                         std::pair{QStringLiteral("Unknown"), older}, std::pair{QString(), older}})
        EXPECT_EQ(PostgresDatabaseTreeEntryDatabase::searchableEntriesTitle(version), title) << version.toStdString();
}

TEST(PostgresTreeSearch, MetadataStoreHitsBecomeEntriesOfTheirKind)
{
    registerMorrowPostgresUI();
    // No server is needed: the hits are filled in by hand and the server entry turns each into an
    // entry of the fitting class.
    auto root = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryServer>();
    root->setDbc(std::make_shared<PostgresDatabaseConnectionDetails>());
    MorrowMetadataObject view;
    view.objectType = 512;
    view.name = QStringLiteral("recent");
    view.schemaName = QStringLiteral("public");
    const auto viewEntry = std::dynamic_pointer_cast<PostgresDatabaseTreeEntryDatabaseTable>(root->treeEntryForMetadataObject(view));
    ASSERT_TRUE(viewEntry);
    // The object type 512 leads to the class used for tables, with its type set to view. The name
    // is shown without the schema public, and the entry is marked as a search result.
    EXPECT_EQ(viewEntry->tableType(), PostgresTableType::view);
    EXPECT_EQ(viewEntry->displayName(), QStringLiteral("recent"));
    EXPECT_TRUE(viewEntry->isSearchResult());

    MorrowMetadataObject column;
    column.objectType = 8;
    column.name = QStringLiteral("id");
    column.schemaName = QStringLiteral("public");
    column.tableName = QStringLiteral("orders");
    column.details = QStringLiteral("integer");
    column.isPrimaryKey = true;
    column.isNullable = false;
    const auto columnEntry =
        std::dynamic_pointer_cast<PostgresDatabaseTreeEntryDatabaseTableColumn>(root->treeEntryForMetadataObject(column));
    ASSERT_TRUE(columnEntry);
    EXPECT_EQ(columnEntry->tablePath(), (QStringList{QStringLiteral("public"), QStringLiteral("orders")}));
    // The detail text is put together from three fields of the hit: the key flag gives "PK", then
    // comes the type, and isNullable being false gives "not null".
    EXPECT_EQ(columnEntry->details(), QStringLiteral("PK, integer, not null"));

    MorrowMetadataObject type;
    type.objectType = 1024;
    type.name = QStringLiteral("mood");
    // The type 1024 has no class of its own among the hits. It becomes a plain entry that shows
    // its name and is not marked as a search result.
    const QBDatabaseTreeEntryPointer plainEntry = root->treeEntryForMetadataObject(type);
    EXPECT_EQ(plainEntry->className(), QStringLiteral("QBDatabaseTreeEntry"));
    EXPECT_EQ(plainEntry->displayName(), QStringLiteral("mood"));
    EXPECT_FALSE(plainEntry->isSearchResult());
}

TEST_F(PostgresTreeTest, SearchRowsComeFromTheServerAndTheCopiesMatchThemByEverySearchType)
{
    auto dbc = s_database->details();
    // The rows, read with both forms of the query, are the same objects.
    QList<QVariantMap> rows;
    // The same details are used in both rounds, so the version planted in the second replaces the
    // first. Pooled clients are released each time, as one opened under the earlier version might
    // otherwise serve the query.
    for (const QString& version : {QStringLiteral("15"), QStringLiteral("8.3")}) {
        MorrowDatabaseConnectionPool::releaseAllConnections();
        PostgresServerFacts::versionCache().setValue(version, dbc->connectionId());
        auto database = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryDatabase>();
        database->setDatabaseName(s_database->name);
        database->setDbc(dbc);
        QBError error;
        const std::optional<QList<QVariantMap>> read = database->fetchSearchEntries(&error);
        ASSERT_TRUE(read) << error.localizedDescription().toStdString();
        QStringList named;
        // Each row is joined into "TYPE schema.name", so that one text checks the three fields
        // together.
        for (const QVariantMap& row : *read)
            named.append(QStringLiteral("%1 %2.%3").arg(row.value("type").toString(), row.value("schema").toString(),
                                                       row.value("objectName").toString()));
        for (const QString& expected : {QStringLiteral("TABLE public.orders"), QStringLiteral("VIEW public.recent"),
                                        QStringLiteral("TABLE sales.customers"), QStringLiteral("FUNCTION sales.noargs")})
            EXPECT_TRUE(named.contains(expected)) << version.toStdString() << " " << expected.toStdString();
        // The two overloads of price are two rows. The search would offer just one of them if rows
        // were merged by name.
        EXPECT_EQ(named.count(QStringLiteral("FUNCTION sales.price")), 2) << version.toStdString();
        EXPECT_FALSE(named.join(u' ').contains(QStringLiteral("pg_catalog"))) << version.toStdString();
        EXPECT_FALSE(named.join(u' ').contains(QStringLiteral("b_seq"))) << version.toStdString();
        // Both rounds are checked alike, and the rows of the last one, read with the older query,
        // go on to the cache below.
        rows = *read;
    }
    const auto price = std::find_if(rows.cbegin(), rows.cend(), [](const QVariantMap& row) {
        return row.value("objectName") == QStringLiteral("price") && row.value("details") == QStringLiteral("integer, text");
    });
    ASSERT_NE(price, rows.cend());
    // The row is picked by its arguments as well as its name, so it is one particular overload.
    // Its oid must be there too, as it identifies the function where the name does not.
    EXPECT_FALSE(price->value("oid").toString().isEmpty());

    // A cached row of a kind the tree does not show is left out.
    QList<QVariantMap> cached = rows;
    cached.append({{QStringLiteral("schema"), QStringLiteral("sales")}, {QStringLiteral("objectName"), QStringLiteral("b_seq")},
                   {QStringLiteral("type"), QStringLiteral("SEQUENCE")}});
    // The rows are stored under the connection id, the database name and the user name, and the
    // tree reads them back by these. The entries built below must therefore use the same details.
    MorrowSearchDatabaseHelper::sharedInstance().cacheEntries(cached, dbc->connectionId(), s_database->name, dbc->username());
    // The cache writes in the background. Without this wait the searches below might read before
    // the rows have arrived.
    MorrowSearchDatabaseHelper::sharedInstance().waitForPendingWrites();

    auto root = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryServer>();
    root->setDbc(dbc);
    auto database = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryDatabase>();
    // This small tree is put together by hand and not loaded: the search works on the cached rows,
    // so the database entry needs no folders below it.
    database->setDatabaseName(s_database->name);
    database->setDisplayName(s_database->name);
    database->setDbc(dbc);
    database->setParent(root);
    root->setChildTreeEntries(QBDatabaseTreeEntryList{database});

    const auto hitsOf = [&](const QString& text, qint32 type, const QBDatabaseTreeSearchScopeList& scope = {}) {
        QStringList names;
        // The search returns a copy of the database entry with the hits as its direct children, or
        // null when nothing matches. The lambda turns null into an empty list.
        if (const QBDatabaseTreeEntryPointer copy = database->copyWithSearchResults(text, scope, type, true)) {
            EXPECT_EQ(copy->displayName(), s_database->name);
            for (const QBDatabaseTreeEntryPointer& hit : copy->childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
                // Hits belong to the copy and not to the database entry that was searched, so the
                // original tree is left as it was.
                EXPECT_EQ(hit->parent(), copy);
                names.append(hit->displayName());
            }
        }
        return names;
    };
    // Every table, view and routine row when nothing is typed; the sequence never.
    EXPECT_EQ(hitsOf(QString(), QBDatabaseTreeSearchType::Containing).size(), rows.size());
    // "PUB" finds public.orders, so case does not count, and the beginning is that of the full
    // name with its schema.
    const QStringList beginning = hitsOf(QStringLiteral("PUB"), QBDatabaseTreeSearchType::BeginningWith);
    EXPECT_TRUE(beginning.contains(QStringLiteral("public.orders")));
    EXPECT_FALSE(beginning.join(u' ').contains(QStringLiteral("sales.")));
    // The typed text begins with a whole name and goes on. It must not match, as the name has to
    // begin with the text and not the other way round.
    EXPECT_TRUE(hitsOf(QStringLiteral("public.orders and more"), QBDatabaseTreeSearchType::BeginningWith).isEmpty());
    // Matching compares the complete name, and both overloads of price carry it, so two hits with
    // the same text are expected.
    EXPECT_EQ(hitsOf(QStringLiteral("sales.price"), QBDatabaseTreeSearchType::Matching),
              (QStringList{QStringLiteral("sales.price"), QStringLiteral("sales.price")}));
    EXPECT_EQ(hitsOf(QStringLiteral("^sales\\.cust"), QBDatabaseTreeSearchType::RegularExpression),
              QStringList{QStringLiteral("sales.customers")});

    // The fuzzy hit carries its three positions; the range hit its range.
    const QBDatabaseTreeEntryPointer fuzzy = database->copyWithSearchResults(QStringLiteral("pod"), {}, QBDatabaseTreeSearchType::Fuzzy, true);
    ASSERT_TRUE(fuzzy);
    const QBDatabaseTreeEntryPointer orders = treeChild(fuzzy, QStringLiteral("public.orders"));
    ASSERT_TRUE(orders && orders->searchResult());
    // In "public.orders" the letters of "pod" are found at p = 0, o = 7 and d = 9, counted from 0
    // with the dot at 6. The view uses these positions to mark the letters.
    EXPECT_EQ(orders->searchResult()->highlightFuzzyMatch, (QList<qint64>{0, 7, 9}));
    const auto function = std::dynamic_pointer_cast<PostgresDatabaseTreeEntryFunction>(
        database->copyWithSearchResults(QStringLiteral("noargs"), {}, QBDatabaseTreeSearchType::EndingWith, true)->childTreeEntries()->first());
    ASSERT_TRUE(function);
    EXPECT_EQ(function->functionPath(), (QStringList{QStringLiteral("sales"), QStringLiteral("noargs")}));
    // "sales.noargs" has five letters and a dot before the match, so the marked range starts at 6.
    // The position counts in the displayed name, schema included.
    EXPECT_EQ(function->searchResult()->highlightRange.location, 6);

    // A scope of another database keeps nothing; no hit leaves the connection out.
    const auto elsewhere = std::make_shared<QBDatabaseTreeSearchScope>(
        1, QStringLiteral("other"), nullptr, true,
        [](const QString&, const std::shared_ptr<MorrowDBC>& details, const QStringList&) { return details && details->database() == u"other"; });
    EXPECT_TRUE(hitsOf(QString(), QBDatabaseTreeSearchType::Containing, {elsewhere}).isEmpty());
    // With no hit at all the server entry returns null and not a copy without children, so a
    // connection without results disappears from the search tree.
    EXPECT_FALSE(root->copyWithSearchResults(QStringLiteral("nothing_like_it"), {}, QBDatabaseTreeSearchType::Containing, true));
    const QBDatabaseTreeEntryPointer server = root->copyWithSearchResults(QStringLiteral("orders"), {}, QBDatabaseTreeSearchType::Containing, true);
    ASSERT_TRUE(server);
    ASSERT_EQ(server->childTreeEntries()->size(), 1);
    EXPECT_EQ(server->childTreeEntries()->first()->parent(), server);
    // The copy is opened, so the hits below can be seen without a click. Its child points to the
    // copy as its parent, as the hits do one level below.
    EXPECT_TRUE(server->expanded());

    // The connection's scope is named by its id, by which the search's title
    // finds the server to name; it takes this connection's objects only.
    const auto connection = root->searchScope();
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->scopeName(), dbc->connectionId());
    EXPECT_TRUE(connection->validateEntryType(QStringLiteral("TABLE"), dbc, {}));
    // Without details there is no connection to compare, and the scope must reject the object and
    // not fail on the null pointer.
    EXPECT_FALSE(connection->validateEntryType(QStringLiteral("TABLE"), nullptr, {}));
}

TEST_F(PostgresTreeTest, ExternalTablesListFromTheCatalogueOfTheirServer)
{
    // Redshift's catalogue of external tables, stood in for by views of fake
    // rows; the external schema is known from that catalogue only.
    TreeScratchDatabase external{{
        QStringLiteral("CREATE VIEW public.svv_external_schemas AS SELECT 'spectrum'::text AS schemaname"),
        QStringLiteral("CREATE VIEW public.svv_external_tables AS SELECT * FROM (VALUES ('spectrum', 'sales'), ('spectrum', 'o''b')) "
                       "AS t(schemaname, tablename)"),
        QStringLiteral("CREATE VIEW public.svv_external_columns AS SELECT * FROM (VALUES ('spectrum', 'o''b', 'qty', 'int', 2), "
                       "('spectrum', 'o''b', 'day', 'date', 1), ('spectrum', 'sales', 'x', 'int', 1)) "
                       "AS c(schemaname, tablename, columnname, external_type, columnnum)"),
    }};
    auto dbc = external.details();
    MorrowConnectionHelper::sharedInstance().setGroupBySchemaType(2, *dbc);
    QBError error;
    // The real connect comes first, since it records facts about the server. The flag for external
    // tables is set after it, so that the connect cannot overwrite it, and before the entry loads,
    // which reads it.
    ASSERT_TRUE(dbc->createNewClient()->connect(&error));
    PostgresServerFacts::externalTablesCache().setValue(true, dbc->connectionId());
    const QBDatabaseTreeEntryPointer database = loadedDatabase(dbc);
    // spectrum is not a schema of this database and comes from the view of external schemas alone.
    // It must still appear beside public in the grouped tree.
    EXPECT_EQ(treeNames(database), (QStringList{QStringLiteral("public"), QStringLiteral("spectrum")}));
    const QBDatabaseTreeEntryPointer spectrum = treeChild(database, QStringLiteral("spectrum"));
    spectrum->loadEntriesAsync(false);
    const QBDatabaseTreeEntryPointer folder = treeChild(spectrum, QStringLiteral("External Tables"));
    ASSERT_TRUE(folder);
    // This folder offers no scope for the search, so it cannot be chosen to narrow one down.
    EXPECT_FALSE(folder->searchScope());
    ASSERT_TRUE(load(folder));
    EXPECT_EQ(treeNames(folder), (QStringList{QStringLiteral("o'b"), QStringLiteral("sales")}));
    const QBDatabaseTreeEntryPointer quoted = folder->childTreeEntries()->first();
    ASSERT_TRUE(load(quoted));
    // The columns follow columnnum and not the order of the rows: qty is listed first in the fake
    // data with the number 2, and day has the number 1.
    EXPECT_EQ(treeNames(quoted), (QStringList{QStringLiteral("day"), QStringLiteral("qty")}));
    EXPECT_EQ(treeDetailTexts(quoted), (QStringList{QStringLiteral("date"), QStringLiteral("int")}));
    EXPECT_FALSE(quoted->childTreeEntries()->first()->hasMenu());
    // A catalogue that fails is logged by its error's summary, never its text.
    ASSERT_TRUE(treeExec(external.name, {QStringLiteral("DROP VIEW public.svv_external_columns")}).isEmpty());
    {
        // The capture lives for this block alone, so it holds the messages of the one failing
        // reload. Whether that reload reports success does not matter here; the log is what is
        // checked.
        const MorrowTest::LogCapture log;
        load(quoted, true);
        const QStringList messages = log.messages();
        // The server's message about the dropped view would name it, so the view's name must not
        // appear in the logged line. The fixed beginning makes sure that the right line is
        // examined.
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const QString& message) {
            return message.startsWith(QStringLiteral("loadColumnsForExternalTable:error: -- "))
                   && !message.contains(QStringLiteral("svv_external_columns"));
        })) << messages.join(u'\n').toStdString();
    }
    EXPECT_EQ(treeMenuTitles(folder->menu(nullptr)), (QStringList{QStringLiteral("New query"), QStringLiteral("-"), QStringLiteral("Export>"),
                                                                  QStringLiteral("-"), QStringLiteral("Refresh")}));
}

TEST_F(PostgresTreeTest, AReadOnlyConnectionsMenusChangeNothing)
{
    auto dbc = fixtureDetails(2);
    // Set before the tree is loaded from these details, so the entries below the server entry are
    // made for a connection that is already read-only.
    dbc->setReadOnly(1);
    const QBDatabaseTreeEntryPointer database = loadedDatabase(dbc);
    const QStringList queryAndRefresh{QStringLiteral("New query"), QStringLiteral("-"), QStringLiteral("Refresh")};
    // The database and the Tables folder keep their export menu, since an export only reads. The
    // Views and Functions folders are left with a new query and a refresh.
    EXPECT_EQ(treeMenuTitles(database->menu(nullptr)), (QStringList{QStringLiteral("New query"), QStringLiteral("-"), QStringLiteral("Export>"),
                                                                    QStringLiteral("-"), QStringLiteral("Refresh")}));
    const QBDatabaseTreeEntryPointer sales = treeChild(database, QStringLiteral("sales"));
    sales->loadEntriesAsync(false);
    EXPECT_EQ(treeMenuTitles(treeChild(sales, QStringLiteral("Tables"))->menu(nullptr)),
              (QStringList{QStringLiteral("New query"), QStringLiteral("-"), QStringLiteral("Export>"), QStringLiteral("-"),
                           QStringLiteral("Refresh")}));
    EXPECT_EQ(treeMenuTitles(treeChild(sales, QStringLiteral("Views"))->menu(nullptr)), queryAndRefresh);
    const QBDatabaseTreeEntryPointer functions = treeChild(sales, QStringLiteral("Functions"));
    EXPECT_EQ(treeMenuTitles(functions->menu(nullptr)), queryAndRefresh);
    ASSERT_TRUE(load(functions));
    // A function offered "New function", alter and drop items on the writable connection; here
    // nothing but the new query remains, and no separator is left behind.
    EXPECT_EQ(treeMenuTitles(functions->childTreeEntries()->first()->menu(nullptr)), QStringList{QStringLiteral("New query")});
    const QBDatabaseTreeEntryPointer types = treeChild(sales, QStringLiteral("Types"));
    ASSERT_TRUE(load(types));
    EXPECT_EQ(treeMenuTitles(types->childTreeEntries()->first()->menu(nullptr)), queryAndRefresh);
    const QBDatabaseTreeEntryPointer sequences = treeChild(sales, QStringLiteral("Sequences"));
    ASSERT_TRUE(load(sequences));
    // The same kind of entry offered "Drop sequence" on the writable connection in the folder test
    // above. That item is gone here.
    EXPECT_EQ(treeMenuTitles(sequences->childTreeEntries()->first()->menu(nullptr)),
              (QStringList{QStringLiteral("New query"), QStringLiteral("-"), QStringLiteral("Alter sequence"), QStringLiteral("-"),
                           QStringLiteral("Refresh")}));
    const QBDatabaseTreeEntryPointer tables = treeChild(sales, QStringLiteral("Tables"));
    ASSERT_TRUE(load(tables));
    const QBDatabaseTreeEntryPointer customers = tables->childTreeEntries()->first();
    ASSERT_TRUE(load(customers));
    // Copying a column's name changes nothing on the server, so it stays, while "Drop column..."
    // goes together with its separator.
    EXPECT_EQ(treeMenuTitles(customers->childTreeEntries()->first()->menu(nullptr)),
              (QStringList{QStringLiteral("New query"), QStringLiteral("-"), QStringLiteral("Copy column name")}));
    // The one item in an index's menu is "Drop index". On a read-only connection nothing would be
    // left, so the entry reports that it has no menu. The entry needs only the details for this,
    // not a place in the tree.
    auto index = QBDatabaseTreeEntry::create<PostgresTreeEntryTableIndex>();
    index->setDbc(dbc);
    EXPECT_FALSE(index->hasMenu());
}

TEST(PostgresTreeArchive, EveryEntryKindComesBackFromTheTreeState)
{
    registerMorrowPostgresCore();
    registerMorrowPostgresUI();
    auto dbc = std::make_shared<PostgresDatabaseConnectionDetails>();
    dbc->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    dbc->setHost(QStringLiteral("db.example.com"));

    // The tree is built by hand with at least one entry of each kind and with values unlike the
    // defaults, such as a sequence name, an identity text and a procedure. A field that is not
    // saved would then show up after the round trip.
    auto root = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryServer>();
    root->setDbc(dbc);
    auto database = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryDatabase>();
    database->setDatabaseName(QStringLiteral("shop"));
    database->setDisplayName(QStringLiteral("shop"));
    auto schema = PostgresDatabaseTreeEntrySchema::create(QStringLiteral("sales"));
    auto tables = PostgresDatabaseTreeEntrySectionTables::create(QStringLiteral("sales"), 4);
    auto table = PostgresDatabaseTreeEntryDatabaseTable::create(QStringLiteral("sales"), QStringLiteral("orders"), true, 4);
    auto column = PostgresDatabaseTreeEntryDatabaseTableColumn::create({QStringLiteral("sales"), QStringLiteral("orders")});
    column->setColumnName(QStringLiteral("id"));
    column->setSequenceName(QStringLiteral("orders_id_seq"));
    column->setIsPrimaryKey(true);
    column->setColumnIdentity(QStringLiteral("GENERATED BY DEFAULT AS IDENTITY"));
    auto inherited = PostgresDatabaseTreeEntryInheritedTables::create({QStringLiteral("sales"), QStringLiteral("orders")});
    auto indexes = QBDatabaseTreeEntry::create<PostgresTreeEntrySectionTableIndexes>();
    indexes->setSchema(QStringLiteral("sales"));
    indexes->setTableName(QStringLiteral("orders"));
    indexes->setIsView(true);
    auto index = QBDatabaseTreeEntry::create<PostgresTreeEntryTableIndex>();
    index->setSchema(QStringLiteral("sales"));
    index->setIndexName(QStringLiteral("orders_at"));
    auto triggers = PostgresDatabaseTreeEntrySectionTriggers::create(QStringLiteral("p"));
    auto trigger = PostgresDatabaseTreeEntryTrigger::create(QStringLiteral("t"), QStringLiteral("sales"), QStringLiteral("orders"),
                                                            QStringList{QStringLiteral("sales"), QStringLiteral("audit")});
    auto views = PostgresDatabaseTreeEntrySectionViews::create(QStringLiteral("sales"), true);
    auto functions = PostgresDatabaseTreeEntrySectionFunctions::create(QStringLiteral("sales"));
    auto function = PostgresDatabaseTreeEntryFunction::create({QStringLiteral("sales"), QStringLiteral("price")}, QStringLiteral("123"),
                                                              QStringLiteral("integer"), true, QStringLiteral("p"));
    auto types = PostgresDatabaseTreeEntrySectionTypes::create(QStringLiteral("sales"));
    auto type = PostgresDatabaseTreeEntryObjectType::create(QStringLiteral("mood"), QStringLiteral("sales"), false, false);
    auto sequences = PostgresDatabaseTreeEntrySectionSequence::create(QStringLiteral("sales"));
    auto sequence = PostgresDatabaseTreeEntrySequence::create(QStringLiteral("b_seq"), QStringLiteral("sales"), true);
    sequence->setCanDrop(true);
    auto none = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryNoDatabases>();
    // Links both ways: each child learns its parent, and the parent gets the list of children.
    // Setting one side alone would leave a half-connected tree.
    const auto adopt = [](const QBDatabaseTreeEntryPointer& parent, const QBDatabaseTreeEntryList& children) {
        for (const QBDatabaseTreeEntryPointer& child : children)
            child->setParent(parent);
        parent->setChildTreeEntries(children);
    };
    adopt(indexes, {index});
    adopt(triggers, {trigger});
    adopt(table, {column, inherited, indexes, triggers});
    adopt(tables, {table});
    adopt(functions, {function});
    adopt(types, {type});
    adopt(sequences, {sequence});
    adopt(schema, {tables, views, functions, types, sequences});
    adopt(database, {schema});
    adopt(root, {database, none});
    // The database names can be set through a dictionary, which holds no children here. The
    // children are therefore attached again on the next line, and the expanded flag is set after
    // that.
    root->initWithDictionaryRepresentation({{QStringLiteral("databaseNames"), QStringList{QStringLiteral("shop")}}}, dbc);
    adopt(root, {database, none});
    database->setExpanded(true);

    const QVariantMap saved = root->dictionaryRepresentation();
    const QBDatabaseTreeEntryPointer restored = QBDatabaseTreeEntry::treeEntryFromDictionaryRepresentation(saved, dbc);
    ASSERT_TRUE(restored);
    // Saving the restored tree must give the same dictionary. This one comparison covers each
    // saved field of each entry down to the index and the trigger; the checks below look at what a
    // dictionary cannot show.
    EXPECT_EQ(restored->dictionaryRepresentation(), saved);
    EXPECT_EQ(std::static_pointer_cast<PostgresDatabaseTreeEntryServer>(restored)->allDatabaseNames(), QStringList{QStringLiteral("shop")});
    const auto restoredDatabase = std::dynamic_pointer_cast<PostgresDatabaseTreeEntryDatabase>(restored->childTreeEntries()->first());
    ASSERT_TRUE(restoredDatabase);
    // The details passed in name no database. The restored entry must derive its own from its
    // saved name, or the entries below it would query the wrong database.
    EXPECT_EQ(restoredDatabase->dbc()->database(), QStringLiteral("shop"));
    EXPECT_TRUE(restoredDatabase->expanded());
    // The type comes back without its schema in the name until reloaded.
    const QBDatabaseTreeEntryPointer restoredSchema = restoredDatabase->childTreeEntries()->first();
    // Position 3 follows from the order used when the schema adopted its folders: tables, views,
    // functions, types, sequences.
    const QBDatabaseTreeEntryPointer restoredTypes = restoredSchema->childTreeEntries()->at(3);
    EXPECT_EQ(restoredTypes->childTreeEntries()->first()->displayName(), QStringLiteral("mood"));
    const QBDatabaseTreeEntryPointer restoredTable = restoredSchema->childTreeEntries()->first()->childTreeEntries()->first();
    EXPECT_EQ(restoredTable->displayName(), QStringLiteral("sales.orders"));
    EXPECT_TRUE(restoredTable->image().isNull());
    // The first child of the table is the column that was given a sequence name, so after
    // restoring it must still be able to open to its sequence.
    EXPECT_TRUE(restoredTable->childTreeEntries()->first()->canHaveChildren());

    // Older keys.
    const auto read = [&](const QString& className, const QVariantMap& keys) {
        QVariantMap dictionary = keys;
        dictionary.insert(QStringLiteral("entryClass"), className);
        return QBDatabaseTreeEntry::treeEntryFromDictionaryRepresentation(dictionary, dbc);
    };
    // Here a single flag says that the folder holds external tables. It must still select the
    // right kind, which the displayed name shows.
    const auto external = std::static_pointer_cast<PostgresDatabaseTreeEntrySectionTables>(
        read(QStringLiteral("PostgresDatabaseTreeEntrySectionTables"), {{QStringLiteral("externalTables"), true}}));
    EXPECT_EQ(external->displayName(), QStringLiteral("External Tables"));
    EXPECT_EQ(external->parentSchema(), QString(QStringLiteral("")));
    const auto oldColumn = std::static_pointer_cast<PostgresDatabaseTreeEntryDatabaseTableColumn>(
        read(QStringLiteral("PostgresDatabaseTreeEntryDatabaseTableColumn"),
             {{QStringLiteral("tablePath"), QStringList{QStringLiteral("orders")}}, {QStringLiteral("schema"), QStringLiteral("s")},
              {QStringLiteral("tableName"), QStringLiteral("orders")}, {QStringLiteral("sequenceName"), QStringLiteral("")}}));
    // The saved path has just the table's name, with the schema under a key of its own. The reader
    // joins "s" and "orders" into the two-part path that the rest of the code expects.
    EXPECT_EQ(oldColumn->tablePath(), (QStringList{QStringLiteral("s"), QStringLiteral("orders")}));
    EXPECT_FALSE(oldColumn->canHaveChildren());
    const auto oldTrigger = std::static_pointer_cast<PostgresDatabaseTreeEntryTrigger>(
        read(QStringLiteral("PostgresDatabaseTreeEntryTrigger"),
             {{QStringLiteral("triggerSchema"), QStringLiteral("s")}, {QStringLiteral("targetProcedure"), QStringLiteral("f")}}));
    // The routine is saved as a plain text and not as a list. It becomes the second part of the
    // path, and the trigger's schema is put in front of it.
    EXPECT_EQ(oldTrigger->targetProcedure(), (QStringList{QStringLiteral("s"), QStringLiteral("f")}));
    const auto oldFunction = std::static_pointer_cast<PostgresDatabaseTreeEntryFunction>(
        read(QStringLiteral("PostgresDatabaseTreeEntryFunction"),
             {{QStringLiteral("schema"), QStringLiteral("s")}, {QStringLiteral("functionName"), QStringLiteral("f")}}));
    EXPECT_EQ(oldFunction->functionPath(), (QStringList{QStringLiteral("s"), QStringLiteral("f")}));
    // No kind was saved, so the value stays unset. That is different from "f", which would claim
    // that the entry is known to be a plain function.
    EXPECT_FALSE(oldFunction->proKind().has_value());
    const auto oldTable = std::static_pointer_cast<PostgresDatabaseTreeEntryDatabaseTable>(
        read(QStringLiteral("PostgresDatabaseTreeEntryDatabaseTable"), {{QStringLiteral("tableName"), QStringLiteral("orders")}}));
    EXPECT_EQ(oldTable->displayName(), QStringLiteral("orders"));
    EXPECT_EQ(oldTable->tableType(), 0u);
    const auto oldSchema = read(QStringLiteral("PostgresDatabaseTreeEntrySchema"), {{QStringLiteral("schema"), QStringLiteral("s")}});
    EXPECT_EQ(oldSchema->dictionaryRepresentation().value(QStringLiteral("defaultSchema")), QString(QStringLiteral("")));
}

TEST(PostgresTreeSections, TablesAnnouncedByOthersJoinTheirFolderOnce)
{
    registerMorrowPostgresCore();
    auto dbc = std::make_shared<PostgresDatabaseConnectionDetails>();
    dbc->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    // The default schemas are recorded by hand, as no connect takes place. They decide where a
    // table announced without a schema belongs.
    PostgresServerFacts::setDefaultSchemas(dbc->connectionId(), {QStringLiteral("public")});
    auto section = PostgresDatabaseTreeEntrySectionTables::create(QString());
    section->setDbc(dbc);
    section->setChildTreeEntries(QBDatabaseTreeEntryList());
    // Starts as true, so the check for false below shows that addObject really wrote to it.
    bool exists = true;
    const QBDatabaseTreeEntryPointer added = section->addObject({QStringLiteral("orders")}, 2, &exists);
    ASSERT_TRUE(added);
    EXPECT_FALSE(exists);
    // A path with one part is completed with the default schema. This folder covers the whole
    // database, so the displayed name includes that schema.
    EXPECT_EQ(std::static_pointer_cast<PostgresDatabaseTreeEntryDatabaseTable>(added)->tablePath(),
              (QStringList{QStringLiteral("public"), QStringLiteral("orders")}));
    EXPECT_EQ(added->displayName(), QStringLiteral("public.orders"));
    // The full path names the table that was added above in its short form. It must be recognised
    // as the same one: no new entry, the flag set to true, and still one child.
    EXPECT_FALSE(section->addObject({QStringLiteral("public"), QStringLiteral("orders")}, 2, &exists));
    EXPECT_TRUE(exists);
    EXPECT_EQ(section->childTreeEntries()->size(), 1);
    EXPECT_FALSE(section->addObject({QStringLiteral("public"), QStringLiteral("recent")}, 4, &exists));
    auto sales = PostgresDatabaseTreeEntrySectionTables::create(QStringLiteral("sales"));
    sales->setDbc(dbc);
    // A folder that belongs to a schema takes that schema's tables and no others. The flag pointer
    // may be null when the caller does not need to know why nothing was added.
    EXPECT_FALSE(sales->addObject({QStringLiteral("public"), QStringLiteral("orders")}, 2, nullptr));
    // The schema is compared with regard to case, because "Sales" and "sales" are two different
    // schemas in PostgreSQL once quoted.
    EXPECT_FALSE(sales->addObject({QStringLiteral("Sales"), QStringLiteral("orders")}, 2, nullptr));
    EXPECT_TRUE(sales->addObject({QStringLiteral("sales"), QStringLiteral("orders")}, 2, nullptr));
}

TEST_F(PostgresTreeTest, AWrongPasswordShowsOneErrorEntry)
{
    // Needs a further variable: a user for whom the server really asks for a password. With a user
    // who is let in without one, the wrong password would go unnoticed and the load would succeed.
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG_SCRAM_USER");
    auto dbc = s_database->details();
    dbc->setUsername(qEnvironmentVariable("MORROW_TEST_PG_SCRAM_USER"));
    dbc->setPassword(QStringLiteral("not the password"));
    auto root = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryServer>();
    root->setDbc(dbc);
    // True although the login fails, since load only reports that the attempt has ended. The
    // failure shows in the single error entry and in the empty list of names.
    ASSERT_TRUE(load(root));
    ASSERT_EQ(root->childTreeEntries()->size(), 1);
    EXPECT_EQ(root->childTreeEntries()->first()->className(), QStringLiteral("QBDatabaseTreeEntryErrorDetails"));
    EXPECT_TRUE(root->allDatabaseNames().isEmpty());
}

namespace {

// Trigger rows as a catalogue might give them, one naming no routine.
class TreeTriggerRowsQueries : public PostgresSystemDatabaseQueries {
public:
    using PostgresSystemDatabaseQueries::PostgresSystemDatabaseQueries;
    std::optional<QString> queryByTitle(const QString& title, QBError* error = nullptr) const override
    {
        // The rows are out of order, and one names no routine. The condition compares the
        // filled-in names with o'b and public, so rows come back only if the folder puts its
        // table's name into the query with the quote handled correctly.
        if (title == QLatin1String("Postgres_ListTriggersForTable"))
            return QStringLiteral("SELECT * FROM (VALUES ('z_last', 'EXECUTE FUNCTION f()'), ('nothing', 'EXECUTE something()'), "
                                  "('a_first', 'EXECUTE PROCEDURE \"S\".\"g\"()')) AS t(name, statement) "
                                  "WHERE {TABLE_NAME} = 'o''b' AND {TABLE_SCHEMA} = 'public'");
        return PostgresSystemDatabaseQueries::queryByTitle(title, error);
    }
};

// Details that hand out the changed queries, which is how they reach the trigger folder without
// touching its code.
class TreeTriggerRowsDetails : public PostgresDatabaseConnectionDetails {
public:
    std::shared_ptr<QBSystemDatabaseQueryHelper> queryLoader() override
    {
        // shared_from_this works only while a shared_ptr owns the details and throws otherwise.
        // The test below therefore creates them with make_shared.
        return std::make_shared<TreeTriggerRowsQueries>(shared_from_this());
    }
};

} // namespace

TEST_F(PostgresTreeTest, ATriggerNamingNoRoutineIsLeftOut)
{
    auto dbc = std::make_shared<TreeTriggerRowsDetails>();
    const auto plain = s_database->details();
    // The values are copied one by one because details() returns the base class. The connection id
    // is taken over as well, so both objects stand for one connection.
    dbc->setConnectionId(plain->connectionId());
    dbc->setHost(plain->host());
    dbc->setPort(plain->port());
    dbc->setUsername(plain->username());
    dbc->setDatabase(plain->database());
    auto triggers = PostgresDatabaseTreeEntrySectionTriggers::create(QString());
    triggers->setSchema(QStringLiteral("public"));
    triggers->setTableName(QStringLiteral("o'b"));
    triggers->setDbc(dbc);
    ASSERT_TRUE(load(triggers));
    // "nothing" is dropped without an error entry, and the other two are sorted by name, though
    // the query gives z_last first.
    EXPECT_EQ(treeNames(triggers), (QStringList{QStringLiteral("a_first"), QStringLiteral("z_last")}));
    EXPECT_EQ(std::static_pointer_cast<PostgresDatabaseTreeEntryTrigger>(triggers->childTreeEntries()->first())->targetProcedure(),
              (QStringList{QStringLiteral("S"), QStringLiteral("g")}));
    // f() names no schema in its statement, so the schema set on the folder is used. "S"."g" above
    // brings its own and keeps its capital letter, as it was quoted.
    EXPECT_EQ(std::static_pointer_cast<PostgresDatabaseTreeEntryTrigger>(triggers->childTreeEntries()->last())->targetProcedure(),
              (QStringList{QStringLiteral("public"), QStringLiteral("f")}));
}

namespace {

// The parameter selects the colour theme, so the same steps are shot once for each palette. It
// does not derive from the database fixture and has to set up its own data.
class PostgresTreeScreenshot : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(PostgresTreeScreenshot, TheMainWindowWithATreeOverTwoSchemas)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    const MorrowTest::EditorScreenshotTheme theme(GetParam(), false);
    registerMorrowPostgresCore();
    registerMorrowPostgresUI();
    // Declared before the connection details and the document controller. Locals go in reverse
    // order, so the window and its tree are gone before the database is dropped.
    TreeScratchDatabase database{QStringList()};
    ASSERT_EQ(treeExec(database.name, treeFixture(database.name)), QString());
    auto dbc = database.details();
    dbc->setAlias(QStringLiteral("Shop"));
    QBError error;
    ASSERT_TRUE(dbc->createNewClient()->connect(&error));
    // The factory has to be in place before the document is made, since the query tab added below
    // is created through it.
    SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });

    QBDocumentController controller;
    Document* document = controller.newDocument();
    document->openDBC(dbc);
    document->addQueryTabWithText(QStringLiteral("SELECT id, \"Note\"\nFROM public.orders\nORDER BY id;"), QStringLiteral("Query 1"), dbc);
    document->window()->resize(1280, 800);
    document->window()->show();
    QBDatabaseTreeViewController* tree = document->databaseTreeViewController();
    ASSERT_TRUE(tree);
    QBDatabaseTreeModel* model = tree->treeWrapperViewController()->treeModel();
    // Opens an entry through the view, as a user would, which loads it where needed. The steps
    // below go from the top down, because treeChild finds nothing below an entry that has not been
    // loaded.
    const auto open = [&](const QBDatabaseTreeEntryPointer& entry) { return MorrowTest::expandInTree(tree, entry); };
    // The document fills its tree after the connection is opened, so the root is waited for and
    // not taken at once.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !model->rootEntries().isEmpty(); }, std::chrono::seconds(20)));
    const QBDatabaseTreeEntryPointer root = model->rootEntries().first();
    ASSERT_TRUE(open(root));
    const QBDatabaseTreeEntryPointer shop = treeChild(root, database.name);
    ASSERT_TRUE(open(shop));
    // No grouping is set for this connection, so it is automatic, and the two schemas of the
    // fixture stand as entries of their own below the database.
    const QBDatabaseTreeEntryPointer publicSchema = treeChild(shop, QStringLiteral("public"));
    const QBDatabaseTreeEntryPointer sales = treeChild(shop, QStringLiteral("sales"));
    ASSERT_TRUE(open(publicSchema));
    const QBDatabaseTreeEntryPointer tables = treeChild(publicSchema, QStringLiteral("Tables"));
    ASSERT_TRUE(open(tables));
    const QBDatabaseTreeEntryPointer orders = treeChild(tables, QStringLiteral("orders"));
    const QBDatabaseTreeEntryPointer events = treeChild(tables, QStringLiteral("events"));
    ASSERT_TRUE(open(orders));
    ASSERT_TRUE(open(events));
    ASSERT_TRUE(open(treeChild(events, QStringLiteral("Indexes"))));
    ASSERT_TRUE(open(treeChild(events, QStringLiteral("Triggers"))));
    ASSERT_TRUE(open(treeChild(publicSchema, QStringLiteral("Views"))));
    tree->outlineView()->selectionModel()->select(model->indexForEntry(orders->childTreeEntries()->first().get()),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Lets pending layout and painting run before the window is grabbed; the picture would
    // otherwise show an earlier state.
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    // The check is that the picture could be written. Its contents are not compared with anything,
    // so a change in appearance has to be noticed by looking at it.
    EXPECT_TRUE(document->window()->grab().save(MorrowTest::screenshotPath(QStringLiteral("postgres_tree_tables") + theme.suffix())));

    // The other schema's routines, types and sequences.
    tree->outlineView()->collapse(model->indexForEntry(publicSchema.get()));
    ASSERT_TRUE(open(sales));
    for (const QString& folder : {QStringLiteral("Views"), QStringLiteral("Functions"), QStringLiteral("Types"), QStringLiteral("Sequences")})
        ASSERT_TRUE(open(treeChild(sales, folder))) << folder.toStdString();
    // Below a schema the names are bare, so the type is looked up as "mood" and not as
    // "sales.mood" as in the folder test.
    ASSERT_TRUE(open(treeChild(treeChild(sales, QStringLiteral("Types")), QStringLiteral("mood"))));
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    EXPECT_TRUE(document->window()->grab().save(MorrowTest::screenshotPath(QStringLiteral("postgres_tree_objects") + theme.suffix())));

    // The search, once the background refresh has filled the search cache.
    ASSERT_TRUE(MorrowTest::waitUntil(
        [&] {
            // The rows are stored under the same three values the search reads them by. Searching
            // before they have arrived would find nothing and leave the picture empty.
            return !MorrowSearchDatabaseHelper::sharedInstance()
                        .cachedEntriesForConnectionId(dbc->connectionId(), database.name, dbc->username())
                        .isEmpty();
        },
        std::chrono::seconds(20)));
    tree->focusSearchPanel();
    tree->searchViewController()->searchField()->setText(QStringLiteral("ord"));
    tree->searchViewController()->setSearchType(QBDatabaseTreeSearchType::Fuzzy);
    // Updates the results directly after the text and the search type have been set, so the row
    // count below can be read without waiting for the field's own handling.
    ASSERT_TRUE(tree->searchViewController()->updateSearchResults());
    EXPECT_GT(tree->searchViewController()->treeWrapperViewController()->treeModel()->rowCount(), 0);
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    EXPECT_TRUE(document->window()->grab().save(MorrowTest::screenshotPath(QStringLiteral("postgres_tree_search") + theme.suffix())));
    document->window()->close();
}

// Two runs, with false and true, so each palette gets its own set of three pictures. The theme's
// suffix keeps their file names apart.
INSTANTIATE_TEST_SUITE_P(Palettes, PostgresTreeScreenshot, ::testing::Values(false, true));
