#include "QBNXViewFixture.h"

#include "Timer/GCDTimer.h"

#include "MorrowTestSupport.h"

#include <QImage>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>

using namespace std::chrono_literals;

namespace {

// The glyph box of a position as the layout has it, in viewport coordinates.
QRectF lineBox(QBNXBeepCountingView& view, qint64 position)
{
    const QTextBlock block = view.document()->findBlock(int(position));
    const QTextLine line = block.layout()->lineForTextPosition(int(position - block.position()));
    qreal top = view.contentOffsetForTest().y();
    for (QTextBlock b = view.document()->firstBlock(); b != block; b = b.next())
        top += view.document()->documentLayout()->blockBoundingRect(b).height();
    const qreal x = view.contentOffsetForTest().x() + line.cursorToX(int(position - block.position()));
    return QRectF(x, top + line.y(), 0, line.height());
}

} // namespace

TEST_F(QBNXViewTest, CaretsBlinkWithTheTextViewsCaretWhenThereIsOne)
{
    view->setPlainText(QStringLiteral("select 1\nfrom t"));
    view->setSelectedRanges(carets({2, 11}));
    EXPECT_FALSE(view->needsDrawInsertionPoints());
}

TEST_F(QBNXViewTest, WithoutACaretOfTheTextViewTheViewBlinksOnItsOwn)
{
    view->setPlainText(QStringLiteral("select 1\nfrom t"));
    view->setSelectedRangesForUndo({{0, 6}, {11, 0}}, QBNXSelectionAffinity::Downstream, {});
    view->updateInsertionPointTimer();
    ASSERT_TRUE(view->needsDrawInsertionPoints());
    EXPECT_EQ(view->insertionPointTimer()->interval(), 10'000'000u);
    EXPECT_FALSE(view->insertionPointOn());

    // The first turn comes after the short interval above, then the caret
    // stays lit for the half second the timer now holds. A busy machine
    // delays both, so the time-outs bound a hang and the intervals are read
    // from the timer rather than from a clock.
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return view->insertionPointOn(); }, 20s));
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return !view->insertionPointOn(); }, 20s));
    EXPECT_EQ(view->insertionPointTimer()->interval(), 500'000'000u);

    // An empty main selection hands the blinking back to the text view's caret.
    view->setSelectedRanges({{3, 0}}, QBNXSelectionAffinity::Downstream, false);
    EXPECT_TRUE(view->hasMultipleInsertions());
    EXPECT_FALSE(view->needsDrawInsertionPoints());
}

TEST_F(QBNXViewTest, CaretRectanglesSitHalfAPointIntoTheirLine)
{
    view->setPlainText(QStringLiteral("select 1\nfrom t"));
    const qint64 position = at(1, 2);
    const QRectF box = lineBox(*view, position);
    const QRectF caret = view->insertionPointRectAt(position);
    EXPECT_DOUBLE_EQ(caret.x(), box.x());
    EXPECT_DOUBLE_EQ(caret.y(), box.y() + 0.5);
    EXPECT_DOUBLE_EQ(caret.width(), 1.0);
    EXPECT_DOUBLE_EQ(caret.height(), box.height() - 1.0);

    // Whole points when flooring: a proportional font gives fractional x.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10.3);
    view->setFont(font);
    view->setPlainText(QStringLiteral("iiiiilll mmmm"));
    view->setFloorMultipleCursorsXPosition(true);
    bool sawFraction = false;
    for (qint64 p = 1; p < 13; ++p) {
        const qreal x = lineBox(*view, p).x();
        sawFraction = sawFraction || x != std::floor(x);
        EXPECT_DOUBLE_EQ(view->insertionPointRectAt(p).x(), std::floor(x));
    }
    EXPECT_TRUE(sawFraction);
}

TEST_F(QBNXViewTest, EveryLitCaretIsDrawn)
{
    view->setPlainText(QStringLiteral("select 1\nfrom t\nwhere x"));
    view->setSelectedRangesForUndo({{0, 3}, {at(1, 2), 0}, {at(2, 4), 0}}, QBNXSelectionAffinity::Downstream, {});
    view->updateInsertionPointTimer();
    view->setInsertionPointOn(true);
    const QImage lit = view->viewport()->grab().toImage();
    view->setInsertionPointOn(false);
    const QImage unlit = view->viewport()->grab().toImage();
    // Lit, the caret's column is darker than unlit; nothing else changes.
    const auto darkerAt = [&](qint64 position) {
        const QRectF caret = view->insertionPointRectAt(position);
        for (int x = int(std::floor(caret.left())) - 1; x <= int(std::ceil(caret.right())) + 1; ++x) {
            const int y = int(caret.center().y());
            if (lit.pixelColor(x, y).lightness() + 60 < unlit.pixelColor(x, y).lightness())
                return true;
        }
        return false;
    };
    EXPECT_TRUE(darkerAt(at(1, 2)));
    EXPECT_TRUE(darkerAt(at(2, 4)));
    EXPECT_FALSE(darkerAt(at(1, 5)));
    int changed = 0;
    for (int y = 0; y < lit.height(); ++y) {
        for (int x = 0; x < lit.width(); ++x)
            changed += lit.pixel(x, y) != unlit.pixel(x, y);
    }
    EXPECT_LE(changed, 2 * 2 * int(view->insertionPointRectAt(0).height() + 1));
}

TEST_F(QBNXViewTest, AltDragMakesAColumnOfCaretsOnTheLinesThatReachIt)
{
    view->setPlainText(QStringLiteral("select name,\n       id,\n  x\n       total"));
    const QPoint start = view->insertionPointRectAt(at(0, 7)).center().toPoint();
    const QPoint end = view->insertionPointRectAt(at(3, 9)).center().toPoint();
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::AltModifier, start);
    EXPECT_TRUE(view->isPerformingRectangularSelection());
    EXPECT_TRUE(view->needsDrawInsertionPoints());
    QTest::mouseMove(view->viewport(), end);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::AltModifier, end);
    EXPECT_FALSE(view->isPerformingRectangularSelection());
    // The third line is too short for the column.
    EXPECT_EQ(view->insertionRanges(), carets({at(0, 7), at(1, 7), at(3, 7)}));
    EXPECT_EQ(view->mouseDownPoint(), QPointF(start));

    // An Alt-click without moving makes no column and drops the extra carets.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::AltModifier, start);
    EXPECT_EQ(view->insertionRanges(), carets({at(0, 7)}));

    // Another modifier where Alt+drag moves windows.
    view->setRectangularSelectionModifiers(Qt::AltModifier | Qt::ShiftModifier);
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::AltModifier, start);
    EXPECT_FALSE(view->isPerformingRectangularSelection());
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::AltModifier, start);
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::AltModifier | Qt::ShiftModifier, start);
    QTest::mouseMove(view->viewport(), end);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::AltModifier | Qt::ShiftModifier, end);
    EXPECT_EQ(view->insertionRanges(), carets({at(0, 7), at(1, 7), at(3, 7)}));
}

TEST_F(QBNXViewTest, CtrlClickAddsACaret)
{
    view->setPlainText(QStringLiteral("select name\nfrom users"));
    view->setSelectedRange(QBNXRange{2, 0});
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      view->insertionPointRectAt(at(1, 4)).center().toPoint());
    EXPECT_EQ(view->insertionRanges(), carets({2, at(1, 4)}));
    // A plain click ends the multi-caret state.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->insertionPointRectAt(at(1, 1)).center().toPoint());
    EXPECT_EQ(view->insertionRanges(), carets({at(1, 1)}));
}
