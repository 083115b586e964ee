#include "Extensions/VariantIsNumber.h"

#include "Platform/QBDecimal.h"
#include "Platform/QBNull.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <limits>

using QBVariant::NumberKind;

namespace {

// The parse result is dereferenced without a check, so pass only texts that QBDecimal can read.
QVariant decimal(const char* text)
{
    return QVariant::fromValue(*QBDecimal::fromString(QString::fromLatin1(text)));
}

} // namespace

TEST(VariantIsNumberTest, KnowsEveryKindOfNumber)
{
    // The stored type decides, not the content: the string "12" has no number kind, while char 'a'
    // is a signed number.
    const struct {
        QVariant value;
        NumberKind kind;
    } cases[] = {
        {QVariant(true), NumberKind::Boolean},
        {QVariant(qint64(-3)), NumberKind::Signed},
        {QVariant(int(3)), NumberKind::Signed},
        {QVariant::fromValue(short(3)), NumberKind::Signed},
        {QVariant::fromValue(char('a')), NumberKind::Signed},
        {QVariant(quint64(3)), NumberKind::Unsigned},
        {QVariant::fromValue(uchar(3)), NumberKind::Unsigned},
        {QVariant(2.5), NumberKind::Floating},
        {QVariant(2.5f), NumberKind::Floating},
        {decimal("2.50"), NumberKind::Decimal},
        {QVariant(QStringLiteral("12")), NumberKind::None},
        {QVariant(QByteArray("12")), NumberKind::None},
        {QBNull(), NumberKind::None},
        {QVariant(), NumberKind::None},
        {QVariant(QDateTime::currentDateTimeUtc()), NumberKind::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QBVariant::numberKind(c.value), c.kind) << c.value.typeName();
        EXPECT_EQ(QBVariant::isNumber(c.value), c.kind != NumberKind::None) << c.value.typeName();
    }
}

TEST(VariantIsNumberTest, WritesNumbersAsPlainText)
{
    EXPECT_EQ(QBVariant::numberText(true), QStringLiteral("1"));
    EXPECT_EQ(QBVariant::numberText(qint64(-42)), QStringLiteral("-42"));
    // A double holds whole numbers exactly only up to 2^53, so this value would come out rounded
    // if it were written through one.
    EXPECT_EQ(QBVariant::numberText(std::numeric_limits<quint64>::max()), QStringLiteral("18446744073709551615"));
    EXPECT_EQ(QBVariant::numberText(0.1), QStringLiteral("0.1"));
    // Widened to double, 0.1f is about 0.10000000149, so a float must be written with float
    // precision to give "0.1".
    EXPECT_EQ(QBVariant::numberText(0.1f), QStringLiteral("0.1"));
    EXPECT_EQ(QBVariant::numberText(-0.0), QStringLiteral("-0"));
    EXPECT_EQ(QBVariant::numberText(-0.0f), QStringLiteral("-0"));
    EXPECT_EQ(QBVariant::numberText(0.0), QStringLiteral("0"));
    // The scale of a decimal is part of its text: the last zero stays.
    EXPECT_EQ(QBVariant::numberText(decimal("12.50")), QStringLiteral("12.50"));
    EXPECT_EQ(QBVariant::numberText(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(QBVariant::numberText(std::numeric_limits<double>::infinity()), std::nullopt);
    EXPECT_EQ(QBVariant::numberText(QStringLiteral("1")), std::nullopt);
}

TEST(VariantIsNumberTest, ComparesAcrossKinds)
{
    // The result is the sign of the first number against the second. Scale does not count here,
    // unlike in the text.
    EXPECT_EQ(QBVariant::compareNumbers(decimal("12.50"), decimal("12.5")), 0);
    EXPECT_EQ(QBVariant::compareNumbers(decimal("12.50"), qint64(12)), 1);
    EXPECT_EQ(QBVariant::compareNumbers(qint64(13), decimal("12.99")), 1);
    // The double nearest to 0.1 lies slightly above it, yet the two must compare as equal.
    EXPECT_EQ(QBVariant::compareNumbers(decimal("0.1"), 0.1), 0);
    // Turned into a double, -1e400 would become minus infinity and tie; it must still rank above
    // it.
    EXPECT_EQ(QBVariant::compareNumbers(decimal("-1e400"), -std::numeric_limits<double>::infinity()), 1);
    // Cast to qint64, the largest quint64 would be -1 and lose the comparison.
    EXPECT_EQ(QBVariant::compareNumbers(std::numeric_limits<quint64>::max(), std::numeric_limits<qint64>::max()), 1);
    EXPECT_EQ(QBVariant::compareNumbers(true, qint64(1)), 0);
    // Exact beyond what a double holds.
    EXPECT_EQ(QBVariant::compareNumbers(qint64(9007199254740993), decimal("9007199254740992")), 1);
    EXPECT_EQ(QBVariant::compareNumbers(std::numeric_limits<double>::quiet_NaN(), 1.0), std::nullopt);
    EXPECT_EQ(QBVariant::compareNumbers(QStringLiteral("1"), 1.0), std::nullopt);
}

TEST(VariantIsNumberTest, DisplaysNumbersExactlyAndOtherValuesAsText)
{
    // Infinity and strings have a display text, though numberText answers nullopt for them.
    const struct {
        QVariant value;
        QString text;
    } cases[] = {
        {decimal("12345678901234567890.1234567890"), QStringLiteral("12345678901234567890.1234567890")},
        {decimal("-0.0000000001"), QStringLiteral("-0.0000000001")},
        {QVariant(true), QStringLiteral("1")},
        {QVariant(1e21), QStringLiteral("1e+21")},
        {QVariant(std::numeric_limits<double>::infinity()), QStringLiteral("inf")},
        {QVariant(QStringLiteral("text")), QStringLiteral("text")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QBVariant::toDisplayString(c.value), c.text) << c.value.typeName();
}

TEST(VariantIsNumberTest, ReadsTypedNumbersExactly)
{
    const struct {
        const char* text;
        QVariant number;
    } cases[] = {
        {" 42 ", QVariant(qint64(42))},
        {"-9223372036854775808", QVariant(std::numeric_limits<qint64>::min())},
        // Beyond 64 bits, and fractions: exact decimals, never doubles.
        {"9223372036854775808", decimal("9223372036854775808")},
        {"12345678901234567890.1234567891", decimal("12345678901234567890.1234567891")},
        {"2.5", decimal("2.5")},
        {"1e3", decimal("1e3")},
    };
    for (const auto& c : cases) {
        const std::optional<QVariant> number = QBVariant::numberFromText(QString::fromLatin1(c.text));
        ASSERT_TRUE(number) << c.text;
        // The type is checked as well, because compareNumbers finds equal values of different
        // kinds equal and would not notice a wrong one.
        EXPECT_EQ(number->metaType(), c.number.metaType()) << c.text;
        EXPECT_EQ(QBVariant::compareNumbers(*number, c.number), 0) << c.text;
    }
    // Spaces around a number are accepted, but the rest of the text must belong to it.
    for (const char* text : {"", "abc", "1,5", "0x10", "nan", "12 apples"})
        EXPECT_EQ(QBVariant::numberFromText(QString::fromLatin1(text)), std::nullopt) << text;
}
