/*
 * Checks functions that turn a position into another position or a range: the bounds of its line,
 * the neighbouring characters and the composed character around it. Positions count UTF-16 code
 * units, so one visible character can span several of them. Positions outside the text have their
 * own answers, which differ between the functions. The last test covers the two character classes,
 * which look at one code unit at a time.
 */
#include "Model/QBNXTextPositions.h"
#include "Model/QBNXTextSource.h"

#include "QBNXTestSupport.h"

#include <gtest/gtest.h>

TEST(QBNXTextPositions, LineStartAndEndOverEveryKindOfLineBreak)
{
    // The end of a line lies before its line feed or lone carriage return. Inside a pair the start
    // (4) is greater than the end (3), so a caller must not take end minus start for a length
    // without checking.
    const struct {
        const char* text;
        qint64 position;
        qint64 start;
        qint64 end;
    } cases[] = {
        {"ab\ncd", 4, 3, 5},
        {"ab\ncd", 2, 0, 2},
        {"ab\ncd", 0, 0, 2},
        {"ab\rcd", 4, 3, 5},
        // Between a carriage return and its line feed: the line starts after
        // the pair, and a line ended by the pair ends between its characters.
        {"ab\r\ncd", 3, 4, 3},
        {"ab\r\ncd", 1, 0, 3},
        {"ab\r\ncd", 5, 4, 6},
        // A carriage return as the text's last character.
        {"ab\r", 3, 3, 3},
        {"ab\r", 1, 0, 2},
    };
    for (const auto& testCase : cases) {
        const QString text = QString::fromLatin1(testCase.text);
        const QBNXStringTextSource source(text);
        EXPECT_EQ(QBNXTextPositions::beginningOfLine(source, testCase.position), testCase.start)
            << testCase.text << " @" << testCase.position;
        EXPECT_EQ(QBNXTextPositions::endOfLine(source, testCase.position), testCase.end)
            << testCase.text << " @" << testCase.position;
    }
}

TEST(QBNXTextPositions, LineFunctionsOutsideTheText)
{
    const QString text = QStringLiteral("abc");
    const QBNXStringTextSource source(text);
    EXPECT_EQ(QBNXTextPositions::beginningOfLine(source, QBNXNotFound), QBNXNotFound);
    // The text has three characters, so 3 is still a valid position, behind the last one, and 4 is
    // the first invalid one.
    EXPECT_EQ(QBNXTextPositions::beginningOfLine(source, 4), QBNXNotFound);
    EXPECT_EQ(QBNXTextPositions::endOfLine(source, QBNXNotFound), QBNXNotFound);
    EXPECT_EQ(QBNXTextPositions::endOfLine(source, 3), 3);
}

TEST(QBNXTextPositions, NeighboursStepOverSurrogatePairsWhole)
{
    // The emoji fills positions 1 and 2, which puts b at 3 and the end of the text at 4.
    const QString text = QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("b");
    const QBNXStringTextSource source(text);
    EXPECT_EQ(QBNXTextPositions::rightNeighbour(source, 1), 3);
    EXPECT_EQ(QBNXTextPositions::leftNeighbour(source, 3), 1);
    // Neighbours are not clamped: the results are -1 before the text and 5 behind it, so the
    // caller has to check the bounds.
    EXPECT_EQ(QBNXTextPositions::leftNeighbour(source, 0), -1);
    EXPECT_EQ(QBNXTextPositions::rightNeighbour(source, 4), 5);
}

TEST(QBNXTextPositions, ComposedCharacterRangeHoldsCombiningMarks)
{
    const QString text = QStringLiteral("xe\u0301y");
    const QBNXStringTextSource source(text);
    EXPECT_EQ(QBNXTextPositions::composedCharacterRange(source, 1), QBNXRange({1, 2}));
    // Position 2 is the accent itself; the range still starts at its base letter, so the two are
    // not separated.
    EXPECT_EQ(QBNXTextPositions::composedCharacterRange(source, 2), QBNXRange({1, 2}));
    EXPECT_EQ(QBNXTextPositions::composedCharacterRange(source, 3), QBNXRange({3, 1}));
    // At the end of the text there is no character, and the range is empty.
    EXPECT_EQ(QBNXTextPositions::composedCharacterRange(source, 4), QBNXRange({4, 0}));
}

TEST(QBNXTextPositions, WhitespaceAndNewlineClasses)
{
    for (const char16_t c : {u' ', u'\t', u'\n', u'\v', u'\f', u'\r', char16_t(0x00A0), char16_t(0x2003)})
        EXPECT_TRUE(QBNXTextPositions::isWhitespace(c)) << int(c);
    for (const char16_t c : {u'a', u'_', char16_t(0x00E9)})
        EXPECT_FALSE(QBNXTextPositions::isWhitespace(c)) << int(c);
    for (const char16_t c : {u'\n', u'\r', u'\v', u'\f', char16_t(0x0085), char16_t(0x2028), char16_t(0x2029)})
        EXPECT_TRUE(QBNXTextPositions::isNewline(c)) << int(c);
    // Line breaks also count as whitespace, but a space is not a line break, so the two classes
    // cannot stand in for each other.
    EXPECT_FALSE(QBNXTextPositions::isNewline(u' '));
}
