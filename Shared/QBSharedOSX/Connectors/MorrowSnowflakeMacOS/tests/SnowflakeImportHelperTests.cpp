// The Snowflake import helper: type names for detected CSV columns and the
// tables an import may target, from the test service's scripted catalogue.
#include "SnowflakeTestSupport.h"

#include <MorrowCore/Import/QBDatabaseImportHelper.h>
#include <MorrowHelpers/Import/QBImportTableColumnModel.h>
#include <MorrowSnowflakeCore/Connection/SnowflakeDatabaseConnectionDetails.h>
#include <MorrowSnowflakeCore/MorrowSnowflakeCoreRegistration.h>

#include <gtest/gtest.h>

using SnowflakeTest::ScriptedAnswers;

// Works on hand-made detector results and a helper from blank connection details; unlike the next
// test, it neither starts the fake service nor scripts answers.
TEST(SnowflakeImportHelper, DetectedColumnsBecomeSnowflakeTypes)
{
    registerMorrowSnowflakeCore();
    const auto number = [](quint64 largest, bool decimal) {
        QBCSVDataTypeDetectorResult type;
        type.setDataType(QBCSVDataTypeDetectorResult::Numeric);
        type.setMaxNumericValue(largest);
        type.setIsDecimal(decimal);
        return type;
    };
    // Sets only the length. The data type keeps its default, which the expected results show to be
    // mapped as text.
    const auto text = [](quint64 length) {
        QBCSVDataTypeDetectorResult type;
        type.setMaxLength(length);
        return type;
    };
    const auto helper = std::make_shared<SnowflakeDatabaseConnectionDetails>()->createDatabaseImportHelper();
    ASSERT_TRUE(helper);
    // The pairs sit on the limits. 2147483647 is the largest signed 32-bit number and stays
    // integer, while one more becomes bigint. The decimal flag outweighs the small value 5. Text
    // lengths round up to a power of two: 3 gives 4, 5 gives 8, 300 gives 512, while 1024 is one
    // already and stays. An empty column, length 0, still gets nvarchar(1).
    EXPECT_EQ(helper->mapDataTypes({number(2147483647, false), number(2147483648, false), number(5, true), text(0), text(1),
                                    text(2), text(3), text(5), text(300), text(1024)}),
              (QStringList{QStringLiteral("integer"), QStringLiteral("bigint"), QStringLiteral("decimal(18,3)"),
                           QStringLiteral("nvarchar(1)"), QStringLiteral("nvarchar(1)"), QStringLiteral("nvarchar(2)"),
                           QStringLiteral("nvarchar(4)"), QStringLiteral("nvarchar(8)"), QStringLiteral("nvarchar(512)"),
                           QStringLiteral("nvarchar(1024)")}));
    EXPECT_EQ(helper->createImportTableModelWithPath({QStringLiteral("S"), QStringLiteral("T")})->tablePath(),
              (QStringList{QStringLiteral("S"), QStringLiteral("T")}));
}

TEST(SnowflakeImportHelper, TargetTablesJoinConsecutiveRowsOfOneTableIgnoringCase)
{
    registerMorrowSnowflakeCore();
    ASSERT_TRUE(SnowflakeTest::server().ready());
    ScriptedAnswers answers;
    const QString query = SnowflakeTest::namedQuery(QStringLiteral("List_TablesAndColumnsForImport"));
    // The first two rows name the same table in different case and the third names another, so
    // three rows must give two tables. The joined rows stand next to each other.
    answers.add(query, ScriptedAnswers::rows({QStringLiteral("table_schema"), QStringLiteral("table_name"), QStringLiteral("column_name"),
                                              QStringLiteral("data_type"), QStringLiteral("is_nullable")},
                                             {{QStringLiteral("PUBLIC"), QStringLiteral("Orders"), QStringLiteral("ID"),
                                               QStringLiteral("NUMBER"), QStringLiteral("NO")},
                                              {QStringLiteral("public"), QStringLiteral("ORDERS"), QStringLiteral("NOTE"),
                                               QStringLiteral("TEXT"), QStringLiteral("YES")},
                                              {QStringLiteral("PUBLIC"), QStringLiteral("ITEMS"), QStringLiteral("ID"),
                                               QStringLiteral("NUMBER"), QStringLiteral("NO")}}));
    const auto details = SnowflakeTest::details();
    const QList<QBImportTableModelPtr> tables = details->createDatabaseImportHelper()->tablesForImportMapper(QVariant());
    ASSERT_EQ(tables.size(), 2);
    // The joined table keeps the spelling of its first row, Orders, and not the later ORDERS.
    EXPECT_EQ(tables.first()->tablePath(), (QStringList{QStringLiteral("PUBLIC"), QStringLiteral("Orders")}));
    ASSERT_EQ(tables.first()->columns().size(), 2);
    // is_nullable arrives as text: NO on ID means no nulls are allowed, YES on NOTE means they
    // are.
    EXPECT_FALSE(tables.first()->columns().first()->allowsNulls());
    EXPECT_TRUE(tables.first()->columns().last()->allowsNulls());
    EXPECT_EQ(tables.first()->columns().last()->dataTypeDisplay(), QStringLiteral("TEXT"));

    // The same query now fails, in place of the rows given before. The helper is expected to
    // return an empty list, so a caller can't tell a refused catalogue from an empty one by the
    // list alone.
    answers.add(query, ScriptedAnswers::failure(QStringLiteral("Insufficient privileges")));
    EXPECT_TRUE(details->createDatabaseImportHelper()->tablesForImportMapper(QVariant()).isEmpty());
}
