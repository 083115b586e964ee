/*
 * Drives the view by key presses and direct calls, then checks its text, its insertion ranges and
 * its count of beeps. The fixture supplies the view, the key helper and at, which turns a line and
 * a column, both counted from zero, into a position. State carries on within a test: beeps add up,
 * and each step starts from the ranges the last one left.
 */
#include "QBNXViewFixture.h"

#include "Support/QBNXSystemLog.h"

namespace {

const QString lines = QStringLiteral("line zero\nline one\nline two\nline three\nline four\n"
                                     "line five\nline six\nline seven\nline eight\nline nine");

} // namespace

TEST_F(QBNXViewTest, AddingACaretBeyondTheFirstOrLastLineBeeps)
{
    view->setPlainText(lines);
    view->setSelectedRange(QBNXRange{at(0, 3), 0});
    key(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view->beeps, 1);
    // The refused command leaves the caret where it was.
    EXPECT_EQ(view->insertionRanges(), carets({3}));

    view->setSelectedRange(QBNXRange{at(9, 3), 0});
    key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view->beeps, 2);
    EXPECT_FALSE(view->hasMultipleInsertions());
}

TEST_F(QBNXViewTest, AddingCaretsAboveAndBelowAStackedColumn)
{
    view->setPlainText(lines);
    view->setSelectedRange(QBNXRange{at(5, 4), 0});
    key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view->insertionRanges(), carets({at(5, 4), at(6, 4), at(7, 4)}));

    // n carets: the new one is n lines above the last, so one above the first.
    key(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view->insertionRanges(), carets({at(4, 4), at(5, 4), at(6, 4), at(7, 4)}));
    EXPECT_EQ(view->beeps, 0);

    // Each addition is an undo step.
    view->undo();
    // One undo removes only the caret added last; the two added below stay.
    EXPECT_EQ(view->insertionRanges(), carets({at(5, 4), at(6, 4), at(7, 4)}));
}

TEST_F(QBNXViewTest, ACaretAddedAboveASelectionStopsBeforeTheLineBreak)
{
    view->setPlainText(QStringLiteral("abcdefg\nselect name"));
    // Five characters from column 4 of the second line; the line above has three left.
    view->setSelectedRange(QBNXRange{at(1, 4), 5});
    // Column 4 of the first line leaves 3 characters before the line feed at 7, so the length of 5
    // is cut to 3.
    view->handleKeyboardAddCursorUp();
    EXPECT_EQ(view->insertionRanges(), QList<QBNXRange>({{4, 3}, {at(1, 4), 5}}));
}

TEST_F(QBNXViewTest, SplittingSelectedLinesIntoLineCarets)
{
    view->setPlainText(QStringLiteral("one\ntwo\nthree\nfour"));
    view->setSelectedRange(QBNXRange{0, 14});
    key(Qt::Key_I, Qt::AltModifier | Qt::ShiftModifier);
    // The line feeds stand at 3, 7 and 13. The selection ends behind the last of them, so 14, the
    // start of the fourth line, gets a caret too.
    EXPECT_EQ(view->insertionRanges(), carets({3, 7, 13, 14}));
    EXPECT_EQ(view->beeps, 0);

    // Two carets, or a caret without a line break: a beep.
    key(Qt::Key_I, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(view->beeps, 1);
    view->setSelectedRange(QBNXRange{5, 0});
    key(Qt::Key_I, Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(view->beeps, 2);
}

TEST_F(QBNXViewTest, MovingAndDuplicatingLines)
{
    QStringList logged;
    // The sink holds a reference to a local list and must be removed before the test ends. An
    // ASSERT that returned early would leave it behind, which is why the checks here use EXPECT.
    QBNXSystemLog::setSink([&logged](const QString& line) { logged.append(line); });

    view->setPlainText(QStringLiteral("a\nb"));
    view->setSelectedRange(QBNXRange{2, 0});
    // The text ended without a line end, and still does.
    key(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("b\na"));
    EXPECT_EQ(view->insertionRanges(), carets({0}));
    view->undo();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("a\nb"));
    // Undo brings back the caret as well as the text.
    EXPECT_EQ(view->insertionRanges(), carets({2}));

    view->setSelectedRange(QBNXRange{0, 0});
    key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("b\na"));
    EXPECT_EQ(view->insertionRanges(), carets({2}));
    // The moved line is now the last, so there is nothing to swap it with.
    key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(view->beeps, 1);

    // A copy of the line above it, the selection staying on the copy.
    view->setPlainText(QStringLiteral("select 1\nfrom t"));
    view->setSelectedRange(QBNXRange{11, 2});
    key(Qt::Key_Up, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("select 1\nfrom t\nfrom t"));
    // The position is unchanged because the copy went in above: the upper of the two equal lines,
    // starting at 9, is now the copy.
    EXPECT_EQ(view->insertionRanges(), QList<QBNXRange>({{11, 2}}));
    key(Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("select 1\nfrom t\nfrom t\nfrom t"));
    // This copy goes in below, so the selection moves on by six characters and a line break, 11 +
    // 7 = 18.
    EXPECT_EQ(view->insertionRanges(), QList<QBNXRange>({{18, 2}}));

    QBNXSystemLog::setSink({});
    // Five presses give five entries: the refused move is logged too, while undo is not.
    EXPECT_EQ(logged, QStringList({"moveSelectedLinesUp", "moveSelectedLinesDown", "moveSelectedLinesDown",
                                   "duplicateSelectedLinesUp", "duplicateSelectedLinesDown"}));
}

TEST_F(QBNXViewTest, EscapeLeavesTheFirstInsertionRange)
{
    view->setPlainText(lines);
    view->setSelectedRangesForUndo({{2, 3}, {at(1, 1), 0}, {at(2, 1), 0}}, QBNXSelectionAffinity::Downstream, {});
    key(Qt::Key_Escape);
    EXPECT_EQ(view->insertionRanges(), QList<QBNXRange>({{2, 3}}));
    // A second Escape has no further ranges to drop and does not collapse the selection to a
    // caret.
    key(Qt::Key_Escape);
    EXPECT_EQ(view->insertionRanges(), QList<QBNXRange>({{2, 3}}));
}

TEST_F(QBNXViewTest, ReboundChordsReplaceTheDefaults)
{
    view->setPlainText(lines);
    view->setSelectedRange(QBNXRange{at(3, 2), 0});
    // This is a copy, so the changed chord takes effect only once it is handed back through
    // setKeyBindings.
    QBNXKeyBindings bindings = view->keyBindings();
    bindings.setShortcuts(QBNXKeyBindings::Command::AddCaretBelow, {QKeySequence(QStringLiteral("Ctrl+J"))});
    view->setKeyBindings(bindings);
    // The old chord is tried first, so that a caret it added could not be mistaken for one from
    // the new chord.
    key(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(view->hasMultipleInsertions());
    key(Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(view->insertionRanges(), carets({at(3, 2), at(4, 2)}));
}
