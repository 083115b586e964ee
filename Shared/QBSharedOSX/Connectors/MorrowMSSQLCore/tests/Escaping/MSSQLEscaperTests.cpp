/*
 * Checks how names and values become SQL Server text: a name is bracketed when it could not stand
 * bare, and a value turns into a literal of its type. The first tests use an escaper with a small
 * reserved word list or none, comparing exact strings. The last one takes the escaper from
 * connection details and runs a shared set of difficult names through it and through the statement
 * builders.
 */
#include "Connection/MSSQLDatabaseConnectionDetails.h"
#include "Escaping/MorrowCraftedNames.h"
#include "Scripts/MSSQLScriptQueryLoaders.h"
#include "Escaping/MSSQLEscaper.h"

#include <QBCore/Platform/QBNull.h>

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

struct MSSQLNameCase {
    QString name;
    QString escaped;
};

TEST(MSSQLEscaper, BracketsNamesSQLServerWouldReadOtherwise)
{
    // Just these two words are reserved here, so the bracketed results for select and SELECT show
    // that the list is matched in any letter case.
    const MSSQLEscaper escaper({QStringLiteral("ORDER"), QStringLiteral("SELECT")});
    const QList<MSSQLNameCase> cases{
        {QStringLiteral("Customers"), QStringLiteral("Customers")},
        {QStringLiteral("Order Details"), QStringLiteral("[Order Details]")},
        {QStringLiteral("2020sales"), QStringLiteral("[2020sales]")},
        {QStringLiteral("#temp"), QStringLiteral("#temp")},
        {QStringLiteral("select"), QStringLiteral("[select]")},
        {QStringLiteral("SELECT"), QStringLiteral("[SELECT]")},
        {QStringLiteral("a]b"), QStringLiteral("[a]]b]")},
        {QStringLiteral("[]"), QStringLiteral("[[]]]")},
        {QStringLiteral("[Already Quoted]"), QStringLiteral("[[Already Quoted]]]")},
        // One name is one part, dots and all.
        {QStringLiteral("a.b"), QStringLiteral("[a.b]")},
        {QStringLiteral("Gr\u00f6\u00dfe"), QStringLiteral("Gr\u00f6\u00dfe")},
        // Looks quoted, but the bracket inside would end the name early.
        {QStringLiteral("[a]b]"), QStringLiteral("[[a]]b]]]")},
        {QString(), QString()},
    };
    for (const MSSQLNameCase& item : cases)
        EXPECT_EQ(escaper.escapeObject(item.name), item.escaped) << item.name.toStdString();
    // The path is escaped part by part and the joining dot stays outside the brackets.
    EXPECT_EQ(escaper.escapeObjectPath({QStringLiteral("dbo"), QStringLiteral("Order Details")}),
              QStringLiteral("dbo.[Order Details]"));
}

TEST(MSSQLEscaper, ValuesAreSQLServerLiterals)
{
    const MSSQLEscaper escaper({});
    // The length is passed explicitly; each byte gives two upper-case hex digits, so 0A keeps its
    // leading zero.
    EXPECT_EQ(escaper.escapeColumnValue(QByteArray("\x0a\xff", 2)), QStringLiteral("0x0AFF"));
    EXPECT_EQ(escaper.escapeColumnValue(QByteArray()), QStringLiteral("0x"));
    const QDateTime midnight(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_EQ(escaper.escapeColumnValue(midnight), QStringLiteral("'2024-01-01T00:00:00.000'"));
    // A time of another zone is written as the same instant in UTC.
    EXPECT_EQ(escaper.escapeColumnValue(QDateTime(QDate(2024, 1, 1), QTime(1, 0), QTimeZone(3600))),
              QStringLiteral("'2024-01-01T00:00:00.000'"));
    // The N prefix makes it a Unicode literal, without which characters outside the database's
    // code page could be lost.
    EXPECT_EQ(escaper.escapeColumnValue(QStringLiteral("O'Brien \u00fc")), QStringLiteral("N'O''Brien \u00fc'"));
    // Only the marker is NULL; the text stays a text.
    EXPECT_EQ(escaper.escapeColumnValue(QBNull()), QStringLiteral("NULL"));
    EXPECT_EQ(escaper.escapeColumnValue(QStringLiteral("NULL")), QStringLiteral("N'NULL'"));
    EXPECT_EQ(escaper.escapeColumnValue(42), QStringLiteral("42"));
}

} // namespace

TEST(MSSQLCraftedNames, EveryEscaperAndBuilderNamesExactlyTheNameGiven)
{
    const auto dbc = std::make_shared<MSSQLDatabaseConnectionDetails>();
    const MorrowCraftedNames::Dialect dialect = MorrowCraftedNames::sqlServer();
    MorrowCraftedNames::expectEscaperKeepsNames(dialect, *dbc->escaper());
    MorrowCraftedNames::expectSharedBuildersKeepNames(dialect, dbc, {QStringLiteral("dbo")});
    MorrowCraftedNames::expectStatementKeepsNames(dialect, QStringLiteral("DROP TABLE"), [&](const QString& name) -> QString {
        return MSSQLScriptQueryLoaders::dropTable({QStringLiteral("shop"), QStringLiteral("dbo"), name}, dbc);
    });
    // The same name serves as column and as table, so both positions of the statement are tried at
    // once.
    MorrowCraftedNames::expectStatementKeepsNames(dialect, QStringLiteral("DROP COLUMN"), [&](const QString& name) -> QString {
        return MSSQLScriptQueryLoaders::dropColumn(name, {QStringLiteral("dbo"), name}, dbc);
    });
    // Typed names differ from stored ones: brackets that the user wrote are kept as quoting,
    // whereas escapeObject takes them as part of the name and would give [[Order Details]]].
    EXPECT_EQ(dbc->escaper()->escapeTypedObject(QStringLiteral("[Order Details]")), QStringLiteral("[Order Details]"));
}
