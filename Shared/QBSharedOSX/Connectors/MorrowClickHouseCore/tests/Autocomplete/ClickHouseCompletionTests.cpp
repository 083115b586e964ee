// The named queries, the metadata store's loader and the completion helper,
// against the test server and the stand-in that answers nothing.
#include "Autocomplete/ClickHouseAutocompleteHelper.h"
#include "Autocomplete/ClickHouseMetadataLoader.h"
#include "ClickHouseTestSupport.h"
#include "Connection/ClickHouseDatabaseConnectionDetails.h"
#include "MorrowClickHouseCoreRegistration.h"
#include "Queries/ClickHouseSystemDatabaseQueries.h"

#include "MorrowLogCapture.h"
#include "MorrowTestSupport.h"
#include <ClickHouse/FakeClickHouseServer.h>
#include <MorrowCore/Autocomplete/QBAutocompleteEntryCache.h>
#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <MorrowCore/Metadata/MorrowMetadataStore.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Platform/QBError.h>

#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Names come in list order with duplicates kept, so a test can compare the whole list as well as
// ask whether it contains one name.
QStringList clickHouseEntryNames(const QBDatabaseAutocompleteEntryList& entries)
{
    QStringList names;
    for (const auto& entry : entries)
        names.append(entry->entryName());
    return names;
}

// The tests here pass 2 to read schemas and 4 to read tables. Nothing is sorted on the way out, so
// a comparison with a whole list also checks the order in which the store returns its objects.
QStringList clickHouseStoredNames(MorrowMetadataStore& store, const QString& database, qint32 type)
{
    QStringList names;
    for (const MorrowMetadataObject& object : store.objectsWithDatabaseName(database, type, std::nullopt, std::nullopt, std::nullopt,
                                                                           std::nullopt))
        names.append(object.name);
    return names;
}

// Shared ground for the tests that need a real server: each starts with the fixture's tables made
// and ends with its pooled connections released, so none is handed on to the next test.
class ClickHouseCompletionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMorrowClickHouseCore();
        MORROW_REQUIRE_SERVER("MORROW_TEST_CLICKHOUSE");
        const QString made = ClickHouseTest::makeTreeFixture();
        // The fixture answers an error text, and empty means success. A fatal failure in SetUp
        // keeps the test body from running, while TearDown still runs.
        ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    }
    void TearDown() override { MorrowDatabaseConnectionPool::releaseAllConnections(); }
};

} // namespace

TEST(ClickHouseQueries, AnUnknownTitleIsAnEmptyTextLoggedAtEachAskAndPlaceholdersAreEscapedLiterals)
{
    // A plain TEST has no SetUp to register the core, so it is done here before any details are
    // made.
    registerMorrowClickHouseCore();
    auto details = std::make_shared<ClickHouseDatabaseConnectionDetails>();
    // The static cast checks nothing at run time; it relies on these details answering a loader of
    // exactly this class.
    const auto queries = std::static_pointer_cast<ClickHouseSystemDatabaseQueries>(details->queryLoader());
    // Capturing has to start before the two asks below, or their log lines would be missed by the
    // count.
    const MorrowTest::LogCapture log;
    EXPECT_EQ(queries->queryByTitle(QStringLiteral("Nothing")), QString());
    EXPECT_EQ(queries->queryByTitle(QStringLiteral("Nothing")), QString());
    // Two asks must give two lines; a loader that remembered the missing title and logged it once
    // would give 1.
    EXPECT_EQ(log.count(QStringLiteral("ClickHouseSystemDatabaseQueries: unable to find query 'Nothing'")), 2);
    // The title is absent, yet the next call answers a query, so the database list does not depend
    // on a query stored under this title.
    EXPECT_FALSE(queries->hasQueryByTitle(QStringLiteral("General_ListDatabases")));
    EXPECT_EQ(queries->queryForDatabaseListForCurrentDatabase(), QStringLiteral("SELECT name FROM system.databases"));
    const QString filled = ClickHouseSystemDatabaseQueries::filledQuery(details, QStringLiteral("DatabaseTree_ListColumnsForTable"),
                                                                        QStringLiteral("it's"), QStringLiteral("a\\b"));
    // The C++ literal doubles each backslash once more: the SQL itself reads database = 'it\'s'
    // AND table = 'a\\b', with the quote and the backslash each escaped by one backslash.
    EXPECT_TRUE(filled.contains(QStringLiteral("database = 'it\\'s' AND table = 'a\\\\b'"))) << filled.toStdString();
}

TEST_F(ClickHouseCompletionTest, TheStoreHoldsEveryDatabaseAndTheCurrentOnesTablesUnderOneKey)
{
    // No database: the tables are "default"'s, filed under the details' empty
    // database, which completion's cache is built from.
    auto details = ClickHouseTest::details();
    const auto store = MorrowMetadataStore::storeForConnectionId(details->connectionId());
    ASSERT_TRUE(store);
    ClickHouseMetadataLoader loader;
    QBError error;
    ASSERT_TRUE(loader.loadMetadataFor(details, *store, &error)) << error.localizedDescription().toStdString();
    EXPECT_TRUE(clickHouseStoredNames(*store, QString(), 4).contains(ClickHouseTest::named(QStringLiteral("ch87_events"))));
    // Shows that the tables are not filed a second time under the name the server resolves the
    // empty database to.
    EXPECT_EQ(store->objectCountForDatabase(QStringLiteral("default")), 0);
    const auto unnamed = store->buildAutocompleteCacheForDatabase(QString(), details->sqlKeywords(), details->sqlFunctions(), std::nullopt);
    ASSERT_TRUE(unnamed);
    EXPECT_TRUE(clickHouseEntryNames(unnamed->tables()).contains(ClickHouseTest::named(QStringLiteral("ch87_events"))));

    // A named database: every database as a schema, that database's tables only.
    details->setDatabase(ClickHouseTest::named(QStringLiteral("ch87_beta")));
    ASSERT_TRUE(loader.loadMetadataFor(details, *store, &error));
    const QStringList schemas = clickHouseStoredNames(*store, ClickHouseTest::named(QStringLiteral("ch87_beta")), 2);
    EXPECT_TRUE(schemas.contains(ClickHouseTest::named(QStringLiteral("CH87_zeta"))) && schemas.contains(ClickHouseTest::named(QStringLiteral("ch87_beta")))) << schemas.join(u',').toStdString();
    // The whole list is compared, so a table from another database would fail this even though
    // every database is listed as a schema.
    EXPECT_EQ(clickHouseStoredNames(*store, ClickHouseTest::named(QStringLiteral("ch87_beta")), 4), (QStringList{QStringLiteral("keyed"), QStringLiteral("plain")}));
    const auto cache = store->buildAutocompleteCacheForDatabase(ClickHouseTest::named(QStringLiteral("ch87_beta")), details->sqlKeywords(), details->sqlFunctions(),
                                                                std::nullopt);
    ASSERT_TRUE(cache);
    EXPECT_TRUE(clickHouseEntryNames(cache->tables()).contains(QStringLiteral("keyed")));

    // A load that fails keeps what the store had and answers false without an error slot.
    auto refused = std::static_pointer_cast<ClickHouseDatabaseConnectionDetails>(details->copyWithZone());
    refused->setUsername(QStringLiteral("nobody"));
    EXPECT_FALSE(loader.loadMetadataFor(refused, *store));
    EXPECT_EQ(clickHouseStoredNames(*store, ClickHouseTest::named(QStringLiteral("ch87_beta")), 4), (QStringList{QStringLiteral("keyed"), QStringLiteral("plain")}));
}

TEST_F(ClickHouseCompletionTest, TheDirectLoadListsSchemasAndTheCurrentDatabasesTables)
{
    auto helper = std::make_shared<ClickHouseAutocompleteHelper>();
    auto details = ClickHouseTest::details();
    details->setDatabase(ClickHouseTest::named(QStringLiteral("ch87_beta")));
    QBAutocompleteEntryCachePtr cache;
    std::optional<QStringList> defaults;
    // The lambda writes to locals by reference and the checks follow without waiting, so the load
    // must call back before it returns.
    helper->doLoadAutocompleteDetails(details, [&](const std::shared_ptr<MorrowDBC>&, const std::optional<QStringList>& schemas,
                                                   const QBAutocompleteEntryCachePtr& loaded) {
        defaults = schemas;
        cache = loaded;
    });
    ASSERT_TRUE(cache);
    // An unset optional never equals a list, so this also proves that the callback was given
    // default schemas.
    EXPECT_EQ(defaults, QStringList{ClickHouseTest::named(QStringLiteral("ch87_beta"))});
    EXPECT_TRUE(clickHouseEntryNames(cache->schemas()).contains(ClickHouseTest::named(QStringLiteral("CH87_zeta"))));
    EXPECT_EQ(clickHouseEntryNames(cache->tables()), (QStringList{QStringLiteral("keyed"), QStringLiteral("plain")}));
    // The completion type of a table entry is the same number, 4, that the store reads above use
    // for tables.
    EXPECT_EQ(cache->tables().first()->entryCompletionType(), 4);
}

TEST(ClickHouseCompletion, AServerAnsweringNothingGivesKeywordsOnlyAndNoServerNoCache)
{
    registerMorrowClickHouseCore();
    using Reply = FakeClickHouseServer::Reply;
    // The return type is spelled out because a lambda cannot deduce one from the braced returns.
    FakeClickHouseServer server([](const FakeClickHouseServer::Request& request) -> Reply {
        // Bodies are matched exactly; a query with anything added to it falls through to the error
        // below.
        if (request.body == "SELECT 1")
            return {200, {FakeClickHouseServer::tsvBody({"1"}, {"UInt8"}, {{"1"}})}};
        if (request.body == "SELECT version()")
            return {200, {FakeClickHouseServer::tsvBody({"version()"}, {"String"}, {{"24.3.1"}})}};
        // Every other query fails, so connecting can succeed while each metadata lookup is
        // refused.
        return {500, {"Code: 60, e.displayText() = DB::Exception: Table system.tables doesn't exist\n"}};
    });
    ASSERT_NE(server.port(), 0);
    auto details = std::make_shared<ClickHouseDatabaseConnectionDetails>();
    // A fresh id gives this test a metadata store of its own, with nothing in it from another
    // connection.
    details->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    details->setHost(QStringLiteral("127.0.0.1"));
    details->setPort(server.port());
    details->setUsername(QStringLiteral("u"));
    auto helper = std::make_shared<ClickHouseAutocompleteHelper>();
    QBAutocompleteEntryCachePtr cache;
    std::optional<QStringList> defaults;
    // Counts the callbacks, since the cache alone could not tell a second call from a value left
    // by the first.
    int calls = 0;
    const auto finished = [&](const std::shared_ptr<MorrowDBC>&, const std::optional<QStringList>& schemas,
                              const QBAutocompleteEntryCachePtr& loaded) {
        ++calls;
        defaults = schemas;
        cache = loaded;
    };
    helper->doLoadAutocompleteDetails(details, finished);
    ASSERT_TRUE(cache);
    // The list must be present and empty; std::nullopt would fail this comparison.
    EXPECT_EQ(defaults, QStringList());
    EXPECT_TRUE(cache->schemas().isEmpty());
    EXPECT_TRUE(cache->tables().isEmpty());
    // The server answered only its two fixed queries, so the keywords cannot depend on a lookup
    // there.
    EXPECT_FALSE(details->sqlKeywords().isEmpty());
    // The loader answers false, so the base falls back to the direct load.
    const auto store = MorrowMetadataStore::storeForConnectionId(details->connectionId());
    EXPECT_FALSE(ClickHouseMetadataLoader().loadMetadataFor(details, *store));

    // The same details now point at a port where no server is expected, so the second load must
    // not be served by a connection to the old port.
    details->setPort(1);
    helper->doLoadAutocompleteDetails(details, finished);
    // A failed connection still has to call back, once for each load.
    EXPECT_EQ(calls, 2);
    // Null here, not an empty cache as in the first load: that is how a caller tells no connection
    // from a server without metadata.
    EXPECT_FALSE(cache);
    // Done by hand as there is no TearDown, and while the local server, destroyed at the end of
    // the scope, is still alive.
    MorrowDatabaseConnectionPool::releaseAllConnections();
}
