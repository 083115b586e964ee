/*
 * Pins down the exact SQL text that the shared PostgreSQL escaper makes of names and values. One
 * test runs a table of names through escapeObject and a two-part path through escapeObjectPath.
 * The other hands escapeColumnValue strings, the null marker, raw bytes and an integer, and
 * compares what comes back.
 */
#include "Escaping/PostgresEscaper.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"

#include <QBCore/Platform/QBNull.h>

#include <gtest/gtest.h>

TEST(PostgresEscaper, NamesStayBareOnlyWhenPostgresReadsThemBackUnchanged)
{
    const auto escaper = PostgresDatabaseConnectionDetails::sharedEscaper();
    const struct {
        const char* name;
        const char* escaped;
    } cases[] = {
        {"customer", "customer"},
        {"t1", "t1"},
        {"_x$", "_x$"},
        {"Customer", "\"Customer\""},
        {"2024_sales", "\"2024_sales\""},
        {"select", "\"select\""},
        {"SELECT", "\"SELECT\""},
        {"x;drop/**/database/**/y", "\"x;drop/**/database/**/y\""},
        {"my table", "\"my table\""},
        {"a\"b", "\"a\"\"b\""},
        // A name with quotes of its own is not the name inside them.
        {"\"orders\"", "\"\"\"orders\"\"\""},
        {"übung", "übung"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escaper->escapeObject(QString::fromUtf8(c.name)), QString::fromUtf8(c.escaped)) << c.name;
    // The parts of a path are judged one by one: sales stays bare while Orders is quoted for its
    // capital, and the dot between them stays outside the quotes.
    EXPECT_EQ(escaper->escapeObjectPath({QStringLiteral("sales"), QStringLiteral("Orders")}),
              QStringLiteral("sales.\"Orders\""));
}

TEST(PostgresEscaper, ValuesBecomeLiteralsAndOnlyTheNullMarkerIsNull)
{
    const auto standard = PostgresDatabaseConnectionDetails::sharedEscaper();
    EXPECT_EQ(standard->escapeColumnValue(QStringLiteral("NULL")), QStringLiteral("'NULL'"));
    EXPECT_EQ(standard->escapeColumnValue(QStringLiteral("null")), QStringLiteral("'null'"));
    EXPECT_EQ(standard->escapeColumnValue(QBNull()), QStringLiteral("NULL"));
    // A literal reads the same whether or not the session reads backslash
    // escapes: a backslash makes it an escape string.
    EXPECT_EQ(standard->escapeColumnValue(QStringLiteral("o'neil")), QStringLiteral("'o''neil'"));
    // In C++ source \\n is one backslash and the letter n, no line break. The expected literal
    // doubles that backslash and opens with E.
    EXPECT_EQ(standard->escapeColumnValue(QStringLiteral("o'neil \\n")), QStringLiteral("E'o''neil \\\\n'"));
    // The length is passed because the bytes are binary, not text.
    EXPECT_EQ(standard->escapeColumnValue(QByteArray("\x01\xAB\xFF", 3)), QStringLiteral("decode('01ABFF','hex')"));
    EXPECT_EQ(standard->escapeColumnValue(qint64(42)), QStringLiteral("42"));
    EXPECT_EQ(standard->escapeColumnValueSpecial(qint64(42)), std::nullopt);
}
