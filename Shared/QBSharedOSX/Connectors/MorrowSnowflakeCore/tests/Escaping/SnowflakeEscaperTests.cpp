#include "Escaping/MorrowCraftedNames.h"
#include "Scripts/SnowflakeScriptQueryLoaders.h"
#include "Connection/SnowflakeDatabaseConnectionDetails.h"
#include "Escaping/SnowflakeEscaper.h"

#include <gtest/gtest.h>

TEST(SnowflakeEscaper, QuotesEveryNameSnowflakeWouldNotStoreAsWritten)
{
    const auto escaper = SnowflakeDatabaseConnectionDetails::sharedEscaper();
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("ORDERS"), QStringLiteral("ORDERS")},
        {QStringLiteral("_A1$"), QStringLiteral("_A1$")},
        {QStringLiteral("orders"), QStringLiteral("\"orders\"")},
        {QStringLiteral("Order Details"), QStringLiteral("\"Order Details\"")},
        {QStringLiteral("select"), QStringLiteral("\"select\"")},
        {QStringLiteral("SELECT"), QStringLiteral("\"SELECT\"")},
        {QStringLiteral("a\"b"), QStringLiteral("\"a\"\"b\"")},
        {QStringLiteral("1ABC"), QStringLiteral("\"1ABC\"")},
        {QStringLiteral("SALES.ORDERS"), QStringLiteral("\"SALES.ORDERS\"")},
        {QStringLiteral("\"X\""), QStringLiteral("\"\"\"X\"\"\"")},
        {QStringLiteral("\"x\"; drop table y; --\""), QStringLiteral("\"\"\"x\"\"; drop table y; --\"\"\"")},
        {QString(), QString()},
    };
    for (const auto& [name, escaped] : cases)
        EXPECT_EQ(escaper->escapeObject(name), escaped) << name.toStdString();
    EXPECT_EQ(escaper->escapeObjectPath({QStringLiteral("SALES"), QStringLiteral("my table")}),
              QStringLiteral("SALES.\"my table\""));
}

TEST(SnowflakeEscaper, WritesValuesAsLiteralsSnowflakeReadsBack)
{
    const auto escaper = SnowflakeDatabaseConnectionDetails::sharedEscaper();
    EXPECT_EQ(escaper->escapeColumnValue(QStringLiteral("It's")), QStringLiteral("'It''s'"));
    EXPECT_EQ(escaper->escapeColumnValue(QStringLiteral("a\\")), QStringLiteral("'a\\\\'"));
    EXPECT_EQ(escaper->escapeColumnValue(QStringLiteral("NULL")), QStringLiteral("'NULL'"));
    EXPECT_EQ(escaper->escapeColumnValue(QStringLiteral("null")), QStringLiteral("'null'"));
    EXPECT_EQ(escaper->escapeColumnValue(QByteArray::fromHex("01ab")), QStringLiteral("X'01AB'"));
    EXPECT_EQ(escaper->escapeColumnValue(QVariant()), QStringLiteral("NULL"));
    EXPECT_EQ(escaper->escapeColumnValue(qint64(42)), QStringLiteral("42"));
    EXPECT_EQ(escaper->unescapeObject(QStringLiteral("SALES.\"my table\"")), QStringLiteral("SALES.my table"));
}

TEST(SnowflakeCraftedNames, EveryEscaperAndBuilderNamesExactlyTheNameGiven)
{
    const auto dbc = std::make_shared<SnowflakeDatabaseConnectionDetails>();
    const MorrowCraftedNames::Dialect dialect = MorrowCraftedNames::snowflake();
    MorrowCraftedNames::expectEscaperKeepsNames(dialect, *SnowflakeDatabaseConnectionDetails::sharedEscaper());
    MorrowCraftedNames::expectSharedBuildersKeepNames(dialect, dbc, {QStringLiteral("SALES"), QStringLiteral("PUBLIC")});
}
