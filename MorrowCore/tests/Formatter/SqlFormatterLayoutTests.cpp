/*
 * Feeds short SQL texts to SqlFormatter::format and compares the laid-out result character by
 * character. Most expectations sit in one table of text pairs; the tests after it cover the length
 * limit for inline parentheses, quoted texts and comments, and an empty tab string. The raw layout
 * leaves a blank before many line breaks, and the expected strings include it.
 */
#include "Formatter/SqlFormatter.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Both members are string literals read as UTF-8; the expected text must spell out each blank and
// line break.
struct LayoutCase {
    const char* text;
    const char* expected;
};

// GoogleTest finds this operator through the type's namespace and shows the SQL text when a case
// fails, instead of the struct's raw bytes.
std::ostream& operator<<(std::ostream& stream, const LayoutCase& c)
{
    return stream << '"' << c.text << '"';
}

QString formatted(const QString& text, const QString& tab = QStringLiteral("  "))
{
    // A new formatter for each text, so token kinds cached from one case cannot affect the next.
    SqlFormatter formatter(tab);
    return formatter.format(text);
}

class SqlFormatterLayoutCases : public testing::TestWithParam<LayoutCase> {};

TEST_P(SqlFormatterLayoutCases, LaysOut)
{
    EXPECT_EQ(formatted(QString::fromUtf8(GetParam().text)).toStdString(), GetParam().expected);
}

// Letter case matters in some rows: "LIMIT 10, 20" keeps its comma inline while "limit 10, 20"
// breaks after it, and "TOP 10" is followed by a line break while "top 10" is not. Operators typed
// apart, such as "< =" or "| |", are joined. A parenthesis stays inline when its content is short,
// but a subquery or a condition with AND inside opens an indented block. Closing parentheses
// without a partner go on lines of their own and do not push the indentation below zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlFormatterLayoutCases,
    testing::Values(
        LayoutCase{"select a, b from t where x = 1 and y = 2",
             "select \n  a, \n  b \nfrom \n  t \nwhere \n  x = 1 \n  and y = 2"},
        LayoutCase{"SELECT COUNT(*) FROM t", "SELECT \n  COUNT(*) \nFROM \n  t"},
        LayoutCase{"SELECT a FROM t WHERE b IN (SELECT c FROM d)",
             "SELECT \n  a \nFROM \n  t \nWHERE \n  b IN(\n    SELECT \n      c \n    FROM \n      d\n  )"},
        LayoutCase{"LIMIT 10, 20", "LIMIT \n  10, 20"},
        LayoutCase{"limit 10, 20", "limit \n  10, \n  20"},
        LayoutCase{"SELECT TOP 10 a FROM t", "SELECT \n  TOP 10\n  a \nFROM \n  t"},
        LayoutCase{"select top 10 a", "select \n  top 10 a"},
        LayoutCase{"a < = b", "a <= b"},
        LayoutCase{"x | | y", "x || y"},
        LayoutCase{"x||y", "x || y"},
        LayoutCase{"a=b", "a = b"},
        LayoutCase{"(-1)", "(-1)"},
        LayoutCase{"a , b", "a, \nb"},
        LayoutCase{"t . c", "t.c"},
        LayoutCase{"x::int", "x::int"},
        LayoutCase{"f ( x )", "f(x)"},
        LayoutCase{"a IN (1, 2)", "a IN(1, 2)"},
        LayoutCase{"SELECT a FROM t WHERE b = 1 OR (c = 2 AND d = 3)",
             "SELECT \n  a \nFROM \n  t \nWHERE \n  b = 1 \n  OR (\n    c = 2 \n    AND d = 3\n  )"},
        LayoutCase{"WHERE b = 1 OR(c = 2) AND (d = 3)", "WHERE \n  b = 1 \n  OR (c = 2) \n  AND (d = 3)"},
        LayoutCase{"(SELECT a FROM b) t", "(\n  SELECT \n    a \n  FROM \n    b\n) t"},
        LayoutCase{"SELECT f(aaaaaaaaaa, bbbbbbbbbb, cccccccccc, dddddddddd) FROM t",
             "SELECT \n  f(\n    aaaaaaaaaa, bbbbbbbbbb, cccccccccc, \n    dddddddddd\n  ) \nFROM \n  t"},
        LayoutCase{"SELECT a -- note\nFROM t", "SELECT \n  a -- note\nFROM \n  t"},
        // A comment on a line of its own stays on its own line.
        LayoutCase{"SELECT a\n-- note\nFROM t", "SELECT \n  a \n  -- note\nFROM \n  t"},
        LayoutCase{"SELECT a,\n  -- note\n  b FROM t", "SELECT \n  a, \n  -- note\n  b \nFROM \n  t"},
        LayoutCase{"-- first\nSELECT a", "-- first\nSELECT \n  a"},
        // A statement DROP begins is laid out as CREATE's is; in ALTER TABLE it starts a clause.
        LayoutCase{"DROP DATABASE shop", "DROP DATABASE shop"},
        LayoutCase{"CREATE DATABASE shop", "CREATE DATABASE shop"},
        LayoutCase{"-- gone\ndrop table if exists t", "-- gone\ndrop table if exists t"},
        LayoutCase{"ALTER TABLE t DROP c", "ALTER TABLE \n  t \nDROP \n  c"},
        LayoutCase{"SELECT a /* one\ntwo */ FROM t", "SELECT \n  a \n  /* one\n  two */\nFROM \n  t"},
        LayoutCase{"SELECT 'a  ,  b', `x  y` FROM t", "SELECT \n  'a  ,  b', \n  `x  y` \nFROM \n  t"},
        LayoutCase{"a (", "a("},
        LayoutCase{"a)) b", "a\n)\n) b"},
        LayoutCase{"", ""},
        LayoutCase{" \n\t ", ""}));

TEST(SqlFormatterLayout, TopWithParenthesisedNumber)
{
    EXPECT_EQ(formatted(QStringLiteral("SELECT TOP (5) a")).toStdString(), "SELECT \n  TOP( 5\n) a");
}

TEST(SqlFormatterLayout, InlineGroupBoundary)
{
    // 30 counted characters stay inline; 31 open an indented block.
    const QString thirty = QStringLiteral("f(") + QString(30, QLatin1Char('a')) + QStringLiteral(")");
    // The count covers what stands between the parentheses: the whole text is 33 characters long
    // at the limit and 34 just past it.
    const QString thirtyOne = QStringLiteral("f(") + QString(31, QLatin1Char('a')) + QStringLiteral(")");
    EXPECT_EQ(formatted(thirty), thirty);
    EXPECT_EQ(formatted(thirtyOne), QStringLiteral("f(\n  ") + QString(31, QLatin1Char('a')) + QStringLiteral("\n)"));
}

TEST(SqlFormatterLayout, JoiningOperatorsLeavesQuotedTextsAndCommentsAlone)
{
    // Each spaced operator sits inside a string, a quoted name, a block comment or a line comment,
    // and must stay apart there. The blanks that end the last comment belong to it and are kept
    // too.
    EXPECT_EQ(formatted(QStringLiteral("SELECT 'a < = b', `x | | y` /* ! = */ FROM t -- c < > d  ")).toStdString(),
              "SELECT \n  'a < = b', \n  `x | | y` \n  /* ! = */\nFROM \n  t -- c < > d  ");
    // A quote that never closes protects everything up to the end of the text, while the operator
    // before it is still joined. The tokenizer yields an empty word ahead of such a quote, and the
    // expected text has two blanks there.
    EXPECT_EQ(formatted(QStringLiteral("a < = 'x < = y")).toStdString(), "a <=  'x < = y");
}

TEST(SqlFormatterLayout, EmptyTabStringMeansNoIndentation)
{
    // Only the indentation goes: the line breaks and the blanks before them stay as with any other
    // tab string.
    EXPECT_EQ(formatted(QStringLiteral("select a from t"), QString{}).toStdString(), "select \na \nfrom \nt");
}

} // namespace
