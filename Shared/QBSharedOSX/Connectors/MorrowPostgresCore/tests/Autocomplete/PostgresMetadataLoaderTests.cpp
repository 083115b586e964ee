// Completion data: the metadata store's load and the older path that builds
// a completion cache straight from the server.
#include "Autocomplete/PostgresAutocompleteHelper.h"
#include "Autocomplete/PostgresMetadataLoader.h"
#include "PostgresTestSupport.h"

#include "MorrowTestSupport.h"
#include <MorrowCore/Autocomplete/QBAutocompleteEntryCache.h>
#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>
#include <MorrowCore/Keys/MorrowForeignKeyCache.h>
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>
#include <MorrowCore/Metadata/MorrowMetadataStore.h>
#include <QBCore/Platform/QBError.h>

#include <gtest/gtest.h>

using namespace PostgresTest;

namespace {

// Both schemas hold a table named orders, so a load or lookup that lost the schema would mix the
// two up. The statements depend on each other in this order: s2.orders references s1.orders, which
// gives the one foreign key checked at the end, and the views read tables made before them.
const char* const completionFixture = R"sql(
CREATE SCHEMA s1;
CREATE SCHEMA s2;
CREATE TABLE s1.orders (id integer PRIMARY KEY, note text);
CREATE TABLE s2.orders (id integer, owner integer REFERENCES s1.orders (id));
CREATE VIEW s1.recent AS SELECT id FROM s1.orders;
CREATE MATERIALIZED VIEW s2.totals AS SELECT count(*) AS n FROM s2.orders;
)sql";

// Flattens each object to "type schema.name details", with " system" added for system objects, and
// sorts the texts so that the comparison doesn't depend on the order the store answers in. Without
// details the text ends in a blank, as in "2 s1.s1 ".
QStringList describe(const QList<MorrowMetadataObject>& objects)
{
    QStringList texts;
    // The schema, name, details and system mark go in through one arg call, so a "%" sequence
    // inside a name is not taken for a later place marker.
    for (const MorrowMetadataObject& object : objects)
        texts.append(QStringLiteral("%1 %2.%3 %4%5")
                         .arg(object.objectType)
                         .arg(object.schemaName.value_or(QString()), object.name, object.details.value_or(QString()),
                              object.isSystem ? QStringLiteral(" system") : QString()));
    texts.sort();
    return texts;
}

} // namespace

TEST(PostgresMetadataLoader, SystemSchemasIgnoreCase)
{
    EXPECT_TRUE(PostgresMetadataLoader::isSystemSchema(QStringLiteral("PG_CATALOG")));
    EXPECT_TRUE(PostgresMetadataLoader::isSystemSchema(QStringLiteral("information_schema")));
    EXPECT_FALSE(PostgresMetadataLoader::isSystemSchema(QStringLiteral("public")));
    // The database name reaches the query as a literal, its quote doubled.
    auto dbc = std::make_shared<PostgresDatabaseConnectionDetails>();
    dbc->setDatabase(QStringLiteral("o'db"));
    // The query is built from the details alone, so this test needs no server. A missing query
    // becomes empty text, which fails the search below instead of dereferencing an empty optional.
    const QString query = PostgresMetadataLoader::entriesQuery(dbc, nullptr).value_or(QString());
    EXPECT_NE(query.indexOf(QStringLiteral("'o''db' = pg_catalog.current_database()")), -1) << query.toStdString();
}

TEST(PostgresMetadataLoader, FillsTheStoreAndTheOlderCache)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    ScratchDatabase database(QStringLiteral("morrow_completion"));
    ASSERT_EQ(database.exec(QString::fromUtf8(completionFixture)).toStdString(), "");
    const auto dbc = database.details();
    // The store is found by connection id, and the same id removes it at the end of the test.
    const auto store = MorrowMetadataStore::storeForConnectionId(dbc->connectionId());
    ASSERT_TRUE(store);

    QBError error;
    ASSERT_TRUE(PostgresMetadataLoader().loadMetadataFor(dbc, *store, &error)) << error.localizedDescription().toStdString();
    const QString name = database.name();
    // A schema is stored with its own name as both schema and name, hence s1.s1.
    EXPECT_EQ(describe(store->objectsWithDatabaseName(name, 2, std::nullopt, std::nullopt, std::nullopt, false)),
              QStringList({QStringLiteral("2 s1.s1 "), QStringLiteral("2 s2.s2 ")}));
    EXPECT_EQ(describe(store->objectsWithDatabaseName(name, 4, std::nullopt, std::nullopt, std::nullopt, false)),
              QStringList({QStringLiteral("4 s1.orders Table"), QStringLiteral("4 s2.orders Table")}));
    // Plain and materialized views share one object type; the details tell them apart.
    EXPECT_EQ(describe(store->objectsWithDatabaseName(name, 512, std::nullopt, std::nullopt, std::nullopt, false)),
              QStringList({QStringLiteral("512 s1.recent View"), QStringLiteral("512 s2.totals Materialized View")}));
    // s2.orders has an id column too, so these two rows also show that the schema filter holds. A
    // column's details are its type.
    EXPECT_EQ(describe(store->objectsWithDatabaseName(name, 8, QStringLiteral("s1"), QStringLiteral("orders"),
                                                      std::nullopt, std::nullopt)),
              QStringList({QStringLiteral("8 s1.id integer"), QStringLiteral("8 s1.note text")}));
    // The key's column is NOT NULL, and stored so: the tree search lists it "not null".
    for (const MorrowMetadataObject& column : store->objectsWithDatabaseName(name, 8, QStringLiteral("s1"), QStringLiteral("orders"),
                                                                             std::nullopt, std::nullopt))
        EXPECT_EQ(column.isNullable, column.name == QStringLiteral("note")) << column.name.toStdString();
    // System schemas are loaded as well: with true as the last argument pg_catalog is found, while
    // the list of the same type above, asked with false, leaves it out.
    EXPECT_FALSE(store->objectsWithDatabaseName(name, 2, QStringLiteral("pg_catalog"), std::nullopt, std::nullopt, true).isEmpty());
    EXPECT_GT(store->lastLoadedTimestampForDatabase(name), 0);

    // A server that cannot be reached fails the store load with its error (the
    // completion helper then takes the older path)...
    auto unreachable = database.details();
    // The port is changed on a second details object, because dbc is used again for the older path
    // below.
    unreachable->setPort(1);
    QBError failure;
    EXPECT_FALSE(PostgresMetadataLoader().loadMetadataFor(unreachable, *store, &failure));
    EXPECT_FALSE(failure.isNull());
    // ...and keeps what the store held.
    EXPECT_EQ(store->objectsWithDatabaseName(name, 4, std::nullopt, std::nullopt, std::nullopt, false).size(), 2);

    // The older path: one entry per table under its own schema, views marked.
    const auto helper = std::dynamic_pointer_cast<PostgresAutocompleteHelper>(dbc->sharedAutocompleteHelper());
    ASSERT_TRUE(helper);
    QBAutocompleteEntryCachePtr cache;
    std::optional<QStringList> schemas;
    int calls = 0;
    // The lambda writes to locals by reference and the checks follow straight after the call, so
    // the helper has to call back before it returns, and just once.
    helper->doLoadAutocompleteDetails(dbc, [&](const std::shared_ptr<MorrowDBC>&, const std::optional<QStringList>& defaults,
                                               const QBAutocompleteEntryCachePtr& loaded) {
        ++calls;
        schemas = defaults;
        cache = loaded;
    });
    EXPECT_EQ(calls, 1);
    // An empty optional compares unequal to a list, so this also checks that default schemas were
    // handed over.
    EXPECT_EQ(schemas, QStringList({QStringLiteral("public")}));
    ASSERT_TRUE(cache);
    QStringList tables;
    for (const auto& table : cache->tables()) {
        // The system catalogue's tables are in the cache too and would swamp the list. What
        // remains is not sorted here, so the comparison below also fixes the cache's order: by
        // schema, then by name.
        if (!table->isSystemObject())
            tables.append(table->entryParent()->entryName() + u'.' + table->entryName() + u' '
                          + table->entryAdditionalTypeDetails());
    }
    EXPECT_EQ(tables, QStringList({QStringLiteral("s1.orders "), QStringLiteral("s1.recent View"),
                                   QStringLiteral("s2.orders "), QStringLiteral("s2.totals MaterializedView")}));
    // The join proposals learnt the foreign key.
    const auto keys = MorrowForeignKeyCache::sharedInstance().foreignKeysForDBC(dbc);
    ASSERT_TRUE(keys.has_value());
    // The one key is s2.orders.owner, which points to s1.orders; the two tables' equal names make
    // the schema in the target path matter.
    ASSERT_EQ(keys->size(), 1);
    EXPECT_EQ(keys->first()->targetTablePath(), QStringList({QStringLiteral("s1"), QStringLiteral("orders")}));
    // The store is registered under the connection id outside this test, so it is taken out again
    // once the last check is done.
    MorrowMetadataStore::removeStoreForConnectionId(dbc->connectionId());
}
