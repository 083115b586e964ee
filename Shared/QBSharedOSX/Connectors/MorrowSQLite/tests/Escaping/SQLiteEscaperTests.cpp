/*
 * Checks how names and values are written into SQLite statements and how the regexes take
 * catalogue SQL apart. Some tests compare the escaper's output with fixed strings; others run it
 * through a database made in a temporary folder, so that SQLite itself decides whether a literal
 * or a column name was understood. The first name test builds an escaper with two keywords, while
 * the value and completion tests use the shared one from SQLiteDatabaseConnectionDetails. The last
 * test passes the escaper, the shared builders and the drop statement to common checks with
 * crafted names.
 */
#include "Escaping/MorrowCraftedNames.h"
#include "Scripts/SQLiteScriptDropTableQueryLoader.h"
#include "Escaping/SQLiteEscaper.h"
#include "Escaping/SQLiteRegex.h"

#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include <QBCore/Platform/QBDecimal.h>
#include "SQLiteTestSupport.h"
#include <QBCore/Platform/QBNull.h>
#include <MorrowCore/Schema/QBDefaultValue.h>

#include <QDate>
#include <QUrl>
#include <QTemporaryDir>

#include <limits>

#include <gtest/gtest.h>

#include <limits>

TEST(SQLiteEscaper, NamesStayBareOnlyWhenPlainWords)
{
    // A keyword list of two words keeps the cases independent of the shared list. The keywords are
    // upper case here, yet Order and order both come out quoted, so the lookup must ignore case.
    const SQLiteEscaper escaper({QStringLiteral("ORDER"), QStringLiteral("SELECT")});
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("users"), QStringLiteral("users")},
        {QStringLiteral("first name"), QStringLiteral("\"first name\"")},
        {QStringLiteral("Order"), QStringLiteral("\"Order\"")},
        {QStringLiteral("order"), QStringLiteral("\"order\"")},
        {QStringLiteral("123"), QStringLiteral("\"123\"")},
        {QStringLiteral("t1"), QStringLiteral("t1")},
        {QStringLiteral("_t1"), QStringLiteral("_t1")},
        {QStringLiteral("naïve"), QStringLiteral("\"naïve\"")},
        // Names SQLite would read as numbers.
        {QStringLiteral("1e5"), QStringLiteral("\"1e5\"")},
        {QStringLiteral("0x10"), QStringLiteral("\"0x10\"")},
        {QStringLiteral("1_000"), QStringLiteral("\"1_000\"")},
        {QStringLiteral("99999999999999999999"), QStringLiteral("\"99999999999999999999\"")},
        {QString(), QStringLiteral("\"\"")},
        {QStringLiteral("a\"b"), QStringLiteral("\"a\"\"b\"")},
        {QStringLiteral("\"quoted\""), QStringLiteral("\"\"\"quoted\"\"\"")},
    };
    // Quotes inside a name are doubled before the outer pair is added: "quoted" has 8 characters
    // with its quotes, 10 after doubling and 12 in the result. A null name still gives a pair of
    // quotes, so the statement keeps a name in that place.
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(escaper.escapeObject(name), expected) << name.toStdString();
    // Each part of a path is escaped by itself and then joined with a dot. Quoting the joined text
    // instead would name one object with a dot in its name.
    EXPECT_EQ(escaper.escapeObjectPath({QStringLiteral("main"), QStringLiteral("my table")}),
              QStringLiteral("main.\"my table\""));
}

TEST(SQLiteEscaper, ValuesBecomeSQLiteLiterals)
{
    const auto escaper = SQLiteDatabaseConnectionDetails::sharedEscaper();
    EXPECT_EQ(escaper->escapeColumnValue(QVariant()), QStringLiteral("NULL"));
    EXPECT_EQ(escaper->escapeColumnValue(QBNull()), QStringLiteral("NULL"));
    EXPECT_EQ(escaper->escapeColumnValue(QBDefaultValue::defaultValueVariant()), QStringLiteral("DEFAULT"));
    // The type decides, not the spelling: a null variant or QBNull gives the bare keyword, while a
    // string that reads null stays a quoted string.
    EXPECT_EQ(escaper->escapeColumnValue(QStringLiteral("null")), QStringLiteral("'null'"));
    // SQLite has no date type, so a date is written as quoted ISO text, which also sorts in date
    // order.
    EXPECT_EQ(SQLiteEscaper::prepareObjectForInsertStatement(QDate(2024, 1, 2)), QStringLiteral("'2024-01-02'"));
    EXPECT_EQ(escaper->escapeColumnValue(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(escaper->escapeColumnValue(42), QStringLiteral("42"));
    EXPECT_EQ(escaper->escapeColumnValue(2.5), QStringLiteral("2.5"));
    // SQLite stores booleans as integers, so true must become 1.
    EXPECT_EQ(escaper->escapeColumnValue(true), QStringLiteral("1"));
    // Decimals keep every digit; numbers without a literal are no column names.
    EXPECT_EQ(escaper->escapeColumnValue(QVariant::fromValue(*QBDecimal::fromString(u"12345678901234567890.50"))),
              QStringLiteral("12345678901234567890.50"));
    EXPECT_EQ(escaper->escapeColumnValue(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("NULL"));
    // A blob literal holds two hex digits for each byte; the leading zero of 01 must stay or the
    // digits would no longer pair up.
    EXPECT_EQ(escaper->escapeColumnValue(QByteArray::fromHex("01ff")), QStringLiteral("X'01ff'"));
    // The shared escaper knows SQLite's keywords.
    EXPECT_EQ(escaper->escapeObject(QStringLiteral("table")), QStringLiteral("\"table\""));
}

// Doubles stay REAL when SQLite reads them back: a decimal point or an
// exponent, never a bare inf or nan (which would read as column names).
TEST(SQLiteEscaper, DoublesReadBackAsReals)
{
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        QVariant value;
        QString literal;
        // The type and the value as SQLite reports them, joined with a bar, so that a literal read
        // as an integer or as text fails even if its value looks the same.
        QString readBack;
    };
    // 9e999 lies beyond the largest double, about 1.8e308, so SQLite reads it as infinity. 0.1 +
    // 0.2 needs 17 significant digits to survive in the literal, while the value read back shows
    // 0.3 because SQLite prints fewer digits. The float 1.0f must take the same path as a double,
    // or it would lose its decimal point.
    const QList<Case> cases = {
        {1.0, QStringLiteral("1.0"), QStringLiteral("real|1.0")},
        {-3.0, QStringLiteral("-3.0"), QStringLiteral("real|-3.0")},
        {1.0f, QStringLiteral("1.0"), QStringLiteral("real|1.0")},
        {1e20, QStringLiteral("1e+20"), QStringLiteral("real|1.0e+20")},
        {0.1 + 0.2, QStringLiteral("0.30000000000000004"), QStringLiteral("real|0.3")},
        {infinity, QStringLiteral("9e999"), QStringLiteral("real|Inf")},
        {-infinity, QStringLiteral("-9e999"), QStringLiteral("real|-Inf")},
        {std::numeric_limits<double>::quiet_NaN(), QStringLiteral("NULL"), QStringLiteral("null|NULL")},
    };
    QTemporaryDir folder;
    const QString path = SQLiteTest::makeDatabase(folder, {});
    const auto escaper = SQLiteDatabaseConnectionDetails::sharedEscaper();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.literal.toStdString());
        const QString literal = escaper->escapeColumnValue(test.value);
        EXPECT_EQ(literal, test.literal);
        // The same literal stands in both places, since arg() replaces each %1.
        EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT typeof(%1), %1").arg(literal)),
                  QStringList{test.readBack});
    }
}

// A column the completion list offers is quoted only where SQLite would not
// read it bare: each of SQLite's keywords, written as the completion writes
// it, names a column that SQLite creates and reads back in every place a
// column stands; "key" and "name" stay bare, "order" is quoted.
TEST(SQLiteEscaper, CompletedColumnsAreQuotedOnlyWhereSQLiteNeedsIt)
{
    const auto escaper = SQLiteDatabaseConnectionDetails::sharedEscaper();
    const QStringList keywords = SQLiteDatabaseConnectionDetails::keywords();
    // Guards the loops below: with a short or empty keyword list they would pass while checking
    // next to nothing.
    ASSERT_GT(keywords.size(), 100);
    QStringList columns;
    // One table holds a column for every keyword, and each column defaults to 1, so the single
    // INSERT DEFAULT VALUES gives one row in which they all read 1.
    for (const QString& keyword : keywords)
        columns.append(escaper->escapeObjectWhereNeeded(keyword.toLower()) + QStringLiteral(" int DEFAULT 1"));
    QTemporaryDir folder;
    const QString path = SQLiteTest::makeDatabase(
        folder, {QStringLiteral("CREATE TABLE p (%1)").arg(columns.join(u',')), QStringLiteral("INSERT INTO p DEFAULT VALUES")});
    int bare = 0;
    for (const QString& keyword : keywords) {
        const QString written = escaper->escapeObjectWhereNeeded(keyword.toLower());
        // Counts the names left without quotes. The lower limit after the loop keeps an escaper
        // that simply quotes everything from passing.
        bare += written == keyword.toLower() ? 1 : 0;
        // Uses the name after a table alias, in an expression, in WHERE, in GROUP BY and in ORDER
        // BY, because SQLite may accept a keyword in one place and refuse it in another. The
        // column holds 1, so the row must read 1|2.
        EXPECT_EQ(SQLiteTest::rows(path, QStringLiteral("SELECT p.%1, %1 + 1 FROM p AS p WHERE %1 = 1 GROUP BY %1 ORDER BY %1")
                                             .arg(written)),
                  QStringList{QStringLiteral("1|2")})
            << written.toStdString();
    }
    EXPECT_GT(bare, 60);
    EXPECT_EQ(escaper->escapeObjectWhereNeeded(QStringLiteral("key")), QStringLiteral("key"));
    EXPECT_EQ(escaper->escapeObjectWhereNeeded(QStringLiteral("name")), QStringLiteral("name"));
    EXPECT_EQ(escaper->escapeObjectWhereNeeded(QStringLiteral("order")), QStringLiteral("\"order\""));
    // Exports and statements keep quoting every keyword.
    EXPECT_EQ(escaper->escapeObject(QStringLiteral("key")), QStringLiteral("\"key\""));
}

TEST(SQLiteRegex, DataTypeLength)
{
    // Group 1 is the type name and group 3 the text between the parentheses, taken whole:
    // decimal(10, 2) gives "10, 2", which the caller has to split. Without parentheses the regex
    // still matches but group 3 is unset, so test hasCaptured(3) before using it.
    const auto& regex = SQLiteRegex::dataTypeLengthRegex();
    auto match = regex.match(QStringLiteral("varchar(255)"));
    ASSERT_TRUE(match.hasMatch());
    EXPECT_EQ(match.captured(1), QStringLiteral("varchar"));
    EXPECT_EQ(match.captured(3), QStringLiteral("255"));
    match = regex.match(QStringLiteral("decimal(10, 2)"));
    ASSERT_TRUE(match.hasMatch());
    EXPECT_EQ(match.captured(3), QStringLiteral("10, 2"));
    match = regex.match(QStringLiteral("INTEGER"));
    ASSERT_TRUE(match.hasMatch());
    EXPECT_FALSE(match.hasCaptured(3));
    EXPECT_FALSE(regex.match(QStringLiteral("INT-4")).hasMatch());
    EXPECT_EQ(SQLiteRegex::regexOptionsValue, 9);
}

TEST(SQLiteRegex, CatalogueTexts)
{
    // One statement with line breaks serves two regexes, so they must match across several lines
    // and find their part in the middle or at the end of the text.
    const QString create = QStringLiteral("CREATE TABLE t (\n  id INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                                          "  name TEXT COLLATE NOCASE,\n  UNIQUE (name, id)\n) WITHOUT ROWID");
    EXPECT_TRUE(SQLiteRegex::withoutRowIdRegex().match(create).hasMatch());
    EXPECT_EQ(SQLiteRegex::uniqueColumnRegex().match(create).captured(1), QStringLiteral("name, id"));
    // Yields one match per column that carries an attribute, with the column in group 1 and the
    // attribute in group 2. The loop joins them with an equals sign so that order and count are
    // compared together.
    auto matches = SQLiteRegex::uniqueOrAutoIncrementRegex().globalMatch(
        QStringLiteral("( id INTEGER AUTOINCREMENT, name TEXT COLLATE NOCASE)"));
    QStringList found;
    while (matches.hasNext()) {
        const auto match = matches.next();
        found.append(match.captured(1) + u'=' + match.captured(2));
    }
    EXPECT_EQ(found, (QStringList{QStringLiteral("id=AUTOINCREMENT"), QStringLiteral("name=COLLATE NOCASE")}));
    EXPECT_EQ(SQLiteRegex::tableVirtualModRegex()
                  .match(QStringLiteral("CREATE VIRTUAL TABLE v USING fts5(body)"))
                  .captured(2),
              QStringLiteral("USING fts5(body)"));
    EXPECT_EQ(SQLiteRegex::triggerNameRegex().match(QStringLiteral("create trigger \"my trg\"x AFTER")).captured(1),
              QStringLiteral("\"my"));
}

TEST(SQLiteCraftedNames, EveryEscaperAndBuilderNamesExactlyTheNameGiven)
{
    const auto dbc = std::make_shared<SQLiteDatabaseConnectionDetails>(QUrl::fromLocalFile(QStringLiteral("/nonexistent/crafted.sqlite")),
                                                                       QUrl::fromLocalFile(QStringLiteral("/nonexistent/crafted.sqlite")));
    const MorrowCraftedNames::Dialect dialect = MorrowCraftedNames::sqlite();
    MorrowCraftedNames::expectEscaperKeepsNames(dialect, *SQLiteDatabaseConnectionDetails::sharedEscaper());
    MorrowCraftedNames::expectSharedBuildersKeepNames(dialect, dbc, {QStringLiteral("main")});
    // Adapts the loader to the signature the check calls, which passes a single name: the name
    // goes in as a path of one part, so a dot inside it must not split it.
    MorrowCraftedNames::expectStatementKeepsNames(dialect, QStringLiteral("DROP TABLE"), [&](const QString& name) -> QString {
        return SQLiteScriptDropTableQueryLoader::dropQueryForTablePath({name}, false, dbc);
    });
}
