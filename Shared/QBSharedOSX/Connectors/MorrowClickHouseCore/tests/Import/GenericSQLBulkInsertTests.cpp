// Imported rows going into a ClickHouse table: each value's literal, the
// batches and the values the server stored.
#include "ClickHouseTestSupport.h"

#include "Client/ClickHouseClient.h"
#include "Connection/ClickHouseDatabaseConnectionDetails.h"
#include "Import/ClickHouseDatabaseImportHelper.h"
#include "Import/GenericSQLBulkInsertHelper.h"
#include "MorrowClickHouseCoreRegistration.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Grid/QBNullPlaceholder.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Import/ImportHelperSettings.h>
#include <MorrowHelpers/Import/QBImportFieldsAndData.h>
#include <MorrowHelpers/Import/QBImportColumnMapping.h>
#include <MorrowHelpers/Import/QBImportSourceInfo.h>
#include <MorrowTestSupport.h>
#include <QBCore/Platform/QBNull.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Notes each statement and then passes it on to the real insert, so one run can be checked both by
// its SQL text and by what the server stored.
class RecordingInserter : public GenericSQLBulkInsertHelper {
public:
    using GenericSQLBulkInsertHelper::GenericSQLBulkInsertHelper;
    bool executeStatement(const QString& sql, QBError* error = nullptr) override
    {
        // The statement is noted before it runs, so one that the server rejects is in the list as
        // well.
        statements.append(sql);
        return GenericSQLBulkInsertHelper::executeStatement(sql, error);
    }
    QStringList statements;
};

// The few facts about a target column that the mappings below need. The type is spelled as
// ClickHouse spells it, including any Nullable wrapper.
struct Column {
    QString name;
    QString type;
    bool allowsNull;
};

// Builds settings that map each source field to the column of the same name in the "default"
// database. There is no source data in them, because callers hand rows straight to bulkInsert or
// rebuild the settings with data. A batch size of 0 leaves the choice to the inserter, which then
// uses 500.
ImportHelperSettings settingsFor(const QString& table, const QList<Column>& columns, quint64 batchSize = 0)
{
    QList<QBImportColumnMappingPtr> mappings;
    for (const Column& column : columns) {
        auto mapping = std::make_shared<QBImportColumnMapping>(QBImportSourceInfo::field(column.name), column.name,
                                                               column.type, column.allowsNull, std::nullopt);
        mapping->setInferredType(column.type);
        mappings.append(mapping);
    }
    auto target = std::make_shared<QBImportTableModel>();
    target->setTablePath({QStringLiteral("default"), table});
    return ImportHelperSettings(nullptr, false, mappings, target, 1, batchSize, nullptr);
}

} // namespace

TEST(GenericSQLBulkInsert, WritesEachValueForItsColumn)
{
    const QBNullPlaceholder placeholder = QBNullPlaceholder::placeholderWithString(QStringLiteral("(NULL)"));
    // Covers the edges of a plain literal. Padded numbers are trimmed, and an empty numeric value
    // becomes 0 even where nulls are allowed. Text that is no number is quoted even for a numeric
    // column, so it cannot end the VALUES list. The word NULL typed as text stays text. The
    // placeholder becomes NULL if nulls are allowed, else 0 for a numeric column and its own
    // quoted text for others.
    const struct {
        QVariant value;
        bool numeric;
        bool allowsNull;
        const char* literal;
    } cases[] = {
        {QStringLiteral(" 42 "), true, false, "42"},
        {QStringLiteral("-1.5e3"), true, false, "-1.5e3"},
        {QStringLiteral(""), true, true, "0"},
        {QStringLiteral("1); DROP TABLE t"), true, false, "'1); DROP TABLE t'"},
        {QStringLiteral("O'Brien\\"), false, false, "'O''Brien\\\\'"},
        {QStringLiteral("NULL"), false, true, "'NULL'"},
        {QBNull(), false, true, "NULL"},
        {QVariant::fromValue(placeholder), true, true, "NULL"},
        {QVariant::fromValue(placeholder), true, false, "0"},
        {QVariant::fromValue(placeholder), false, false, "'(NULL)'"},
        {QVariant(7), false, false, "7"},
    };
    // The literal is also the failure message, since the cases have no names of their own.
    for (const auto& c : cases)
        EXPECT_EQ(GenericSQLBulkInsertHelper::literalForValue(c.value, c.numeric, c.allowsNull), QString::fromUtf8(c.literal))
            << c.literal;
    // An array, map or tuple column takes its text cast to the column's type.
    const struct {
        QVariant value;
        const char* type;
        bool allowsNull;
        const char* literal;
    } columns[] = {
        {QStringLiteral("['a','it\\'s']"), "Array(String)", false, "CAST('[''a'',''it\\\\''s'']', 'Array(String)')"},
        {QStringLiteral("[1,2]"), "Array(UInt8)", false, "CAST('[1,2]', 'Array(UInt8)')"},
        {QStringLiteral("(1,'x')"), " Tuple(UInt8, String) ", false, "CAST('(1,''x'')', 'Tuple(UInt8, String)')"},
        {QVariant::fromValue(placeholder), "Map(String, UInt8)", false, "CAST('(NULL)', 'Map(String, UInt8)')"},
        {QBNull(), "Array(String)", true, "NULL"},
        {QStringLiteral(" 42 "), "Nullable(UInt8)", true, "42"},
        {QStringLiteral("42"), "String", false, "'42'"},
        // A decimal is its exact text read as its type, not a Float64.
        {QStringLiteral("4.01"), "Decimal(10, 2)", false, "CAST('4.01', 'Decimal(10, 2)')"},
        {QStringLiteral("-1e-3"), "Nullable(Decimal64(4))", true, "CAST('-1e-3', 'Nullable(Decimal64(4))')"},
        {QBNull(), "Nullable(Decimal(10, 2))", true, "NULL"},
    };
    for (const auto& c : columns)
        EXPECT_EQ(GenericSQLBulkInsertHelper::literalForColumn(c.value, QString::fromLatin1(c.type), c.allowsNull),
                  QString::fromUtf8(c.literal))
            << c.type;
    // The Nullable wrapper does not hide a number type. Decimal counts as numeric here too, even
    // though its column literal is written as a cast.
    for (const char* type : {"Nullable(Int32)", "UInt64", "Decimal(10,2)", "Float64"})
        EXPECT_TRUE(GenericSQLBulkInsertHelper::isNumericType(QString::fromLatin1(type))) << type;
    for (const char* type : {"String", "DateTime"})
        EXPECT_FALSE(GenericSQLBulkInsertHelper::isNumericType(QString::fromLatin1(type))) << type;
}

TEST(GenericSQLBulkInsert, InsertsInBatchesOnTheServer)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_CLICKHOUSE");
    QBError error;
    const auto client = ClickHouseTest::connectedClient(&error);
    ASSERT_TRUE(client) << error.localizedDescription().toStdString();
    ASSERT_TRUE(client->executeNonQuery(QStringLiteral("DROP TABLE IF EXISTS ch86_import"), &error));
    ASSERT_TRUE(client->executeNonQuery(
        QStringLiteral("CREATE TABLE ch86_import (n Int32, s String, m Nullable(Int64)) ENGINE = Memory"), &error))
        << error.localizedDescription().toStdString();
    const QList<Column> columns = {{QStringLiteral("n"), QStringLiteral("Int32"), false},
                                   {QStringLiteral("s"), QStringLiteral("String"), false},
                                   {QStringLiteral("m"), QStringLiteral("Nullable(Int64)"), true}};
    QList<QVariantList> rows;
    // The first row holds the awkward values: a padded number, a text with a quote and a
    // backslash, and a placeholder in a nullable column, which must be stored as NULL.
    rows.append({QStringLiteral(" 42 "), QStringLiteral("O'Brien\\"), QVariant::fromValue(QBNullPlaceholder::placeholderWithString(QStringLiteral("x")))});
    // The other 1,199 rows bring the total to 1,200. Their last value is an integer and not text,
    // so both kinds of input go through the inserter.
    for (int i = 1; i < 1200; ++i)
        rows.append({QString::number(i), QStringLiteral("r%1").arg(i), i});
    RecordingInserter inserter(client, settingsFor(QStringLiteral("ch86_import"), columns));
    EXPECT_EQ(inserter.batchSize(), 500u);
    // Rows arrive in four groups of 300, but the inserter regroups them by its own size of 500.
    // That makes statements of 500, 500 and 200 rows, so three and not four are expected.
    ASSERT_TRUE(inserter.bulkInsert(MorrowBulkInsertProtocol::batchesOf(rows, 300), {}, &error))
        << error.localizedDescription().toStdString();
    ASSERT_EQ(inserter.statements.size(), 3);
    EXPECT_TRUE(inserter.statements[0].startsWith(QStringLiteral("INSERT INTO `default`.ch86_import (n, s, m) VALUES (")));
    // The last statement has 200 rows, and 200 tuples have 199 separators between them.
    EXPECT_EQ(inserter.statements[2].count(QStringLiteral("), (")), 199);

    const auto cursor = client->executeQuery(
        QStringLiteral("SELECT count(), sum(n), anyIf(s, n = 42), countIf(isNull(m)) FROM ch86_import"), &error);
    ASSERT_TRUE(cursor && cursor->next()) << error.localizedDescription().toStdString();
    EXPECT_EQ(cursor->stringForColumnIndex(0), QStringLiteral("1200"));
    // The first row gives 42 and the numbers 1 to 1199 add up to 719,400, so the sum is 719,442. A
    // lost or repeated row would almost surely change it.
    EXPECT_EQ(cursor->stringForColumnIndex(1), QString::number(42 + 1199 * 1200 / 2));
    EXPECT_EQ(cursor->stringForColumnIndex(2), QStringLiteral("O'Brien\\"));
    // Only the placeholder in the first row became NULL.
    EXPECT_EQ(cursor->stringForColumnIndex(3), QStringLiteral("1"));

    // Nothing takes sent batches back: the failure says which rows stayed.
    RecordingInserter failing(client, settingsFor(QStringLiteral("ch86_import"), columns, 1));
    // The third value is not a number and goes out as quoted text, which the server cannot read as
    // Int32.
    EXPECT_FALSE(failing.bulkInsert(MorrowBulkInsertProtocol::batchesOf({{QStringLiteral("5000"), QStringLiteral("a"), 1},
                                                                         {QStringLiteral("5001"), QStringLiteral("b"), 2},
                                                                         {QStringLiteral("not a number"), QStringLiteral("c"), 3}},
                                                                        1),
                                    {}, &error));
    // Only the end of the message is compared, so the text before it may vary.
    EXPECT_TRUE(error.localizedDescription().endsWith(
        QStringLiteral("ClickHouse cannot roll back: the 2 rows sent before the failure stay in “ch86_import”.")))
        << error.localizedDescription().toStdString();
    const auto after = client->executeQuery(QStringLiteral("SELECT count() FROM ch86_import"), &error);
    ASSERT_TRUE(after && after->next());
    // The 1,200 rows from the first run plus the two sent before the failure.
    EXPECT_EQ(after->stringForColumnIndex(0), QStringLiteral("1202"));
    // The warning needs just the table path, so the helper is built with null connection details
    // here. It names the table without its database.
    EXPECT_EQ(ClickHouseDatabaseImportHelper(nullptr).rollbackWarningForTable({QStringLiteral("default"), QStringLiteral("ch86_import")}),
              QStringLiteral("ClickHouse cannot roll back an import into “ch86_import”: if it fails or is cancelled, the "
                             "rows sent so far stay in the table, and emptying it first cannot be undone."));
}

// An import into a table with an array column, emptying it first: ClickHouse
// empties with TRUNCATE TABLE (it has no DELETE FROM) and takes the arrays.
TEST(GenericSQLBulkInsert, AnImportEmptiesTheTableAndFillsItsArrays)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_CLICKHOUSE");
    registerMorrowClickHouseCore();
    QBError error;
    const auto client = ClickHouseTest::connectedClient(&error);
    ASSERT_TRUE(client) << error.localizedDescription().toStdString();
    ASSERT_TRUE(client->executeNonQuery(QStringLiteral("DROP TABLE IF EXISTS ch86_arrays"), &error));
    ASSERT_TRUE(client->executeNonQuery(
        QStringLiteral("CREATE TABLE ch86_arrays (n Int32, tags Array(String)) ENGINE = MergeTree ORDER BY n"), &error))
        << error.localizedDescription().toStdString();
    // This old row is the one that emptying the table has to remove; the query at the end looks
    // for n = 99.
    ASSERT_TRUE(client->executeNonQuery(QStringLiteral("INSERT INTO ch86_arrays VALUES (99, ['old'])"), &error));
    const QList<Column> columns = {{QStringLiteral("n"), QStringLiteral("Int32"), false},
                                   {QStringLiteral("tags"), QStringLiteral("Array(String)"), false}};
    ImportHelperSettings settings = settingsFor(QStringLiteral("ch86_arrays"), columns);
    // The settings are rebuilt from the first ones to add the source rows and to set the flag that
    // empties the table first. The mappings and target are reused as they are.
    settings = ImportHelperSettings(std::make_shared<QBImportFieldsAndData>(
                                        QStringList{QStringLiteral("n"), QStringLiteral("tags")},
                                        QList<QVariantList>{{QStringLiteral("1"), QStringLiteral("['a,b','it\\'s']")},
                                                            {QStringLiteral("2"), QStringLiteral("[]")}}),
                                    true, settings.columnMapping(), settings.targetTable(), 1, 0, nullptr);
    const auto dbc = ClickHouseTest::details();
    // The import writes its result to error from the worker thread, so the join has to come before
    // error is read. It also keeps the captured locals alive for the whole run.
    std::thread worker([&] { error = dbc->createDatabaseImportHelper()->doImport(dbc, settings, {}); });
    worker.join();
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    // Each column checks one thing: two new rows, no row 99 left, and two tags in total, since
    // "[]" adds none and the comma in 'a,b' does not split it. ClickHouse counts array elements
    // from 1, so tags[2] is the second tag.
    const auto cursor = client->executeQuery(
        QStringLiteral("SELECT count(), countIf(n = 99), sum(length(tags)), anyIf(tags[2], n = 1) FROM ch86_arrays"), &error);
    ASSERT_TRUE(cursor && cursor->next()) << error.localizedDescription().toStdString();
    EXPECT_EQ(cursor->stringForColumnIndex(0), QStringLiteral("2"));
    EXPECT_EQ(cursor->stringForColumnIndex(1), QStringLiteral("0"));
    EXPECT_EQ(cursor->stringForColumnIndex(2), QStringLiteral("2"));
    // The escaped quote in the source text is read back as a plain quote, so the array text
    // survived both the SQL quoting and the cast.
    EXPECT_EQ(cursor->stringForColumnIndex(3), QStringLiteral("it's"));
    MorrowDatabaseConnectionPool::releaseAllConnections();
}
