#include "CSV/QBCSVWriter.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

struct QuotingCase {
    QString text;
    QChar separator;
    QChar qualifier;
    QString expected;
};

TEST(QBCSVWriter, PrepareFieldFollowsTheQuotingRule)
{
    const QChar comma(u','), quote(u'"'), tab(u'\t'), apostrophe(u'\'');
    const QList<QuotingCase> cases = {
        {QStringLiteral("a\"b"), comma, quote, QStringLiteral("\"a\"\"b\"")},
        {QStringLiteral("a,b"), comma, quote, QStringLiteral("\"a,b\"")},
        {QStringLiteral("a\nb"), comma, quote, QStringLiteral("\"a\nb\"")},
        {QStringLiteral("a\rb"), comma, quote, QStringLiteral("\"a\rb\"")},
        {QStringLiteral("a,\"b"), comma, quote, QStringLiteral("\"a,\"\"b\"")},
        {QStringLiteral("  padded  "), comma, quote, QStringLiteral("  padded  ")},
        {QString(), comma, quote, QString()},
        {QStringLiteral("a\tb"), tab, apostrophe, QStringLiteral("'a\tb'")},
        {QStringLiteral("it's"), tab, apostrophe, QStringLiteral("'it''s'")},
        {QStringLiteral("a,b"), tab, apostrophe, QStringLiteral("a,b")},
    };
    for (const QuotingCase& testCase : cases)
        EXPECT_EQ(QBCSVWriter::prepareField(testCase.text, testCase.separator, testCase.qualifier), testCase.expected)
            << testCase.text.toStdString();
}

TEST(QBCSVWriter, WritesUtf8LinesEndingInCarriageReturnLineFeed)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QBCSVWriter writer(&buffer);
    writer.addField(u"h\u00e9llo");
    writer.addField(u"x,y");
    writer.addRawField(u"a,b");
    ASSERT_TRUE(writer.endLine());
    writer.addField(u"\U0001F600\"");
    ASSERT_TRUE(writer.endLine());
    ASSERT_TRUE(writer.endLine());
    EXPECT_EQ(buffer.data(), QByteArray("h\xc3\xa9llo,\"x,y\",a,b\r\n\"\xf0\x9f\x98\x80\"\"\"\r\n\r\n"));
}

TEST(QBCSVWriter, ReportsARefusedWrite)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadOnly);
    QBCSVWriter writer(&buffer);
    writer.addField(u"a");
    EXPECT_FALSE(writer.endLine());
}

} // namespace
