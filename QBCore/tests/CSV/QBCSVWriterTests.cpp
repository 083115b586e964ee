#include "CSV/QBCSVWriter.h"

#include <QBuffer>

#include <algorithm>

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

// ASCII bytes follow the same rule as texts; a non-ASCII byte is refused
// untouched, so the caller can take the text path.
TEST(QBCSVWriter, AsciiFieldsQuoteLikeTextsAndRefuseOtherBytes)
{
    const QChar comma(u','), quote(u'"'), tab(u'\t'), apostrophe(u'\''), section(u'\u00a7'), eAcute(u'\u00e9');
    const QList<std::pair<QChar, QChar>> pairs = {{comma, quote}, {tab, apostrophe}, {section, eAcute}, {quote, quote}};
    const QList<QByteArray> texts = {"plain", "a\"b", "a,b", "a\nb", "a\rb", "a,\"b", "it's", "a\tb", "", "x\xc2\xa7"};
    for (const auto& [separator, qualifier] : pairs) {
        for (const QByteArray& text : texts) {
            QBuffer ascii;
            QBuffer unicode;
            ascii.open(QIODevice::WriteOnly);
            unicode.open(QIODevice::WriteOnly);
            QBCSVWriter asciiWriter(&ascii, separator, qualifier);
            QBCSVWriter textWriter(&unicode, separator, qualifier);
            asciiWriter.addField(u"first");
            textWriter.addField(u"first");
            const bool isAscii = std::all_of(text.cbegin(), text.cend(), [](char byte) { return quint8(byte) < 0x80; });
            EXPECT_EQ(asciiWriter.addAsciiField(text.constData(), text.size()), isAscii) << text.toStdString();
            if (isAscii)
                textWriter.addField(QString::fromLatin1(text));
            ASSERT_TRUE(asciiWriter.endLine());
            ASSERT_TRUE(textWriter.endLine());
            EXPECT_EQ(ascii.data(), unicode.data()) << text.toStdString() << " separator " << int(separator.unicode());
        }
    }
}

TEST(QBCSVWriter, GathersLinesIntoBlocksUntilFlushed)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QBCSVWriter writer(&buffer);
    writer.setBlockSize(16);
    writer.addField(u"abc");
    ASSERT_TRUE(writer.endLine());
    EXPECT_TRUE(buffer.data().isEmpty());
    writer.addField(u"defghijklmnop");
    ASSERT_TRUE(writer.endLine());
    EXPECT_EQ(buffer.data(), QByteArray("abc\r\ndefghijklmnop\r\n"));
    writer.addField(u"q");
    ASSERT_TRUE(writer.endLine());
    ASSERT_TRUE(writer.flush());
    ASSERT_TRUE(writer.flush());
    EXPECT_EQ(buffer.data(), QByteArray("abc\r\ndefghijklmnop\r\nq\r\n"));

    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    QBCSVWriter refused(&readOnly);
    refused.setBlockSize(1 << 20);
    refused.addField(u"a");
    EXPECT_TRUE(refused.endLine());
    EXPECT_FALSE(refused.flush());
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
