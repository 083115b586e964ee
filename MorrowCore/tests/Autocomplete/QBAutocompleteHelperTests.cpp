/*
 * Drives an autocomplete helper through debounced, queued and direct requests and checks which
 * loads run, in what order, and which cache survives. A request goes to the metadata loader if
 * there is one, otherwise or on failure to the scripted load, and the result is filed by
 * connection id and database. Queued loads run away from the test thread, so tests poll with
 * waitFor for what must happen and spin for a while to show that nothing more does. Direct calls
 * to doRequestEntriesForDBC finish before returning. Preferences and notifications are shared by
 * the whole process, so tests restore or filter them.
 */
#include "Autocomplete/CompletionTestSupport.h"
#include "Autocomplete/MorrowDummyAutocompleteHelper.h"
#include "Autocomplete/QBAutocompleteDatabaseHelper.h"
#include "Autocomplete/QBAutocompleteLoadQueue.h"
#include "Client/MorrowDatabaseNotificationHelper.h"
#include "LogCapture.h"
#include "Metadata/MorrowMetadataLoader.h"
#include "Metadata/MorrowMetadataStore.h"
#include <QBCore/Platform/QBNotificationCenter.h>
#include "Preferences/MorrowApplicationPreferences.h"

#include <gtest/gtest.h>

using namespace CompletionTest;

namespace {

// A connector helper whose loads are scripted: each records the database it
// was asked for, may wait at a gate, and hands over the cache the test made.
class ScriptedHelper : public QBAutocompleteHelper {
public:
    // Records the database before it waits or returns early, so a test can see that a load has
    // started while it is still held.
    void doLoadAutocompleteDetails(const std::shared_ptr<MorrowDBC>& dbc, LoadFinishedBlock onFinished) override
    {
        {
            // The inner block releases the lock before the gate. Holding it while waiting would
            // block loads(), and the test could never get as far as signalling.
            std::lock_guard lock(mutex);
            loaded.append(dbc->database());
        }
        if (dbc->database() == gatedDatabase)
            gate.wait(QBDispatchTimeForever);
        // Stands for a connector that returns without ever reporting a result.
        if (dropBlock)
            return;
        // With no makeCache set, the load reports a null cache, the same as a read that failed.
        onFinished(dbc, std::nullopt, makeCache ? makeCache(dbc) : nullptr);
    }
    std::shared_ptr<MorrowMetadataLoader> metadataLoaderForDBC(const std::shared_ptr<MorrowDBC>&) override
    {
        // Null unless a test sets a loader, and null sends the request to the scripted load above.
        return metadataLoader;
    }

    QStringList loads() const
    {
        // Returns a copy taken under the lock, so the caller can compare it while other loads
        // append.
        std::lock_guard lock(mutex);
        return loaded;
    }

    // Loads on other threads read this without a lock, so set it before making the request.
    QString gatedDatabase;
    // Starts at zero, so a gated load blocks until signalled; one signal lets one load through.
    QBDispatch::Semaphore gate{0};
    // Atomic because a test switches it while load threads may be reading it.
    std::atomic<bool> dropBlock{false};
    std::function<QBAutocompleteEntryCachePtr(const std::shared_ptr<MorrowDBC>&)> makeCache;
    std::shared_ptr<MorrowMetadataLoader> metadataLoader;

private:
    // Guards the list of loads, and is mutable so that the const reader can lock it.
    mutable std::mutex mutex;
    QStringList loaded;
};

// Fills the store with one schema and table, or fails.
class StoreLoader : public MorrowMetadataLoader {
public:
    bool loadMetadataFor(const std::shared_ptr<MorrowDBC>& dbc, MorrowMetadataStore& store, QBError* error) override
    {
        // The caller may pass no error pointer, as the age test does, so it is checked before the
        // message is written.
        if (fail) {
            if (error)
                *error = QBError::withDescription(QStringLiteral("test"), 1, QStringLiteral("catalogue unreadable"));
            return false;
        }
        const QString database = dbc->database();
        // Clearing and refilling share one batch, and the batch's result becomes the result of the
        // load.
        return store.performBatch([&] {
            store.clearDatabase(database);
            // Each insert returns the id that the next level needs as its parent, so the order
            // must stay schema, table, column.
            const qint64 schema = store.insertObjectWithDatabaseName(database, std::nullopt, 2, QStringLiteral("sales"),
                                                                     std::nullopt, std::nullopt, std::nullopt, false, 0);
            const qint64 table = store.insertObjectWithDatabaseName(database, schema, 4, QStringLiteral("orders"),
                                                                    QStringLiteral("sales"), std::nullopt, std::nullopt,
                                                                    false, 0);
            store.insertObjectWithDatabaseName(database, table, 8, QStringLiteral("id"), QStringLiteral("sales"),
                                               QStringLiteral("orders"), QStringLiteral("int"), false, 0);
            store.setCacheMetaWithDatabaseName(database, QStringLiteral("last_loaded"), QString::number(now()));
        });
    }
    bool fail = false;
};

// Gives each test its own helper, script and log capture, with completion switched on and a
// default cache of one table, sales.orders, with a column id.
class QBAutocompleteHelperTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The preference outlives a single test, so it is set again here instead of relying on
        // what an earlier test left.
        MorrowApplicationPreferences::sharedInstance().setEnableAutocomplete(true);
        script->helper = helper;
        helper->makeCache = [](const std::shared_ptr<MorrowDBC>&) {
            return makeCache(QStringLiteral("sales"), {{QStringLiteral("orders"), {QStringLiteral("id")}}});
        };
    }
    void TearDown() override
    {
        // Frees a load still held at the gate when a test ends early; it would otherwise wait
        // forever.
        helper->gate.signal();
    }

    std::shared_ptr<ScriptedHelper> helper = std::make_shared<ScriptedHelper>();
    std::shared_ptr<CompletionScript> script = std::make_shared<CompletionScript>();
    LogCapture log;
};

TEST_F(QBAutocompleteHelperTests, ThreeDebouncedRequestsWhileLoadingGiveOneLoad)
{
    const auto dbc = CompletionDBC::make(script);
    helper->gatedDatabase = dbc->database();
    for (int i = 0; i < 3; ++i)
        helper->debounceRequestEntriesForDBC(dbc);
    // Each request is performed a second after it was made.
    spin(500);
    // Half a second in, the one-second delay has not run out, so nothing may have loaded yet.
    EXPECT_TRUE(helper->loads().isEmpty());
    ASSERT_TRUE(waitFor([&] { return helper->loads().size() == 1; }));
    // The first load is still held here, which gives the other debounced requests time to arrive
    // while it is running.
    spin(300);
    helper->gate.signal();
    ASSERT_TRUE(waitFor([&] { return helper->cacheForDBC(dbc) != nullptr; }));
    // A second load queued behind the first would show up during this wait.
    spin(500);
    EXPECT_EQ(helper->loads().size(), 1);
}

TEST_F(QBAutocompleteHelperTests, ObjectChangesRefreshTheChangedConnection)
{
    const auto dbc = CompletionDBC::make(script);
    // The test never asks for a load itself; the posted change is what leads to one.
    MorrowDatabaseNotificationHelper::postAlteredNotificationForObjectPath({QStringLiteral("orders")},
                                                                           SQLObjectTypeTable, dbc);
    ASSERT_TRUE(waitFor([&] { return helper->cacheForDBC(dbc) != nullptr; }));
    EXPECT_EQ(helper->loads(), QStringList{dbc->database()});
}

TEST_F(QBAutocompleteHelperTests, QueuedLoadIsReprioritisedNotDuplicated)
{
    const QString id = uniqueId();
    const auto running = CompletionDBC::make(script, id, QStringLiteral("first"));
    helper->gatedDatabase = QStringLiteral("first");
    // This load occupies the connection while it is held, so the two requested next have to wait
    // and can still be reordered.
    helper->requestEntriesForDBCForced(running, QBOperationQueuePriorityHigh);
    ASSERT_TRUE(waitFor([&] { return helper->loads().size() == 1; }));

    // Left alone, low would run after normal. Raising it through a copy of its details moves it
    // ahead, which also shows that waiting loads are matched by what the details say and not by
    // which object they are.
    const auto low = CompletionDBC::make(script, id, QStringLiteral("low"));
    const auto normal = CompletionDBC::make(script, id, QStringLiteral("normal"));
    helper->requestEntriesForDBCForced(low, QBOperationQueuePriorityVeryLow);
    helper->requestEntriesForDBCForced(normal, QBOperationQueuePriorityNormal);
    // A request for waiting details only raises the priority of their load.
    helper->requestEntriesForDBCForced(low->copyWithZone(), QBOperationQueuePriorityVeryHigh);
    helper->gate.signal();

    ASSERT_TRUE(waitFor([&] { return helper->loads().size() == 3; }));
    // A duplicate of the low load would appear as a fourth entry during this wait.
    spin(200);
    EXPECT_EQ(helper->loads(), (QStringList{QStringLiteral("first"), QStringLiteral("low"), QStringLiteral("normal")}));
}

// Quitting waits for a running load before the process unwinds under it.
TEST_F(QBAutocompleteHelperTests, QuitWaitsForARunningLoad)
{
    const auto dbc = CompletionDBC::make(script);
    helper->gatedDatabase = dbc->database();
    helper->requestEntriesForDBCForced(dbc, QBOperationQueuePriorityHigh);
    ASSERT_TRUE(waitFor([&] { return helper->loads().size() == 1; }));
    // The load is still at the gate, so the wait runs out after its 100 milliseconds and reports
    // false.
    EXPECT_FALSE(QBAutocompleteLoadQueue::waitForRunningLoads(100));
    helper->gate.signal();
    EXPECT_TRUE(QBAutocompleteLoadQueue::waitForRunningLoads(5000));
    // Read without polling: once the wait has returned true, the result is already stored.
    EXPECT_NE(helper->cacheForDBC(dbc), nullptr);
}

TEST_F(QBAutocompleteHelperTests, LoaderThatNeverCallsItsBlockDoesNotStopLaterLoads)
{
    const auto dbc = CompletionDBC::make(script);
    helper->dropBlock = true;
    helper->requestEntriesForDBC(dbc);
    ASSERT_TRUE(waitFor([&] { return helper->loads().size() == 1; }));
    // The load is recorded before it looks at dropBlock. Without this pause the flag could be
    // reset in between, and the first load would report its result after all.
    spin(100);
    helper->dropBlock = false;
    // The second load can start only if the first is no longer counted as running, although its
    // block was never called.
    helper->requestEntriesForDBC(dbc);
    ASSERT_TRUE(waitFor([&] { return helper->loads().size() == 2; }));
    EXPECT_TRUE(waitFor([&] { return helper->cacheForDBC(dbc) != nullptr; }));
}

TEST_F(QBAutocompleteHelperTests, DisabledCompletionQueuesNothing)
{
    MorrowApplicationPreferences::sharedInstance().setEnableAutocomplete(false);
    helper->requestEntriesForDBC(CompletionDBC::make(script));
    // Switched back on before the wait and the checks, so a failure cannot leave it off. It also
    // shows that a request made while completion was off is dropped, not postponed.
    MorrowApplicationPreferences::sharedInstance().setEnableAutocomplete(true);
    spin(200);
    EXPECT_TRUE(helper->loads().isEmpty());
    EXPECT_TRUE(log.hasMessage(QStringLiteral("Autocomplete is not enabled. Autocomplete will not be loaded.")));
}

TEST_F(QBAutocompleteHelperTests, SeveralDatabasesAreCheckedUpToFive)
{
    const auto dbc = CompletionDBC::make(script);
    const QStringList five{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                           QStringLiteral("e")};
    helper->requestEntriesForDBC(dbc, five, now());
    ASSERT_TRUE(waitFor([&] { return helper->loads().size() == 5; }));
    QStringList loaded = helper->loads();
    // The order in which different databases load is not fixed, so the names are sorted before
    // comparing.
    loaded.sort();
    EXPECT_EQ(loaded, five);

    const auto other = CompletionDBC::make(script, uniqueId(), QStringLiteral("own"));
    // Six names are over the limit, so the list is set aside and just the details' own database is
    // loaded, bringing the total from 5 to 6.
    helper->requestEntriesForDBC(other, five + QStringList{QStringLiteral("f")}, now());
    ASSERT_TRUE(waitFor([&] { return helper->loads().size() == 6; }));
    spin(200);
    EXPECT_EQ(helper->loads().size(), 6);
    EXPECT_EQ(helper->loads().last(), QStringLiteral("own"));
    EXPECT_TRUE(log.hasMessage(
        QStringLiteral("requestEntriesForDBC: not enumerating all databases. Too many databases (6) found.")));
}

TEST_F(QBAutocompleteHelperTests, AgeRuleReloadsAFreshCacheOnlyWhenTheStoreLacksTheDatabase)
{
    const auto dbc = CompletionDBC::make(script);
    // Puts a new cache in place while the metadata store still knows nothing about this database.
    helper->setCache(makeCache(QStringLiteral("sales"), {{QStringLiteral("orders"), {}}}), dbc->connectionId(),
                     dbc->database());
    const double yesterday = now() - 86400;
    // The cache is newer than yesterday, yet a load follows because the store lacks the database.
    helper->requestEntriesForDBC(dbc, yesterday);
    ASSERT_TRUE(waitFor([&] { return helper->loads().size() == 1; }));

    const auto stored = CompletionDBC::make(script, uniqueId());
    // Fills the store directly and is not given to the helper, so any reload still goes through
    // the scripted load and is counted.
    StoreLoader filler;
    auto store = MorrowMetadataStore::storeForConnectionId(stored->connectionId());
    ASSERT_TRUE(filler.loadMetadataFor(stored, *store, nullptr));
    helper->setCache(makeCache(QStringLiteral("sales"), {{QStringLiteral("orders"), {}}}), stored->connectionId(),
                     stored->database());
    // Here the cache is recent and the store has the database, so the count stays at 1.
    helper->requestEntriesForDBC(stored, yesterday);
    spin(300);
    EXPECT_EQ(helper->loads().size(), 1);
    // An older cache is reloaded even when the store has the database.
    helper->requestEntriesForDBC(stored, now() + 60);
    // The limit lies a minute in the future, which makes the cache just set count as too old.
    EXPECT_TRUE(waitFor([&] { return helper->loads().size() == 2; }));
}

TEST_F(QBAutocompleteHelperTests, CacheOfOtherOriginNeverReplacesALoadedOne)
{
    const auto dbc = CompletionDBC::make(script);
    // The last argument is the origin: 1 marks a cache built from the metadata store, 0 one from a
    // connector's own load.
    const auto loaded = makeCache(QStringLiteral("sales"), {{QStringLiteral("orders"), {}}}, 1);
    helper->setCache(loaded, dbc->connectionId(), dbc->database());
    std::atomic<int> notified{0};
    const auto id = QBNotificationCenter::defaultCenter().addObserver(
        QBAutocompleteHelper::AutoCompleteUpdatedNotificationName(), [&](const QBNotification& notification) {
            // Other connections may post the same notification, so only those carrying this
            // description are counted.
            if (notification.object.toString() == dbc->description())
                ++notified;
        });
    helper->finishedLoading(dbc, std::nullopt, makeCache(QStringLiteral("hr"), {{QStringLiteral("people"), {}}}, 0));
    EXPECT_EQ(helper->cacheForDBC(dbc), loaded);
    // A failed read (no cache) keeps the loaded one too; both still notify.
    helper->finishedLoading(dbc, std::nullopt, nullptr);
    EXPECT_EQ(helper->cacheForDBC(dbc), loaded);
    EXPECT_TRUE(waitFor([&] { return notified.load() == 2; }));
    // The observer refers to local variables, so it has to be removed before they go out of scope.
    QBNotificationCenter::defaultCenter().removeObserver(id);

    // A cache of the other origin gives way to anything different.
    const auto other = CompletionDBC::make(script);
    helper->setCache(makeCache(QString(), {{QStringLiteral("a"), {}}}, 0), other->connectionId(), other->database());
    // With origin 0 in place, even a null result takes over, so the connection ends up with no
    // cache.
    helper->finishedLoading(other, QStringList{QStringLiteral("dbo")}, nullptr);
    EXPECT_EQ(helper->cacheForDBC(other), nullptr);
}

TEST_F(QBAutocompleteHelperTests, MetadataStorePathAndItsFallback)
{
    const auto loader = std::make_shared<StoreLoader>();
    helper->metadataLoader = loader;
    const auto dbc = CompletionDBC::make(script);
    // Runs on the calling thread, so the result is checked straight away without polling.
    helper->doRequestEntriesForDBC(dbc);
    // A successful store load never reaches the scripted one.
    EXPECT_TRUE(helper->loads().isEmpty());
    const auto cache = helper->cacheForDBC(dbc);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->cacheType(), 1);
    EXPECT_EQ(cache->tableNames(), QStringList{QStringLiteral("orders")});
    EXPECT_TRUE(log.hasMessageContaining(QStringLiteral("Autocomplete TIMER (metadata store): Took ")));
    EXPECT_TRUE(log.hasMessage(QStringLiteral("Finished autocomplete query block.")));

    loader->fail = true;
    // Clears the messages of the successful run, so the checks below can match the failed one
    // alone.
    log.clear();
    helper->doRequestEntriesForDBC(dbc);
    // The failed store load falls back within the same call, which gives the first scripted load.
    EXPECT_EQ(helper->loads().size(), 1);
    EXPECT_TRUE(log.hasMessage(QStringLiteral(
        "[QBAutocompleteHelper] Metadata store load failed (catalogue unreadable), falling back to legacy path.")));
    EXPECT_TRUE(log.hasMessageContaining(QStringLiteral("Autocomplete TIMER (legacy): Took ")));
}

TEST_F(QBAutocompleteHelperTests, LookupsAcrossTheConnectionsDatabases)
{
    const QString id = uniqueId();
    const auto dbc = CompletionDBC::make(script, id, QStringLiteral("shop"));
    // All three caches share one connection id and differ by database, with shop being the one the
    // details point at.
    helper->setCache(makeCache(QStringLiteral("dbo"), {{QStringLiteral("orders"), {QStringLiteral("id")}}}), id,
                     QStringLiteral("shop"));
    helper->setCache(makeCache(QStringLiteral("dbo"), {{QStringLiteral("orders"), {QStringLiteral("total")}}}), id,
                     QStringLiteral("sales"));
    helper->setCache(makeCache(QStringLiteral("dbo"), {{QStringLiteral("people"), {QStringLiteral("name")}}}), id,
                     QStringLiteral("hr"));

    // With no extra databases the answer covers shop alone. Naming hr adds its people table, and
    // the lookup in other databases leaves shop out and finds sales and hr.
    EXPECT_EQ(helper->tablesForDBC(dbc, {}).size(), 1);
    EXPECT_EQ(helper->tablesForDBC(dbc, {QStringLiteral("hr")}).size(), 2);
    EXPECT_EQ(helper->tablesFromOtherDatabasesForDBC(dbc).size(), 2);
    EXPECT_EQ(helper->columnsForDatabaseConnectionDetails(dbc, {QStringLiteral("sales")}).size(), 2);
    EXPECT_EQ(helper->databasesForDBC(dbc)->size(), 3);

    QStringList names;
    // The path starts with a database name, so the column comes from sales although the details
    // are for shop.
    for (const auto& entry : helper->entriesForDatabaseConnectionDetails(dbc, QStringLiteral("sales.dbo.orders"), true))
        names.append(entry->entryName());
    EXPECT_EQ(names, QStringList{QStringLiteral("total")});
    names.clear();
    // The same table without a database name resolves in shop, whose column is id.
    for (const auto& entry : helper->entriesForDatabaseConnectionDetails(dbc, QStringLiteral("dbo.orders"), false))
        names.append(entry->entryName());
    EXPECT_EQ(names, QStringList{QStringLiteral("id")});
}

TEST_F(QBAutocompleteHelperTests, RenamingATableChangesTheEntryAndNotifies)
{
    const auto dbc = CompletionDBC::make(script);
    // Two tables with the same path show that a rename changes the first match and leaves the
    // second alone.
    helper->setCache(makeCache(QStringLiteral("a"), {{QStringLiteral("b"), {}}, {QStringLiteral("b"), {}}}),
                     dbc->connectionId(), dbc->database());
    // Reports of loads an earlier test started arrive first, uncounted.
    spin(300);
    std::atomic<int> notified{0};
    // This observer counts notifications from any connection, which is why late ones had to be let
    // through first.
    const auto id = QBNotificationCenter::defaultCenter().addObserver(
        QBAutocompleteHelper::AutoCompleteUpdatedNotificationName(), [&](const QBNotification&) { ++notified; });
    helper->tableRenamed({QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("a"), QStringLiteral("c")}, dbc);
    // No table is called zz, so this call changes nothing and must not notify; the count stays at
    // 1.
    helper->tableRenamed({QStringLiteral("a"), QStringLiteral("zz")}, {QStringLiteral("a"), QStringLiteral("y")}, dbc);
    EXPECT_TRUE(waitFor([&] { return notified.load() == 1; }));
    spin(100);
    EXPECT_EQ(notified.load(), 1);
    QBNotificationCenter::defaultCenter().removeObserver(id);
    const auto tables = helper->tablesForDBC(dbc, {});
    EXPECT_EQ(tables.at(0)->entryName(), QStringLiteral("c"));
    EXPECT_EQ(tables.at(1)->entryName(), QStringLiteral("b"));
}

TEST(MorrowDummyAutocompleteHelperTests, GeneratesTablesAndColumns)
{
    MorrowApplicationPreferences::sharedInstance().setEnableAutocomplete(true);
    // Asks for two generated tables with three columns each. The fixed tables vSalesPerson and bob
    // come first and add no columns, so the total is 2 * 3 = 6.
    const auto helper = std::make_shared<MorrowDummyAutocompleteHelper>(2, 3);
    auto script = std::make_shared<CompletionScript>();
    script->helper = helper;
    const auto dbc = CompletionDBC::make(script);
    helper->doRequestEntriesForDBC(dbc);
    const auto cache = helper->cacheForDBC(dbc);
    ASSERT_NE(cache, nullptr);
    // The helper keeps the very cache object it hands out, not a copy.
    EXPECT_EQ(cache, helper->cache());
    EXPECT_EQ(cache->schemas().size(), 2);
    QStringList tables;
    for (const auto& table : cache->tables())
        tables.append(table->entryName());
    EXPECT_EQ(tables, (QStringList{QStringLiteral("vSalesPerson"), QStringLiteral("bob"), QStringLiteral("table0"),
                                   QStringLiteral("table1")}));
    // Stops the test if the count is wrong, because the next lines read index 5.
    ASSERT_EQ(cache->columns().size(), 6);
    // Columns are grouped by table, so index 5 is the third column of the second generated table.
    EXPECT_EQ(cache->columns().at(5)->entryName(), QStringLiteral("column2"));
    EXPECT_EQ(cache->columns().at(5)->entryParent()->entryName(), QStringLiteral("table1"));
    EXPECT_EQ(cache->defaultSchemas(), QStringList{QStringLiteral("Morrow")});
    EXPECT_EQ(cache->tables().at(0)->entryParent()->entryName(), QStringLiteral("Sales"));
}

} // namespace
