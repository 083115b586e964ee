// Completion metadata read on the TDS test server into the metadata store.
#include "Autocomplete/MSSQLAutocompleteHelper.h"
#include "Autocomplete/MSSQLAutocompleteHelperLoader.h"
#include "Autocomplete/MSSQLMetadataLoader.h"
#include "Connection/MSSQLDatabaseConnectionDetails.h"
#include "MSSQLTestSupport.h"

#include <MorrowCore/Autocomplete/QBAutocompleteEntryCache.h>
#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>
#include <MorrowCore/Metadata/MorrowMetadataStore.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Platform/QBError.h>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Four rows that test how names are merged: "orders" and "ORDERS" in dbo differ in letter case
// alone and count as one table, while sales.orders is another. They give two tables, one view, two
// schemas and four columns.
TdsReply completionEntriesReply(bool empty)
{
    // Values are matched to these columns by position, so the row lambda below must keep the same
    // order.
    const QList<TdsColumn> columns{{QStringLiteral("schemaName"), TdsType::NVarChar}, {QStringLiteral("tableName"), TdsType::NVarChar},
                                   {QStringLiteral("columnName"), TdsType::NVarChar}, {QStringLiteral("columnType"), TdsType::NVarChar},
                                   {QStringLiteral("dataSize"), TdsType::SmallInt},   {QStringLiteral("precision"), TdsType::TinyInt},
                                   {QStringLiteral("scale"), TdsType::TinyInt},       {QStringLiteral("tableType"), TdsType::NVarChar},
                                   {QStringLiteral("isPrimaryKey"), TdsType::Bit}};
    if (empty)
        return TdsReply().rows(columns, {});
    const auto row = [](const char* schema, const char* table, const char* column, const char* type, int size,
                        const char* kind, bool key) {
        return QVariantList{QString::fromUtf8(schema), QString::fromUtf8(table), QString::fromUtf8(column), QString::fromUtf8(type),
                            size, 0, 0, QString::fromUtf8(kind), key};
    };
    return TdsReply().rows(columns, {row("dbo", "orders", "id", "int", 4, "USER_TABLE", true),
                                     row("dbo", "ORDERS", "note", "nvarchar", 200, "USER_TABLE", false),
                                     row("dbo", "v_orders", "id", "int", 4, "VIEW", false),
                                     row("sales", "orders", "id", "int", 4, "USER_TABLE", true)});
}

TdsReply completionPairReply(const QString& schema, const QString& name, bool empty)
{
    // An empty reply still carries its columns, so the loader sees a result set without rows and
    // not a missing one.
    return TdsReply().rows({{QStringLiteral("schema"), TdsType::NVarChar}, {QStringLiteral("name"), TdsType::NVarChar}},
                           empty ? QList<QVariantList>{} : QList<QVariantList>{{schema, name}});
}

// Serves the catalogue queries of a metadata load from a test server and gives each test the store
// of its connection. There is no SetUp: a test calls serve() first, since the replies depend on
// its arguments.
class MSSQLCompletion : public ::testing::Test {
protected:
    void serve(bool empty, bool dropOnce)
    {
        m_server = MSSQLTest::startServer();
        ASSERT_TRUE(m_server);
        m_details = MSSQLTest::details(*m_server);
        // The two flags are captured by value because the responder is called long after serve()
        // has returned. Each query is recognised by a fragment of its text, so rewording a query
        // in the loaders can leave it without a reply here.
        m_server->setResponder([this, empty, dropOnce](const QString& batch) -> std::optional<TdsReply> {
            if (batch.contains(QStringLiteral("AS schemaName")))
                return completionEntriesReply(empty);
            if (batch.contains(QStringLiteral("FROM sys.procedures"))) {
                // The connection goes in the second load, after its first read.
                if (dropOnce && m_drops.fetch_add(1) == 1)
                    return TdsReply().drop();
                return completionPairReply(QStringLiteral("dbo"), QStringLiteral("usp_orders"), empty);
            }
            if (batch.contains(QStringLiteral("o.type IN ('FN'")))
                return completionPairReply(QStringLiteral("dbo"), QStringLiteral("fn_total"), empty);
            if (batch.contains(QStringLiteral("FROM sys.types t")))
                return completionPairReply(QStringLiteral("dbo"), QStringLiteral("OrderCode"), empty);
            return std::nullopt;
        });
        m_store = MorrowMetadataStore::storeForConnectionId(m_details->connectionId());
    }
    void TearDown() override
    {
        // The details stay null when serve() stopped at its server check. The pool and the store
        // are reached through static calls and would otherwise outlive the test.
        if (m_details) {
            MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(m_details);
            MorrowMetadataStore::removeStoreForConnectionId(m_details->connectionId());
        }
    }
    // Without a type that filter is unset, like the four after it, and objects of every type in
    // the database are returned.
    QList<MorrowMetadataObject> objects(std::optional<qint32> type = std::nullopt)
    {
        return m_store->objectsWithDatabaseName(m_details->database(), type, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    }
    std::unique_ptr<TdsTestServer> m_server;
    std::shared_ptr<MSSQLDatabaseConnectionDetails> m_details;
    std::shared_ptr<MorrowMetadataStore> m_store;
    // Moves only in tests that ask for a drop, because the && skips fetch_add otherwise.
    std::atomic<int> m_drops{0};
};

// Loads three times into one store: complete, cut off, complete. Were a repeated load to add to
// the store and not replace its content, the count would grow past 12.
TEST_F(MSSQLCompletion, StoreHoldsEveryObjectOnceAcrossLoads)
{
    serve(false, true);
    QBError error;
    ASSERT_TRUE(MSSQLMetadataLoader().loadMetadataFor(m_details, *m_store, &error)) << error.localizedDescription().toStdString();
    // A load that loses its connection keeps what the store held.
    EXPECT_FALSE(MSSQLMetadataLoader().loadMetadataFor(m_details, *m_store, &error));
    // The second load had already read its column rows when the connection went, so an unchanged
    // 12 shows that no partial result reached the store.
    EXPECT_EQ(m_store->objectCountForDatabase(m_details->database()), 12);
    // Cleared so that a message printed by the next check belongs to the third load.
    error = QBError();
    ASSERT_TRUE(MSSQLMetadataLoader().loadMetadataFor(m_details, *m_store, &error)) << error.localizedDescription().toStdString();
    // The sizes checked from here on add up to the 12: two of type 2, two tables, one view, four
    // columns, one stored procedure, and one each of types 32 and 1024.
    EXPECT_EQ(objects(2).size(), 2);
    const auto tables = objects(4);
    ASSERT_EQ(tables.size(), 2);
    const auto views = objects(512);
    ASSERT_EQ(views.size(), 1);
    EXPECT_EQ(views.at(0).details, QStringLiteral("View"));
    const auto columns = objects(8);
    ASSERT_EQ(columns.size(), 4);
    // The reply has no column for nullability, so even the key columns are expected as nullable.
    for (const auto& column : columns)
        EXPECT_TRUE(column.isNullable) << column.name.toStdString();
    EXPECT_EQ(objects(256).size(), 1);
    EXPECT_EQ(objects(256).at(0).details, QStringLiteral("Stored Procedure"));
    EXPECT_EQ(objects(32).size(), 1);
    EXPECT_EQ(objects(1024).size(), 1);
    EXPECT_EQ(m_store->objectCountForDatabase(m_details->database()), 12);
}

// With no objects to count, the timestamp is the one sign that the load took place.
TEST_F(MSSQLCompletion, EmptyDatabaseIsStampedLoaded)
{
    serve(true, false);
    QBError error;
    ASSERT_TRUE(MSSQLMetadataLoader().loadMetadataFor(m_details, *m_store, &error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(m_store->objectCountForDatabase(m_details->database()), 0);
    EXPECT_GT(m_store->lastLoadedTimestampForDatabase(m_details->database()), 0.0);
}

TEST_F(MSSQLCompletion, DirectCacheMarksViews)
{
    serve(false, false);
    std::shared_ptr<QBAutocompleteEntryCache> cache;
    auto helper = std::make_shared<MSSQLAutocompleteHelper>();
    // The cache is checked right after this call, so the callback has to run before it returns.
    helper->doLoadAutocompleteDetails(m_details, [&cache](const auto&, const std::optional<QStringList>&, const auto& loaded) { cache = loaded; });
    ASSERT_TRUE(cache);
    // Views are listed among the tables. With ORDERS merged into orders the list is dbo.orders,
    // dbo.v_orders, sales.orders, which puts the view at index 1.
    ASSERT_EQ(cache->tables().size(), 3);
    EXPECT_EQ(cache->tables().at(1)->entryAdditionalTypeDetails(), QStringLiteral("View"));
    EXPECT_EQ(cache->schemas().size(), 2);
    EXPECT_EQ(cache->columns().size(), 4);
}

TEST(MSSQLTempTableNames, LocalTablesByTheirTypedName)
{
    // SQL Server lists a local temporary table under its name padded with underscores and a suffix
    // that keeps sessions apart, while a query uses the short name. An empty result means the name
    // is not offered.
    MSSQLAutocompleteHelperLoader loader;
    // Only the first has one "#" and the long padding. Global tables are refused with or without
    // underscores, and single underscores inside a name are not padding.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("#orders_________________________________________________________________000000000012"), QStringLiteral("#orders")},
        {QStringLiteral("##orders"), QString()},
        {QStringLiteral("##shared____x"), QString()},
        {QStringLiteral("#dm_hadr_database_replica_states"), QString()},
        {QStringLiteral("plain"), QString()},
    };
    for (const auto& [listed, offered] : cases)
        EXPECT_EQ(loader.processTableName(listed).toStdString(), offered.toStdString()) << listed.toStdString();
}

} // namespace
