// The Snowflake tree's server, database and schema entries against the
// loopback test service's scripted catalogue answers.
#include "MorrowSnowflakeMacOSRegistration.h"
#include "SnowflakeTestSupport.h"
#include "Tree/SnowflakeDatabaseTreeEntryDatabase.h"
#include "Tree/SnowflakeDatabaseTreeEntryDatabaseTable.h"
#include "Tree/SnowflakeDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/SnowflakeDatabaseTreeEntrySectionFunctions.h"
#include "Tree/SnowflakeDatabaseTreeEntrySectionTables.h"
#include "Tree/SnowflakeDatabaseTreeEntrySectionViews.h"
#include "Tree/SnowflakeDatabaseTreeEntryServer.h"
#include "Tree/SnowflakeDatabaseTreeSections.h"
#include <MorrowSnowflakeCore/Tree/SnowflakeProgrammabilityHelper.h>

#include "MorrowTestSupport.h"
#include <MorrowCore/Autocomplete/QBAutocompleteEntryCache.h>
#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Client/MorrowConnectionHelper.h>
#include <MorrowSnowflakeCore/Connection/SnowflakeDatabaseConnectionDetails.h>
#include <MorrowSnowflakeCore/MorrowSnowflakeCoreRegistration.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QScopeGuard>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

using SnowflakeTest::ScriptedAnswers;

// Drives the Snowflake tree entries through their asynchronous loads and checks the names, order,
// menus, icons and error entries they end up with. A test first scripts an answer under the exact
// statement text it expects, then builds an entry, gives it connection details and hands it to
// loaded(), which starts the load and waits for the children. The scripts sit in m_answers, which
// also records the statements that arrived, so a test can prove that a load asked once or not at
// all. Scripting the same statement again changes what the next load gets. Grouping choices, user
// defaults and the completion cache live outside the fixture, so a test that depends on one sets
// or clears it itself.
class SnowflakeTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMorrowSnowflakeCore();
        registerMorrowSnowflakeUI();
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so a service that did
        // not start shows up here and not as a row of timeouts in loaded().
        ASSERT_TRUE(SnowflakeTest::server().ready());
        // A loading root replaces its "Loading version" text with this answer, so it is scripted
        // for the whole fixture and not just for the test that compares it.
        m_answers.add(QStringLiteral("SELECT CURRENT_VERSION()"),
                      ScriptedAnswers::rows({QStringLiteral("CURRENT_VERSION()")}, {{QStringLiteral("8.43.1")}}));
    }

    void listDatabases(const QStringList& names)
    {
        QList<QJsonArray> rows;
        for (const QString& name : names)
            rows.append(QJsonArray{QStringLiteral("2024-01-01"), name});
        // The name stands in the second column behind a date, as the entry has to find it there:
        // taking the first column would show "2024-01-01" for every database.
        m_answers.add(QStringLiteral("SHOW DATABASES"), ScriptedAnswers::rows({QStringLiteral("created_on"), QStringLiteral("name")}, rows));
    }

    void listSchemas(const QString& database, const QStringList& names)
    {
        QList<QJsonArray> rows;
        for (const QString& name : names)
            rows.append(QJsonArray{QStringLiteral("2024-01-01"), name});
        // The database goes into the statement as given, so the caller passes it already quoted
        // where quoting is needed. For a database called odd"name that is "odd""name", with the
        // inner quote doubled and the whole wrapped in quotes.
        m_answers.add(QStringLiteral("SHOW SCHEMAS IN DATABASE %1").arg(database),
                      ScriptedAnswers::rows({QStringLiteral("created_on"), QStringLiteral("name")}, rows));
    }

    // Builds an unloaded root with details of its own on each call. Tests rely on this after
    // changing a script: a root that already has children would not ask again without force, a new
    // one does.
    static std::shared_ptr<SnowflakeDatabaseTreeEntryServer> root(bool readOnly = false, const QString& alias = QString())
    {
        auto details = SnowflakeTest::details();
        details->setReadOnly(readOnly);
        details->setAlias(alias);
        auto server = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryServer>();
        server->setDbc(details);
        return server;
    }

    static QBDatabaseTreeEntryList loaded(const QBDatabaseTreeEntryPointer& entry, bool force = false)
    {
        // Two conditions end the wait. The children are an optional, and no value means that
        // nothing has loaded yet; the loading flag is needed too, because on a forced reload the
        // entry can still hold the children of the load before.
        entry->loadEntriesAsync(force);
        EXPECT_TRUE(MorrowTest::waitUntil([&] { return entry->childTreeEntries() && !entry->isLoadingAsync(); },
                                          std::chrono::seconds(20)));
        // A timeout and a load that found nothing both come back as an empty list here. What tells
        // them apart is the EXPECT_TRUE above, which records the timeout as a failure; an ASSERT
        // could not be used, since it needs a function returning void.
        return entry->childTreeEntries().value_or(QBDatabaseTreeEntryList());
    }

    static QStringList names(const QBDatabaseTreeEntryList& entries)
    {
        QStringList shown;
        for (const auto& entry : entries)
            shown.append(entry->displayName());
        return shown;
    }

    static QStringList menuTitles(QBDatabaseTreeEntry& entry)
    {
        // The menu is made without a parent, so the unique_ptr is its sole owner and deletes it on
        // return. The titles are copied out as strings first and outlive it.
        std::unique_ptr<QMenu> menu(entry.menu(nullptr));
        QStringList titles;
        for (QAction* action : menu->actions()) {
            // Only the top level is read: a submenu counts with its own title, and the actions
            // inside it are not listed. A test looking for an item therefore finds it only if it
            // sits directly in the menu.
            if (!action->isSeparator())
                titles.append(action->menu() ? action->menu()->title() : action->text());
        }
        return titles;
    }

    ScriptedAnswers m_answers;
};

// Icons made twice are different objects: their pictures are compared.
bool snowflakeSameImage(const QIcon& shown, const QString& name)
{
    // The null check comes first because two null icons both render to null images, which compare
    // equal. Without it, an entry lacking its icon would pass whenever the named picture was
    // missing as well.
    return !shown.isNull()
           && shown.pixmap(16).toImage() == QBDatabaseTreeEntry::databaseTreeImageNamed(name).pixmap(16).toImage();
}

} // namespace

TEST_F(SnowflakeTreeTest, TheRootListsDatabasesHidingSystemNamesAndShowsTheVersion)
{
    // The setting outlives a single test, so a value stored earlier could bring the system
    // databases back. Removing it makes the expectations below rest on the default, which hides
    // them.
    QBUserDefaults::standardUserDefaults().removeObjectForKey(SnowflakeDatabaseTree::displaySystemDatabasesKey);
    listDatabases({QStringLiteral("master"), QStringLiteral("SALES"), QStringLiteral("tempdb"), QStringLiteral("MASTER"),
                   QStringLiteral("analytics")});
    const auto server = root(false, QStringLiteral("Warehouse"));
    EXPECT_EQ(server->details(), QStringLiteral("Loading version"));
    EXPECT_EQ(server->displayName(), QStringLiteral("Warehouse (%1)").arg(FakeSnowflakeServer::user()));
    const QBDatabaseTreeEntryList databases = loaded(server);
    // Hiding compares case: "master" and "tempdb" go, while "MASTER" is an ordinary database and
    // stays. The three that remain keep the server's order, SALES before analytics.
    EXPECT_EQ(names(databases), (QStringList{QStringLiteral("SALES"), QStringLiteral("MASTER"), QStringLiteral("analytics")}));
    // Unlike the children, this list is sorted, and without regard to case. A plain comparison
    // would put the capitals first and give MASTER, SALES, analytics.
    EXPECT_EQ(server->allDatabaseNames(),
              (QStringList{QStringLiteral("analytics"), QStringLiteral("MASTER"), QStringLiteral("SALES")}));
    EXPECT_EQ(server->details(), QStringLiteral("8.43.1"));
    // The child carries its own database name in its details, although the root's details were not
    // given one by this test.
    EXPECT_EQ(databases.first()->dbc()->database(), QStringLiteral("SALES"));
    EXPECT_FALSE(databases.first()->expanded());
    // Without an alias the host names the root.
    EXPECT_EQ(root()->displayName(), QStringLiteral("%1 (%2)").arg(FakeSnowflakeServer::account(), FakeSnowflakeServer::user()));
    // Null details are refused, not taken.
    server->setDbc(nullptr);
    EXPECT_TRUE(server->dbc());
}

TEST_F(SnowflakeTreeTest, NoDatabasesGivesThePlaceholderAndOneDatabaseIsExpanded)
{
    listDatabases({});
    // An empty answer still yields one child, the placeholder, so code that counts a root's
    // children can't take one entry to mean one database.
    const QBDatabaseTreeEntryList none = loaded(root());
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none.first()->displayName(), QStringLiteral("No databases"));
    EXPECT_EQ(none.first()->details(), QStringLiteral("Double click to create a database"));

    listDatabases({QStringLiteral("ONLY")});
    const QBDatabaseTreeEntryList one = loaded(root());
    ASSERT_EQ(one.size(), 1);
    EXPECT_TRUE(one.first()->expanded());
}

TEST_F(SnowflakeTreeTest, ARefreshDuringALoadStartsNothingAndAFailureGivesOneErrorEntry)
{
    listDatabases({QStringLiteral("A")});
    const auto server = root();
    EXPECT_TRUE(server->loadEntriesAsync(true));
    // The second call also returns true, as a load is under way, yet it must not send the
    // statement again; the count of one below proves that. Compare the false that an already
    // loaded section returns when it is asked without force.
    EXPECT_TRUE(server->loadEntriesAsync(true));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return server->childTreeEntries() && !server->isLoadingAsync(); },
                                      std::chrono::seconds(20)));
    EXPECT_EQ(m_answers.statements().count(QStringLiteral("SHOW DATABASES")), 1);

    m_answers.add(QStringLiteral("SHOW DATABASES"), ScriptedAnswers::failure(QStringLiteral("Insufficient privileges")));
    // A new root is used because the first one already holds its children. The failure arrives as
    // an ordinary child entry, so the list is neither empty nor without a value.
    const QBDatabaseTreeEntryList failed = loaded(root());
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first()->className(), QStringLiteral("QBDatabaseTreeEntryErrorDetails"));
}

TEST_F(SnowflakeTreeTest, MenusLeaveOutChangesOnAReadOnlyConnection)
{
    EXPECT_TRUE(menuTitles(*root(false)).contains(QStringLiteral("Create database...")));
    EXPECT_FALSE(menuTitles(*root(true)).contains(QStringLiteral("Create database...")));

    auto database = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryDatabase>();
    auto details = SnowflakeTest::details();
    details->setReadOnly(true);
    database->setDbc(details);
    EXPECT_EQ(menuTitles(*database), (QStringList{QStringLiteral("New query"), QStringLiteral("Refresh")}));
    // The entry holds this very details object, so changing the flag reaches it without another
    // setDbc(). The menu is built anew on each menuTitles() call and picks the change up.
    details->setReadOnly(false);
    EXPECT_TRUE(menuTitles(*database).contains(QStringLiteral("Drop database...")));
}

TEST_F(SnowflakeTreeTest, TheSchemaGroupingChoosesSchemaNodesOrSections)
{
    const auto database = [&](const QString& name, qint64 grouping) {
        auto details = SnowflakeTest::details();
        details->setDatabase(name);
        // The grouping is kept in the shared helper under an id taken from the details and not in
        // the entry, so it has to be stored before the entry loads. Each call writes its own
        // value, which keeps one case from inheriting the choice of another.
        MorrowConnectionHelper::sharedInstance().setGroupBySchemaType(grouping, MorrowConnectionHelper::idForDBC(*details));
        auto entry = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryDatabase>();
        entry->setDatabaseName(name);
        entry->setDbc(details);
        return entry;
    };
    const QStringList sections{QStringLiteral("Tables"), QStringLiteral("Views"), QStringLiteral("Functions"),
                               QStringLiteral("Procedures")};
    listSchemas(QStringLiteral("ONE"), {QStringLiteral("PUBLIC")});
    listSchemas(QStringLiteral("TWO"), {QStringLiteral("RAW"), QStringLiteral("PUBLIC")});
    // A name that needs quoting is quoted by the escaper.
    listSchemas(QStringLiteral("\"odd\"\"name\""), {QStringLiteral("S1"), QStringLiteral("S2")});

    // The cases below show the three groupings at work. With 0, the single schema of ONE gives the
    // four sections directly, while the two of TWO give schema nodes. With 1, TWO gives sections
    // as well. With 2, even ONE gets a schema node. The loads are forced so that the schema list
    // comes from the scripted server and not from a completion cache.
    const QBDatabaseTreeEntryList one = loaded(database(QStringLiteral("ONE"), 0), true);
    EXPECT_EQ(names(one), sections);
    EXPECT_EQ(std::static_pointer_cast<SnowflakeDatabaseTreeEntrySectionTables>(one.first())->parentSchema(), QStringLiteral("PUBLIC"));
    // The server sent RAW before PUBLIC, so this order also shows that the schema nodes are sorted
    // by name.
    EXPECT_EQ(names(loaded(database(QStringLiteral("TWO"), 0), true)), (QStringList{QStringLiteral("PUBLIC"), QStringLiteral("RAW")}));
    const QBDatabaseTreeEntryList every = loaded(database(QStringLiteral("TWO"), 1), true);
    EXPECT_EQ(names(every), sections);
    // An empty parent schema means no restriction. It is what sets these sections apart from those
    // of ONE, which look the same but are bound to PUBLIC.
    EXPECT_EQ(std::static_pointer_cast<SnowflakeDatabaseTreeEntrySectionTables>(every.first())->parentSchema(), QString());
    EXPECT_EQ(std::static_pointer_cast<SnowflakeDatabaseTreeEntrySectionViews>(every.at(1))->parentSchema(), QString());
    const QBDatabaseTreeEntryList grouped = loaded(database(QStringLiteral("ONE"), 2), true);
    ASSERT_EQ(names(grouped), QStringList{QStringLiteral("PUBLIC")});
    EXPECT_TRUE(grouped.first()->expanded());
    // The schema node's sections cover its schema, with the schema as the session's.
    const QBDatabaseTreeEntryList schemaSections = loaded(grouped.first());
    EXPECT_EQ(names(schemaSections), sections);
    EXPECT_EQ(SnowflakeDatabaseTree::snowflakeDetails(schemaSections.first()->dbc())->currentSchema(), QStringLiteral("PUBLIC"));
    EXPECT_EQ(names(loaded(database(QStringLiteral("odd\"name"), 0), true)), (QStringList{QStringLiteral("S1"), QStringLiteral("S2")}));

    // A failed schema list: sections for every schema.
    m_answers.add(QStringLiteral("SHOW SCHEMAS IN DATABASE GONE"), ScriptedAnswers::failure(QStringLiteral("does not exist")));
    // The failure is not turned into an error entry here, as it is for the lists of databases,
    // tables, columns and functions. The user still gets four sections to open.
    EXPECT_EQ(names(loaded(database(QStringLiteral("GONE"), 0), true)), sections);
}

TEST_F(SnowflakeTreeTest, CachedSchemasRunNothingAndAForcedRefreshAsksTheServer)
{
    auto details = SnowflakeTest::details();
    details->setDatabase(QStringLiteral("CACHED"));
    MorrowConnectionHelper::sharedInstance().setGroupBySchemaType(0, MorrowConnectionHelper::idForDBC(*details));
    const std::shared_ptr<QBAutocompleteHelper> completion = details->sharedAutocompleteHelper();
    ASSERT_TRUE(completion);
    auto cache = std::make_shared<QBAutocompleteEntryCache>(QStringList(), QStringList());
    // RAW is entered twice and ahead of PUBLIC, so the expected PUBLIC, RAW shows both that
    // duplicates are dropped and that the names are sorted.
    cache->setSchemas({QBAutocompleteHelper::createEntryNamed(QStringLiteral("RAW"), QString(), 2),
                       QBAutocompleteHelper::createEntryNamed(QStringLiteral("PUBLIC"), QString(), 2),
                       QBAutocompleteHelper::createEntryNamed(QStringLiteral("RAW"), QString(), 2)});
    cache->setCacheType(1);
    // The cache is filed under the connection identifier and the database name. The details
    // therefore need their database set before this call, and the entry has to use the same
    // details to find it.
    completion->setCache(cache, details->connectionId(), details->database());
    // Takes the cache out again however the test ends, so that no later load finds it. The lambda
    // refers to completion and details, which are declared earlier and so are destroyed after the
    // guard has run.
    const auto cleanUp = qScopeGuard([&] { completion->setCache(nullptr, details->connectionId(), details->database()); });
    // The server's answer differs from the cached names on purpose: ONLY can come from the server
    // alone, RAW and PUBLIC from the cache alone, so the result shows which source was used.
    listSchemas(QStringLiteral("CACHED"), {QStringLiteral("ONLY")});
    auto database = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryDatabase>();
    database->setDatabaseName(QStringLiteral("CACHED"));
    database->setDbc(details);

    // The cache's distinct names, and no statement.
    EXPECT_EQ(names(loaded(database)), (QStringList{QStringLiteral("PUBLIC"), QStringLiteral("RAW")}));
    EXPECT_FALSE(m_answers.statements().contains(QStringLiteral("SHOW SCHEMAS IN DATABASE CACHED")));
    // Forced: the server's list, one schema, so the sections sit under the database.
    const QBDatabaseTreeEntryList refreshed = loaded(database, true);
    // The count covers both loads. Exactly one means that the unforced load asked nothing and the
    // forced one did not ask twice.
    EXPECT_EQ(m_answers.statements().count(QStringLiteral("SHOW SCHEMAS IN DATABASE CACHED")), 1);
    EXPECT_EQ(names(refreshed),
              (QStringList{QStringLiteral("Tables"), QStringLiteral("Views"), QStringLiteral("Functions"), QStringLiteral("Procedures")}));
}

namespace {

// Gives the statement the tables section is expected to send, built from the same named query. The
// scripted answer is found by this text, so the clause has to match the section's to the
// character. An empty clause leaves the list unrestricted.
QString listTablesQuery(const QString& clause)
{
    return SnowflakeTest::namedQuery(QStringLiteral("DatabaseTree_ListTables")).replace(QStringLiteral("{SCHEMA_CLAUSE}"), clause);
}

// Makes an unloaded section of the SALES database. With an empty schema it covers all schemas and
// its names show their schema; with one given, the loaded names are bare.
std::shared_ptr<SnowflakeDatabaseTreeEntrySectionTables> tablesSection(const QString& schema)
{
    auto details = SnowflakeTest::details();
    details->setDatabase(QStringLiteral("SALES"));
    auto section = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntrySectionTables>();
    section->setParentSchema(schema);
    section->setDbc(details);
    return section;
}

// Makes a single table node without asking the server, so the ordering tests can use it with no
// fixture behind them. The default schema and the mode decide whether the schema appears in the
// displayed name.
std::shared_ptr<SnowflakeDatabaseTreeEntryDatabaseTable> tableNode(const QString& schema, const QString& name,
                                                                  const QString& defaultSchema = QString(), int mode = 0)
{
    auto table = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryDatabaseTable>();
    table->initInSchema(schema, name, defaultSchema, mode);
    table->setDbc(SnowflakeTest::details());
    return table;
}

} // namespace

TEST_F(SnowflakeTreeTest, TheTablesSectionQualifiesNamesAcrossSchemasAndQuotesTheSchemaLiteral)
{
    const QStringList columns{QStringLiteral("schema"), QStringLiteral("name")};
    // The rows come in an order that is neither by schema nor by name, so the expected list can
    // only come from the section's own sorting.
    m_answers.add(listTablesQuery(QString()),
                  ScriptedAnswers::rows(columns, {{QStringLiteral("RAW"), QStringLiteral("t10")},
                                                  {QStringLiteral("PUBLIC"), QStringLiteral("T9")},
                                                  {QStringLiteral("RAW"), QStringLiteral("a")}}));
    EXPECT_EQ(names(loaded(tablesSection(QString()))),
              (QStringList{QStringLiteral("PUBLIC.T9"), QStringLiteral("RAW.a"), QStringLiteral("RAW.t10")}));
    // The quote in it's has to be doubled inside the SQL literal. The answer is filed under the
    // doubled form only, so a section that sent the bare name would not receive the ORDERS row.
    m_answers.add(listTablesQuery(QStringLiteral("AND table_schema = 'it''s'")),
                  ScriptedAnswers::rows(columns, {{QStringLiteral("it's"), QStringLiteral("ORDERS")}}));
    const auto quoted = tablesSection(QStringLiteral("it's"));
    EXPECT_EQ(names(loaded(quoted)), QStringList{QStringLiteral("ORDERS")});
    // A backslash is doubled in the literal too.
    m_answers.add(listTablesQuery(QStringLiteral("AND table_schema = 'b\\\\s'")),
                  ScriptedAnswers::rows(columns, {{QStringLiteral("b\\s"), QStringLiteral("LINES")}}));
    // The schema is b\s, with one backslash. The C++ source above writes four for the two that
    // stand in the statement, because the literal escapes each of them once more.
    EXPECT_EQ(names(loaded(tablesSection(QStringLiteral("b\\s")))), QStringList{QStringLiteral("LINES")});
    // Expanded again without force: no second query.
    const qsizetype asked = m_answers.statements().size();
    EXPECT_FALSE(quoted->loadEntriesAsync(false));
    EXPECT_EQ(m_answers.statements().size(), asked);

    // An announced table joins in order once; another type or a known path adds nothing.
    bool exists = true;
    // The path is schema, then name. The return value tells whether an entry was added, while the
    // flag tells whether the path was already there: a new table gives true and false, a known one
    // false and true.
    ASSERT_TRUE(quoted->addObject({QStringLiteral("it's"), QStringLiteral("ACCOUNTS")}, 2, &exists));
    EXPECT_FALSE(exists);
    // Named with its schema (no default schema is known), so after the bare names.
    EXPECT_EQ(names(*quoted->childTreeEntries()), (QStringList{QStringLiteral("ORDERS"), QStringLiteral("it's.ACCOUNTS")}));
    EXPECT_FALSE(quoted->addObject({QStringLiteral("it's"), QStringLiteral("ORDERS")}, 2, &exists));
    EXPECT_TRUE(exists);
    // The path is new this time, so it is the type that makes the section refuse it. The null
    // pointer shows that a caller who does not need the flag may leave it out.
    EXPECT_FALSE(quoted->addObject({QStringLiteral("it's"), QStringLiteral("V")}, 4, nullptr));

    // A failure shows one error entry, which a refresh after the fix replaces.
    const QString failing = listTablesQuery(QStringLiteral("AND table_schema = 'GONE'"));
    m_answers.add(failing, ScriptedAnswers::failure(QStringLiteral("Schema does not exist")));
    const auto gone = tablesSection(QStringLiteral("GONE"));
    const QBDatabaseTreeEntryList failed = loaded(gone);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first()->className(), QStringLiteral("QBDatabaseTreeEntryErrorDetails"));
    m_answers.add(failing, ScriptedAnswers::rows(columns, {}));
    // Force is needed because the section has already been loaded. An empty answer leaves no
    // children at all: the error entry is gone, and there is no placeholder like the one the root
    // shows.
    EXPECT_TRUE(loaded(gone, true).isEmpty());
}

TEST(SnowflakeTreeOrder, TablesOfTheDefaultSchemaComeFirstThenSchemaAndNameIgnoringCase)
{
    registerMorrowSnowflakeCore();
    const QBDatabaseTreeEntryList sorted = SnowflakeDatabaseTreeEntrySectionTables::sortTables(
        {tableNode(QStringLiteral("b"), QStringLiteral("z"), QStringLiteral("MAIN"), 1),
         tableNode(QStringLiteral("MAIN"), QStringLiteral("y"), QStringLiteral("MAIN"), 1),
         tableNode(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("MAIN"), 1),
         tableNode(QStringLiteral("MAIN"), QStringLiteral("B"), QStringLiteral("MAIN"), 1),
         tableNode(QStringLiteral("a"), QStringLiteral("W"), QStringLiteral("MAIN"), 1)});
    QStringList shown;
    for (const auto& entry : sorted)
        shown.append(entry->displayName());
    // Both MAIN tables lead although "b" and "a" sort before "MAIN", and B precedes y. The schemas
    // "a" and "A" then count as equal, so the names decide and W comes before x. A comparison that
    // minded case would put A.x ahead of a.W.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("MAIN.B"), QStringLiteral("MAIN.y"), QStringLiteral("a.W"), QStringLiteral("A.x"),
                                  QStringLiteral("b.z")}));
}

TEST(SnowflakeTreeOrder, TheDisplayModeAndTheDragString)
{
    registerMorrowSnowflakeCore();
    // Mode 1 shows the schema and mode 0 leaves it out, whatever the default schema is. Mode -1
    // compares: the schema is dropped when it equals the default, and shown when no default is
    // known.
    EXPECT_EQ(tableNode(QStringLiteral("S"), QStringLiteral("T"), QString(), 1)->displayName(), QStringLiteral("S.T"));
    EXPECT_EQ(tableNode(QStringLiteral("S"), QStringLiteral("T"), QString(), 0)->displayName(), QStringLiteral("T"));
    EXPECT_EQ(tableNode(QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("S"), -1)->displayName(), QStringLiteral("T"));
    EXPECT_EQ(tableNode(QStringLiteral("S"), QStringLiteral("T"), QString(), -1)->displayName(), QStringLiteral("S.T"));
    // The drag string goes by the default schema in another way than the name does. An unknown
    // default drops the schema here, where mode -1 would display it; only a different default such
    // as OTHER brings it in. Each part is quoted on its own, so S stays bare beside "my table".
    EXPECT_EQ(tableNode(QStringLiteral("S"), QStringLiteral("my table"))->dragDropString(), QStringLiteral("\"my table\""));
    EXPECT_EQ(tableNode(QStringLiteral("S"), QStringLiteral("my table"), QStringLiteral("S"))->dragDropString(),
              QStringLiteral("\"my table\""));
    EXPECT_EQ(tableNode(QStringLiteral("S"), QStringLiteral("my table"), QStringLiteral("OTHER"))->dragDropString(),
              QStringLiteral("S.\"my table\""));
}

TEST_F(SnowflakeTreeTest, ATableListsItsColumnsOnceWithTheirKeyMarks)
{
    const auto table = tableNode(QStringLiteral("PUBLIC"), QStringLiteral("ORDERS"));
    const QString query = SnowflakeTest::namedQuery(QStringLiteral("ColumnsForTable"))
                              .replace(QStringLiteral("{ESCAPED_TABLE_PATH}"), QStringLiteral("PUBLIC.ORDERS"));
    const QStringList columns{QStringLiteral("name"), QStringLiteral("type"), QStringLiteral("null?"), QStringLiteral("primary key")};
    // The ID row is sent twice, and the two expected names show that a repeated column is listed
    // once. The flags arrive as the texts "true" and "false".
    m_answers.add(query, ScriptedAnswers::rows(columns, {{QStringLiteral("ID"), QStringLiteral("NUMBER(38,0)"), QStringLiteral("false"),
                                                          QStringLiteral("true")},
                                                         {QStringLiteral("NOTE"), QStringLiteral("VARCHAR(100)"), QStringLiteral("true"),
                                                          QStringLiteral("false")},
                                                         {QStringLiteral("ID"), QStringLiteral("NUMBER(38,0)"), QStringLiteral("false"),
                                                          QStringLiteral("true")}}));
    const QBDatabaseTreeEntryList loadedColumns = loaded(table);
    ASSERT_EQ(names(loadedColumns), (QStringList{QStringLiteral("ID"), QStringLiteral("NOTE")}));
    // The text is put together from the row: "pk" for a primary key, the type in lower case, then
    // "not null" because the null? column says false. NOTE has no key mark, so its text starts
    // with the type.
    EXPECT_EQ(loadedColumns.at(0)->details(), QStringLiteral("pk, number(38,0), not null"));
    EXPECT_EQ(loadedColumns.at(1)->details(), QStringLiteral("varchar(100), null"));
    EXPECT_TRUE(std::static_pointer_cast<SnowflakeDatabaseTreeEntryDatabaseTableColumn>(loadedColumns.at(0))->isPrimaryKey);
    EXPECT_FALSE(std::static_pointer_cast<SnowflakeDatabaseTreeEntryDatabaseTableColumn>(loadedColumns.at(1))->isPrimaryKey);
    EXPECT_TRUE(snowflakeSameImage(loadedColumns.at(0)->image(), QStringLiteral("DatabaseTree-PK")));
    EXPECT_FALSE(snowflakeSameImage(loadedColumns.at(1)->image(), QStringLiteral("DatabaseTree-PK")));
    EXPECT_TRUE(menuTitles(*loadedColumns.at(0)).contains(QStringLiteral("Drop column...")));

    // A failed column query ends the list with an error entry.
    m_answers.add(query, ScriptedAnswers::failure(QStringLiteral("Table does not exist")));
    // A second node for the same table is loaded, as the first already has its columns and would
    // not ask again without force.
    const QBDatabaseTreeEntryList failed = loaded(tableNode(QStringLiteral("PUBLIC"), QStringLiteral("ORDERS")));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first()->className(), QStringLiteral("QBDatabaseTreeEntryErrorDetails"));
}

TEST_F(SnowflakeTreeTest, AViewsMenuDropsTheViewAndReadOnlyHidesOnlyImport)
{
    const auto view = tableNode(QStringLiteral("S"), QStringLiteral("V"));
    view->setIsView(true);
    const QStringList viewItems = menuTitles(*view);
    EXPECT_TRUE(viewItems.contains(QStringLiteral("Drop View")));
    // The same node class serves tables and views, and the flag set above picks the items.
    // Streaming the item into the check names the one that failed, which the loop would otherwise
    // hide.
    for (const char* item : {"New table...", "Rename table", "Drop Table", "Truncate Table"})
        EXPECT_FALSE(viewItems.contains(QString::fromLatin1(item))) << item;

    const auto table = tableNode(QStringLiteral("S"), QStringLiteral("T"));
    QStringList writable = menuTitles(*table);
    EXPECT_TRUE(writable.contains(QStringLiteral("Import")));
    table->dbc()->setReadOnly(true);
    QStringList readOnly = menuTitles(*table);
    writable.removeAll(QStringLiteral("Import"));
    EXPECT_EQ(readOnly, writable);
}

TEST_F(SnowflakeTreeTest, TheViewsSectionListsViewsAndTakesAnnouncedOnesInOrder)
{
    // The template is kept with its placeholder and copied before each replace(), because
    // replace() changes the string it is called on and three different clauses are needed.
    const QString query = SnowflakeTest::namedQuery(QStringLiteral("List_ViewsInDatabase_NonSystem"));
    const QStringList columns{QStringLiteral("schema"), QStringLiteral("name"), QStringLiteral("comment")};
    const auto views = [&](const QString& schema) {
        auto details = SnowflakeTest::details();
        details->setDatabase(QStringLiteral("SALES"));
        auto section = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntrySectionViews>();
        section->setParentSchema(schema);
        section->setDbc(details);
        return section;
    };
    // The null comments also show that a missing comment does not keep a view from being listed.
    m_answers.add(QString(query).replace(QStringLiteral("{SCHEMA_CLAUSE}"), QString()),
                  ScriptedAnswers::rows(columns, {{QStringLiteral("RAW"), QStringLiteral("V2"), QJsonValue()},
                                                  {QStringLiteral("PUBLIC"), QStringLiteral("V1"), QJsonValue()}}));
    const QBDatabaseTreeEntryList every = loaded(views(QString()));
    EXPECT_EQ(names(every), (QStringList{QStringLiteral("PUBLIC.V1"), QStringLiteral("RAW.V2")}));
    // Views are ordinary table nodes with the view flag set, which is why the cast is to the table
    // class. The section has to set that flag, as the node's menu depends on it.
    EXPECT_TRUE(std::static_pointer_cast<SnowflakeDatabaseTreeEntryDatabaseTable>(every.first())->isView());

    m_answers.add(QString(query).replace(QStringLiteral("{SCHEMA_CLAUSE}"), QStringLiteral("AND table_schema = 'o''k'")),
                  ScriptedAnswers::rows(columns, {{QStringLiteral("o'k"), QStringLiteral("B"), QJsonValue()}}));
    const auto quoted = views(QStringLiteral("o'k"));
    EXPECT_EQ(names(loaded(quoted)), QStringList{QStringLiteral("B")});
    ASSERT_TRUE(quoted->addView({QStringLiteral("o'k"), QStringLiteral("A")}));
    // The added view is placed by its name, A before B, and not by the text it shows: "o'k.A"
    // would come after "B". The tables section differs here, since an announced table with its
    // schema shown goes behind the bare names.
    EXPECT_EQ(names(*quoted->childTreeEntries()), (QStringList{QStringLiteral("o'k.A"), QStringLiteral("B")}));

    // An empty schema gives an empty folder, not an error.
    m_answers.add(QString(query).replace(QStringLiteral("{SCHEMA_CLAUSE}"), QStringLiteral("AND table_schema = 'EMPTY'")),
                  ScriptedAnswers::rows(columns, {}));
    EXPECT_TRUE(loaded(views(QStringLiteral("EMPTY"))).isEmpty());
}

TEST_F(SnowflakeTreeTest, TheFunctionsAndProceduresSectionsListTheirObjects)
{
    const QStringList columns{QStringLiteral("function_schema"), QStringLiteral("function_name"), QStringLiteral("argument_signature"),
                              QStringLiteral("data_type"), QStringLiteral("function_language"), QStringLiteral("function_definition")};
    // One class serves both folders. The type given here decides the title and the query, 0 for
    // functions and 1 for procedures, and has to be set before the load.
    const auto section = [&](const QString& schema, qint32 type) {
        auto details = SnowflakeTest::details();
        details->setDatabase(QStringLiteral("SALES"));
        auto made = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntrySectionFunctions>();
        made->setParentSchema(schema);
        made->setProgrammabilityType(type);
        made->setDbc(details);
        return made;
    };
    const auto listing = [&](const QString& title, qint32 type, const QString& schema) {
        // The clause comes from the helper, since it depends on the type as well as the schema.
        // The test therefore checks that the section sends the helper's clause for its own type,
        // and does not spell out the wording.
        const QString clause = SnowflakeProgrammabilityHelper(SnowflakeTest::details()).schemaClause(type, schema);
        return SnowflakeTest::namedQuery(title).replace(QStringLiteral("{SCHEMA_CLAUSE}"), clause);
    };
    m_answers.add(listing(QStringLiteral("DatabaseTree_ListFunctions"), 0, QString()),
                  ScriptedAnswers::rows(columns, {{QStringLiteral("RAW"), QStringLiteral("F2"), QStringLiteral("()"),
                                                   QStringLiteral("NUMBER"), QStringLiteral("SQL"), QStringLiteral("1")},
                                                  {QStringLiteral("PUBLIC"), QStringLiteral("F1"), QStringLiteral("(X NUMBER)"),
                                                   QStringLiteral("NUMBER"), QStringLiteral("SQL"), QStringLiteral("X")}}));
    const auto functions = section(QString(), 0);
    EXPECT_EQ(functions->displayName(), QStringLiteral("Functions"));
    const QBDatabaseTreeEntryList every = loaded(functions);
    EXPECT_EQ(names(every), (QStringList{QStringLiteral("PUBLIC.F1"), QStringLiteral("RAW.F2")}));
    // No default schema was given, so the section's own lack of a schema is what puts PUBLIC into
    // the dragged text. Inserted in a query, the name stays unambiguous.
    EXPECT_EQ(every.first()->dragDropString(), QStringLiteral("PUBLIC.F1"));

    m_answers.add(listing(QStringLiteral("DatabaseTree_ListProcedures"), 1, QStringLiteral("it's")),
                  ScriptedAnswers::rows(columns, {{QStringLiteral("it's"), QStringLiteral("LOAD"), QStringLiteral("()"),
                                                   QStringLiteral("VARCHAR"), QStringLiteral("SQL"), QStringLiteral("RETURN 1;")}}));
    const auto procedures = section(QStringLiteral("it's"), 1);
    EXPECT_EQ(procedures->displayName(), QStringLiteral("Procedures"));
    EXPECT_EQ(names(loaded(procedures)), QStringList{QStringLiteral("LOAD")});

    m_answers.add(listing(QStringLiteral("DatabaseTree_ListFunctions"), 0, QStringLiteral("GONE")),
                  ScriptedAnswers::failure(QStringLiteral("Schema does not exist")));
    const QBDatabaseTreeEntryList failed = loaded(section(QStringLiteral("GONE"), 0));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed.first()->className(), QStringLiteral("QBDatabaseTreeEntryErrorDetails"));
}

TEST_F(SnowflakeTreeTest, SearchCopiesHoldTheMatchingTablesFewerDotsAndSmallerNumbersFirst)
{
    // The six rows cover the cases the search has to tell apart: a name holding a dot, two numbers
    // whose text order differs from their value, a view, an external table and a table of another
    // schema.
    m_answers.add(SnowflakeTest::namedQuery(QStringLiteral("List_SearchableDatabaseEntries")),
                  ScriptedAnswers::rows({QStringLiteral("schema"), QStringLiteral("name"), QStringLiteral("type")},
                                        {{QStringLiteral("PUBLIC"), QStringLiteral("t.0"), QStringLiteral("BASE TABLE")},
                                         {QStringLiteral("PUBLIC"), QStringLiteral("t10"), QStringLiteral("BASE TABLE")},
                                         {QStringLiteral("PUBLIC"), QStringLiteral("t9"), QStringLiteral("BASE TABLE")},
                                         {QStringLiteral("PUBLIC"), QStringLiteral("tv"), QStringLiteral("VIEW")},
                                         {QStringLiteral("PUBLIC"), QStringLiteral("tx"), QStringLiteral("EXTERNAL TABLE")},
                                         {QStringLiteral("RAW"), QStringLiteral("other"), QStringLiteral("BASE TABLE")}}));
    auto details = SnowflakeTest::details();
    details->setDatabase(QStringLiteral("SALES"));
    auto database = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryDatabase>();
    database->setDatabaseName(QStringLiteral("SALES"));
    database->setDisplayName(QStringLiteral("SALES"));
    database->setDbc(details);
    QBError error;
    // The count covers all the rows read, the external table included. It is returned before the
    // results can be relied on in searchResults(), so the wait below has to come before any copy
    // is made.
    EXPECT_EQ(database->updateSearchResults(&error), 6);
    EXPECT_TRUE(error.isNull());
    // The cache stores on a queue of its own.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return database->searchResults().size() == 6; }));

    // The text is matched without regard to case against schema and name joined by a dot, so
    // "public.t" finds PUBLIC.t9 and leaves out RAW.other. The external table PUBLIC.tx fits the
    // text too but is not among the hits.
    const QBDatabaseTreeEntryPointer copy = database->copyWithSearchResults(QStringLiteral("public.t"), {},
                                                                            QBDatabaseTreeSearchType::Containing, true);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->expanded());
    const QBDatabaseTreeEntryList hits = copy->childTreeEntries().value_or(QBDatabaseTreeEntryList());
    // A name holding a dot has more parts, so it comes after the others.
    EXPECT_EQ(names(hits), (QStringList{QStringLiteral("PUBLIC.t9"), QStringLiteral("PUBLIC.t10"), QStringLiteral("PUBLIC.tv"),
                                        QStringLiteral("PUBLIC.t.0")}));
    EXPECT_TRUE(std::static_pointer_cast<SnowflakeDatabaseTreeEntryDatabaseTable>(hits.at(2))->isView());
    // With no hit the result is a null pointer and not an empty copy, so callers have to test it
    // before use. The root relies on the same sign to leave out a database.
    EXPECT_FALSE(database->copyWithSearchResults(QStringLiteral("nothing"), {}, QBDatabaseTreeSearchType::Containing, true));

    // The root's copy holds only the databases that found something.
    auto server = root();
    database->setParent(server);
    // The child is set by hand, so the root can be searched without a load. The database already
    // holds its six results, and the root's search goes down into it.
    server->setChildTreeEntries(QBDatabaseTreeEntryList{database});
    EXPECT_TRUE(server->copyWithSearchResults(QStringLiteral("t9"), {}, QBDatabaseTreeSearchType::Containing, true));
    EXPECT_FALSE(server->copyWithSearchResults(QStringLiteral("nothing"), {}, QBDatabaseTreeSearchType::Containing, true));
}

TEST_F(SnowflakeTreeTest, RestoredKeyIndexAndColumnFoldersLoadAsStored)
{
    const QVariantMap stored{{QStringLiteral("schema"), QStringLiteral("PUBLIC")}, {QStringLiteral("tableName"), QStringLiteral("T")}};
    // Recreates an entry the way a saved tree does, from its class name and a dictionary, with no
    // table node around it. What the folder needs for its query, the schema, the table name and
    // the view flag, has to come out of that dictionary.
    const auto restore = [&](const QString& className, QVariantMap dictionary) {
        QBDatabaseTreeEntryPointer entry = QBDatabaseTreeEntry::createEntryOfClass(className);
        EXPECT_TRUE(entry) << className.toStdString();
        entry->initWithDictionaryRepresentation(dictionary, SnowflakeTest::details());
        return entry;
    };
    const QString path = QStringLiteral("PUBLIC.T");
    // A name and a numeric mark: 1 is a key.
    ScriptedAnswers::Answer marked = ScriptedAnswers::rows({QStringLiteral("name"), QStringLiteral("kind")},
                                                           {{QStringLiteral("ID"), QStringLiteral("1")}, {QStringLiteral("CODE"), QStringLiteral("0")}});
    // The values travel as the texts "1" and "0", and the column type tells the reader that they
    // are numbers. It is changed before the answer is added, and only the second column is
    // touched.
    marked.columns[1].type = QStringLiteral("fixed");
    m_answers.add(SnowflakeTest::namedQuery(QStringLiteral("List_KeysForTable")).replace(QStringLiteral("{ESCAPED_TABLE_PATH}"), path),
                  marked);
    const QBDatabaseTreeEntryList keys = loaded(restore(QStringLiteral("SnowflakeDatabaseTreeEntrySectionTableKeys"), stored));
    ASSERT_EQ(names(keys), (QStringList{QStringLiteral("ID"), QStringLiteral("CODE")}));
    EXPECT_TRUE(snowflakeSameImage(keys.at(0)->image(), QStringLiteral("DatabaseTree-PK")));
    EXPECT_TRUE(snowflakeSameImage(keys.at(1)->image(), QStringLiteral("DatabaseTree-Column")));
    // SHOW PRIMARY KEYS' rows are all keys.
    m_answers.add(SnowflakeTest::namedQuery(QStringLiteral("List_KeysForTable"))
                      .replace(QStringLiteral("{ESCAPED_TABLE_PATH}"), QStringLiteral("PUBLIC.\"o\"\"dd\"")),
                  ScriptedAnswers::rows({QStringLiteral("table_name"), QStringLiteral("column_name"), QStringLiteral("key_sequence")},
                                        {{QStringLiteral("o\"dd"), QStringLiteral("K"), QStringLiteral("7")}}));
    QVariantMap odd = stored;
    odd.insert(QStringLiteral("tableName"), QStringLiteral("o\"dd"));
    const QBDatabaseTreeEntryList primary = loaded(restore(QStringLiteral("SnowflakeDatabaseTreeEntrySectionTableKeys"), odd));
    // This answer has other columns: the name is taken from column_name, not from table_name in
    // front of it. The key_sequence of 7 is a position and not a mark, so K gets the key icon
    // although the value is not 1.
    ASSERT_EQ(names(primary), QStringList{QStringLiteral("K")});
    EXPECT_TRUE(snowflakeSameImage(primary.first()->image(), QStringLiteral("DatabaseTree-PK")));

    // The second row has a null name and is skipped, leaving IX_A as the one entry instead of
    // adding a nameless one.
    m_answers.add(SnowflakeTest::namedQuery(QStringLiteral("List_IndexesForTable")).replace(QStringLiteral("{ESCAPED_TABLE_PATH}"), path),
                  ScriptedAnswers::rows({QStringLiteral("name")}, {{QStringLiteral("IX_A")}, {QJsonValue()}}));
    EXPECT_EQ(names(loaded(restore(QStringLiteral("SnowflakeDatabaseTreeEntrySectionTableIndexes"), stored))),
              QStringList{QStringLiteral("IX_A")});
    QVariantMap view = stored;
    view.insert(QStringLiteral("isView"), 1);
    m_answers.add(SnowflakeTest::namedQuery(QStringLiteral("List_IndexesForView")), ScriptedAnswers::rows({QStringLiteral("name")}, {}));
    // The empty result alone would not show which query ran. Remembering the count lets the next
    // check look only at statements sent by this load, and they have to include the query for
    // views.
    const qsizetype asked = m_answers.statements().size();
    EXPECT_TRUE(loaded(restore(QStringLiteral("SnowflakeDatabaseTreeEntrySectionTableIndexes"), view)).isEmpty());
    EXPECT_TRUE(m_answers.statements().mid(asked).contains(SnowflakeTest::namedQuery(QStringLiteral("List_IndexesForView"))))
        << m_answers.statements().mid(asked).join(QStringLiteral(" | ")).toStdString();

    // No answer is scripted for this folder, as it is expected to come up empty. The forced load
    // repeats the check on a folder that has already loaded, and loaded() still has to see both
    // loads finish.
    const QBDatabaseTreeEntryPointer columns = restore(QStringLiteral("SnowflakeDatabaseTreeEntrySectionTableColumns"), stored);
    EXPECT_TRUE(loaded(columns).isEmpty());
    EXPECT_TRUE(loaded(columns, true).isEmpty());
}

TEST_F(SnowflakeTreeTest, TheRootsSearchScopeAcceptsEntriesOfItsConnectionOnly)
{
    const auto server = root();
    const auto scope = server->searchScope();
    ASSERT_TRUE(scope);
    EXPECT_EQ(scope, server->searchScope()) << "made once";
    EXPECT_EQ(scope->scopeType(), 0);
    EXPECT_EQ(scope->scopeName(), server->dbc()->connectionId());
    // The copy keeps the connection identifier, and that is what the scope compares: another
    // object with the same identifier is accepted, while new details for the same server, with an
    // identifier of their own, are refused.
    const std::shared_ptr<MorrowDBC> same = server->dbc()->copyWithZone();
    const auto other = SnowflakeTest::details();
    EXPECT_TRUE(scope->validateEntryType(QStringLiteral("TABLE"), same, {QStringLiteral("S"), QStringLiteral("T")}));
    EXPECT_FALSE(scope->validateEntryType(QStringLiteral("TABLE"), other, {QStringLiteral("S"), QStringLiteral("T")}));
    // Two roots without identifiers share one.
    auto anonymous = root();
    // The identifier has to be cleared before searchScope() is first called, because the scope is
    // made once and takes its name from the identifier at that time. The empty path in the check
    // below does not stop the entry from being accepted.
    anonymous->dbc()->setConnectionId(QString());
    other->setConnectionId(QString());
    EXPECT_TRUE(anonymous->searchScope()->validateEntryType(QStringLiteral("VIEW"), other, {}));
}
