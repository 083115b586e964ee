/*
 * Builds small autocomplete caches by hand and checks how a build numbers entries, links them to
 * parents, derives sorted name sets and serves dotted-path lookups. Entries go in through
 * setSchemas, setTables and setColumns, and createCacheForDatabase must run before ids, parent ids
 * and names can be read. The last test files caches in the shared helper by connection id and
 * database name. That helper is one instance for the whole process, so the test works under a
 * random connection id.
 */
#include "Autocomplete/QBAutocompleteDatabaseHelper.h"
#include "Autocomplete/QBAutocompleteEntryCache.h"

#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Links the entry through the parent's addChild alone and leaves its id unset. Types used here are
// 1 for the database, 2 for a schema, 4 for a table and 8 for a column.
QBDatabaseAutocompleteEntryPtr made(const QString& name, qint32 type, const QBDatabaseAutocompleteEntryPtr& parent = {})
{
    auto entry = std::make_shared<QBDatabaseAutocompleteEntry>();
    entry->setEntryName(name);
    entry->setEntryCompletionType(type);
    if (parent)
        parent->addChild(entry);
    return entry;
}

// Schemas a and b, each with a table "orders" (columns id, and total under a only).
std::shared_ptr<QBAutocompleteEntryCache> twoSchemaCache()
{
    auto cache = std::make_shared<QBAutocompleteEntryCache>(QStringList{QStringLiteral("SELECT")}, QStringList());
    auto a = made(QStringLiteral("a"), 2);
    auto b = made(QStringLiteral("b"), 2);
    auto ordersA = made(QStringLiteral("orders"), 4, a);
    auto ordersB = made(QStringLiteral("orders"), 4, b);
    // Two schemas, two tables and three columns make seven entries, which fixes the ids the tests
    // expect.
    cache->setSchemas({a, b});
    cache->setTables({ordersA, ordersB});
    cache->setColumns({made(QStringLiteral("id"), 8, ordersA), made(QStringLiteral("total"), 8, ordersA),
                       made(QStringLiteral("id"), 8, ordersB)});
    return cache;
}

QStringList names(const QBDatabaseAutocompleteEntryList& entries)
{
    QStringList list;
    for (const auto& entry : entries)
        list << entry->entryNameWithParents();
    return list;
}

} // namespace

TEST(QBAutocompleteEntryCache, BuildNumbersEntriesAndLinksParents)
{
    auto cache = twoSchemaCache();
    EXPECT_FALSE(cache->schemaNames().has_value());
    // An empty database name builds a cache without a database entry, so the first schema takes id
    // 0.
    cache->createCacheForDatabase(QString());
    EXPECT_FALSE(cache->databaseEntry());
    EXPECT_EQ(cache->schemas().first()->entryId(), 0u);
    EXPECT_EQ(cache->columns().first()->entryParentId(), cache->tables().first()->entryId());

    // Building the same cache again renumbers it: the database entry takes 0, the first schema
    // moves to 1 and the last of the seven other entries ends at 7.
    cache->createCacheForDatabase(QStringLiteral("shop"));
    ASSERT_TRUE(cache->databaseEntry());
    EXPECT_EQ(cache->databaseEntry()->entryId(), 0u);
    EXPECT_EQ(cache->databaseEntry()->entryCompletionType(), 1);
    EXPECT_EQ(cache->schemas().first()->entryId(), 1u);
    EXPECT_EQ(cache->columns().last()->entryId(), 7u);
    EXPECT_EQ(cache->tables().last()->entryParentId(), cache->schemas().last()->entryId());
    EXPECT_EQ(names(cache->columns()), (QStringList{QStringLiteral("shop.a.orders.id"), QStringLiteral("shop.a.orders.total"),
                                                    QStringLiteral("shop.b.orders.id")}));
    // Both schemas have an orders table, yet the name set holds the name once.
    EXPECT_EQ(*cache->tableNames(), QStringList{QStringLiteral("orders")});
}

TEST(QBAutocompleteEntryCache, DialectWithoutSchemasHangsTablesUnderTheDatabase)
{
    QBAutocompleteEntryCache cache({}, {});
    auto orders = made(QStringLiteral("orders"), 4);
    cache.setTables({orders});
    cache.setColumns({made(QStringLiteral("id"), 8, orders)});
    cache.createCacheForDatabase(QStringLiteral("main"));
    // With no schema to hold it, the table becomes a direct child of the database entry, and ids
    // run 0, 1, 2 down the chain.
    EXPECT_EQ(cache.databaseEntry()->entryChildren()->value(0), orders);
    EXPECT_EQ(orders->entryId(), 1u);
    EXPECT_EQ(cache.columns().first()->entryId(), 2u);
    EXPECT_EQ(orders->entryParentId(), 0u);
}

TEST(QBAutocompleteEntryCache, NameSetsSortIgnoringCaseAndKeepCaseVariants)
{
    QBAutocompleteEntryCache cache({}, {});
    // Exact duplicates such as beta merge, while Alpha and alpha differ in case and both stay.
    cache.setSchemas({made(QStringLiteral("beta"), 2), made(QStringLiteral("Alpha"), 2), made(QStringLiteral("alpha"), 2),
                      made(QStringLiteral("beta"), 2)});
    // A case-sensitive order would put the capital Z ahead of apfel.
    cache.setTables({made(QStringLiteral("Zürich"), 4), made(QStringLiteral("apfel"), 4)});
    cache.createCacheForDatabase(QString());
    EXPECT_EQ(*cache.schemaNames(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("alpha"), QStringLiteral("beta")}));
    EXPECT_EQ(*cache.tableNames(), (QStringList{QStringLiteral("apfel"), QStringLiteral("Zürich")}));
}

TEST(QBAutocompleteEntryCache, EqualityComparesTheBuiltNameSets)
{
    auto first = twoSchemaCache();
    auto second = twoSchemaCache();
    // Reversing the schemas shows that list order plays no part in equality.
    second->setSchemas({second->schemas().last(), second->schemas().first()});
    EXPECT_TRUE(first->isEqual(*first));
    first->createCacheForDatabase(QString());
    // One side is built and the other is not, so they differ whichever one is asked.
    EXPECT_FALSE(first->isEqual(*second));
    EXPECT_FALSE(second->isEqual(*first));
    // The database names differ here, but they are not part of the comparison.
    second->createCacheForDatabase(QStringLiteral("other"));
    EXPECT_TRUE(first->isEqual(*second));
}

TEST(QBAutocompleteEntryCache, PathWalk)
{
    auto cache = twoSchemaCache();
    cache->createCacheForDatabase(QStringLiteral("shop"));
    // An empty path gives no value at all, whereas an unknown name gives an empty list.
    EXPECT_FALSE(cache->entriesForParentNamed(QString()).has_value());
    // An unqualified name ignores case and gathers the columns of both orders tables, 2 + 1 = 3.
    EXPECT_EQ(names(*cache->entriesForParentNamed(QStringLiteral("ORDERS"))).size(), 3);
    EXPECT_EQ(names(*cache->entriesForParentNamed(QStringLiteral("b.orders"))), QStringList{QStringLiteral("shop.b.orders.id")});
    EXPECT_EQ(names(*cache->entriesForParentNamed(QStringLiteral("a"))), QStringList{QStringLiteral("shop.a.orders")});
    EXPECT_EQ(names(*cache->entriesForParentNamed(QStringLiteral("shop.a.orders"))).size(), 2);
    EXPECT_TRUE(cache->entriesForParentNamed(QStringLiteral("nothing"))->isEmpty());
}

TEST(QBAutocompleteDatabaseHelper, RegistersByConnectionAndDatabase)
{
    auto& helper = QBAutocompleteDatabaseHelper::sharedInstance();
    const QString connection = QUuid::createUuid().toString();
    auto cache = twoSchemaCache();
    // Without both a connection id and a database name nothing is registered.
    helper.addCacheEntry(cache, connection, QString());
    helper.addCacheEntry(cache, QString(), QStringLiteral("shop"));
    EXPECT_FALSE(helper.cachesForConnectionId(connection).has_value());

    helper.addCacheEntry(cache, connection, QStringLiteral("shop"));
    helper.addCacheEntry(cache, connection, QStringLiteral("archive"));
    EXPECT_EQ(helper.cachesForConnectionId(connection)->value(QStringLiteral("shop")), cache);
    // Passing a null cache removes the registration for that database and leaves the others.
    helper.addCacheEntry(nullptr, connection, QStringLiteral("shop"));
    EXPECT_EQ(helper.cachesForConnectionId(connection)->keys(), QStringList{QStringLiteral("archive")});
}
