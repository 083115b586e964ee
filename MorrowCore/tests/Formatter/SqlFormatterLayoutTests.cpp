#include "Formatter/SqlFormatter.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Case {
    const char* text;
    const char* expected;
};

std::ostream& operator<<(std::ostream& stream, const Case& c)
{
    return stream << '"' << c.text << '"';
}

QString formatted(const QString& text, const QString& tab = QStringLiteral("  "))
{
    SqlFormatter formatter(tab);
    return formatter.format(text);
}

class SqlFormatterLayoutCases : public testing::TestWithParam<Case> {};

TEST_P(SqlFormatterLayoutCases, LaysOut)
{
    EXPECT_EQ(formatted(QString::fromUtf8(GetParam().text)).toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SqlFormatterLayoutCases,
    testing::Values(
        Case{"select a, b from t where x = 1 and y = 2",
             "select \n  a, \n  b \nfrom \n  t \nwhere \n  x = 1 \n  and y = 2"},
        Case{"SELECT COUNT(*) FROM t", "SELECT \n  COUNT(*) \nFROM \n  t"},
        Case{"SELECT a FROM t WHERE b IN (SELECT c FROM d)",
             "SELECT \n  a \nFROM \n  t \nWHERE \n  b IN(\n    SELECT \n      c \n    FROM \n      d\n  )"},
        Case{"LIMIT 10, 20", "LIMIT \n  10, 20"},
        Case{"limit 10, 20", "limit \n  10, \n  20"},
        Case{"SELECT TOP 10 a FROM t", "SELECT \n  TOP 10\n  a \nFROM \n  t"},
        Case{"select top 10 a", "select \n  top 10 a"},
        Case{"a < = b", "a <= b"},
        Case{"x | | y", "x || y"},
        Case{"x||y", "x || y"},
        Case{"a=b", "a = b"},
        Case{"(-1)", "(-1)"},
        Case{"a , b", "a, \nb"},
        Case{"t . c", "t.c"},
        Case{"x::int", "x::int"},
        Case{"f ( x )", "f(x)"},
        Case{"a IN (1, 2)", "a IN(1, 2)"},
        Case{"(SELECT a FROM b) t", "(\n  SELECT \n    a \n  FROM \n    b\n)t"},
        Case{"SELECT f(aaaaaaaaaa, bbbbbbbbbb, cccccccccc, dddddddddd) FROM t",
             "SELECT \n  f(\n    aaaaaaaaaa, bbbbbbbbbb, cccccccccc, \n    dddddddddd\n  ) \nFROM \n  t"},
        Case{"SELECT a -- note\nFROM t", "SELECT \n  a -- note\nFROM \n  t"},
        Case{"SELECT a /* one\ntwo */ FROM t", "SELECT \n  a \n  /* one\n  two */\nFROM \n  t"},
        Case{"SELECT 'a  ,  b', `x  y` FROM t", "SELECT \n  'a  ,  b', \n  `x  y` \nFROM \n  t"},
        Case{"a (", "a("},
        Case{"a)) b", "a\n)\n)b"},
        Case{"", ""},
        Case{" \n\t ", ""}));

TEST(SqlFormatterLayout, TopWithParenthesisedNumber)
{
    EXPECT_EQ(formatted(QStringLiteral("SELECT TOP (5) a")).toStdString(), "SELECT \n  TOP( 5\n) a");
}

TEST(SqlFormatterLayout, InlineGroupBoundary)
{
    // 30 counted characters stay inline; 31 open an indented block.
    const QString thirty = QStringLiteral("f(") + QString(30, QLatin1Char('a')) + QStringLiteral(")");
    const QString thirtyOne = QStringLiteral("f(") + QString(31, QLatin1Char('a')) + QStringLiteral(")");
    EXPECT_EQ(formatted(thirty), thirty);
    EXPECT_EQ(formatted(thirtyOne), QStringLiteral("f(\n  ") + QString(31, QLatin1Char('a')) + QStringLiteral("\n)"));
}

TEST(SqlFormatterLayout, JoiningOperatorsLeavesQuotedTextsAndCommentsAlone)
{
    EXPECT_EQ(formatted(QStringLiteral("SELECT 'a < = b', `x | | y` /* ! = */ FROM t -- c < > d  ")).toStdString(),
              "SELECT \n  'a < = b', \n  `x | | y` \n  /* ! = */\nFROM \n  t -- c < > d  ");
    EXPECT_EQ(formatted(QStringLiteral("a < = 'x < = y")).toStdString(), "a <=  'x < = y");
}

TEST(SqlFormatterLayout, EmptyTabStringMeansNoIndentation)
{
    EXPECT_EQ(formatted(QStringLiteral("select a from t"), QString{}).toStdString(), "select \na \nfrom \nt");
}

} // namespace
