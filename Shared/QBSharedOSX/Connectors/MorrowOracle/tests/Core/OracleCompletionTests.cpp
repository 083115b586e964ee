/*
 * Loads Oracle schema data through a fake driver and checks what reaches the autocomplete cache,
 * the metadata store and the foreign key cache. A test first scripts rules that pair a piece of
 * SQL text with the columns and rows, or the error, to answer with. It then runs a loader against
 * the fixture's connection details and counts the resulting entries. The stores and caches are
 * reached through static calls keyed by the connection, so the fixture gives each test its own
 * connection id and host.
 */
#include "OracleTestSupport.h"

#include "Autocomplete/OracleAutocompleteHelper.h"
#include "Autocomplete/OracleMetadataLoader.h"
#include "Connection/OracleDatabaseConnectionDetails.h"

#include <MorrowCore/Autocomplete/QBAutocompleteEntryCache.h>
#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>
#include <MorrowCore/Keys/MorrowForeignKeyCache.h>
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>
#include <MorrowCore/Metadata/MorrowMetadataStore.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowLogCapture.h>
#include <QBCore/Platform/QBError.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

namespace OracleCompletionTest {

// Answers the column query with the given rows. Cells are matched to columns by position, so rows
// need six cells, or five when withKind is false and OBJECT_TYPE is left out.
QJsonObject entriesRule(const QJsonArray& rows, bool withKind = true)
{
    QJsonArray columns;
    for (const char* name : {"OWNER", "TABLE_NAME", "COLUMN_NAME", "DATA_TYPE", "DATA_LENGTH", "OBJECT_TYPE"}) {
        if (!withKind && QLatin1String(name) == QLatin1String("OBJECT_TYPE"))
            continue;
        // DATA_LENGTH alone is flagged numeric, although the scripted cells are all strings.
        columns.append(QJsonObject{{QStringLiteral("name"), QLatin1String(name)},
                                   {QStringLiteral("type"), QStringLiteral("VARCHAR2")},
                                   {QStringLiteral("numeric"), QLatin1String(name) == QLatin1String("DATA_LENGTH")}});
    }
    return {{QStringLiteral("match"), QStringLiteral("FROM all_tab_columns a")},
            {QStringLiteral("columns"), columns},
            {QStringLiteral("rows"), rows}};
}

// One schema, a table with two columns and a view with one. The expected counts in several tests
// follow from these three rows, so a change here means recounting there.
const QJsonArray hrRows{QJsonArray{"HR", "EMP", "ID", "NUMBER", "22", "TABLE"},
                        QJsonArray{"HR", "EMP", "NAME", "NVARCHAR2", "100", "TABLE"},
                        QJsonArray{"HR", "EMP_V", "ID", "NUMBER", "0", "VIEW"}};

class OracleCompletion : public ::testing::Test {
protected:
    // Random id and host keep entries left by one test from being found by the next, because the
    // store is looked up by connection id.
    void SetUp() override
    {
        m_details = m_fake.details();
        m_details->setConnectionId(QUuid::createUuid().toString());
        m_details->setHost(QStringLiteral("host-") + QUuid::createUuid().toString(QUuid::Id128));
        m_store = MorrowMetadataStore::storeForConnectionId(m_details->connectionId());
    }
    // Pooled connections and the store are held outside the fixture and would otherwise outlive
    // the test.
    void TearDown() override
    {
        MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(m_details);
        MorrowMetadataStore::removeStoreForConnectionId(m_details->connectionId());
    }
    // Selects by database and type only; the remaining filters stay unset.
    QList<MorrowMetadataObject> objects(qint32 type)
    {
        return m_store->objectsWithDatabaseName(m_details->database(), type, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    }
    // Relies on the callback running before doLoadAutocompleteDetails returns. The lambda captures
    // the locals by reference and calls is checked right after, so a later callback would fail the
    // count and write to variables that are gone.
    std::shared_ptr<QBAutocompleteEntryCache> loadCache()
    {
        std::shared_ptr<QBAutocompleteEntryCache> cache;
        int calls = 0;
        auto helper = std::make_shared<OracleAutocompleteHelper>();
        helper->doLoadAutocompleteDetails(m_details, [&](const auto&, const std::optional<QStringList>& schemas, const auto& loaded) {
            EXPECT_FALSE(schemas.has_value());
            cache = loaded;
            ++calls;
        });
        EXPECT_EQ(calls, 1);
        return cache;
    }

    OracleTest::FakeDriver m_fake;
    std::shared_ptr<OracleDatabaseConnectionDetails> m_details;
    std::shared_ptr<MorrowMetadataStore> m_store;
};

} // namespace OracleCompletionTest

using namespace OracleCompletionTest;

TEST_F(OracleCompletion, CacheOfSchemasTablesAndColumns)
{
    m_fake.script({{QStringLiteral("rules"), QJsonArray{entriesRule(hrRows)}}});
    const auto cache = loadCache();
    ASSERT_TRUE(cache);
    ASSERT_EQ(cache->schemas().size(), 1);
    ASSERT_EQ(cache->tables().size(), 2);
    // The kind is reworded for display: TABLE in the row becomes Table, VIEW becomes View.
    EXPECT_EQ(cache->tables().at(0)->entryAdditionalTypeDetails(), QStringLiteral("Table"));
    EXPECT_EQ(cache->tables().at(1)->entryAdditionalTypeDetails(), QStringLiteral("View"));
    // Three scripted columns plus the rownum pseudocolumn, which is appended last.
    ASSERT_EQ(cache->columns().size(), 4);
    EXPECT_EQ(cache->columns().at(0)->entryDetails(), QStringLiteral("NUMBER"));
    // The row's length of 100 is shown halved for NVARCHAR2, and NUMBER is shown without its 22.
    // The metadata loader words the same rows differently, as NVARCHAR2(100) and NUMBER(22).
    EXPECT_EQ(cache->columns().at(1)->entryDetails(), QStringLiteral("NVARCHAR2(50)"));
    EXPECT_EQ(cache->columns().last()->entryName(), QStringLiteral("rownum"));
    // Schemas, tables and columns must all come from a single query, which already leaves out the
    // system schemas.
    const QStringList sent = m_fake.statements().filter(QStringLiteral("FROM all_tab_columns a"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent.first().contains(QStringLiteral("WHERE a.OWNER NOT IN ('ANONYMOUS'")));
}

TEST_F(OracleCompletion, GroupsAndKinds)
{
    // Consecutive names differing in case share a table; a schema coming back is a new entry.
    const QJsonArray rows{QJsonArray{"HR", "EMP", "ID", "NUMBER", "22"}, QJsonArray{"HR", "emp", "NAME", "VARCHAR2", "20"},
                          QJsonArray{"SCOTT", "EMP", "ID", "NUMBER", "22"}, QJsonArray{"HR", "DEPT", "ID", "NUMBER", "22"}};
    // The owners run HR, SCOTT, HR, giving three schemas. EMP and emp merge, so the tables are
    // HR.EMP, SCOTT.EMP and HR.DEPT. Four rows and rownum make five columns.
    m_fake.script({{QStringLiteral("rules"), QJsonArray{entriesRule(rows, false)}}});
    const auto cache = loadCache();
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->schemas().size(), 3);
    ASSERT_EQ(cache->tables().size(), 3);
    // Without an OBJECT_TYPE column the kind stays empty instead of defaulting to Table.
    EXPECT_EQ(cache->tables().at(0)->entryAdditionalTypeDetails(), QString());
    EXPECT_EQ(cache->columns().size(), 5);
}

// A good load fills the store, then a failing one must leave both the objects and the load time as
// they were.
TEST_F(OracleCompletion, MetadataStoreKeepsItsEntriesWhenTheReadFails)
{
    m_fake.script({{QStringLiteral("rules"), QJsonArray{entriesRule(hrRows)}}});
    QBError error;
    ASSERT_TRUE(OracleMetadataLoader().loadMetadataFor(m_details, *m_store, &error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(objects(2).size(), 1);
    EXPECT_EQ(objects(4).size(), 1);
    ASSERT_EQ(objects(512).size(), 1);
    EXPECT_EQ(objects(512).first().details.value_or(QString()), QStringLiteral("View"));
    const auto columns = objects(8);
    ASSERT_EQ(columns.size(), 3);
    QStringList details;
    for (const auto& column : columns)
        details.append(column.details.value_or(QString()));
    // Lengths go into the parentheses as they are. The view's ID has length 0 and so appears as
    // plain NUMBER.
    EXPECT_TRUE(details.contains(QStringLiteral("NUMBER(22)")));
    EXPECT_TRUE(details.contains(QStringLiteral("NVARCHAR2(100)")));
    EXPECT_TRUE(details.contains(QStringLiteral("NUMBER")));
    const double stamp = m_store->lastLoadedTimestampForDatabase(m_details->database());
    EXPECT_GT(stamp, 0.0);

    // The same query now answers with an error, so the second load fails at the read.
    m_fake.script({{QStringLiteral("rules"),
                    QJsonArray{QJsonObject{{QStringLiteral("match"), QStringLiteral("FROM all_tab_columns a")},
                                           {QStringLiteral("error"), QJsonObject{{QStringLiteral("state"), QStringLiteral("42000")},
                                                                                 {QStringLiteral("message"), QStringLiteral("ORA-00942: no table")}}}}}}});
    EXPECT_FALSE(OracleMetadataLoader().loadMetadataFor(m_details, *m_store, &error));
    EXPECT_FALSE(error.isNull());
    // The six are the objects counted above by type: 1 + 1 + 1 + 3.
    EXPECT_EQ(m_store->objectCountForDatabase(m_details->database()), 6);
    // Exact comparison of doubles is fine here, as an untouched stamp is read back without
    // arithmetic.
    EXPECT_EQ(m_store->lastLoadedTimestampForDatabase(m_details->database()), stamp);
}

TEST_F(OracleCompletion, ForeignKeysWithoutTargetAreLeftOut)
{
    QJsonArray columns;
    for (const char* name : {"CONSTRAINT_NAME", "PARENT_TABLE_SCHEMA", "PARENT_TABLE_NAME", "REFERENCED_TABLE_SCHEMA",
                             "REFERENCED_TABLE_NAME", "SRC_COLUMN_NAME", "REFERENCED_COLUMN_NAME"})
        columns.append(QJsonObject{{QStringLiteral("name"), QLatin1String(name)}, {QStringLiteral("type"), QStringLiteral("VARCHAR2")}});
    // FK2 has nulls for the referenced schema, table and column, so it has no target to point at.
    const QJsonArray rows{QJsonArray{"FK1", "HR", "EMP", "HR", "DEPT", "DEPT_ID", "ID"},
                          QJsonArray{"FK2", "HR", "EMP", QJsonValue(), QJsonValue(), "BOSS", QJsonValue()}};
    m_fake.script({{QStringLiteral("rules"),
                    QJsonArray{entriesRule(hrRows), QJsonObject{{QStringLiteral("match"), QStringLiteral("b.owner NOT IN")},
                                                                {QStringLiteral("columns"), columns},
                                                                {QStringLiteral("rows"), rows}}}}});
    // Must exist before the load, or the message would be logged unseen.
    MorrowTest::LogCapture log;
    loadCache();
    // Matched as text, so it has to equal the helper's message letter for letter. One hit stands
    // for FK2 alone.
    EXPECT_EQ(log.count(QStringLiteral("OracleAutocompleteHelper:loadForignKeys: targetTable is blank.")), 1);
    const auto keys = MorrowForeignKeyCache::sharedInstance().foreignKeysForDBC(m_details);
    ASSERT_TRUE(keys);
    ASSERT_EQ(keys->size(), 1);
    // The path runs from schema to table, and the remaining key is FK1.
    EXPECT_EQ(keys->first()->targetTablePath(), (QStringList{QStringLiteral("HR"), QStringLiteral("DEPT")}));
}
