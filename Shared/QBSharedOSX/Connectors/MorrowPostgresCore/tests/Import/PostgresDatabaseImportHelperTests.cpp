/*
 * Checks how the import helper turns detected CSV types into PostgreSQL type names, groups
 * catalogue rows into table models and lists the tables of a real database. The first two tests
 * work on values built in memory, with details that were never connected or with a static method.
 * The last one creates a table in a scratch database and reads it back through the helper.
 */
#include "Import/PostgresDatabaseImportHelper.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "MorrowTestSupport.h"
#include "PostgresTestSupport.h"

#include <gtest/gtest.h>

TEST(PostgresDatabaseImportHelper, DetectedTypesMapToPostgresTypes)
{
    struct Case {
        qint32 dataType;
        bool isDecimal;
        quint64 maxValue;
        const char* expected;
    };
    // The bounds of integer: 2147483647 is the largest 32-bit signed value and still fits, one
    // more needs bigint. The decimal flag decides before the size does, so a maximum of 5 with
    // decimals is not an integer.
    const Case cases[] = {
        {QBCSVDataTypeDetectorResult::Numeric, false, 0, "integer"},
        {QBCSVDataTypeDetectorResult::Numeric, false, 2147483647ULL, "integer"},
        {QBCSVDataTypeDetectorResult::Numeric, false, 2147483648ULL, "bigint"},
        {QBCSVDataTypeDetectorResult::Numeric, true, 5, "decimal"},
        {QBCSVDataTypeDetectorResult::Text, false, 0, "text"},
    };
    QList<QBCSVDataTypeDetectorResult> types;
    QStringList expected;
    for (const Case& test : cases) {
        QBCSVDataTypeDetectorResult type;
        type.setDataType(test.dataType);
        type.setIsDecimal(test.isDecimal);
        type.setMaxNumericValue(test.maxValue);
        types.append(type);
        expected.append(QString::fromLatin1(test.expected));
    }
    PostgresDatabaseImportHelper helper(std::make_shared<PostgresDatabaseConnectionDetails>());
    EXPECT_EQ(helper.mapDataTypes(types), expected);
    EXPECT_TRUE(helper.mapDataTypes({}).isEmpty());
}

TEST(PostgresDatabaseImportHelper, EachRunOfRowsOfOneTableMakesAModel)
{
    const auto row = [](const char* schema, const char* table, const char* column) {
        return QVariantList{QString::fromLatin1(schema), QString::fromLatin1(table), QString::fromLatin1(column),
                            QStringLiteral("integer"), true, false};
    };
    // Only neighbouring rows are joined, and names compare without regard to case: public.a takes
    // x and y, then come public.b, other.b and a second public.a with z, which makes four models.
    // Rows must therefore arrive sorted by table to give one model each.
    const QList<QBImportTableModelPtr> tables = PostgresDatabaseImportHelper::tablesFromRows(
        {row("public", "a", "x"), row("PUBLIC", "A", "y"), row("public", "b", "x"), row("other", "b", "x"), row("public", "a", "z")});
    ASSERT_EQ(tables.size(), 4);
    EXPECT_EQ(tables[0]->tablePath(), QStringList({QStringLiteral("public"), QStringLiteral("a")}));
    EXPECT_EQ(tables[0]->columns().size(), 2);
    EXPECT_EQ(tables[2]->tablePath(), QStringList({QStringLiteral("other"), QStringLiteral("b")}));
    EXPECT_EQ(tables[3]->tablePath(), tables[0]->tablePath());
}

TEST(PostgresDatabaseImportHelper, TheServersTablesAreListedWithTheirColumns)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    PostgresTest::ScratchDatabase database(QStringLiteral("import_targets"));
    ASSERT_EQ(database.exec(QStringLiteral("CREATE TABLE items (id integer PRIMARY KEY, name text NOT NULL, price numeric)")),
              QString());
    PostgresDatabaseImportHelper helper(database.details());
    const QList<QBImportTableModelPtr> tables = helper.tablesForImportMapper(QVariant());
    // The catalogue's own tables must not be listed, so the new table is the only one.
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables[0]->tablePath(), QStringList({QStringLiteral("public"), QStringLiteral("items")}));
    ASSERT_EQ(tables[0]->columns().size(), 3);
    EXPECT_TRUE(tables[0]->columns()[0]->isPrimaryKey());
    EXPECT_FALSE(tables[0]->columns()[1]->allowsNulls());
    EXPECT_EQ(tables[0]->columns()[2]->dataTypeDisplay(), QStringLiteral("numeric"));
    // A path that names no existing table still gives a model, with no columns.
    EXPECT_TRUE(helper.createImportTableModelWithPath({QStringLiteral("s"), QStringLiteral("t")})->columns().isEmpty());
}
