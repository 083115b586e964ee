/*
 * Checks how a proposed list of ranges, unsorted, overlapping or out of bounds, becomes selections
 * and separate carets, both in ascending order. prepareForSelectionUpdate fills two lists through
 * pointers, which normalise gathers into one value. The last two tests cover platformSelection and
 * disjointRanges, which return a single list of ranges.
 */
#include "Model/QBNXSelectionNormalizer.h"

#include "QBNXTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Normalised {
    QList<QBNXRange> selected;
    QList<qint64> carets;
};

// The default length lies beyond the ranges of the tests that leave it out, so clamping plays no
// part in them.
Normalised normalise(const QList<QBNXRange>& proposal, qint64 textLength = 20)
{
    Normalised result;
    QBNXSelectionNormalizer::prepareForSelectionUpdate(proposal, textLength, &result.selected, &result.carets);
    return result;
}

} // namespace

TEST(QBNXSelectionNormalizer, EqualCaretsMergeAndTheFirstBecomesTheSelection)
{
    const Normalised result = normalise(carets({3, 3, 7}));
    // With no non-empty range left, the first caret moves into the selected list and is not
    // repeated among the carets.
    EXPECT_EQ(result.selected, QList<QBNXRange>({{3, 0}}));
    EXPECT_EQ(result.carets, QList<qint64>({7}));
}

TEST(QBNXSelectionNormalizer, OverlappingAndTouchingSelectionsMergeAndSwallowCaretsAtTheirEnd)
{
    const Normalised result = normalise({{2, 3}, {5, 2}, {7, 0}});
    EXPECT_EQ(result.selected, QList<QBNXRange>({{2, 5}}));
    EXPECT_TRUE(result.carets.isEmpty());
}

TEST(QBNXSelectionNormalizer, OfRangesAtOneLocationTheFirstProposedWins)
{
    Normalised result = normalise({{2, 0}, {2, 3}});
    EXPECT_EQ(result.selected, QList<QBNXRange>({{2, 0}}));
    EXPECT_TRUE(result.carets.isEmpty());

    result = normalise({{2, 3}, {2, 0}});
    EXPECT_EQ(result.selected, QList<QBNXRange>({{2, 3}}));
    EXPECT_TRUE(result.carets.isEmpty());
}

TEST(QBNXSelectionNormalizer, CaretsBeforeAndAfterSelectionsStay)
{
    // A caret at a selection's start touches no selected character; one right after its end does.
    const Normalised result = normalise({{5, 2}, {0, 0}, {4, 0}, {8, 0}, {10, 3}, {13, 0}, {15, 0}});
    // Only 13 is dropped, being the end of the selection from 10 to 13. The caret at 8 stays
    // because the first selection ends at 7.
    EXPECT_EQ(result.selected, QList<QBNXRange>({{5, 2}, {10, 3}}));
    EXPECT_EQ(result.carets, QList<qint64>({0, 4, 8, 15}));
}

TEST(QBNXSelectionNormalizer, OutOfRangeProposalsAreClamped)
{
    // Negative, not-found and too large locations, negative and too long lengths.
    const Normalised result = normalise({{-1, 0}, {QBNXNotFound, 0}, {25, 0}, {8, -4}, {15, 100}}, 20);
    // 25 becomes 20, which is the end of the shortened selection, so that caret is swallowed. A
    // length of -4 becomes 0 and leaves a caret at 8.
    EXPECT_EQ(result.selected, QList<QBNXRange>({{15, 5}}));
    EXPECT_EQ(result.carets, QList<qint64>({0, 8}));
}

TEST(QBNXSelectionNormalizer, AnEmptyProposalGivesNothing)
{
    const Normalised result = normalise({});
    EXPECT_TRUE(result.selected.isEmpty());
    EXPECT_TRUE(result.carets.isEmpty());
}

TEST(QBNXSelectionNormalizer, PlatformSelectionKeepsOnlyNonEmptyRangesOfSeveral)
{
    EXPECT_EQ(QBNXSelectionNormalizer::platformSelection({{4, 0}}, 10), QList<QBNXRange>({{4, 0}}));
    EXPECT_EQ(QBNXSelectionNormalizer::platformSelection({{7, 0}, {1, 2}, {2, 2}}, 10), QList<QBNXRange>({{1, 3}}));
    // With carets alone the lowest position is kept, not the first proposed.
    EXPECT_EQ(QBNXSelectionNormalizer::platformSelection(carets({7, 3}), 10), QList<QBNXRange>({{3, 0}}));
}

TEST(QBNXSelectionNormalizer, DisjointRangesMergeOverlapsButKeepTouchingRanges)
{
    // 0 to 2 and 1 to 4 overlap and become 0 to 4; the range at 4 only touches that and stays
    // apart. The empty range at 6 vanishes into the one starting there.
    EXPECT_EQ(QBNXSelectionNormalizer::disjointRanges({{6, 2}, {0, 2}, {1, 3}, {4, 1}, {6, 0}}),
              QList<QBNXRange>({{0, 4}, {4, 1}, {6, 2}}));
}
