/*
 * Checks how date text is parsed, how values become SQL literals for a given column type, and
 * which traits a driver type name has. Parsing yields a format and a canonical spelling, and the
 * literals for date columns show the same formats inside TO_DATE, TO_TIMESTAMP or TO_TIMESTAMP_TZ.
 * The literal table is shared by two tests, one of which runs it under a German default locale to
 * show that the output does not change.
 */
#include "Designer/OracleColumnTypes.h"
#include "Grid/OracleDataFormatter.h"

#include <QBCore/Platform/QBNull.h>

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace OracleDataFormatterTest {

// A missing format means that the text must be refused; canonical is then not looked at.
struct ParseCase {
    const char* text;
    std::optional<OracleDateFormat> format;
    const char* canonical;
};

// The name only labels a failure; value and type are the input, literal the exact SQL expected.
struct LiteralCase {
    const char* name;
    QVariant value;
    const char* type;
    const char* literal;
};

// Built anew on each call, so the values are also created under the default locale of the calling
// test.
QList<LiteralCase> literalCases()
{
    // Both carry 250 milliseconds, which must appear as .250 with FF3. They show the same clock
    // time, but zoned is two hours ahead of UTC, so its literal has to carry +02:00.
    const QDateTime moment(QDate(2024, 3, 1), QTime(10, 20, 30, 250), Qt::UTC);
    const QDateTime zoned(QDate(2024, 3, 1), QTime(10, 20, 30, 250), QTimeZone(2 * 3600));
    // The value can override the column type so that nothing is lost: DATE text with a fraction
    // uses TO_TIMESTAMP, and text with an offset uses TO_TIMESTAMP_TZ even for a plain TIMESTAMP.
    // Fractions are padded to three or nine digits, so .25 becomes .250 with FF3. For number
    // columns only plain decimal or exponent forms stay bare; 12,50, nan and 0x1p3 are quoted.
    // Text that does not parse as a date is quoted unchanged.
    return {
        {"no value", QVariant(), "VARCHAR2", "NULL"},
        {"null object in DATE", QBNull(), "DATE", "NULL"},
        {"DATE keeps its time", QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30), Qt::UTC), "DATE",
         "TO_DATE('2024-03-01 10:20:30','YYYY-MM-DD HH24:MI:SS')"},
        {"a day for DATE", QDate(2024, 3, 1), "DATE", "TO_DATE('2024-03-01','YYYY-MM-DD')"},
        {"point in time for TIMESTAMP", moment, "TIMESTAMP(6)",
         "TO_TIMESTAMP('2024-03-01 10:20:30.250','YYYY-MM-DD HH24:MI:SS.FF3')"},
        {"zoned column keeps the offset", zoned, "timestamp(6) with time zone",
         "TO_TIMESTAMP_TZ('2024-03-01 10:20:30.250 +02:00','YYYY-MM-DD HH24:MI:SS.FF3 TZH:TZM')"},
        {"point in time for text", moment, "VARCHAR2", "'2024-03-01T10:20:30.250Z'"},
        {"interval takes a number bare", 5, "INTERVAL DAY(2) TO SECOND(6)", "5"},
        {"interval quotes its text", QStringLiteral("+02 10:00:00"), "INTERVAL DAY(2) TO SECOND(6)", "'+02 10:00:00'"},
        {"binary double exponent", QStringLiteral("1e5"), "BINARY_DOUBLE", "1e5"},
        {"plain decimal bare", QStringLiteral("12.50"), "NUMBER", "12.50"},
        {"decimal comma quoted", QStringLiteral("12,50"), "NUMBER(10,2)", "'12,50'"},
        {"empty number", QStringLiteral(""), "NUMBER", "''"},
        {"nan quoted", QStringLiteral("nan"), "NUMBER", "'nan'"},
        {"hexadecimal float quoted", QStringLiteral("0x1p3"), "FLOAT", "'0x1p3'"},
        {"number for text column", 42, "VARCHAR2(10)", "'42'"},
        {"quote doubled", QStringLiteral("O'Brien"), "VARCHAR2(50)", "'O''Brien'"},
        {"DATE text with time", QStringLiteral("2024-03-01 10:20:30"), "DATE",
         "TO_DATE('2024-03-01 10:20:30','YYYY-MM-DD HH24:MI:SS')"},
        {"TIMESTAMP text of a day", QStringLiteral("2024-03-01"), "TIMESTAMP", "TO_TIMESTAMP('2024-03-01','YYYY-MM-DD')"},
        {"type in lower case", QStringLiteral("2024-03-01 10:20:30.25"), "timestamp(3)",
         "TO_TIMESTAMP('2024-03-01 10:20:30.250','YYYY-MM-DD HH24:MI:SS.FF3')"},
        {"unreadable date text", QStringLiteral("yesterday"), "DATE", "'yesterday'"},
        {"bridge form writes back unchanged", QStringLiteral("2024-03-05 14:07:09.500000000 +01:00"),
         "TIMESTAMP(9) WITH TIME ZONE",
         "TO_TIMESTAMP_TZ('2024-03-05 14:07:09.500000000 +01:00','YYYY-MM-DD HH24:MI:SS.FF9 TZH:TZM')"},
        {"nine digits kept", QStringLiteral("2024-03-05 14:07:09.123456789"), "TIMESTAMP(9)",
         "TO_TIMESTAMP('2024-03-05 14:07:09.123456789','YYYY-MM-DD HH24:MI:SS.FF9')"},
        {"negative offset kept", QStringLiteral("2024-03-01 10:20:30 -03:30"), "TIMESTAMP",
         "TO_TIMESTAMP_TZ('2024-03-01 10:20:30.000000000 -03:30','YYYY-MM-DD HH24:MI:SS.FF9 TZH:TZM')"},
        {"DATE text with a fraction", QStringLiteral("2024-03-01 10:20:30.5"), "DATE",
         "TO_TIMESTAMP('2024-03-01 10:20:30.500','YYYY-MM-DD HH24:MI:SS.FF3')"},
    };
}

void expectLiterals()
{
    for (const LiteralCase& c : literalCases())
        EXPECT_EQ(OracleDataFormatter::sqlLiteral(c.value, QLatin1String(c.type)).toStdString(), c.literal) << c.name;
}

} // namespace OracleDataFormatterTest

using namespace OracleDataFormatterTest;

TEST(OracleDataFormatter, ParsesTheFormsUsersAndTheBridgeWrite)
{
    // Spaces around the text are dropped and single digits padded, so 2024-3-5 9:07:09 reads as
    // 2024-03-05 09:07:09. Up to three fraction digits count as milliseconds, a fourth moves the
    // value to nanoseconds, and any offset gives the zoned format with nine digits. Refused are
    // February 29 outside a leap year, hour 24, a time without seconds and an offset of +15:00.
    const ParseCase cases[] = {
        {"2024-03-01", OracleDateFormat::date, "2024-03-01"},
        {" 2024-3-5 9:07:09 ", OracleDateFormat::timestamp, "2024-03-05 09:07:09"},
        {"2024-03-01T10:20:30.123", OracleDateFormat::timestampWithMilliseconds, "2024-03-01 10:20:30.123"},
        {"2024-03-01 10:20:30.1", OracleDateFormat::timestampWithMilliseconds, "2024-03-01 10:20:30.100"},
        {"2024-03-01 10:20:30.1234", OracleDateFormat::timestampWithNanoseconds, "2024-03-01 10:20:30.123400000"},
        {"2024-03-01 10:20:30Z", OracleDateFormat::timestampWithZone, "2024-03-01 10:20:30.000000000 +00:00"},
        {"2024-03-01 10:20:30.5 +0530", OracleDateFormat::timestampWithZone, "2024-03-01 10:20:30.500000000 +05:30"},
        {"2024-02-29", OracleDateFormat::date, "2024-02-29"},
        {"2023-02-29", std::nullopt, ""},
        {"2024-03-01 24:00:00", std::nullopt, ""},
        {"2024-03-01 10:20", std::nullopt, ""},
        {"2024-03-01 10:20:30 +15:00", std::nullopt, ""},
        {"yesterday", std::nullopt, ""},
        {"", std::nullopt, ""},
    };
    for (const ParseCase& c : cases) {
        const auto parsed = OracleDataFormatter::parse(QLatin1String(c.text));
        // An assertion, because the lines below dereference both optionals. Once it holds, they
        // are either both set or both empty.
        ASSERT_EQ(parsed.has_value(), c.format.has_value()) << c.text;
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->format, *c.format) << c.text;
        EXPECT_EQ(OracleDataFormatter::stringFrom(*parsed).toStdString(), c.canonical) << c.text;
    }
    // Two hours behind UTC, 10:20:30 becomes 12:20:30. Comparing in UTC keeps the check
    // independent of the zone in which the result is expressed.
    const auto zoned = OracleDataFormatter::dateFromString(QStringLiteral("2024-03-01 10:20:30 -02:00"));
    ASSERT_TRUE(zoned);
    EXPECT_EQ(zoned->toUTC().time(), QTime(12, 20, 30));
}

TEST(OracleDataFormatter, LiteralsByColumnType)
{
    expectLiterals();
}

// Neither the default locale nor its digits or calendar reach a literal.
TEST(OracleDataFormatter, LiteralsIgnoreTheDefaultLocale)
{
    // A default-constructed QLocale is a copy of the current default, so it has to be taken before
    // the default is changed. German writes a decimal comma, which would show up in fractions and
    // numbers.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    expectLiterals();
    // The default locale belongs to the whole process and would leak into later tests. EXPECT_EQ
    // does not leave the function, so this line is reached even when a literal differs.
    QLocale::setDefault(saved);
}

// The driver's type names as results and the catalogue give them: their
// precision is not read, TIMESTAMP in every form is a point in time.
TEST(OracleColumnTypes, TheDriversTypeNamesHaveTheirFacts)
{
    // Names are matched in upper case only: number has no Number fact, although sqlLiteral does
    // accept timestamp(3). RAW is not text and INTERVAL is a span, not a moment.
    const struct {
        const char16_t* type;
        OracleColumnTypes::Fact fact;
        bool has;
    } cases[] = {
        {u"NUMBER(8,2)", OracleColumnTypes::Number, true},
        {u"BINARY_DOUBLE", OracleColumnTypes::Number, true},
        {u"VARCHAR2", OracleColumnTypes::Number, false},
        {u"NVARCHAR2(40)", OracleColumnTypes::Text, true},
        {u"CLOB", OracleColumnTypes::Text, true},
        {u"RAW(16)", OracleColumnTypes::Text, false},
        {u"DATE", OracleColumnTypes::Moment, true},
        {u"TIMESTAMP(6) WITH TIME ZONE", OracleColumnTypes::Moment, true},
        {u"INTERVAL DAY(2) TO SECOND(6)", OracleColumnTypes::Moment, false},
        {u"number", OracleColumnTypes::Number, false},
    };
    // The names are UTF-16 literals, so the view reads them directly without a conversion.
    for (const auto& c : cases)
        EXPECT_EQ(OracleColumnTypes::has(QStringView(c.type), c.fact), c.has) << QString::fromUtf16(c.type).toStdString();
}
