/*
 * Pins down a decimal type that keeps its number as text but compares it by value. Parsing drops a
 * plus sign, needless leading zeros and a bare point, while trailing zeros and exponents stay as
 * given. So two values can be equal and still print differently, in a QVariant too. Several cases
 * use more digits than a double can hold, which would show up any detour through floating point.
 */
#include "Platform/QBDecimal.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A text that doesn't parse is recorded as a failure and replaced by a default value, so that the
// remaining cases still run.
QBDecimal decimalOf(const char* text)
{
    const auto value = QBDecimal::fromString(QString::fromLatin1(text));
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(QBDecimal());
}

} // namespace

TEST(QBDecimalTest, AcceptsNumberLiteralsAndRefusesTheRest)
{
    // Leading zeros in an exponent don't count against its size: the last text is just 1e42, while
    // 1e1234567890 is refused below.
    for (const char* text : {"0", "-0", "12.50", "+7", "5.", ".5", "-.5", "1e5", "1E-5", "2.5e+10", "007.10",
                             "123456789012345678901234567890.123456789", "1e000000000000042"}) {
        EXPECT_TRUE(QBDecimal::isValid(QString::fromLatin1(text))) << text;
    }
    for (const char* text : {"", "-", "+", ".", "-.", "1.2.3", "1e", "1e+", "e5", " 1", "1 ", "1,5", "NaN", "inf",
                             "Infinity", "0x10", "1e1234567890", "١٢"}) {
        // Read as UTF-8 because the last text holds digits from another script, which must not
        // pass as 0 to 9.
        EXPECT_FALSE(QBDecimal::isValid(QString::fromUtf8(text))) << text;
    }
    EXPECT_FALSE(QBDecimal::fromString(QStringLiteral("12abc")).has_value());
}

TEST(QBDecimalTest, KeepsEveryDigitAndDropsOnlyCosmetics)
{
    const struct {
        const char* given;
        const char* kept;
    } cases[] = {
        {"12.50", "12.50"},
        {"-0.000", "-0.000"},
        {"123456789012345678901234567890.123456789", "123456789012345678901234567890.123456789"},
        {"+7", "7"},
        {"007.10", "7.10"},
        {"000", "0"},
        {".5", "0.5"},
        {"-.5", "-0.5"},
        {"5.", "5"},
        {"1.5E-3", "1.5E-3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decimalOf(c.given).toString(), QString::fromLatin1(c.kept)) << c.given;
    // Plain means that parsing would leave the text unchanged: "1.5E-3" is plain, but "+1" would
    // become "1" and ".5" would become "0.5".
    const struct {
        const char* text;
        bool plain;
    } plainCases[] = {
        {"12.50", true}, {"-0.5", true}, {"0", true},   {"-7", true},    {"+1", false},  {"01", false},
        {".5", false},   {"5.", false},  {"-", false},  {".", false},    {"", false},    {"1.2.3", false},
        {"1.5E-3", true}, {"-00.1", false}, {"12a", false},
    };
    for (const auto& c : plainCases)
        EXPECT_EQ(QBDecimal::isPlain(c.text, qsizetype(qstrlen(c.text))), c.plain) << c.text;
}

TEST(QBDecimalTest, ComparesByValue)
{
    EXPECT_EQ(decimalOf("12.50"), decimalOf("12.5"));
    EXPECT_EQ(decimalOf("0"), decimalOf("-0.00"));
    EXPECT_EQ(decimalOf("1.5e3"), decimalOf("1500"));
    EXPECT_EQ(decimalOf("0.0015"), decimalOf("15E-4"));
    EXPECT_LT(decimalOf("9"), decimalOf("10"));
    EXPECT_LT(decimalOf("-2"), decimalOf("-1.5"));
    EXPECT_LT(decimalOf("-0.001"), decimalOf("0"));
    EXPECT_LT(decimalOf("0.0999"), decimalOf("0.1"));
    // As doubles both would be 1e20 and so equal.
    EXPECT_LT(decimalOf("99999999999999999999.9"), decimalOf("100000000000000000000"));
    EXPECT_GT(decimalOf("1e10"), decimalOf("9999999999.99"));
    // The difference of 1e-21 is also lost in a double.
    EXPECT_NE(decimalOf("1.000000000000000000001"), decimalOf("1"));
}

TEST(QBDecimalTest, SortsNumericallyAndWorksInsideQVariant)
{
    QList<QBDecimal> values;
    for (const char* text : {"10", "9.5", "-1", "100", "-1.5", "0", "2e1", "0.25"})
        values.append(decimalOf(text));
    std::sort(values.begin(), values.end());
    QStringList sorted;
    for (const QBDecimal& value : values)
        sorted.append(value.toString());
    // "2e1" takes its place as 20, between 10 and 100, and keeps its spelling.
    EXPECT_EQ(sorted, (QStringList{"-1.5", "-1", "0", "0.25", "9.5", "10", "2e1", "100"}));

    const QVariant a = QVariant::fromValue(decimalOf("12.50"));
    const QVariant b = QVariant::fromValue(decimalOf("12.5"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(QVariant::compare(QVariant::fromValue(decimalOf("9")), QVariant::fromValue(decimalOf("10"))),
              QPartialOrdering::Less);
    // Equal to b above, yet it still prints its own trailing zero.
    EXPECT_EQ(a.toString(), QStringLiteral("12.50"));
    EXPECT_DOUBLE_EQ(a.toDouble(), 12.5);
}

TEST(QBDecimalTest, ConvertsToDouble)
{
    EXPECT_DOUBLE_EQ(decimalOf("-2.25").toDouble(), -2.25);
    EXPECT_DOUBLE_EQ(decimalOf("1.5E3").toDouble(), 1500.0);
    EXPECT_TRUE(decimalOf("-0.0").isZero());
    // The sign of a zero is kept in the text but doesn't count in the value.
    EXPECT_FALSE(decimalOf("-0.0").isNegative());
    EXPECT_TRUE(decimalOf("-0.01").isNegative());
    // Decided by value, not by the look of the text: "100e-2" is 1 and "12.00" is 12.
    for (const char* whole : {"12", "12.00", "1.5e3", "-0", "100e-2", "0.0"})
        EXPECT_TRUE(decimalOf(whole).isInteger()) << whole;
    // An exponent alone doesn't make a number whole: "1.25e1" is 12.5.
    for (const char* fraction : {"12.50", "1.5", "15e-1", "-0.001", "1.25e1"})
        EXPECT_FALSE(decimalOf(fraction).isInteger()) << fraction;
}
