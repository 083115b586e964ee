/*
 * Loads the metadata of a throwaway database into the store kept for its connection id and reads
 * it back by type, parent and system flag. describeMySQLObjects turns the objects found into
 * sorted text, so the order in the store does not matter. The loader's log line is caught through
 * a sink that is in place only during the load. A second connection, set to the catalogue itself,
 * then shows that its rows are marked as system objects. Both stores are looked up by connection
 * id, so they are removed at the end along with the database.
 */
#include "Autocomplete/MySQLMetadataLoader.h"
#include "Autocomplete/MySQLTableLoader.h"
#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "MySQLTestSupport.h"

#include "MorrowTestSupport.h"
#include <MorrowCore/Metadata/MorrowMetadataStore.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBSystemLog.h>

#include <gtest/gtest.h>

using MySQLTest::text;

namespace {

// One line for each object, such as "orders Table" or "id int(11)", with " system" added for a
// system object. An object without details keeps the space after its name.
QStringList describeMySQLObjects(const QList<MorrowMetadataObject>& objects)
{
    QStringList texts;
    for (const MorrowMetadataObject& object : objects)
        texts.append(QStringLiteral("%1 %2%3").arg(object.name, object.details.value_or(QString()),
                                                  object.isSystem ? QStringLiteral(" system") : QString()));
    // The store promises these tests no order, so the texts are sorted and the expected lists are
    // written in alphabetical order.
    texts.sort();
    return texts;
}

} // namespace

TEST(MySQLMetadataLoader, FillsTheStoreOfTheCurrentDatabase)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const QString database = MySQLTest::uniqueName(QStringLiteral("completion"));
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE DATABASE %1").arg(database),
                                       QStringLiteral("CREATE TABLE %1.orders (id INT NOT NULL, note VARCHAR(20))").arg(database),
                                       QStringLiteral("CREATE VIEW %1.recent AS SELECT id FROM %1.orders").arg(database)})
                    .isNull());
    auto dbc = MySQLTest::serverDetails();
    dbc->setDatabase(database);
    const auto store = MorrowMetadataStore::storeForConnectionId(dbc->connectionId());
    ASSERT_TRUE(store);

    QStringList logged;
    // The sink holds a reference to a local list, so it must be taken out again before the test
    // function ends.
    QBSystemLog::setSink([&logged](const QString& line) { logged.append(line); });
    QBError error;
    // The result is kept in a variable instead of being asserted here: a failed ASSERT returns at
    // once and would leave the sink pointing to a list that is gone.
    const bool loaded = MySQLMetadataLoader().loadMetadataFor(dbc, *store, &error);
    QBSystemLog::setSink(nullptr);
    ASSERT_TRUE(loaded) << text(error.localizedDescription());
    // Looks for the one line among all that were logged, so other messages during the load do no
    // harm; on failure the whole log is printed.
    EXPECT_FALSE(logged.filter(QStringLiteral("[MySQLMetadataLoader] Loaded 6 objects for database %1").arg(database)).isEmpty())
        << text(logged.join(u'\n'));
    EXPECT_EQ(describeMySQLObjects(store->objectsWithDatabaseName(database, 4, std::nullopt, std::nullopt, std::nullopt, false)),
              QStringList{QStringLiteral("orders Table")});
    EXPECT_EQ(describeMySQLObjects(store->objectsWithDatabaseName(database, 512, std::nullopt, std::nullopt, std::nullopt, false)),
              QStringList{QStringLiteral("recent View")});
    // With orders as the parent only its own two columns come back; the id column of the view
    // recent stays out, although it belongs to the same database.
    EXPECT_EQ(describeMySQLObjects(store->objectsWithDatabaseName(database, 8, std::nullopt, QStringLiteral("orders"),
                                                                  std::nullopt, std::nullopt)),
              (QStringList{QStringLiteral("id int(11)"), QStringLiteral("note varchar(20)")}));
    // NOT NULL is stored as such: the tree search lists the column "not null".
    for (const MorrowMetadataObject& column : store->objectsWithDatabaseName(database, 8, std::nullopt, QStringLiteral("orders"),
                                                                             std::nullopt, std::nullopt))
        EXPECT_EQ(column.isNullable, column.name == QStringLiteral("note")) << text(column.name);

    // Each table is a path, here of a single name, and the view is listed along with the table.
    EXPECT_EQ(MySQLTableLoader(dbc).loadTables(&error), (QList<QStringList>{{QStringLiteral("orders")}, {QStringLiteral("recent")}}));

    // The catalogue's own rows are system objects.
    auto system = MySQLTest::serverDetails();
    system->setDatabase(QStringLiteral("information_schema"));
    const auto systemStore = MorrowMetadataStore::storeForConnectionId(system->connectionId());
    ASSERT_TRUE(MySQLMetadataLoader().loadMetadataFor(system, *systemStore, &error)) << text(error.localizedDescription());
    const auto schemas = systemStore->objectsWithDatabaseName(QStringLiteral("information_schema"), 2, std::nullopt,
                                                              std::nullopt, std::nullopt, std::nullopt);
    // Asserted before first() is called, which must not be used on an empty list.
    ASSERT_EQ(schemas.size(), 1);
    EXPECT_TRUE(schemas.first().isSystem);

    // Stores are found by connection id and outlive the local pointers, so they are removed
    // explicitly.
    MorrowMetadataStore::removeStoreForConnectionId(dbc->connectionId());
    MorrowMetadataStore::removeStoreForConnectionId(system->connectionId());
    MySQLTest::runAsAdmin({QStringLiteral("DROP DATABASE %1").arg(database)});
}
