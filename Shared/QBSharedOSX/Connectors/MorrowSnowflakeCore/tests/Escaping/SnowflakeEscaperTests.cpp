/*
 * Compares the shared escaper's output with exact strings for names, paths and values, and checks
 * that escaping a name writes nothing to standard output. The tests share one escaper, reached
 * through the connection details, and one of them also passes it to the common helpers for crafted
 * names. The last test points the process's standard output at a pipe for a moment, so its
 * flushes, restores and closes have to run in the order given.
 */
#include "Connection/SnowflakeDatabaseConnectionDetails.h"
#include "Escaping/MorrowCraftedNames.h"
#include "Escaping/SnowflakeEscaper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include <unistd.h>

TEST(SnowflakeEscaper, QuotesEveryNameSnowflakeWouldNotStoreAsWritten)
{
    const auto escaper = SnowflakeDatabaseConnectionDetails::sharedEscaper();
    // A name stays bare if it reads the same unquoted: capitals, digits, underscore and dollar,
    // not starting with a digit and not a reserved word. Otherwise it is wrapped in quotes and
    // inner quotes are doubled, so a"b becomes "a""b". Text that already has quotes is quoted
    // again, a dot counts as part of the name, and an empty name stays empty instead of becoming a
    // pair of quotes.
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
    // A path is escaped part by part and then joined with dots, unlike the single name
    // SALES.ORDERS above, whose dot ends up inside the quotes.
    EXPECT_EQ(escaper->escapeObjectPath({QStringLiteral("SALES"), QStringLiteral("my table")}),
              QStringLiteral("SALES.\"my table\""));
}

TEST(SnowflakeEscaper, WritesValuesAsLiteralsSnowflakeReadsBack)
{
    const auto escaper = SnowflakeDatabaseConnectionDetails::sharedEscaper();
    EXPECT_EQ(escaper->escapeColumnValue(QStringLiteral("It's")), QStringLiteral("'It''s'"));
    // Snowflake takes a backslash in a quoted literal as an escape, so a single one at the end
    // would swallow the closing quote.
    EXPECT_EQ(escaper->escapeColumnValue(QStringLiteral("a\\")), QStringLiteral("'a\\\\'"));
    // The word NULL given as text must stay a quoted string; the bare keyword is for an invalid
    // QVariant, as checked below.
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

TEST(SnowflakeEscaper, EscapingPrintsNothing)
{
    // A name could be anything the user keeps private: it is no output of the program.
    const auto escaper = SnowflakeDatabaseConnectionDetails::sharedEscaper();
    // Empties the stdio buffer first, or text printed earlier would land in the pipe and be blamed
    // on the escaper.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    dup2(pipeEnds[1], STDOUT_FILENO);
    EXPECT_EQ(escaper->escapeObject(QStringLiteral("secret name")), QStringLiteral("\"secret name\""));
    // Flushes while the descriptor still leads to the pipe; text left in the buffer would go to
    // the restored output and be missed.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    // The dup2 above already dropped the other write end. With this one closed too, read() returns
    // 0 on an empty pipe instead of waiting for a writer.
    close(pipeEnds[1]);
    char buffer[256];
    const ssize_t printed = read(pipeEnds[0], buffer, sizeof buffer);
    close(pipeEnds[0]);
    // A failed read gives -1, which as a size_t would be a huge length, so it is raised to 0 for
    // the message.
    EXPECT_EQ(printed, 0) << std::string(buffer, size_t(std::max<ssize_t>(printed, 0)));
}
