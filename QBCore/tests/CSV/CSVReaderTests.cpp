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
