#include "CSV/CSVReader.h"
#include "CSV/QBCSVParser.h"
#include "Extensions/IndexSetQBCore.h"
#include "Platform/QBError.h"
#include "Platform/QBRange.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    std::optional<QList<QStringList>> rows;
    std::optional<QBError> error;
    QList<double> progress;
    qint64 maxCSVRow = -1;
};

Outcome read(const QByteArray& text, QChar delimiter = QLatin1Char(','), bool trims = false)
{
    Outcome outcome;
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    CSVReader reader;
    reader.setSuccessBlock([&](const QList<QStringList>& rows) { outcome.rows = rows; });
    reader.setFailureBlock([&](const QBError& error) { outcome.error = error; });
    reader.setProgressBlock([&](double bytes) { outcome.progress << bytes; });
    QBCSVParser parser(&buffer, delimiter);
    parser.setTrimsWhitespace(trims);
    parser.setDelegate(&reader);
    parser.parse();
    outcome.maxCSVRow = reader.maxCSVRow();
    return outcome;
}

} // namespace

TEST(CSVReaderTest, CollectsRowsOfTheirOwnWidth)
{
    const QByteArray text("a,b\n1,2,3,4\r\nx,,z\n");
    const Outcome outcome = read(text);
    ASSERT_TRUE(outcome.rows);
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(*outcome.rows, (QList<QStringList>{{"a", "b"}, {"1", "2", "3", "4"}, {"x", "", "z"}}));
    EXPECT_EQ(outcome.maxCSVRow, 3);
    ASSERT_EQ(outcome.progress.size(), 3);
    EXPECT_EQ(outcome.progress.last(), double(text.size()));
}

TEST(CSVReaderTest, SanitisesQuotedFields)
{
    const Outcome outcome = read("\xEF\xBB\xBFname;note\n\"Smith; J\";\"line one\nline \"\"two\"\"\"\n  pad ;last", QLatin1Char(';'));
    ASSERT_TRUE(outcome.rows);
    EXPECT_EQ(*outcome.rows, (QList<QStringList>{{"name", "note"}, {"Smith; J", "line one\nline \"two\""}, {"  pad ", "last"}}));

    const Outcome trimmed = read("  pad ,\t x\n", QLatin1Char(','), true);
    ASSERT_TRUE(trimmed.rows);
    EXPECT_EQ(*trimmed.rows, (QList<QStringList>{{"pad", "x"}}));

    const Outcome unicode = read("\xC3\xA9t\xC3\xA9\t\xE2\x82\xAC\n", QLatin1Char('\t'));
    ASSERT_TRUE(unicode.rows);
    EXPECT_EQ(*unicode.rows, (QList<QStringList>{{QStringLiteral("\u00e9t\u00e9"), QStringLiteral("\u20ac")}}));
}

TEST(CSVReaderTest, EmptyDocumentSucceedsWithNoRows)
{
    const Outcome outcome = read("");
    ASSERT_TRUE(outcome.rows);
    EXPECT_TRUE(outcome.rows->isEmpty());
    EXPECT_EQ(outcome.maxCSVRow, 0);
}

TEST(CSVReaderTest, RefusesDelimitersThatCannotSeparate)
{
    for (QChar delimiter : {QChar(u'"'), QChar(u'\n'), QChar(u'\r'), QChar(u'\0'), QChar(u'\u00a7')}) {
        const Outcome outcome = read("a,b\n", delimiter);
        EXPECT_FALSE(outcome.rows);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->domain(), QBCSVParserErrorDomain);
    }
}

// Malformed quoting fails the whole read and names the physical line, also
// after quoted fields that span lines and with any kind of line break.
TEST(CSVReaderTest, StrayQuotesFailWithTheirLine)
{
    const struct {
        const char* name;
        QByteArray text;
        quint64 line;
        const char* message;
    } cases[] = {
        {"quote inside a field", "a,b\n1,2\"x\n3,4\n", 2, "stray double quote on line 2."},
        {"text after a closing quote", "a,b\n\"1\"x,2\n", 2, "stray double quote on line 2."},
        {"after a multi-line field", "a,b\n\"one\ntwo\nthree\",2\nx,y\"\n", 5, "stray double quote on line 5."},
        {"carriage returns only", "a,b\r1,2\rx\"y,3\r", 3, "stray double quote on line 3."},
        {"CR LF", "a,b\r\n1,2\r\n\r\nx\"y,3\r\n", 4, "stray double quote on line 4."},
        {"never closed", "a,b\n1,2\n\n3,\"open\n4,5\n6,7\n", 4,
         "quoted field that begins on line 4 and is never closed."},
        {"never closed after a closed one", "\"a\nb\",\"c\nd\n", 2, "quoted field that begins on line 2 and is never closed."},
    };
    for (const auto& malformed : cases) {
        const Outcome outcome = read(malformed.text);
        EXPECT_FALSE(outcome.rows) << malformed.name;
        ASSERT_TRUE(outcome.error) << malformed.name;
        EXPECT_EQ(outcome.error->domain(), QBCSVParserErrorDomain) << malformed.name;
        EXPECT_TRUE(outcome.error->localizedDescription().endsWith(QString::fromLatin1(malformed.message)))
            << malformed.name << ": " << outcome.error->localizedDescription().toStdString();
        EXPECT_EQ(outcome.error->userInfo().value(QBCSVParserErrorLineKey).toULongLong(), malformed.line) << malformed.name;
    }

    // Well-formed quoting across a line break and around delimiters still reads.
    const Outcome good = read("\"a\"\"b\",\"c\r\nd\"\r\n\"\",e\r\n");
    ASSERT_TRUE(good.rows) << good.error->localizedDescription().toStdString();
    EXPECT_EQ(*good.rows, (QList<QStringList>{{"a\"b", "c\r\nd"}, {"", "e"}}));
}

TEST(CSVReaderTest, KeepsTheWidestRowAcrossDocuments)
{
    CSVReader reader;
    QList<QStringList> last;
    reader.setSuccessBlock([&](const QList<QStringList>& rows) { last = rows; });
    for (const QByteArray& text : {QByteArray("1,2,3\n"), QByteArray("x\n")}) {
        QBuffer buffer;
        buffer.setData(text);
        buffer.open(QIODevice::ReadOnly);
        QBCSVParser parser(&buffer);
        parser.setDelegate(&reader);
        parser.parse();
    }
    EXPECT_EQ(last, (QList<QStringList>{{"x"}}));
    EXPECT_EQ(reader.maxCSVRow(), 2);
}

TEST(IndexSetQBCoreTest, WritesAndShiftsIndexes)
{
    const std::set<quint64> set{9, 1, 5};
    EXPECT_EQ(QBIndexSet::toCSV({}), QString(QLatin1String("")));
    EXPECT_EQ(QBIndexSet::toCSV(set), QStringLiteral("1,5,9"));
    EXPECT_EQ(QBIndexSet::toArray(set), (QList<quint64>{1, 5, 9}));
    EXPECT_EQ(QBIndexSet::toStringArray(set), (QStringList{"1", "5", "9"}));

    EXPECT_EQ(QBIndexSet::indexSetWithOffset(set, 2, 4), (std::set<quint64>{1, 7, 11}));
    EXPECT_EQ(QBIndexSet::indexSetWithOffset(set, 2, 9), set);
    EXPECT_EQ(QBIndexSet::indexSetWithOffset(set, 2, QBNotFound), set);
    EXPECT_EQ(QBIndexSet::indexSetWithOffset(set, -6, -1), (std::set<quint64>{3}));
}
