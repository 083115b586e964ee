#include "Highlighting/QBTextDocumentString.h"

#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// A document laid out as the editor's is, holding the text.
std::unique_ptr<QTextDocument> documentStringTestDocument(const QString& text)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentLayout(new QPlainTextDocumentLayout(document.get()));
    QTextCursor(document.get()).insertText(text);
    return document;
}

} // namespace

// Every part of a text reads as that part of the whole text: across line
// breaks, from and up to a break, empty lines, a line separator inside a
// line, a carriage return pair (one break in the document), cut at the end.
TEST(QBTextDocumentStringTest, EveryRangeReadsAsThatPartOfTheWholeText)
{
    const QString texts[] = {
        QStringLiteral("SELECT 1;"),
        QStringLiteral("a\nbc\n\ndef\n"),
        QStringLiteral("\n\nx"),
        QStringLiteral("one\r\ntwo\rthree"),
        QStringLiteral("left") + QChar(QChar::LineSeparator) + QStringLiteral("right\n") + QChar(0x00a0) + u'z',
    };
    for (const QString& text : texts) {
        const auto document = documentStringTestDocument(text);
        const QString whole = QBTextDocumentString::string(document.get());
        const qint64 length = QBTextDocumentString::length(document.get());
        ASSERT_EQ(whole.size(), length);
        for (qint64 location = 0; location < length; ++location) {
            for (qint64 count = 1; location + count <= length + 2; ++count) {
                EXPECT_EQ(QBTextDocumentString::substring(document.get(), QBRange{location, count}),
                          whole.mid(location, count))
                    << whole.toStdString() << " at " << location << " for " << count;
            }
        }
        // Outside the text, or empty: nothing.
        EXPECT_TRUE(QBTextDocumentString::substring(document.get(), QBRange{length, 1}).isEmpty());
        EXPECT_TRUE(QBTextDocumentString::substring(document.get(), QBRange{0, 0}).isEmpty());
        EXPECT_TRUE(QBTextDocumentString::substring(document.get(), QBRange{-1, 3}).isEmpty());
        EXPECT_TRUE(QBTextDocumentString::substring(document.get(), QBRange{QBNotFound, 3}).isEmpty());
    }
}

// Parts of long lines, within one and across the breaks around it, read as
// those parts of the whole text.
TEST(QBTextDocumentStringTest, PartsOfLongLinesReadAsThePartsOfTheWholeText)
{
    QString longLine;
    for (int i = 0; longLine.size() < 20000; ++i)
        longLine += QStringLiteral("(%1, 'v%1'),").arg(i);
    const QString text = QStringLiteral("INSERT INTO t VALUES\n") + longLine + QStringLiteral("\n") + longLine +
                         QStringLiteral(";\nend");
    const auto document = documentStringTestDocument(text);
    const QString whole = QBTextDocumentString::string(document.get());
    ASSERT_EQ(whole, text);
    const qint64 second = 21 + longLine.size() + 1;
    const QBRange ranges[] = {
        {21, 10},
        {21 + 5000, 300},
        {second - 3, 8},
        {second - 2, 2},
        {second + 19990, 40},
        {21 + 100, 6000},
        {15, longLine.size()},
        {second + longLine.size() - 2, 10},
        {10, 2 * longLine.size()},
    };
    for (const QBRange& range : ranges)
        EXPECT_EQ(QBTextDocumentString::substring(document.get(), range), whole.mid(range.location, range.length))
            << range.location << " " << range.length;
}

// Reading a part of the text lays out none of its lines: the highlighters
// read every entry they colour, and a line laid out for a read is shaped
// for nothing.
TEST(QBTextDocumentStringTest, ReadingAPartLaysOutNoLine)
{
    QString text;
    for (int i = 0; i < 50; ++i)
        text += QStringLiteral("INSERT INTO t VALUES (%1, 'row');\n").arg(i);
    const auto document = documentStringTestDocument(text);
    const QTextBlock block = document->findBlockByNumber(30);
    ASSERT_TRUE(block.isValid() && block.layout());
    block.layout()->clearLayout();
    ASSERT_EQ(block.layout()->lineCount(), 0);
    EXPECT_EQ(QBTextDocumentString::substring(document.get(), QBRange{block.position() + 2, 20}),
              text.mid(block.position() + 2, 20));
    EXPECT_EQ(QBTextDocumentString::substring(document.get(), QBRange{block.position() - 5, 10}),
              text.mid(block.position() - 5, 10));
    EXPECT_EQ(block.layout()->lineCount(), 0);
}
