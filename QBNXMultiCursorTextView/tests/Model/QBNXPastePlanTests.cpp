/*
 * Checks how pasted text is split into lines and how those lines are assigned to places in the
 * text. QBNXPastePlan::lines does the splitting and QBNXPastePlan::targets pairs lines with
 * ranges; the tests hand targets ready-made lines, so each step is checked apart from the other.
 * The helpers at the top pull the ranges and the lines out of a target list so that each can be
 * compared as a whole.
 */
#include "Model/QBNXPastePlan.h"
#include "Model/QBNXTextSource.h"

#include "QBNXTestSupport.h"

#include <gtest/gtest.h>

namespace {

QList<QBNXRange> targetRanges(const QList<QBNXPastePlan::Target>& targets)
{
    QList<QBNXRange> ranges;
    for (const QBNXPastePlan::Target& target : targets)
        ranges.append(target.range);
    return ranges;
}

QStringList targetLines(const QList<QBNXPastePlan::Target>& targets)
{
    QStringList lines;
    for (const QBNXPastePlan::Target& target : targets)
        lines.append(target.line);
    return lines;
}

} // namespace

TEST(QBNXPastePlan, LinesSplitAtLineFeedsAfterCarriageReturnsBecameLineFeeds)
{
    // A final line feed yields an empty last line.
    EXPECT_EQ(QBNXPastePlan::lines(QStringLiteral("a\nb\n")), QStringList({"a", "b", ""}));
    // The pair counts as one break, or an empty line would stand between a and b.
    EXPECT_EQ(QBNXPastePlan::lines(QStringLiteral("a\r\nb\rc")), QStringList({"a", "b", "c"}));
    EXPECT_EQ(QBNXPastePlan::lines(QString()), QStringList({""}));
}

TEST(QBNXPastePlan, OneLineGoesIntoEveryRangeAndLinesFillRangesInOrder)
{
    const QString text = QStringLiteral("one two three four");
    const QBNXStringTextSource source(text);
    const QList<QBNXRange> ranges = {{0, 3}, {8, 0}, {14, 4}};

    QList<QBNXPastePlan::Target> targets = QBNXPastePlan::targets(ranges, {"x"}, source);
    EXPECT_EQ(targetRanges(targets), ranges);
    EXPECT_EQ(targetLines(targets), QStringList({"x", "x", "x"}));

    // Fewer lines than ranges: only the first ranges get one.
    targets = QBNXPastePlan::targets(ranges, {"p", "q"}, source);
    EXPECT_EQ(targetRanges(targets), QList<QBNXRange>({{0, 3}, {8, 0}}));
}

TEST(QBNXPastePlan, BlockPasteGoesDownTheLinesAtTheColumnOfTheCaret)
{
    // A caret in column 4 of the second-to-last line of a text without a final line feed.
    const QString text = QStringLiteral("0123456789\nabcdefghij\nxy");
    const QBNXStringTextSource source(text);
    // The lines start at 0, 11 and 22, so 15 is column 4. The last line has only two characters,
    // which gives 22 + 2 = 24.
    const QList<QBNXPastePlan::Target> targets = QBNXPastePlan::targets({{15, 0}}, {"P", "Q", "R"}, source);
    // The last line is shorter than the column: its end; after it, the end of the text.
    EXPECT_EQ(targetRanges(targets), QList<QBNXRange>({{15, 0}, {24, 0}, {24, 0}}));
}

TEST(QBNXPastePlan, SurplusLinesFollowTheLastOfSeveralRanges)
{
    const QString text = QStringLiteral("ab\ncdef\ngh\nij");
    const QBNXStringTextSource source(text);
    const QList<QBNXPastePlan::Target> targets =
        QBNXPastePlan::targets({{1, 0}, {4, 0}}, {"A", "B", "C", "D"}, source);
    // C goes to the line below the last range, in that range's column: 4 is column 1 of the line
    // starting at 3, and 9 is column 1 of the line starting at 8.
    EXPECT_EQ(targetRanges(targets), QList<QBNXRange>({{1, 0}, {4, 0}, {9, 0}, {13, 0}}));
}
