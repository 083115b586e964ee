#include "Model/QBNXMultiCursorSelection.h"
#include "Model/QBNXTextSource.h"

#include "QBNXTestSupport.h"

#include <gtest/gtest.h>

TEST(QBNXMultiCursorSelection, InsertionRangesListSelectionsAndCaretsAscending)
{
    QBNXMultiCursorSelection selection;
    selection.setSelectedRanges({{8, 3}, {0, 2}}, QBNXSelectionAffinity::Upstream, 20);
    selection.setInsertionLocations({15, 5, 5, -3}, 20);
    EXPECT_EQ(selection.insertionLocations(), QList<qint64>({0, 5, 15}));
    EXPECT_EQ(selection.insertionRanges(), QList<QBNXRange>({{0, 2}, {0, 0}, {5, 0}, {8, 3}, {15, 0}}));
    EXPECT_TRUE(selection.hasMultipleInsertions());
}

TEST(QBNXMultiCursorSelection, CaretsInsideOrAtEitherEndOfASelectionAreRemoved)
{
    QBNXMultiCursorSelection selection;
    selection.setSelectedRanges({{4, 4}}, QBNXSelectionAffinity::Downstream, 20);
    selection.setInsertionLocations({2, 4, 6, 8, 9}, 20);
    EXPECT_EQ(selection.removeInsertionLocationsTouchingSelections(), 3);
    EXPECT_EQ(selection.insertionLocations(), QList<qint64>({2, 9}));
}

TEST(QBNXMultiCursorSelection, SelectedLineRangeCountsLinesByLineFeeds)
{
    const struct {
        QString text;
        QBNXRange main;
        QList<qint64> carets;
        QBNXRange expected;
    } cases[] = {
        // Two whole lines: the line after the last line feed is not counted.
        {QStringLiteral("a\nb\n"), {0, 4}, {}, {0, 2}},
        // A caret at the end of the second line.
        {QStringLiteral("a\nb"), {3, 0}, {}, {1, 1}},
        // The last extra caret decides where the range ends.
        {QStringLiteral("a\nb\nc\nd"), {0, 0}, {2, 6}, {0, 3}},
        {QStringLiteral("a\nb\nc\nd"), {0, 0}, {2, 5}, {0, 3}},
        // A caret right after a line feed is on the next line.
        {QStringLiteral("a\nb"), {2, 0}, {}, {1, 1}},
        {QString(), {0, 0}, {}, {0, 1}},
    };
    for (const auto& testCase : cases) {
        QBNXMultiCursorSelection selection;
        selection.setSelectedRanges({testCase.main}, QBNXSelectionAffinity::Downstream, testCase.text.size());
        selection.setInsertionLocations(testCase.carets, testCase.text.size());
        EXPECT_EQ(selection.selectedLineRange(QBNXStringTextSource(testCase.text)), testCase.expected)
            << testCase.text.toStdString();
    }
}

TEST(QBNXMultiCursorSelection, ExtendingUsesTheRecordedOriginOrElseTheDirection)
{
    QBNXMultiCursorSelection selection;
    selection.setSelectedRanges({{2, 3}}, QBNXSelectionAffinity::Downstream, 20);
    selection.setInsertionLocations({10}, 20);
    // The selection was made from its end: extending forward moves its start.
    selection.setSelectionOrigins({5});
    const auto right = [](qint64 p) { return p + 1; };
    QBNXMultiCursorSelection::Extension extension = selection.extendedInsertionRanges(true, right, 20);
    EXPECT_EQ(extension.ranges, QList<QBNXRange>({{3, 2}, {10, 1}}));
    EXPECT_EQ(extension.origins, QList<qint64>({5, 10}));

    // Without an origin the direction picks the end that moves.
    selection.setSelectionOrigins({});
    extension = selection.extendedInsertionRanges(false, [](qint64 p) { return p - 1; }, 20);
    EXPECT_EQ(extension.ranges, QList<QBNXRange>({{1, 4}, {9, 1}}));
    EXPECT_EQ(extension.origins, QList<qint64>({5, 10}));

    // A position outside the text is clamped into it.
    extension = selection.extendedInsertionRanges(true, [](qint64) { return qint64(99); }, 20);
    EXPECT_EQ(extension.ranges.last(), QBNXRange({10, 10}));
}

TEST(QBNXMultiCursorSelection, TextChangesElsewhereMoveCaretsAndFurtherSelections)
{
    QBNXMultiCursorSelection selection;
    selection.setSelectedRanges({{0, 1}, {10, 2}}, QBNXSelectionAffinity::Downstream, 40);
    selection.setInsertionLocations({5, 20, 30}, 40);
    selection.setSelectionOrigins({0, 10});

    selection.adjustForTextChange(18, 4, 1);  // 4 characters from 18 replaced by one
    EXPECT_EQ(selection.insertionLocations(), QList<qint64>({5, 19, 27}));
    EXPECT_EQ(selection.selectedRanges(), QList<QBNXRange>({{0, 1}, {10, 2}}));

    selection.adjustForTextChange(2, 0, 3);  // an insertion before everything but the first
    EXPECT_EQ(selection.insertionLocations(), QList<qint64>({8, 22, 30}));
    EXPECT_EQ(selection.selectedRanges().last(), QBNXRange({13, 2}));
    EXPECT_EQ(selection.selectionOrigins(), QList<qint64>({0, 13}));

    // A change of formats only (as many characters out as in) moves nothing.
    selection.adjustForTextChange(0, 40, 40);
    EXPECT_EQ(selection.insertionLocations(), QList<qint64>({8, 22, 30}));
}
