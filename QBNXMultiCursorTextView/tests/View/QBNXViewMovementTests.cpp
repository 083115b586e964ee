/*
 * Tests moving and extending several carets by character, word, line and line end, through keys
 * and through the operations behind them. Each caret moves on its own from its position, and those
 * that meet become one, so the list of ranges can get shorter. Extending keeps a fixed origin for
 * each caret.
 */
#include "QBNXViewFixture.h"

TEST_F(QBNXViewTest, MovingEveryCaretLeftAndRight)
{
    view->setPlainText(QStringLiteral("0123456789"));
    view->setSelectedRanges(carets({0, 5}));
    key(Qt::Key_Left);
    // A caret at the edge of the text stays there without holding the others back.
    EXPECT_EQ(view->insertionRanges(), carets({0, 4}));

    view->setSelectedRanges(carets({3, 10}));
    key(Qt::Key_Right);
    EXPECT_EQ(view->insertionRanges(), carets({4, 10}));

    // A selection collapses to its start going left and to its end going right.
    view->setSelectedRangesForUndo({{2, 3}, {8, 0}}, QBNXSelectionAffinity::Downstream, {});
    view->moveLeft();
    // The selection {2, 3} only collapses, to 2, while the plain caret really moves, from 8 to 7.
    EXPECT_EQ(view->insertionRanges(), carets({2, 7}));
    view->setSelectedRangesForUndo({{2, 3}, {8, 0}}, QBNXSelectionAffinity::Downstream, {});
    view->moveRight();
    EXPECT_EQ(view->insertionRanges(), carets({5, 9}));
}

TEST_F(QBNXViewTest, ExtendingEveryCaretKeepsItsAnchor)
{
    view->setPlainText(QStringLiteral("0123456789"));
    view->setSelectedRanges(carets({0, 5}));
    key(Qt::Key_Left, Qt::ShiftModifier);
    // The caret at 0 could not extend and stays empty, so it shows up among the insertion
    // locations and not among the selected ranges.
    EXPECT_EQ(view->selectedRanges(), QList<QBNXRange>({{4, 1}}));
    EXPECT_EQ(view->insertionLocations(), QList<qint64>({0}));

    view->setSelectedRanges(carets({1, 6}));
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Left, Qt::ShiftModifier);
    // Two steps right and one left shrink each selection to one character. The origins stay at 1
    // and 6, so the left step moves the far end.
    EXPECT_EQ(view->insertionRanges(), QList<QBNXRange>({{1, 1}, {6, 1}}));
    EXPECT_EQ(view->selectionOrigins(), QList<qint64>({1, 6}));
}

TEST_F(QBNXViewTest, CaretsMovingToOnePlaceMerge)
{
    view->setPlainText(QStringLiteral("select a, b\nfrom t"));
    view->setSelectedRanges(carets({3, 8, 14}));
    key(Qt::Key_Home);
    // The carets at 3 and 8 share a line and both reach 0, where one is kept. The one at 14 goes
    // to 12, the start of the second line.
    EXPECT_EQ(view->insertionRanges(), carets({0, 12}));
    key(Qt::Key_End);
    EXPECT_EQ(view->insertionRanges(), carets({11, 18}));
    view->moveToBeginningOfLineAndModifySelection();
    EXPECT_EQ(view->insertionRanges(), QList<QBNXRange>({{0, 11}, {12, 6}}));
}

// Home on an indented line goes to its first character, a second Home to
// the line's start and a third back (smart Home); at one caret or several,
// and with Shift it selects to the same places.
TEST_F(QBNXViewTest, HomeGoesToTheFirstCharacterThenToTheLinesStart)
{
    // The lines start at 0, 13, 21 and 22; the text of the first begins at 4 and that of the
    // second at 14.
    view->setPlainText(QStringLiteral("    select a\n\tfrom t\n\nwhere"));
    const struct {
        const char* name;
        qint64 from;
        QList<qint64> presses;
    } rows[] = {
        {"inside the text", 10, {4, 0, 4}},
        {"inside the indentation", 2, {4, 0}},
        {"a tab's indentation", 18, {14, 13, 14}},
        {"a blank line", 21, {21, 21}},
        {"no indentation", 25, {22, 22}},
    };
    for (const auto& row : rows) {
        // Names the row in a failure message, as the rows share the same expectations.
        SCOPED_TRACE(row.name);
        view->setSelectedRange(QBNXRange{row.from, 0});
        for (const qint64 expected : row.presses) {
            key(Qt::Key_Home);
            EXPECT_EQ(view->selectedRange(), (QBNXRange{expected, 0}));
        }
    }
    view->setSelectedRange(QBNXRange{10, 0});
    key(Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(view->selectedRange(), (QBNXRange{4, 6}));
    view->setSelectedRanges(carets({10, 17}));
    key(Qt::Key_Home);
    EXPECT_EQ(view->insertionRanges(), carets({4, 14}));
    key(Qt::Key_Home);
    EXPECT_EQ(view->insertionRanges(), carets({0, 13}));
}

TEST_F(QBNXViewTest, MovingCaretsUpAndDownKeepsTheirColumns)
{
    view->setPlainText(QStringLiteral("abcdef\nab\nabcdef\nabcdef"));
    view->setSelectedRanges(carets({at(0, 4), at(2, 1)}));
    key(Qt::Key_Down);
    // The short line is shorter than column 4: its end.
    EXPECT_EQ(view->insertionRanges(), carets({at(1, 2), at(3, 1)}));
    key(Qt::Key_Up);
    // The column is not remembered between key presses: the first caret was cut to column 2 on the
    // short line and comes back at 2, not 4.
    EXPECT_EQ(view->insertionRanges(), carets({at(0, 2), at(2, 1)}));
    // Within one call the column is kept: three lines up from column 3 passes the two-character
    // line and still ends at column 3.
    EXPECT_EQ(view->upperInsertionLocationOf(at(3, 3), 3), at(0, 3));
    EXPECT_EQ(view->lowerInsertionLocationOf(at(0, 5), 2), at(2, 5));
    // Above the first line the caret stays on it.
    EXPECT_EQ(view->upperInsertionLocationOf(at(0, 3)), at(0, 3));
}

TEST_F(QBNXViewTest, WordMovesTakeEveryCaretAlsoASingleOne)
{
    view->setPlainText(QStringLiteral("select name, id from users"));
    view->setSelectedRange(QBNXRange{9, 0});
    key(Qt::Key_Right, Qt::ControlModifier);
    // The expected place comes from nextWordFromIndex, so this checks that the key agrees with it
    // and not where a word ends.
    EXPECT_EQ(view->insertionRanges(), carets({view->nextWordFromIndex(9, true)}));

    view->setSelectedRanges(carets({2, 15}));
    key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(view->insertionRanges(), carets({0, 13}));
    key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view->insertionRanges(),
              QList<QBNXRange>({{0, view->nextWordFromIndex(0, true)}, {13, view->nextWordFromIndex(13, true) - 13}}));
}
