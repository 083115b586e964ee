/*
 * Checks the completion data of a MySQL connection against a live server, save for the last test,
 * which needs none. The fixture builds a database of its own with a referenced table, a
 * referencing table whose name holds a backtick, and a view. A load goes through
 * loadFallbackCache, which captures what the callback got, and describeMySQLCache, which flattens
 * the cache so that one comparison covers names, kinds, columns and order. Recording an old
 * version for a connection id before the load sends the same call down the road for old servers.
 * Temporary tables exist in one session only, so their test ties the pool and the loader together
 * by a client UUID.
 */
#include "Autocomplete/MySQLAutocompleteHelper.h"
#include "Autocomplete/MySQLMetadataLoader.h"
#include "Autocomplete/MySQLTableLoader.h"
#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "MySQLTestSupport.h"
#include "Version/MySQLVersionHelper.h"

#include "MorrowTestSupport.h"
#include <MorrowCore/Autocomplete/QBAutocompleteEntryCache.h>
#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Keys/MorrowForeignKeyCache.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowCore/SQL/MorrowQueryDetailsDetected.h>
#include <QBCore/Platform/QBError.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>

using MySQLTest::text;

namespace {

// What the callback delivered. calls starts at 0, so a callback that never ran and one that ran
// twice both miss the expected 1. schemas keeps "no list" (nullopt) apart from "an empty list",
// since the two roads differ in just that.
struct MySQLCompletionLoad {
    int calls = 0;
    std::optional<QStringList> schemas;
    QBAutocompleteEntryCachePtr cache;
};

MySQLCompletionLoad loadFallbackCache(const std::shared_ptr<MySQLDatabaseConnectionDetails>& dbc)
{
    MySQLCompletionLoad load;
    // The callback writes into a local by reference and the local is returned right after, so this
    // relies on the load calling back before it returns.
    dbc->sharedAutocompleteHelper()->doLoadAutocompleteDetails(
        dbc, [&load](const std::shared_ptr<MorrowDBC>&, const std::optional<QStringList>& schemas,
                     const QBAutocompleteEntryCachePtr& cache) {
            ++load.calls;
            load.schemas = schemas;
            load.cache = cache;
        });
    return load;
}

// "table(View): column type, ..." per table, in the cache's order.
QStringList describeMySQLCache(const QBAutocompleteEntryCache& cache)
{
    QStringList texts;
    for (const auto& table : cache.tables()) {
        QStringList columns;
        // An entry without children counts as one without columns: it still gives its name and a
        // colon, so it shows up in a comparison instead of vanishing.
        for (const auto& column : table->entryChildren().value_or(QBDatabaseAutocompleteEntryList()))
            columns.append(column->entryName() + u' ' + column->entryDetails());
        // The kind is put in parentheses only when there is one: "orders(Table): id int(11)" on
        // the catalogue road, "orders: id int(11)" on the road for old servers.
        const QString kind = table->entryAdditionalTypeDetails();
        texts.append(table->entryName() + (kind.isEmpty() ? QString() : u'(' + kind + u')') + QStringLiteral(": ")
                     + columns.join(QStringLiteral(", ")));
    }
    return texts;
}

// A statement as it would be detected in a run script. The path holds the bare table name without
// a database; temporary defaults to true, so the one case that passes false stands out.
MorrowQueryDetailsDetected tempStatement(qint32 queryType, quint32 objectType, const QString& table, bool temporary = true)
{
    MorrowQueryDetailsDetected details;
    details.setQueryType(queryType);
    details.setTargetObjectType(objectType);
    details.setTargetObjectPath({table});
    details.setIsTemporary(temporary);
    return details;
}

// Answers every catalogue query but the table list.
class MySQLQueriesWithoutTableList : public QBSystemDatabaseQueryHelper {
public:
    using QBSystemDatabaseQueryHelper::QBSystemDatabaseQueryHelper;
    // Has to agree with queryByTitle below: a caller may ask here first or fetch the query
    // straight away, and must find the table list absent either way.
    bool hasQueryByTitle(const QString& title) const override
    {
        return title != QLatin1String("ListTables") && QBSystemDatabaseQueryHelper::hasQueryByTitle(title);
    }
    std::optional<QString> queryByTitle(const QString& title, QBError* error = nullptr) const override
    {
        // Returns without touching error, so the error that MissingListQueryIsItsOwnError reads is
        // one MySQLTableLoader sets by itself.
        if (title == QLatin1String("ListTables"))
            return std::nullopt;
        return QBSystemDatabaseQueryHelper::queryByTitle(title, error);
    }
};

class MySQLDetailsWithoutTableList : public MySQLDatabaseConnectionDetails {
public:
    std::shared_ptr<QBSystemDatabaseQueryHelper> queryLoader() override
    {
        // shared_from_this needs an object already owned by a shared_ptr, so these details have to
        // be made with make_shared, not on the stack.
        return std::make_shared<MySQLQueriesWithoutTableList>(shared_from_this());
    }
};

// Gives each test a database under a unique name and details that point to it. TearDown runs even
// when SetUp stopped early, so it goes by the name alone.
class MySQLAutocompleteHelperTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
        database = MySQLTest::uniqueName(QStringLiteral("complete"));
        // The order matters: orders must exist before the foreign key and the view refer to it.
        // InnoDB is named because an engine such as MyISAM accepts a FOREIGN KEY clause without
        // keeping it. The doubled backtick makes the real name odd`name.
        ASSERT_TRUE(MySQLTest::runAsAdmin(
                        {QStringLiteral("CREATE DATABASE %1").arg(database),
                         QStringLiteral("CREATE TABLE %1.orders (id INT PRIMARY KEY) ENGINE=InnoDB").arg(database),
                         QStringLiteral("CREATE TABLE %1.`odd``name` (id INT, order_id INT, FOREIGN KEY (order_id) "
                                        "REFERENCES %1.orders (id)) ENGINE=InnoDB")
                             .arg(database),
                         QStringLiteral("CREATE VIEW %1.recent AS SELECT id FROM %1.orders").arg(database)})
                        .isNull());
        dbc = MySQLTest::serverDetails();
        dbc->setDatabase(database);
    }
    void TearDown() override
    {
        // The result is not checked: when SetUp failed before the database was created, there is
        // nothing to drop.
        if (!database.isEmpty())
            MySQLTest::runAsAdmin({QStringLiteral("DROP DATABASE %1").arg(database)});
    }

    // Empty until SetUp has chosen the name, which tells TearDown that there is nothing to drop.
    QString database;
    std::shared_ptr<MySQLDatabaseConnectionDetails> dbc;
};

} // namespace

TEST_F(MySQLAutocompleteHelperTests, FallbackCacheComesFromTheServerWithEveryForeignKey)
{
    // Both casts make sure that the connection hands out the MySQL classes and not just their
    // bases; the rest of the test would say little about them otherwise.
    ASSERT_TRUE(std::dynamic_pointer_cast<MySQLAutocompleteHelper>(dbc->sharedAutocompleteHelper()));
    EXPECT_TRUE(std::dynamic_pointer_cast<MySQLMetadataLoader>(dbc->sharedAutocompleteHelper()->metadataLoaderForDBC(dbc)));

    const MySQLCompletionLoad load = loadFallbackCache(dbc);
    ASSERT_EQ(load.calls, 1);
    // On this road no schema list is given at all, unlike the road for old servers, which gives
    // one even when it is empty.
    EXPECT_FALSE(load.schemas.has_value());
    ASSERT_TRUE(load.cache);
    EXPECT_EQ(load.cache->cacheType(), 1);
    EXPECT_EQ(describeMySQLCache(*load.cache),
              (QStringList{QStringLiteral("odd`name(Table): id int(11), order_id int(11)"),
                           QStringLiteral("orders(Table): id int(11)"), QStringLiteral("recent(View): id int(11)")}));
    // Two columns of odd`name, one of orders and one of recent: 2 + 1 + 1 = 4.
    EXPECT_EQ(load.cache->columns().size(), 4);
    for (const auto& table : load.cache->tables())
        EXPECT_FALSE(table->isSystemObject());

    // The keys do not come through the callback: they are looked up in the shared cache for this
    // connection once the load is done.
    const auto keys = MorrowForeignKeyCache::sharedInstance().foreignKeysForDBC(dbc);
    ASSERT_TRUE(keys.has_value());
    ASSERT_EQ(keys->size(), 1);
    // Only the last part of the path is compared, and it holds the name as it is, with a single
    // backtick and no quoting.
    EXPECT_EQ(keys->first()->parentTablePath().last(), QStringLiteral("odd`name"));
    EXPECT_EQ(keys->first()->targetTablePath().last(), QStringLiteral("orders"));
    ASSERT_EQ(keys->first()->columnMapping().size(), 1);
    EXPECT_EQ(keys->first()->columnMapping().first()->localColumn(), QStringLiteral("order_id"));

    // Inside the catalogue its tables are offered, marked as system objects.
    auto system = MySQLTest::serverDetails();
    // Written in capitals here and in small letters in the metadata loader's test; the catalogue
    // has to be recognised in both.
    system->setDatabase(QStringLiteral("INFORMATION_SCHEMA"));
    const MySQLCompletionLoad catalogue = loadFallbackCache(system);
    ASSERT_TRUE(catalogue.cache);
    // Checked before the loop, which would pass over an empty list without testing anything.
    ASSERT_FALSE(catalogue.cache->tables().isEmpty());
    for (const auto& table : catalogue.cache->tables())
        EXPECT_TRUE(table->isSystemObject()) << text(table->entryName());
}

TEST_F(MySQLAutocompleteHelperTests, OldServersListTablesOneByOne)
{
    // Must come before the load: the road is chosen by the version recorded for this connection
    // id. A record of the current launch needs no update, so connecting to the real, newer server
    // does not replace it.
    MySQLVersionHelper::sharedInstance().setVersion(QStringLiteral("4.1.22"), dbc->connectionId());
    const MySQLCompletionLoad load = loadFallbackCache(dbc);
    ASSERT_EQ(load.calls, 1);
    EXPECT_EQ(load.schemas, QStringList{database});
    ASSERT_TRUE(load.cache);
    // SHOW COLUMNS reads the view too, and a backtick in a name is doubled.
    EXPECT_EQ(describeMySQLCache(*load.cache),
              (QStringList{QStringLiteral("odd`name: id int(11), order_id int(11)"), QStringLiteral("orders: id int(11)"),
                           QStringLiteral("recent: id int(11)")}));

    auto none = MySQLTest::serverDetails(false);
    // Records are keyed by connection id, so the one made above for dbc does not cover these
    // details.
    MySQLVersionHelper::sharedInstance().setVersion(QStringLiteral("4.1.22"), none->connectionId());
    const MySQLCompletionLoad empty = loadFallbackCache(none);
    ASSERT_EQ(empty.calls, 1);
    // An optional equals a list only when it holds one, so nullopt would fail here: the expected
    // answer is a list with nothing in it.
    EXPECT_EQ(empty.schemas, QStringList());
    ASSERT_TRUE(empty.cache);
    EXPECT_TRUE(empty.cache->tables().isEmpty());
}

// Several statements of one run go in, and only the temporary tables that the session really has
// come out, with append set so that they join the entries already there.
TEST_F(MySQLAutocompleteHelperTests, TemporaryTablesOfOneRunAreAppended)
{
    // Names the session: the pool runs the CREATE statements under this UUID, and the loader gets
    // the same details, so it can look in the one session where the tables exist.
    dbc->setClientUUID(MySQLTest::uniqueName(QStringLiteral("tab")));
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            for (const QString& sql : {QStringLiteral("CREATE TEMPORARY TABLE a (x INT)"),
                                       QStringLiteral("CREATE TEMPORARY TABLE b (y VARCHAR(5), z DATE)"),
                                       QStringLiteral("CREATE TEMPORARY TABLE c (w INT)")})
                if (!client->executeQuery(sql, blockError))
                    return;
        },
        QStringLiteral("test"), dbc, &error, {.clientUUID = dbc->clientUUID()});
    ASSERT_TRUE(error.isNull()) << text(error.localizedDescription());

    std::promise<std::pair<QStringList, bool>> finished;
    // Table c exists in the session, yet each statement about it differs from a's in one point: a
    // Drop, object type 4 instead of 2, or not temporary. Its absence from the result shows that
    // all three are passed over. "missing" is like a's statement but has no table behind it, and
    // the Alter is enough to bring in b.
    dbc->createTTAutocompleteHelerLoader()->beginLoadingTempTablesForDBC(
        dbc,
        {tempStatement(MorrowQueryDetailsDetected::Create, 2, QStringLiteral("a")),
         tempStatement(MorrowQueryDetailsDetected::Drop, 2, QStringLiteral("c")),
         tempStatement(MorrowQueryDetailsDetected::Create, 4, QStringLiteral("c")),
         tempStatement(MorrowQueryDetailsDetected::Create, 2, QStringLiteral("c"), false),
         tempStatement(MorrowQueryDetailsDetected::Create, 2, QStringLiteral("missing")),
         tempStatement(MorrowQueryDetailsDetected::Alter, 2, QStringLiteral("b"))},
        [&finished](const std::optional<QBDatabaseAutocompleteEntryList>& entries, bool append) {
            // The entries are turned into plain text inside the callback, so the test's thread
            // compares only strings and never touches the entries.
            QStringList texts;
            for (const auto& table : entries.value_or(QBDatabaseAutocompleteEntryList())) {
                QStringList columns;
                for (const auto& column : table->entryChildren().value_or(QBDatabaseAutocompleteEntryList()))
                    columns.append(column->entryName() + u' ' + column->entryDetails());
                texts.append(table->entryName() + u' ' + table->entryDetails() + QStringLiteral(": ") + columns.join(u','));
            }
            // A promise takes a value once; a second callback would throw here instead of passing
            // unnoticed.
            finished.set_value({texts, append});
        });
    auto future = finished.get_future();
    // The callback may come after the call has returned. The bounded wait turns one that never
    // comes into a failure instead of a hang.
    ASSERT_EQ(future.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const auto [tables, append] = future.get();
    EXPECT_TRUE(append);
    EXPECT_EQ(tables, (QStringList{QStringLiteral("a <temp>: x int(11)"), QStringLiteral("b <temp>: y varchar(5),z date")}));
    // Gives the session back by the UUID that reserved it.
    MorrowDatabaseConnectionPool::releaseConnectionByUUID(dbc->clientUUID());
}

TEST(MySQLTableLoader, MissingListQueryIsItsOwnError)
{
    const auto dbc = std::make_shared<MySQLDetailsWithoutTableList>();
    QBError error;
    // Two things are expected together: an empty list and a filled error. The list alone could not
    // be told from a database without tables.
    EXPECT_TRUE(MySQLTableLoader(dbc).loadTables(&error).isEmpty());
    EXPECT_EQ(error.domain(), QStringLiteral("MySQLTableLoader"));
    EXPECT_EQ(error.code(), -1);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Query for 'ListTables' not found."));
}
