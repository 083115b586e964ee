/*
 * Checks how the SQLite loader and helper fill the metadata store and the foreign key cache from
 * real database files. Each test makes its files through the fixture, runs a load, and compares
 * what was stored with sorted one-line descriptions, so the order of storage does not matter.
 * Stores and keys are looked up by connection through static functions, outside the fixture. The
 * fixture therefore remembers the ids it handed out and removes their stores after each test.
 */
#include "SQLiteTestSupport.h"

#include <MorrowCore/Autocomplete/QBAutocompleteEntryCache.h>
#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>
#include "Autocomplete/SQLiteAutocompleteHelper.h"
#include "Autocomplete/SQLiteMetadataLoader.h"
#include <MorrowCore/Keys/MorrowForeignKeyCache.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Keys/MorrowResultsForeignKeyModel.h>
#include <MorrowCore/Metadata/MorrowMetadataStore.h>
#include <QBCore/Platform/QBError.h>

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// "name type parent details" for each object of the database, parents by name.
QStringList describeObjects(MorrowMetadataStore& store, const QString& database)
{
    // No filter is given, so tables, views and columns all come back.
    const QList<MorrowMetadataObject> objects =
        store.objectsWithDatabaseName(database, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    // Filled completely before any line is written, since a column may be listed before its table.
    QHash<qint64, QString> names;
    for (const MorrowMetadataObject& object : objects)
        names.insert(object.id, object.name);
    QStringList described;
    // Column y of table a reads "y 8 a VARCHAR a": name, type number, parent, details, table. A
    // missing parent id gives "-", and an id that no listed object has gives "?".
    for (const MorrowMetadataObject& object : objects)
        described.append(QStringLiteral("%1 %2 %3 %4 %5")
                             .arg(object.name)
                             .arg(object.objectType)
                             .arg(object.parentId ? names.value(*object.parentId, QStringLiteral("?")) : QStringLiteral("-"))
                             .arg(object.details.value_or(QStringLiteral("<none>")))
                             .arg(object.tableName.value_or(QStringLiteral("<none>"))));
    described.sort();
    return described;
}

QStringList describeKeys(const MorrowForeignKeyList& keys)
{
    QStringList described;
    for (const auto& key : keys) {
        const auto* results = dynamic_cast<const MorrowResultsForeignKeyModel*>(key.get());
        EXPECT_TRUE(results);
        QStringList pairs;
        // The pairs are not sorted, so their order within a key is checked too: p=x,q=y differs
        // from q=y,p=x.
        for (const auto& pair : key->columnMapping())
            pairs.append(pair->localColumn() + u'=' + pair->targetColumn());
        described.append(key->parentTablePath().join(u'.') + QStringLiteral("->") + key->targetTablePath().join(u'.')
                         + u':' + pairs.join(u','));
    }
    described.sort();
    return described;
}

class SQLiteAutocompleteTest : public ::testing::Test {
protected:
    // Runs before the members are destroyed, so the temporary folder still exists while the stores
    // are deleted.
    void TearDown() override
    {
        for (const QString& id : connectionIds) {
            // The contents are deleted while the id still leads to the store; removing the entry
            // comes after.
            if (const auto store = MorrowMetadataStore::storeForConnectionId(id))
                store->deleteStore();
            MorrowMetadataStore::removeStoreForConnectionId(id);
        }
    }

    std::shared_ptr<SQLiteDatabaseConnectionDetails> details(const QStringList& statements)
    {
        // The count of earlier ids numbers the file: db0.db, then db1.db. The id is appended only
        // afterwards, so two calls in one test never share a file.
        const QString path = SQLiteTest::makeDatabase(folder, statements, QStringLiteral("db%1.db").arg(connectionIds.size()));
        auto dbc = SQLiteTest::detailsFor(path);
        connectionIds.append(dbc->connectionId());
        return dbc;
    }

    QTemporaryDir folder;
    // Connections made without details() are not listed here and get no cleanup.
    QStringList connectionIds;
};

} // namespace

TEST_F(SQLiteAutocompleteTest, TablesViewsAndColumnsFillTheStoreOnce)
{
    const auto dbc = details({QStringLiteral("CREATE TABLE a (x INTEGER, y VARCHAR(30))"),
                              QStringLiteral("CREATE VIEW v AS SELECT x AS z FROM a")});
    const auto store = MorrowMetadataStore::storeForConnectionId(dbc->connectionId());
    ASSERT_TRUE(store);
    SQLiteMetadataLoader loader;
    // VARCHAR(30) is stored without its length, and the view's column z has the type of the column
    // x it selects.
    const QStringList expected{QStringLiteral("a 4 - Table a"), QStringLiteral("v 512 - View v"),
                               QStringLiteral("x 8 a INTEGER a"), QStringLiteral("y 8 a VARCHAR a"),
                               QStringLiteral("z 8 v INTEGER v")};
    // The second load must replace the first one's objects: adding to them would describe ten
    // instead of five.
    for (int load = 0; load < 2; ++load) {
        QBError error;
        EXPECT_TRUE(loader.loadMetadataFor(dbc, *store, &error));
        EXPECT_TRUE(error.isNull());
        EXPECT_EQ(describeObjects(*store, QString()), expected);
    }
    EXPECT_EQ(store->objectCountForDatabase(QString()), 5);
    const std::optional<QString> stamp = store->getCacheMetaWithDatabaseName(QString(), QStringLiteral("last_loaded"));
    ASSERT_TRUE(stamp);
    // Digits, a dot and exactly six decimals: "12.345678" would match, "12.3" would not.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d{6}$")).match(*stamp).hasMatch()) << stamp->toStdString();
    EXPECT_GT(store->lastLoadedTimestampForDatabase(QString()), 1.0e9);

    // A table dropped since the last load is gone after the next one.
    SQLiteTest::runScript(dbc, QStringLiteral("DROP VIEW v;"));
    EXPECT_TRUE(loader.loadMetadataFor(dbc, *store));
    EXPECT_EQ(describeObjects(*store, QString()), (QStringList{expected.at(0), expected.at(2), expected.at(3)}));
}

TEST_F(SQLiteAutocompleteTest, AnEmptyDatabaseOnlyStampsTheLoad)
{
    const auto dbc = details({});
    // The load is filed under the connection's database name, so the lookups below ask for "main".
    dbc->setDatabase(QStringLiteral("main"));
    const auto store = MorrowMetadataStore::storeForConnectionId(dbc->connectionId());
    ASSERT_TRUE(store);
    EXPECT_TRUE(SQLiteMetadataLoader().loadMetadataFor(dbc, *store));
    EXPECT_EQ(store->objectCountForDatabase(QStringLiteral("main")), 0);
    // The stamp tells a database that was loaded and found empty from one that was never loaded.
    EXPECT_TRUE(store->getCacheMetaWithDatabaseName(QStringLiteral("main"), QStringLiteral("last_loaded")));
}

TEST_F(SQLiteAutocompleteTest, TheSharedHelperBuildsCompletionFromTheStore)
{
    const auto dbc = details({QStringLiteral("CREATE TABLE a (x INTEGER, y TEXT)"),
                              QStringLiteral("CREATE VIEW v AS SELECT x AS z FROM a")});
    const auto helper = dbc->sharedAutocompleteHelper();
    ASSERT_TRUE(std::dynamic_pointer_cast<SQLiteAutocompleteHelper>(helper));
    // Compares pointers: a connection to another path, even one with no file behind it, must get
    // the very same helper.
    EXPECT_EQ(helper, SQLiteTest::detailsFor(QStringLiteral("/nonexistent.db"))->sharedAutocompleteHelper());
    EXPECT_TRUE(std::dynamic_pointer_cast<SQLiteMetadataLoader>(helper->metadataLoaderForDBC(dbc)));

    // The entries are read right after this call, so the load must be finished when it returns.
    helper->doRequestEntriesForDBC(dbc);
    QStringList tables;
    for (const auto& entry : helper->tablesForDBC(dbc, {}))
        tables.append(entry->entryName());
    tables.sort();
    // A view is offered among the tables.
    EXPECT_EQ(tables, (QStringList{QStringLiteral("a"), QStringLiteral("v")}));
    QStringList columns;
    for (const auto& entry : helper->columnsForDatabaseConnectionDetails(dbc, {}))
        columns.append(entry->entryName());
    columns.sort();
    // Without a filter the columns of the table and of the view come together.
    EXPECT_EQ(columns, (QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}));
}

TEST_F(SQLiteAutocompleteTest, ForeignKeysOfEveryTableGoToTheSharedCache)
{
    // The UNIQUE constraint makes (x, y) a parent key that the two-column reference below may
    // point to. The name "c d" needs quoting, so the loader is also tried on a name with a space.
    const auto dbc = details({QStringLiteral("CREATE TABLE a (x INTEGER PRIMARY KEY, y TEXT, UNIQUE (x, y))"),
                              QStringLiteral("CREATE TABLE b (id INTEGER PRIMARY KEY, ax INTEGER REFERENCES a(x))"),
                              QStringLiteral("CREATE TABLE \"c d\" (p INTEGER, q TEXT, FOREIGN KEY (p, q) REFERENCES a (x, y))")});
    dbc->sharedAutocompleteHelper()->loadForignKeys(dbc);
    const auto keys = MorrowForeignKeyCache::sharedInstance().foreignKeysForDBC(dbc);
    ASSERT_TRUE(keys);
    // The two-column reference must arrive as one key with two pairs, not as two keys.
    EXPECT_EQ(describeKeys(*keys), (QStringList{QStringLiteral("b->a:ax=x"), QStringLiteral("c d->a:p=x,q=y")}));
    // Narrowed to one table path, which leaves out the key of "c d".
    const auto ofB = MorrowForeignKeyCache::sharedInstance().foreignKeysForDBC(dbc, {QStringLiteral("b")});
    ASSERT_TRUE(ofB);
    EXPECT_EQ(describeKeys(*ofB), QStringList{QStringLiteral("b->a:ax=x")});

    // Without foreign keys the connection's earlier entries are replaced by none.
    const auto plain = details({QStringLiteral("CREATE TABLE a (x INTEGER)")});
    // Puts two foreign keys under this connection first. Without them an empty result would not
    // show that the load replaced anything.
    MorrowForeignKeyCache::sharedInstance().setForeignKeys(*keys, plain);
    plain->sharedAutocompleteHelper()->loadForignKeys(plain);
    const auto none = MorrowForeignKeyCache::sharedInstance().foreignKeysForDBC(plain);
    // The result must be present but empty: a list with no keys, not a missing entry.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
}
