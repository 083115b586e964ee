/*
 * Covers what the connector reads from the Snowflake catalogue: query templates, the metadata
 * store, autocomplete entries, foreign keys and the server version. Most tests script an answer
 * for a query's exact text, run a loader, and then look at the store or cache it filled. Several
 * of those caches are shared across the process and keyed by connection or account, so tests clear
 * them or remove their entries. The version helper is also run from two threads, to show that one
 * account's slow query does not block another's.
 */
#include "SnowflakeTestSupport.h"

#include "Autocomplete/SnowflakeAutocompleteHelper.h"
#include "Autocomplete/SnowflakeMetadataLoader.h"
#include "Connection/SnowflakeDatabaseConnectionDetails.h"
#include "Designer/SnowflakeAlterForeignKeysLogic.h"
#include "Designer/SnowflakeForeignKeyModel.h"
#include "Queries/SnowflakeScriptSupport.h"
#include "Queries/SnowflakeSystemDatabaseQueries.h"
#include "Samples/SnowflakeSampleHelper.h"
#include "Version/SnowflakeDefaultSchemaHelper.h"
#include "Version/SnowflakeVersionHelper.h"

#include <MorrowCore/Autocomplete/QBAutocompleteEntryCache.h>
#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>
#include <MorrowCore/Keys/MorrowForeignKeyCache.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>
#include <MorrowCore/Metadata/MorrowMetadataStore.h>
#include <QBCore/Platform/QBError.h>

#include <gtest/gtest.h>

#include <future>
#include <thread>

using SnowflakeTest::ScriptedAnswers;

namespace {

std::string catalogueText(const QString& value)
{
    return value.toStdString();
}

// The order must match the values built by catalogueEntry, since a row is a plain array and takes
// its names from this list.
const QStringList catalogueEntryColumns{QStringLiteral("TABLE_SCHEMA"), QStringLiteral("TABLE_NAME"), QStringLiteral("COLUMN_NAME"),
                               QStringLiteral("DATA_TYPE")};

QJsonArray catalogueEntry(const char* schema, const char* table, const char* column)
{
    return QJsonArray{schema, table, column, "NUMBER"};
}

// Writes each object as "schema.name"; an object without a schema gives ".name", so a missing
// schema is visible in a comparison.
QStringList catalogueNamesOf(const QList<MorrowMetadataObject>& objects)
{
    QStringList names;
    for (const MorrowMetadataObject& object : objects)
        names.append(object.schemaName.value_or(QString()) + u'.' + object.name);
    return names;
}

// One row describes one column of a key, so a key over two columns takes two rows that differ only
// in the last two fields.
const QStringList importedKeyColumns{QStringLiteral("fk_name"),        QStringLiteral("fk_schema_name"), QStringLiteral("fk_table_name"),
                             QStringLiteral("pk_schema_name"), QStringLiteral("pk_table_name"),  QStringLiteral("update_rule"),
                             QStringLiteral("delete_rule"),    QStringLiteral("fk_column_name"), QStringLiteral("pk_column_name")};

// Two keys named FK_CUSTOMER in two tables, the first of two columns.
QList<QJsonArray> twoKeysOfOneName()
{
    // The first two rows share name and table and form one key over CUSTOMER_ID and REGION. The
    // third has the same name but belongs to INVOICES, so the name alone cannot identify a key.
    return {QJsonArray{"FK_CUSTOMER", "S1", "ORDERS", "S1", "CUSTOMERS", "NO ACTION", "CASCADE", "CUSTOMER_ID", "ID"},
            QJsonArray{"FK_CUSTOMER", "S1", "ORDERS", "S1", "CUSTOMERS", "NO ACTION", "CASCADE", "REGION", "REGION"},
            QJsonArray{"FK_CUSTOMER", "S1", "INVOICES", "S1", "CUSTOMERS", "NO ACTION", "NO ACTION", "CUSTOMER_ID", "ID"}};
}

// The Snowflake queries without "List_EntriesForAutocomplete".
class QueriesWithoutEntries : public SnowflakeSystemDatabaseQueries {
public:
    using SnowflakeSystemDatabaseQueries::SnowflakeSystemDatabaseQueries;
    // Hides a single title and passes the others on to the real queries, which lets a test see how
    // a loader copes without that query.
    bool hasQueryByTitle(const QString& title) const override
    {
        return title != QLatin1String("List_EntriesForAutocomplete") && SnowflakeSystemDatabaseQueries::hasQueryByTitle(title);
    }
    std::optional<QString> queryByTitle(const QString& title, QBError* error) const override
    {
        // Asks the override above, so both methods agree on what is hidden. A hidden title yields
        // no text and leaves the error untouched.
        if (!hasQueryByTitle(title))
            return std::nullopt;
        return SnowflakeSystemDatabaseQueries::queryByTitle(title, error);
    }
};

// Brings the reduced query set into a loader the usual way, through the connection details, so the
// loader itself needs no change for the test.
class DetailsWithoutEntries : public SnowflakeDatabaseConnectionDetails {
public:
    std::shared_ptr<QBSystemDatabaseQueryHelper> queryLoader() override
    {
        return std::make_shared<QueriesWithoutEntries>(nullptr);
    }
};

} // namespace

TEST(SnowflakeQueries, EveryTitleTheCallersAskHasATextThatFills)
{
    const auto dbc = SnowflakeTest::details();
    const auto queries = dbc->queryLoader();
    const QStringList titles{
        "General_ListDatabases", "DatabaseTree_ServerVersion", "List_EntriesForAutocomplete", "ColumnsForTable",
        "ConstraintsForTable", "DatabaseTree_GetFunctionDetails", "DatabaseTree_GetProcedureDetails",
        "DatabaseTree_ListFunctions", "DatabaseTree_ListProcedures", "DatabaseTree_ListTables",
        "List_ViewsInDatabase_NonSystem", "General_IsTablePathPopulated", "List_AllForeignKeys", "List_ForeignKeysForTable",
        "List_IndexesAndColumnsForTable", "List_IndexesForTable", "List_IndexesForView", "List_KeysForTable",
        "List_PrimaryKeysForTable", "List_SearchableDatabaseEntries", "List_TablesAndColumnsForImport", "NewTable", "NewView",
        "NewStoredProcedure", "List_ExportableDatabaseEntries"};
    // One map serves all the titles, so it holds every placeholder that any of them needs. The
    // kind of each value decides how it is escaped, and "it's" and "F'x" contain quotes so that
    // the escaping has something to do.
    const QHash<QString, MorrowQueryTemplateValue> values{
        {QStringLiteral("ESCAPED_TABLE_PATH"), MorrowQueryTemplateValue::objectPath({"S", "it's"})},
        {QStringLiteral("ESCAPED_PATH"), MorrowQueryTemplateValue::objectPath({"S", "T"})},
        {QStringLiteral("SCHEMA"), MorrowQueryTemplateValue::identifier("S")},
        {QStringLiteral("SCHEMA_NAME"), MorrowQueryTemplateValue::literal("S")},
        {QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::identifier("T")},
        {QStringLiteral("ENTRY_NAME"), MorrowQueryTemplateValue::literal("F'x")},
        {QStringLiteral("ENTRY_SCHEMA"), MorrowQueryTemplateValue::literal("S")},
        {QStringLiteral("SCHEMA_CLAUSE"), MorrowQueryTemplateValue::clause(QString())}};
    for (const QString& title : titles) {
        SCOPED_TRACE(catalogueText(title));
        const std::optional<QString> query = queries->queryByTitle(title);
        ASSERT_TRUE(query);
        QBError error;
        // Filling uses the connection's own escaper and must succeed for each title, so a template
        // with a placeholder no value is given for shows up here under its traced name.
        EXPECT_TRUE(MorrowQueryTemplate::fill(*query, values, *dbc->escaper(), &error)) << catalogueText(error.localizedDescription());
    }
    // A name placed inside the scripting block cannot end it.
    QBError error;
    // The table name contains "$$", which delimits a dollar-quoted text in Snowflake. The query is
    // refused with an error, and no altered name is put in its place.
    EXPECT_FALSE(SnowflakeScript::namedQuery(dbc, QStringLiteral("ColumnsForTable"),
                                             {{QStringLiteral("ESCAPED_TABLE_PATH"),
                                               MorrowQueryTemplateValue::objectPath({"S", "a$$; DROP TABLE x; --"})}},
                                             &error));
    EXPECT_FALSE(error.isNull());
}

TEST(SnowflakeMetadataLoader, GroupsRowsBySchemaAndTableIgnoringCase)
{
    ScriptedAnswers answers;
    // Three of the four rows belong to one schema, but one of them spells it "s1", which is what
    // puts the grouping to the test.
    answers.add(SnowflakeTest::namedQuery(QStringLiteral("List_EntriesForAutocomplete")),
                ScriptedAnswers::rows(catalogueEntryColumns, {catalogueEntry("S1", "T1", "A"), catalogueEntry("S1", "T1", "B"), catalogueEntry("s1", "T2", "C"),
                                                     catalogueEntry("S2", "T1", "D")}));
    const auto dbc = SnowflakeTest::details();
    const auto store = MorrowMetadataStore::storeForConnectionId(dbc->connectionId());
    ASSERT_TRUE(store);
    QBError error;
    ASSERT_TRUE(SnowflakeMetadataLoader().loadMetadataFor(dbc, *store, &error)) << catalogueText(error.localizedDescription());
    const QString database;
    // Type 2 lists the schemas, 4 the tables and 8 the columns. "S1" and "s1" fold into one schema
    // under the first spelling, while table T2 keeps the "s1" its own row came with.
    EXPECT_EQ(catalogueNamesOf(store->objectsWithDatabaseName(database, 2, std::nullopt, std::nullopt, std::nullopt, std::nullopt)),
              QStringList({"S1.S1", "S2.S2"}));
    EXPECT_EQ(catalogueNamesOf(store->objectsWithDatabaseName(database, 4, std::nullopt, std::nullopt, std::nullopt, std::nullopt)),
              QStringList({"S1.T1", "S2.T1", "s1.T2"}));
    EXPECT_EQ(store->objectsWithDatabaseName(database, 8, std::nullopt, std::nullopt, std::nullopt, std::nullopt).size(), 4);
    EXPECT_GT(store->lastLoadedTimestampForDatabase(database), 0);

    // Without the catalogue query the load is empty, yet done and stamped.
    const auto bare = std::make_shared<DetailsWithoutEntries>();
    // An id of its own gives these details a separate store, so the objects loaded above cannot be
    // mistaken for theirs. The remaining fields are copied to reach the same scripted server.
    bare->setConnectionId(dbc->connectionId() + QStringLiteral("-bare"));
    bare->setHost(dbc->host());
    bare->setPort(dbc->port());
    bare->setUsername(dbc->username());
    bare->setPassword(dbc->password());
    const auto bareStore = MorrowMetadataStore::storeForConnectionId(bare->connectionId());
    ASSERT_TRUE(bareStore);
    // A missing catalogue query counts as success with no objects. The timestamp still moves above
    // zero, which lets a caller tell a database that was loaded and is empty from one never
    // loaded.
    EXPECT_TRUE(SnowflakeMetadataLoader().loadMetadataFor(bare, *bareStore, &error)) << catalogueText(error.localizedDescription());
    EXPECT_EQ(bareStore->objectCountForDatabase(database), 0);
    EXPECT_GT(bareStore->lastLoadedTimestampForDatabase(database), 0);
    // Stores are looked up by connection id, so both are removed to leave no rows behind for a
    // later user of the same id.
    MorrowMetadataStore::removeStoreForConnectionId(dbc->connectionId());
    MorrowMetadataStore::removeStoreForConnectionId(bare->connectionId());
}

TEST(SnowflakeAutocompleteHelper, BuildsTheCacheSchemasAndJoinKeys)
{
    ScriptedAnswers answers;
    answers.add(SnowflakeTest::namedQuery(QStringLiteral("List_EntriesForAutocomplete")),
                ScriptedAnswers::rows(catalogueEntryColumns, {catalogueEntry("S1", "T1", "A"), catalogueEntry("S1", "T1", "B"), catalogueEntry("S1", "T2", "C"),
                                                     catalogueEntry("S2", "T1", "D")}));
    answers.add(SnowflakeTest::namedQuery(QStringLiteral("List_AllForeignKeys")), ScriptedAnswers::rows(importedKeyColumns, twoKeysOfOneName()));
    const auto dbc = SnowflakeTest::details();
    // The name has to be set before schemasQuery is called below, because the scripted answer is
    // filed under the text that contains it.
    dbc->setDatabase(QStringLiteral("SA\"LES"));
    // The database's quote is doubled; no schema rows: "PUBLIC".
    EXPECT_EQ(SnowflakeAutocompleteHelper::schemasQuery(dbc->database()), QStringLiteral("SHOW SCHEMAS IN DATABASE \"SA\"\"LES\""));
    answers.add(SnowflakeAutocompleteHelper::schemasQuery(dbc->database()), ScriptedAnswers::rows({QStringLiteral("name")}, {}));
    const auto helper = std::dynamic_pointer_cast<SnowflakeAutocompleteHelper>(dbc->sharedAutocompleteHelper());
    ASSERT_TRUE(helper);
    // The callback writes into these locals by reference. They are checked right after the call
    // returns, so the load must have called back by then, and exactly once.
    int calls = 0;
    std::optional<QStringList> schemas;
    QBAutocompleteEntryCachePtr cache;
    helper->doLoadAutocompleteDetails(dbc, [&](const std::shared_ptr<MorrowDBC>&, const std::optional<QStringList>& names,
                                               const QBAutocompleteEntryCachePtr& loaded) {
        ++calls;
        schemas = names;
        cache = loaded;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(schemas, QStringList({QStringLiteral("PUBLIC")}));
    ASSERT_TRUE(cache);
    QStringList tables;
    // Renders a table as "schema.table(columns)", so that one comparison covers the parent, the
    // name and the number of children. S1.T1 got columns A and B and appears as "S1.T1(2)".
    for (const auto& table : cache->tables())
        tables.append(table->entryParent()->entryName() + u'.' + table->entryName() + u'('
                      + QString::number(table->entryChildren().value_or(QBDatabaseAutocompleteEntryList()).size()) + u')');
    EXPECT_EQ(tables, QStringList({"S1.T1(2)", "S1.T2(1)", "S2.T1(1)"}));
    // Four rows give two schemas and four columns: the parents are created once and shared by the
    // rows below them.
    EXPECT_EQ(cache->schemas().size(), 2);
    EXPECT_EQ(cache->columns().size(), 4);

    // Keys of one name in two tables stay two, each with its own columns.
    const auto keys = MorrowForeignKeyCache::sharedInstance().foreignKeysForDBC(dbc);
    ASSERT_TRUE(keys);
    QStringList described;
    for (const auto& key : *keys)
        described.append(key->parentTablePath().join(u'.') + u' ' + QString::number(key->columnMapping().size()));
    // Sorting removes the cache's own order from the comparison, which is not part of what is
    // checked.
    described.sort();
    EXPECT_EQ(described, QStringList({"S1.INVOICES 1", "S1.ORDERS 2"}));

    // Schemas the server names are offered as they come.
    answers.add(SnowflakeAutocompleteHelper::schemasQuery(dbc->database()),
                ScriptedAnswers::rows({QStringLiteral("created_on"), QStringLiteral("name")},
                                      {QJsonArray{"x", "PUBLIC"}, QJsonArray{"x", "STAGING"}}));
    // This time "name" is the second column of the answer, where the earlier one had it alone in
    // first place. The schema names must therefore be found by column name and not by position.
    helper->doLoadAutocompleteDetails(dbc, [&](const std::shared_ptr<MorrowDBC>&, const std::optional<QStringList>& names,
                                               const QBAutocompleteEntryCachePtr&) { schemas = names; });
    EXPECT_EQ(schemas, QStringList({QStringLiteral("PUBLIC"), QStringLiteral("STAGING")}));
}

TEST(SnowflakeForeignKeys, ModelsCompareAndWriteTheirClause)
{
    SnowflakeForeignKeyModel key;
    key.setParentTablePath({"S", "ORDERS"});
    key.setTargetTablePath({"S", "CUSTOMERS"});
    key.setColumnMapping({std::make_shared<MorrowForeignKeyColumnMapModel>("CUSTOMER_ID", "ID")});
    key.onDelete = QStringLiteral("NO ACTION");
    // The copy is taken by value because the pointer from copyWithZone is a temporary that ends
    // with this statement; a reference to its object would be left dangling.
    SnowflakeForeignKeyModel other = static_cast<SnowflakeForeignKeyModel&>(*key.copyWithZone());
    other.keyName = QString(QLatin1String(""));
    // A link to a modified key is not part of the comparison: only other has one, and the two
    // still count as equal. The delete rule is compared, as the change to CASCADE shows.
    other.modifiedKey = std::make_shared<SnowflakeForeignKeyModel>();
    EXPECT_TRUE(key == other);
    other.onDelete = QStringLiteral("CASCADE");
    EXPECT_FALSE(key == other);

    const auto dbc = SnowflakeTest::details();
    key.keyName = QStringLiteral("FK_CUSTOMER");
    // NO ACTION adds no ON DELETE line to the clause, whereas CASCADE below does. The parent table
    // is not named either, since the text starts at ADD CONSTRAINT and needs an ALTER TABLE in
    // front of it.
    EXPECT_EQ(SnowflakeAlterForeignKeysLogic::creationQueryForForeignKey(key, dbc),
              QStringLiteral("ADD CONSTRAINT FK_CUSTOMER\r\n\tFOREIGN KEY (CUSTOMER_ID)\r\n\tREFERENCES S.CUSTOMERS (ID);"));
    key.onDelete = QStringLiteral("CASCADE");
    EXPECT_EQ(SnowflakeAlterForeignKeysLogic::creationQueryForForeignKey(key, dbc),
              QStringLiteral("ADD CONSTRAINT FK_CUSTOMER\r\n\tFOREIGN KEY (CUSTOMER_ID)\r\n\tREFERENCES S.CUSTOMERS (ID)"
                             "\r\n\tON DELETE CASCADE;"));
}

TEST(SnowflakeVersionHelper, AsksOncePerAccountAndKeepsAnEmptyAnswer)
{
    auto& helper = SnowflakeVersionHelper::sharedInstance();
    // The shared instance may still hold versions from an earlier test, which would keep the query
    // from being sent and upset the counts below.
    helper.clear();
    ScriptedAnswers answers;
    const QString query = SnowflakeTest::namedQuery(QStringLiteral("DatabaseTree_ServerVersion"));
    answers.add(query, ScriptedAnswers::rows({QStringLiteral("CURRENT_VERSION()")}, {QJsonArray{"8.40.1"}}));
    EXPECT_EQ(helper.versionForDBC(SnowflakeTest::details()), QStringLiteral("8.40.1"));
    // A new details object for the same account gets the cached version without another query, and
    // the version is also written onto that object.
    const auto second = SnowflakeTest::details();
    EXPECT_EQ(helper.versionForDBC(second), QStringLiteral("8.40.1"));
    EXPECT_EQ(second->cachedDatabaseVersion(), QStringLiteral("8.40.1"));
    EXPECT_EQ(answers.statements().count(query), 1);

    helper.clear();
    answers.add(query, ScriptedAnswers::rows({QStringLiteral("CURRENT_VERSION()")}, {}));
    EXPECT_EQ(helper.versionForDBC(SnowflakeTest::details()), QString());
    EXPECT_EQ(helper.versionForDBC(SnowflakeTest::details()), QString());
    // One query came before the clear and one after it, although two look-ups followed the clear.
    // An answer without rows is therefore remembered too and not asked for again each time.
    EXPECT_EQ(answers.statements().count(query), 2);
    helper.clear();

    EXPECT_EQ(SnowflakeDefaultSchemaHelper::sharedInstance().schemaForDBC(SnowflakeTest::details()), QString());
}

TEST(SnowflakeVersionHelper, ALookUpOfOneAccountDoesNotHoldAnother)
{
    // A local helper starts with an empty cache and keeps the made-up versions out of the shared
    // one.
    SnowflakeVersionHelper helper;
    const auto first = SnowflakeTest::details();
    const auto second = SnowflakeTest::details();
    second->setHost(QStringLiteral("otheraccount"));
    // The test depends on two different identifiers. With equal ones the second look-up could
    // rightly wait for the first or reuse its answer, and nothing would be shown about separate
    // accounts.
    ASSERT_NE(SnowflakeVersionHelper::identifierForDBC(*first), SnowflakeVersionHelper::identifierForDBC(*second));
    std::promise<void> secondAnswered;
    std::promise<void> firstAsking;
    // The first look-up waits inside its query until the second one has answered.
    std::thread slow([&] {
        const QString version = helper.versionFor(first, [&](QBError*) -> std::optional<QString> {
            // Signals that the first look-up is now inside its query. A promise can be set only
            // once, so running this query a second time would throw.
            firstAsking.set_value();
            // The wait has a limit so that a helper holding a common lock during the query fails
            // and does not hang. The second look-up would then be stuck until the 30 seconds pass,
            // and the first would return "held" instead of "met".
            const bool met = secondAnswered.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready;
            return met ? QStringLiteral("met") : QStringLiteral("held");
        });
        EXPECT_EQ(version, QStringLiteral("met"));
    });
    // Without this wait the second look-up might finish before the first has begun, and the two
    // would never overlap.
    firstAsking.get_future().wait();
    EXPECT_EQ(helper.versionFor(second, [](QBError*) { return std::optional<QString>(QStringLiteral("7.0")); }),
              QStringLiteral("7.0"));
    // Set only after the second look-up has returned, so "met" proves that it finished while the
    // first was still inside its query.
    secondAnswered.set_value();
    // The thread uses the helper and both promises by reference, so it must end before they go out
    // of scope. Destroying a thread that is still joinable would also terminate the program.
    slow.join();
}

TEST(SnowflakeSampleHelper, OffersNothing)
{
    const MorrowSampleHelperClass samples = SnowflakeSampleHelper::sampleHelperClass();
    EXPECT_EQ(samples.className, QStringLiteral("SnowflakeSampleHelper"));
    // The server's request list is shared between tests, so the count is taken first and compared
    // afterwards. An unchanged count shows that the search does not ask the server at all, beyond
    // merely finding nothing.
    const qsizetype before = SnowflakeTest::server().requests().size();
    samples.searchForSampleDatabases();
    EXPECT_TRUE(samples.sampleDatabases().isEmpty());
    EXPECT_EQ(SnowflakeTest::server().requests().size(), before);
}
