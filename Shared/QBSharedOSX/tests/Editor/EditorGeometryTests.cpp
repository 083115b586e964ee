// The numbers of the gutter, the indent guides, the zig-zag and the band's
// rectangle cache.
#include "Editor/NoodleLineNumberView.h"
#include "Editor/QBHighlightRectCache.h"
#include "Editor/QBTextViewLayoutManager.h"
#include "Editor/QBVerticalIndentTextView.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include <cmath>

#include <gtest/gtest.h>

TEST(NoodleLineNumberViewTest, ThicknessFollowsTheDigitsOfTheLastNumber)
{
    // A 7-point digit and no decorations.
    EXPECT_EQ(NoodleLineNumberView::thicknessFor(9, 1, 7, 0, 24, true), 24);
    EXPECT_EQ(NoodleLineNumberView::thicknessFor(10, 1, 7, 0, 24, true), 24);
    EXPECT_EQ(NoodleLineNumberView::thicknessFor(100, 1, 7, 0, 24, true), 31);
    EXPECT_EQ(NoodleLineNumberView::thicknessFor(100, 1, 7, 0, 24, false), 24);
}

TEST(QBVerticalIndentTextViewTest, GuidesStandAtEachFullLevel)
{
    const auto xs = [](const QString& text, quint64 tabSize) {
        QList<double> result;
        for (const QBLineEntry& entry : QBVerticalIndentTextView::entriesForLine(text, tabSize, 7, 0, 10, 0, 1))
            result.append(entry.xPos);
        return result;
    };
    // Positions such as 6.65 have no exact binary form, hence the tolerance. Comparing the sizes
    // first keeps at(i) inside both lists.
    const auto near = [](const QList<double>& actual, const QList<double>& expected) {
        if (actual.size() != expected.size())
            return false;
        for (qsizetype i = 0; i < actual.size(); ++i) {
            if (std::abs(actual.at(i) - expected.at(i)) > 1e-9)
                return false;
        }
        return true;
    };
    // Eight spaces at a tab size of 4 fill two levels, so the guides stand 4 * 7 = 28 apart: 6.65
    // and 34.65. One tab fills a whole level by itself.
    EXPECT_TRUE(near(xs(QStringLiteral("        x"), 4), {6.65, 34.65}));
    EXPECT_TRUE(near(xs(QStringLiteral("\tx"), 4), {6.65}));
    EXPECT_TRUE(xs(QStringLiteral("   x"), 4).isEmpty());
    // A tab size of zero is accepted and still gives the guide of the first level.
    EXPECT_TRUE(near(xs(QStringLiteral("    x"), 0), {6.65}));
    // A line of nothing but spaces keeps its guides.
    EXPECT_EQ(xs(QStringLiteral("        "), 4).size(), 2);
    // Six spaces are one full level and two left over, which add no guide.
    EXPECT_EQ(xs(QStringLiteral("      x"), 4).size(), 1);
}

TEST(QBVerticalIndentTextViewTest, ConsecutiveLinesJoinIntoOneGuide)
{
    const double h = 10;
    QList<QBLineEntry> pieces;
    for (int line = 0; line < 3; ++line)
        pieces.append(QBLineEntry(6.65, line * h, line * h + h, quint64(line * 5), quint64(line * 5 + 5)));
    // The pieces share their x and touch at 10 and 20, as their character ranges do at 5 and 10,
    // so one entry from 0 to 30 remains, ending at character 15.
    const QList<QBLineEntry> joined = QBVerticalIndentTextView::combineAdjacentEntriesWithMatchingX(pieces);
    ASSERT_EQ(joined.size(), 1);
    EXPECT_EQ(joined.first().yBottom, 30);
    EXPECT_EQ(joined.first().characterEndIndex, 15u);
    const QList<QLineF> lines = QBVerticalIndentTextView::drawSegments(joined, 0.1 * h);
    ASSERT_EQ(lines.size(), 1);
    // The inset of 1.0 comes off the top once and off the bottom twice: 0 to 30 is drawn from 1 to
    // 28.
    EXPECT_DOUBLE_EQ(lines.first().y1(), 1.0);
    EXPECT_DOUBLE_EQ(lines.first().y2(), 28.0);
    // An empty line in between splits it.
    pieces.removeAt(1);
    EXPECT_EQ(QBVerticalIndentTextView::combineAdjacentEntriesWithMatchingX(pieces).size(), 2);
}

TEST(QBTextViewLayoutManagerTest, ErrorZigZagHasCornersThreeApart)
{
    const QPainterPath path = QBTextViewLayoutManager::errorZigZag(QRectF(0, 0, 12, 14), 4);
    // Base line 14 - 2 = 12; corners at 1.5, 4.5, 7.5, 10.5 alternate 1.5 apart from it.
    ASSERT_EQ(path.elementCount(), 6);
    // Element 0 is the start, 1 to 4 are the corners and 5 is the end at the right edge. y grows
    // downwards, so the first corner lies above the base line.
    EXPECT_DOUBLE_EQ(path.elementAt(1).x, 1.5);
    EXPECT_DOUBLE_EQ(path.elementAt(2).x, 4.5);
    EXPECT_DOUBLE_EQ(path.elementAt(1).y, 12 - 1.5);
    EXPECT_DOUBLE_EQ(path.elementAt(2).y, 12 + 1.5);
    EXPECT_DOUBLE_EQ(path.elementAt(5).x, 12);
    EXPECT_TRUE(QBTextViewLayoutManager::isErrorUnderline(15));
    EXPECT_FALSE(QBTextViewLayoutManager::isErrorUnderline(1));
}

TEST(QBHighlightRectCacheTest, RangesAreCheckedAndReused)
{
    // Lines of a hundred: only the text's length counts here, and one line of
    // them all takes the view seconds to lay out under the sanitizers.
    QPlainTextEdit view;
    view.setPlainText(QString(QString(99, u'a') + u'\n').repeated(3000));
    ASSERT_EQ(view.document()->characterCount() - 1, 300000);
    view.show();
    // The width of the one rectangle is the range's length, so the answer needs no text layout.
    QBHighlightRectCache cache(&view, [](QBRange range) { return QList<QRectF>{QRectF(0, 0, range.length, 1)}; });
    qint64 count = 0;
    const QRectF* first = cache.rectsForSelectedQueryRange(QBRange{0, QBHighlightRectCache::MaximumRangeLength}, &count);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(count, 1);
    // The same pointer and an unchanged computation count show that the stored rectangles were
    // handed out again.
    EXPECT_EQ(cache.rectsForSelectedQueryRange(QBRange{0, QBHighlightRectCache::MaximumRangeLength}, &count), first);
    EXPECT_EQ(cache.computations(), 1);
    EXPECT_EQ(cache.rectsForSelectedQueryRange(QBRange{0, QBHighlightRectCache::MaximumRangeLength + 1}, &count), nullptr);
    EXPECT_EQ(count, 0);
    // A refused range also drops the range that was cached before it.
    EXPECT_EQ(cache.cachedRange().location, QBNotFound);
    // A range ending at the text's end is taken; one character more is not.
    EXPECT_NE(cache.rectsForSelectedQueryRange(QBRange{299990, 10}, &count), nullptr);
    // 299990 + 11 is 300001, which is characterCount() with the final block break; the limit is
    // the text without it.
    EXPECT_EQ(cache.rectsForSelectedQueryRange(QBRange{299990, 11}, &count), nullptr);
    cache.invalidate();
    EXPECT_TRUE(cache.cachedRects().isEmpty());
}
