/*
 * Checks how the type detector sums up columns of CSV values: text or number, decimal or whole,
 * whether NULLs occur, the longest text and the largest number. The first test takes one column at
 * a time, the next whole rows, where a first guess from the leading rows is later corrected by the
 * full set. Another feeds the same values as UTF-8 bytes and as texts and expects equal summaries.
 * The last two cover the result's description and a type tag attached to byte arrays.
 */
#include "Extensions/DataDataTypeHelper.h"
#include "Import/QBCSVDataTypeDetector.h"
#include <QBCore/Platform/QBNull.h>

#include <gtest/gtest.h>

namespace {

// Wraps each string in a QVariant. A null QString stays a string value here and so counts as a
// blank, unlike an empty QVariant, which is a NULL.
QVariantList texts(const QStringList& values)
{
    QVariantList list;
    for (const QString& value : values)
        list.append(value);
    return list;
}

// One column and the summary expected for it. The name is printed when a check fails.
struct ColumnCase {
    const char* name;
    QVariantList values;
    bool treatBlankAsNull;
    // In the cases below, 0 goes with text columns and 1 with numeric ones.
    qint32 dataType;
    bool isDecimal;
    bool allowsNulls;
    // Counts the characters as written, signs and separators included: 1,234,567 has length 9.
    // Texts read as NULL do not count, and neither do values that are already numbers.
    quint64 maxLength;
    // The whole part of the largest size without its sign: -1 gives 1 and -2.75 gives 2. It is
    // unsigned so that it can hold 9223372036854775808, the size of the smallest 64-bit number.
    // Text columns give 0.
    quint64 maxNumericValue;
};

TEST(QBCSVDataTypeDetector, DetectsOneColumn)
{
    // The locale decides what the separators mean. Here the comma groups digits and the point
    // starts the decimals.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // One text that cannot be kept as a number makes the column text and resets the largest
    // number: 12, abc, 34 gives text, length 3 and maximum 0. Whole numbers must fit 64 bits with
    // their sign, so 9223372036854775807 is numeric and the next one is text. A real such as -1e30
    // is still numeric, and its size stops at the largest unsigned 64-bit value. Values that are
    // already numbers make the column numeric without adding to length or maximum.
    const QList<ColumnCase> cases = {
        {"null texts", texts({QStringLiteral("null"), QStringLiteral("<Null>"), QStringLiteral("5")}), false, 1, false, true, 1, 5},
        {"nil is text", texts({QStringLiteral("nil")}), false, 0, false, false, 3, 0},
        {"blank as null", texts({QString(), QStringLiteral("12")}), true, 1, false, true, 2, 12},
        {"blank is text", texts({QString(), QStringLiteral("12")}), false, 0, false, false, 2, 0},
        {"dollar", texts({QStringLiteral("$15")}), false, 1, false, false, 3, 15},
        {"dollar alone", texts({QStringLiteral("$")}), false, 0, false, false, 1, 0},
        {"leading zero", texts({QStringLiteral("007")}), false, 0, false, false, 3, 0},
        {"zero and half", texts({QStringLiteral("0"), QStringLiteral("0.5")}), false, 1, true, false, 3, 0},
        // A numeric column would keep neither the zeros nor the digits a double cannot hold.
        {"zeros stay after a decimal", texts({QStringLiteral("1.5"), QStringLiteral("007")}), false, 0, false, false, 3, 0},
        {"negative with zeros", texts({QStringLiteral("-007")}), false, 0, false, false, 4, 0},
        {"hexadecimal", texts({QStringLiteral("0x10")}), false, 0, false, false, 4, 0},
        {"largest 64-bit", texts({QStringLiteral("9223372036854775807")}), false, 1, false, false, 19, 9223372036854775807ULL},
        {"past 64 bits", texts({QStringLiteral("9223372036854775808")}), false, 0, false, false, 19, 0},
        {"past 64 bits unsigned", texts({QStringLiteral("12345678901234567890")}), false, 0, false, false, 20, 0},
        {"real a double holds", texts({QStringLiteral("0.788767609596357"), QStringLiteral("1.50")}), false, 1, true, false, 17, 1},
        {"real a double rounds", texts({QStringLiteral("0.10000000000000000001")}), false, 0, false, false, 22, 0},
        {"overflowing real", texts({QStringLiteral("1e400")}), false, 0, false, false, 5, 0},
        {"padded number", texts({QStringLiteral(" 5")}), false, 0, false, false, 2, 0},
        {"grouping", texts({QStringLiteral("1,234,567")}), false, 1, false, false, 9, 1234567},
        {"text stops parsing", texts({QStringLiteral("12"), QStringLiteral("abc"), QStringLiteral("34")}), false, 0, false, false, 3, 0},
        {"number objects", QVariantList{1, 2.5}, false, 1, true, false, 0, 0},
        {"number after text", QVariantList{QStringLiteral("abc"), 3}, false, 1, false, false, 3, 0},
        {"only nulls", QVariantList{QBNull(), QVariant(), QStringLiteral("NULL")}, false, 0, false, true, 0, 0},
        {"negative counts by its size", texts({QStringLiteral("-1")}), false, 1, false, false, 2, 1},
        {"large negative", texts({QStringLiteral("-3000000000"), QStringLiteral("12")}), false, 1, false, false, 11, 3000000000ULL},
        {"smallest 64-bit", texts({QStringLiteral("-9223372036854775808")}), false, 1, false, false, 20, 9223372036854775808ULL},
        {"negative decimal", texts({QStringLiteral("-2.75")}), false, 1, true, false, 5, 2},
        {"beyond 64 bits is a real", texts({QStringLiteral("-1e30")}), false, 1, true, false, 5, 18446744073709551615ULL},
    };
    for (const ColumnCase& testCase : cases) {
        const QBCSVDataTypeDetector detector(testCase.treatBlankAsNull, english);
        const QBCSVDataTypeDetectorResult result = detector.typeForColumnData(testCase.values);
        EXPECT_EQ(result.dataType(), testCase.dataType) << testCase.name;
        EXPECT_EQ(result.isDecimal(), testCase.isDecimal) << testCase.name;
        EXPECT_EQ(result.allowsNulls(), testCase.allowsNulls) << testCase.name;
        EXPECT_EQ(result.maxLength(), testCase.maxLength) << testCase.name;
        EXPECT_EQ(result.maxNumericValue(), testCase.maxNumericValue) << testCase.name;
    }

    // NULL texts left as texts by the reading are texts here too.
    QBCSVDataTypeDetector keepingTexts(false, english);
    // By default the text NULL is a null, and the column would be numeric as in the first case
    // above. Switched off, it is an ordinary text, so the column becomes text and has no nulls.
    keepingTexts.setTreatNullTextAsNull(false);
    const QBCSVDataTypeDetectorResult result = keepingTexts.typeForColumnData(texts({QStringLiteral("NULL"), QStringLiteral("5")}));
    EXPECT_EQ(result.dataType(), QBCSVDataTypeDetectorResult::Text);
    EXPECT_FALSE(result.allowsNulls());
}

TEST(QBCSVDataTypeDetector, DetectsAllColumnsFromTheFirst5000Rows)
{
    const QBCSVDataTypeDetector detector(false, QLocale::c());
    // No rows give no result, while one row without cells gives a result with no columns. Callers
    // have to tell the two apart.
    EXPECT_FALSE(detector.typesForDataRows({}));
    EXPECT_TRUE(detector.typesForDataRows({QVariantList()})->isEmpty());

    QList<QVariantList> rows;
    // One row more than the 5000 examined, so index 5000 is the first row that the quick pass does
    // not see. Even columns hold numbers as texts, odd ones hold words.
    for (int row = 0; row < 5001; ++row) {
        QVariantList values;
        for (int column = 0; column < 12; ++column)
            values.append(column % 2 == 0 ? QVariant(QString::number(row)) : QVariant(QStringLiteral("t%1").arg(column)));
        rows.append(values);
    }
    // This text lies in the unexamined row, so column 0 must still come out numeric, with 4999
    // from the last examined row as its maximum.
    rows.last()[0] = QStringLiteral("not a number");
    // Row 3 now ends before column 11. A missing cell counts as a NULL, so that column has to
    // allow nulls.
    rows[3].removeLast();
    const std::optional<QList<QBCSVDataTypeDetectorResult>> results = detector.typesForDataRows(rows);
    ASSERT_TRUE(results);
    ASSERT_EQ(results->size(), 12);
    EXPECT_EQ(results->at(0).dataType(), QBCSVDataTypeDetectorResult::Numeric);
    EXPECT_EQ(results->at(0).maxNumericValue(), 4999u);
    EXPECT_EQ(results->at(1).dataType(), QBCSVDataTypeDetectorResult::Text);
    EXPECT_EQ(results->at(10).maxLength(), 4u);
    EXPECT_TRUE(results->at(11).allowsNulls());

    // The rows past the examined ones narrow the results: the number column
    // meets a text, another one a number a double cannot hold, a third a NULL.
    rows[5000][2] = QStringLiteral("12345678901234567890");
    // The added row repeats the text in column 0 and the long number in column 2, then gets a NULL
    // in column 4 and a decimal in column 6.
    rows.append(rows[5000]);
    rows.last()[4] = QBNull();
    rows.last()[6] = QStringLiteral("7.25");
    // The quick pass still stops after 5000 rows, so column 2 is numeric here although its later
    // value of 20 digits does not fit.
    QList<QBCSVDataTypeDetectorResult> confirmed = *detector.typesForDataRows(rows);
    EXPECT_EQ(confirmed.at(2).dataType(), QBCSVDataTypeDetectorResult::Numeric);
    // Goes over the later rows and changes the list in place. Columns 0 and 2 fall back to text, 4
    // gains nulls and stays numeric, and 6 becomes decimal.
    detector.confirmWithAllRows(rows, confirmed);
    EXPECT_EQ(confirmed.at(0).dataType(), QBCSVDataTypeDetectorResult::Text);
    // The length grows with the later rows too: "not a number" has 12 characters, against 4 in the
    // examined part.
    EXPECT_EQ(confirmed.at(0).maxLength(), 12u);
    EXPECT_EQ(confirmed.at(2).dataType(), QBCSVDataTypeDetectorResult::Text);
    EXPECT_TRUE(confirmed.at(4).allowsNulls());
    EXPECT_EQ(confirmed.at(4).dataType(), QBCSVDataTypeDetectorResult::Numeric);
    EXPECT_TRUE(confirmed.at(6).isDecimal());
    // Column 8 met nothing unusual, so confirming must leave it without nulls.
    EXPECT_FALSE(confirmed.at(8).allowsNulls());
}

// A file's values summed up from their bytes, as the first reading of a
// large file does, come out as the same values read as texts.
TEST(QBCSVDataTypeDetector, SummariesFromBytesMatchSummariesFromTexts)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Each list is a column aimed at one rule: the 64-bit limit, decimals, leading zeros, too many
    // digits, overflow, currency and grouping, NULL texts, characters outside ASCII, and blanks.
    const QList<QStringList> columns{
        {QStringLiteral("1"), QStringLiteral("-5"), QStringLiteral("9223372036854775807")},
        {QStringLiteral("1.5"), QStringLiteral("0.788767609596357"), QStringLiteral("2")},
        {QStringLiteral("007"), QStringLiteral("1")},
        {QStringLiteral("12345678901234567890")},
        {QStringLiteral("1e400"), QStringLiteral("3")},
        {QStringLiteral("$12"), QStringLiteral("1,234"), QStringLiteral("")},
        {QStringLiteral("NULL"), QStringLiteral("<null>"), QStringLiteral("4")},
        {QStringLiteral("Zo\u00eb \U0001F600"), QStringLiteral("x")},
        {QStringLiteral(""), QStringLiteral("")},
    };
    // Both settings change what counts as a NULL, so each column is compared under all four
    // combinations.
    for (const bool blankAsNull : {false, true}) {
        for (const bool nullTexts : {false, true}) {
            QBCSVDataTypeDetector detector(blankAsNull, english);
            detector.setTreatNullTextAsNull(nullTexts);
            for (qsizetype column = 0; column < columns.size(); ++column) {
                QList<QVariantList> rows;
                // The byte side starts from the empty summary and adds one value at a time, as a
                // reader going through a file would.
                QBCSVDataTypeDetectorResult fromBytes = QBCSVDataTypeDetector::emptySummary();
                for (const QString& value : columns.at(column)) {
                    rows.append({value});
                    // The name with the emoji takes 9 bytes in UTF-8 but 6 units in a QString, so
                    // a length taken from the byte count would not match the other side.
                    detector.addToSummary(fromBytes, value.toUtf8());
                }
                // The text side gets the same values as rows of one cell, hence one column and the
                // first result.
                const QBCSVDataTypeDetectorResult fromTexts = detector.summaryOfRows(rows, 1).first();
                const std::string label = QStringLiteral("column %1, blank %2, null texts %3")
                                              .arg(column)
                                              .arg(blankAsNull)
                                              .arg(nullTexts)
                                              .toStdString();
                EXPECT_EQ(fromBytes.dataType(), fromTexts.dataType()) << label;
                EXPECT_EQ(fromBytes.isDecimal(), fromTexts.isDecimal()) << label;
                EXPECT_EQ(fromBytes.allowsNulls(), fromTexts.allowsNulls()) << label;
                EXPECT_EQ(fromBytes.maxLength(), fromTexts.maxLength()) << label;
                EXPECT_EQ(fromBytes.maxNumericValue(), fromTexts.maxNumericValue()) << label;
            }
        }
    }
}

TEST(QBCSVDataTypeDetectorResult, Description)
{
    QBCSVDataTypeDetectorResult result;
    // A new result starts as text without nulls.
    EXPECT_EQ(result.description(), QStringLiteral("QBDataTypeDetectorResult string (not null)"));
    result.setDataType(QBCSVDataTypeDetectorResult::Numeric);
    result.setIsDecimal(true);
    result.setAllowsNulls(true);
    EXPECT_EQ(result.description(), QStringLiteral("QBDataTypeDetectorResult numeric(decimal) (null)"));
    result.setIsDecimal(false);
    EXPECT_EQ(result.description(), QStringLiteral("QBDataTypeDetectorResult numeric (null)"));
    // A type outside the known ones is described as unknown instead of failing.
    result.setDataType(7);
    EXPECT_EQ(result.description(), QStringLiteral("QBDataTypeDetectorResult unknown (null)"));
}

// The tag belongs to the shared buffer behind a QByteArray, not to its content or to the variable.
TEST(DataDataTypeHelper, TagFollowsTheSharedBytes)
{
    const QByteArray blob(64, 'x');
    EXPECT_EQ(QBData::morrowDetectedDataType(blob), 0u);
    // Tagging works on a const array and must not detach it, since the copy made next has to show
    // the same tag.
    QBData::setMorrowDetectedDataType(blob, 2);
    const QByteArray copy = blob;
    EXPECT_EQ(QBData::morrowDetectedDataType(copy), 2u);
    QByteArray changed = blob;
    // Writing to a shared array detaches it. The changed copy gets a buffer of its own, which has
    // no tag.
    changed[0] = 'y';
    EXPECT_EQ(QBData::morrowDetectedDataType(changed), 0u);
    // Equal bytes in another buffer have no tag either, so a lookup by content would fail here. An
    // empty array also reports 0.
    EXPECT_EQ(QBData::morrowDetectedDataType(QByteArray(64, 'x')), 0u);
    EXPECT_EQ(QBData::morrowDetectedDataType(QByteArray()), 0u);
}

} // namespace
