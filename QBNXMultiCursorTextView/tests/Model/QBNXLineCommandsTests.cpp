#include "Model/QBNXLineCommands.h"
#include "Model/QBNXTextSource.h"

#include "QBNXTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The text after a line move, applied as the view applies it.
QString applied(const QString& text, const QBNXLineCommands::LineMove& move)
{
    QString result = text;
    result.remove(move.removed.location, move.removed.length);
    result.insert(move.insertionPoint, move.inserted);
    return result;
}

} // namespace

// The text keeps whether it ended in a line end, whichever line becomes
// the last, and each line end stays the kind it was.
TEST(QBNXLineCommands, MovingALineToOrFromTheEndKeepsWhetherTheTextEndedInALineEnd)
{
    const struct {
        const char* text;
        bool up;
        qint64 caret;
        const char* moved;
        qint64 movedCaret;
    } cases[] = {
        {"a\nb", true, 2, "b\na", 0},
        {"a\nb", false, 0, "b\na", 2},
        {"a\nb\n", true, 2, "b\na\n", 0},
        {"a\nb\n", false, 0, "b\na\n", 2},
        {"a\r\nbb", true, 3, "bb\r\na", 0},
        {"a\r\nbb", false, 0, "bb\r\na", 4},
        {"x\na\nbb", false, 2, "x\nbb\na", 5},
    };
    for (const auto& testCase : cases) {
        const QString text = QString::fromLatin1(testCase.text);
        SCOPED_TRACE(testCase.text);
        const QBNXStringTextSource source(text);
        const auto move = testCase.up ? QBNXLineCommands::moveUp(source, {testCase.caret, 0})
                                      : QBNXLineCommands::moveDown(source, {testCase.caret, 0});
        ASSERT_TRUE(move);
        EXPECT_EQ(applied(text, *move), QString::fromLatin1(testCase.moved));
        EXPECT_EQ(move->selection, QBNXRange({testCase.movedCaret, 0}));
    }
}

TEST(QBNXLineCommands, MovesSwapWholeLinesAndKeepTheSelectionOnThem)
{
    const QString text = QStringLiteral("a\nbb\nc");
    auto move = QBNXLineCommands::moveUp(QBNXStringTextSource(text), {3, 1});
    ASSERT_TRUE(move);
    EXPECT_EQ(applied(text, *move), QStringLiteral("bb\na\nc"));
    EXPECT_EQ(move->selection, QBNXRange({1, 1}));

    move = QBNXLineCommands::moveDown(QBNXStringTextSource(text), {2, 0});
    ASSERT_TRUE(move);
    EXPECT_EQ(applied(text, *move), QStringLiteral("a\nc\nbb"));
    EXPECT_EQ(move->selection, QBNXRange({4, 0}));

    // Whole selected lines ending with a line feed do not take the next line along.
    const QString lines = QStringLiteral("a\nb\nc\nd");
    move = QBNXLineCommands::moveUp(QBNXStringTextSource(lines), {2, 4});
    ASSERT_TRUE(move);
    EXPECT_EQ(applied(lines, *move), QStringLiteral("b\nc\na\nd"));
    EXPECT_EQ(move->selection, QBNXRange({0, 4}));

    // A line ended by a carriage-return line-feed pair moves with its pair.
    const QString crlf = QStringLiteral("a\r\nb");
    move = QBNXLineCommands::moveUp(QBNXStringTextSource(crlf), {3, 0});
    ASSERT_TRUE(move);
    EXPECT_EQ(applied(crlf, *move), QStringLiteral("b\r\na"));
}

TEST(QBNXLineCommands, NoLineToSwapWithIsARefusal)
{
    const QString text = QStringLiteral("a\nb");
    EXPECT_FALSE(QBNXLineCommands::moveUp(QBNXStringTextSource(text), {1, 0}));
    EXPECT_FALSE(QBNXLineCommands::moveDown(QBNXStringTextSource(text), {3, 0}));
}

TEST(QBNXLineCommands, DuplicateCopiesTheLinesWithACarriageReturnLineFeedEnding)
{
    const QString text = QStringLiteral("select 1\nfrom t");
    auto duplicate = QBNXLineCommands::duplicate(QBNXStringTextSource(text), {2, 0});
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->insertionPoint, 0);
    EXPECT_EQ(duplicate->copy, QStringLiteral("select 1\r\n"));

    // A line already ended by the pair gets one pair, not two carriage returns.
    const QString crlf = QStringLiteral("ab\r\ncd");
    duplicate = QBNXLineCommands::duplicate(QBNXStringTextSource(crlf), {0, 0});
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->copy, QStringLiteral("ab\r\n"));

    // Whole selected lines: the line after the last line feed is not copied.
    const QString lines = QStringLiteral("a\nb\nc");
    duplicate = QBNXLineCommands::duplicate(QBNXStringTextSource(lines), {0, 2});
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->copy, QStringLiteral("a\r\n"));
}

TEST(QBNXLineCommands, EndOfLineCaretsOfASelection)
{
    const struct {
        const char* text;
        QBNXRange selection;
        QList<QBNXRange> expected;
    } cases[] = {
        // Three whole lines: their three ends and the start of the next line.
        {"a\nb\nc\nd", {0, 6}, carets({1, 3, 5, 6})},
        {"ab\ncd", {1, 3}, carets({2, 4})},
        // Both characters of a carriage-return line-feed pair.
        {"ab\r\ncd", {0, 6}, carets({2, 3, 6})},
        {"abc", {0, 3}, {}},
        {"a\nb", {1, 0}, {}},
        // A break at position 0 ends the search.
        {"\nab", {0, 3}, {}},
    };
    for (const auto& testCase : cases) {
        const QString text = QString::fromLatin1(testCase.text);
        EXPECT_EQ(QBNXLineCommands::endOfLineCarets(QBNXStringTextSource(text), testCase.selection), testCase.expected)
            << testCase.text;
    }
}

TEST(QBNXLineCommands, AddedRangesStopBeforeALineBreakAndNeedAnotherLine)
{
    const QString text = QStringLiteral("abc\nabcdefgh");
    const QBNXStringTextSource source(text);
    // A five-character selection in column 2 of the second line; the line above has one character left.
    EXPECT_EQ(QBNXLineCommands::rangeAbove(source, {{6, 5}}, 2), QBNXRange({2, 1}));
    EXPECT_FALSE(QBNXLineCommands::rangeAbove(source, {{6, 5}}, 6));
    EXPECT_FALSE(QBNXLineCommands::rangeAbove(source, {{6, 5}}, 5));
    EXPECT_FALSE(QBNXLineCommands::rangeAbove(source, {{6, 5}}, QBNXNotFound));

    const QString below = QStringLiteral("abcdefgh\nabc");
    const QBNXStringTextSource belowSource(below);
    EXPECT_EQ(QBNXLineCommands::rangeBelow(belowSource, {{2, 5}}, 11), QBNXRange({11, 1}));
    EXPECT_FALSE(QBNXLineCommands::rangeBelow(belowSource, {{10, 0}}, 12));
    EXPECT_FALSE(QBNXLineCommands::rangeBelow(belowSource, {{2, 5}}, 7));
}
