#include "QBNXViewFixture.h"

#include <QPlainTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>

TEST_F(QBNXViewTest, ProposedCaretsMergeAndTheFirstIsTheMainCaret)
{
    view->setPlainText(QStringLiteral("0123456789"));
    view->setSelectedRanges(carets({3, 3, 7}));
    EXPECT_EQ(view->selectedRanges(), QList<QBNXRange>({{3, 0}}));
    EXPECT_EQ(view->insertionLocations(), QList<qint64>({7}));
    EXPECT_EQ(view->textCursor().position(), 3);
    EXPECT_TRUE(view->hasMultipleInsertions());
}

TEST_F(QBNXViewTest, TouchingSelectionsAndACaretAtTheirEndBecomeOneRange)
{
    view->setPlainText(QStringLiteral("0123456789"));
    view->setSelectedRangesForUndo({{2, 3}, {5, 2}, {7, 0}}, QBNXSelectionAffinity::Downstream, {});
    EXPECT_EQ(view->insertionRanges(), QList<QBNXRange>({{2, 5}}));
    EXPECT_FALSE(view->hasMultipleInsertions());
    EXPECT_EQ(view->textCursor().selectionStart(), 2);
    EXPECT_EQ(view->textCursor().selectionEnd(), 7);
}

TEST_F(QBNXViewTest, OutOfRangeRangesFromCallersAreClamped)
{
    view->setPlainText(QStringLiteral("0123456789"));
    view->setSelectedRangesForUndo({{-4, 2}, {QBNXNotFound, 0}, {8, 50}, {40, 0}}, QBNXSelectionAffinity::Downstream,
                                   {});
    EXPECT_EQ(view->insertionRanges(), QList<QBNXRange>({{0, 2}, {8, 2}}));
    view->setSelectedRange(QBNXRange{-1, -5});
    EXPECT_EQ(view->insertionRanges(), QList<QBNXRange>({{0, 0}}));
    view->setMultipleCursorSelectionRange({{12, 1}, {3, -2}}, QBNXSelectionAffinity::Downstream);
    EXPECT_EQ(view->insertionRanges(), QList<QBNXRange>({{3, 0}, {10, 0}}));
    view->setInsertionLocations({-7, 99});
    EXPECT_EQ(view->insertionLocations(), QList<qint64>({0, 10}));
}

TEST_F(QBNXViewTest, ANewSelectionDropsTheCaretsItCoversAndASingleRangeEndsTheMultiCaretState)
{
    view->setPlainText(QStringLiteral("select a, b, c from t"));
    view->setSelectedRanges(carets({0, 2, 7, 10, 13, 20}));
    view->setSelectedRanges({{5, 8}}, QBNXSelectionAffinity::Downstream, false);
    // Carets inside (7, 10) and at either end (13) go; those outside stay.
    EXPECT_EQ(view->insertionRanges(), QList<QBNXRange>({{2, 0}, {5, 8}, {20, 0}}));

    view->setSelectedRange(QBNXRange{2, 1}, QBNXSelectionAffinity::Downstream, false);
    EXPECT_EQ(view->insertionRanges(), QList<QBNXRange>({{2, 1}}));
    EXPECT_EQ(view->selectionOrigins(), QList<qint64>({2}));
}

TEST_F(QBNXViewTest, OriginsResetOnlyWhenASingleSelectionIsFinal)
{
    view->setPlainText(QStringLiteral("0123456789"));
    view->setSelectionOrigins({4, 8});
    view->setSelectedRanges({{1, 2}}, QBNXSelectionAffinity::Downstream, true);
    EXPECT_EQ(view->selectionOrigins(), QList<qint64>({4, 8}));
    view->setSelectedRanges({{1, 2}}, QBNXSelectionAffinity::Downstream, false);
    EXPECT_EQ(view->selectionOrigins(), QList<qint64>({1}));
}

TEST_F(QBNXViewTest, SelectAllOtherOccurrences)
{
    view->setPlainText(QStringLiteral("ab ab ab"));
    EXPECT_FALSE(view->selectAllOtherOccurences());
    view->setSelectedRange(QBNXRange{0, 2});
    EXPECT_TRUE(view->selectAllOtherOccurences());
    EXPECT_EQ(view->selectedRanges(), QList<QBNXRange>({{0, 2}, {3, 2}, {6, 2}}));
    EXPECT_EQ(view->selectionAffinity(), QBNXSelectionAffinity::Upstream);
    // More than one selection: not one to look for.
    EXPECT_FALSE(view->selectAllOtherOccurences());

    // Two of three equal letters match once only: nothing changes.
    view->setPlainText(QStringLiteral("aaa"));
    view->setSelectedRange(QBNXRange{0, 2});
    EXPECT_TRUE(view->selectAllOtherOccurences());
    EXPECT_EQ(view->insertionRanges(), QList<QBNXRange>({{0, 2}}));
}

TEST_F(QBNXViewTest, SettingCaretsAsAListIsAnUndoStep)
{
    view->setPlainText(QStringLiteral("one\ntwo\nthree"));
    view->setSelectedRange(QBNXRange{1, 0});
    view->setMultipleCursorSelectionRange(carets({1, 5, 9}), QBNXSelectionAffinity::Upstream);
    EXPECT_EQ(view->insertionRanges(), carets({1, 5, 9}));
    EXPECT_EQ(view->selectionOrigins(), QList<qint64>({1, 5, 9}));

    view->undo();
    EXPECT_EQ(view->insertionRanges(), carets({1}));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("one\ntwo\nthree"));
    view->redo();
    EXPECT_EQ(view->insertionRanges(), carets({1, 5, 9}));
}

TEST_F(QBNXViewTest, SelectedLineRangeOfTheView)
{
    view->setPlainText(QStringLiteral("a\nb\n"));
    view->setSelectedRange(QBNXRange{0, 4});
    EXPECT_EQ(view->selectedLineRange(), QBNXRange({0, 2}));
    view->setPlainText(QStringLiteral("a\nb"));
    view->setSelectedRange(QBNXRange{3, 0});
    EXPECT_EQ(view->selectedLineRange(), QBNXRange({1, 1}));
}

TEST_F(QBNXViewTest, ASelectionTheTextViewMakesItselfEndsTheMultiCaretState)
{
    view->setPlainText(QStringLiteral("one\ntwo\nthree"));
    view->setSelectedRanges(carets({1, 5, 9}));
    QTextCursor cursor(view->document());
    cursor.setPosition(6);
    view->setTextCursor(cursor);
    EXPECT_EQ(view->insertionRanges(), carets({6}));

    // A click where the main caret already is ends it as well.
    view->setSelectedRanges(carets({1, 5, 9}));
    const QRect caret = view->cursorRect();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, caret.center());
    EXPECT_FALSE(view->hasMultipleInsertions());
}

TEST_F(QBNXViewTest, EditsTheViewDidNotMakeMoveTheCarets)
{
    view->setPlainText(QStringLiteral("aaa bbb ccc"));
    view->setSelectedRanges(carets({1, 5, 9}));
    QTextCursor outside(view->document());
    outside.setPosition(4);
    outside.insertText(QStringLiteral("XY"));
    EXPECT_EQ(view->insertionRanges(), carets({1, 7, 11}));
    outside.setPosition(0);
    outside.setPosition(8, QTextCursor::KeepAnchor);
    outside.removeSelectedText();
    EXPECT_EQ(view->insertionRanges(), carets({0, 3}));
}

TEST_F(QBNXViewTest, AnotherDocumentStartsWithoutTheOldCarets)
{
    view->setPlainText(QStringLiteral("one\ntwo\nthree"));
    view->setSelectedRanges(carets({1, 5, 9}));
    auto* other = new QTextDocument(view.get());
    other->setDocumentLayout(new QPlainTextDocumentLayout(other));
    other->setPlainText(QStringLiteral("x"));
    view->setDocument(other);
    EXPECT_FALSE(view->hasMultipleInsertions());
    // Edits of the new document reach the view.
    view->setSelectedRanges(carets({0, 1}));
    view->insertText(QStringLiteral("y"));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("yxy"));
    EXPECT_EQ(view->insertionRanges(), carets({1, 3}));
}
