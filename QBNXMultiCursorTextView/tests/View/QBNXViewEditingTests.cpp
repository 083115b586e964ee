/*
 * Drives edits at several carets through key events, direct calls and the clipboard, then checks
 * the text and the caret positions after each one. Positions count from the start of the document,
 * so an edit at one caret shifts each caret behind it by the length it adds or removes. Most tests
 * follow an edit with an undo, which has to bring back the ranges as well as the text. Ranges are
 * a start and a length, and a length of 0 is a caret. Cases with a single caret mark where the
 * view leaves the work to the plain text view.
 */
#include "QBNXViewFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QGuiApplication>
#include <QMimeData>

namespace {

void setClipboard(const QString& text, const QByteArray& multipleSelection = QByteArray())
{
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    auto* data = new QMimeData;
    data->setText(text);
    // Tests for null, not for empty: the default argument leaves the format out, while an empty
    // but non-null array would still add it.
    if (!multipleSelection.isNull())
        data->setData(QStringLiteral("com.apple.cocoa.pasteboard.multiple-text-selection"), multipleSelection);
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace

TEST_F(QBNXViewTest, TypingAtTwoCaretsAndOneUndoRestoringTextAndCarets)
{
    view->setPlainText(QStringLiteral("abcdefghij"));
    view->setSelectedRanges(carets({2, 6}));
    QTest::keyClicks(view.get(), QStringLiteral("X"));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("abXcdefXghij"));
    // The second caret moves by its own X and by the one inserted before it: 6 + 1 + 1 = 8.
    EXPECT_EQ(view->insertionRanges(), carets({3, 8}));

    // The run of typing is one undo step, as with one caret.
    QTest::keyClicks(view.get(), QStringLiteral("Y z"));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("abXY zcdefXY zghij"));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("abcdefghij"));
    EXPECT_EQ(view->insertionRanges(), carets({2, 6}));
    view->redo();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("abXY zcdefXY zghij"));
    // Four characters went in at each caret, so redo puts them at 2 + 4 = 6 and 6 + 4 + 4 = 14.
    EXPECT_EQ(view->insertionRanges(), carets({6, 14}));

    // Carets moved, or another edit between, start a new step.
    view->setSelectedRanges(carets({0, 7}));
    QTest::keyClicks(view.get(), QStringLiteral("Q"));
    key(Qt::Key_Backspace);
    QTest::keyClicks(view.get(), QStringLiteral("R"));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("RabXY zcRdefXY zghij"));
    // Three undos are needed because typing Q, the Backspace and typing R are separate steps; the
    // middle one brings the deleted Q back.
    view->undo();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("abXY zcdefXY zghij"));
    view->undo();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("QabXY zcQdefXY zghij"));
    view->undo();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("abXY zcdefXY zghij"));
    EXPECT_EQ(view->insertionRanges(), carets({0, 7}));
}

TEST_F(QBNXViewTest, TypingReplacesSelectionsAndRestoresThemOnUndo)
{
    view->setPlainText(QStringLiteral("abcdefghij"));
    view->setSelectedRangesForUndo({{1, 3}, {7, 0}}, QBNXSelectionAffinity::Downstream, {1, 7});
    view->insertText(QStringLiteral("--"));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("a--efg--hij"));
    // The first caret ends at 1 + 2 = 3. The second loses the three replaced characters and gains
    // two insertions: 7 - 3 + 2 + 2 = 8.
    EXPECT_EQ(view->insertionRanges(), carets({3, 8}));
    view->undo();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("abcdefghij"));
    EXPECT_EQ(view->insertionRanges(), QList<QBNXRange>({{1, 3}, {7, 0}}));
    // The origins given with the ranges have to survive the undo too, as later extending works
    // from them.
    EXPECT_EQ(view->selectionOrigins(), QList<qint64>({1, 7}));
    // The text view's own cursor has to follow the first range, here {1, 3}, so it selects from 1
    // to 4.
    EXPECT_EQ(view->textCursor().selectionStart(), 1);
    EXPECT_EQ(view->textCursor().selectionEnd(), 4);
}

TEST_F(QBNXViewTest, NewlinesAndTabsGoToEveryCaret)
{
    view->setPlainText(QStringLiteral("ab\ncd"));
    view->setSelectedRanges(carets({1, 4}));
    key(Qt::Key_Return);
    key(Qt::Key_Tab);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("a\n\tb\nc\n\td"));
    // Return moves the carets from 1 and 4 to 2 and 6, and the tab then moves them to 3 and 8.
    EXPECT_EQ(view->insertionRanges(), carets({3, 8}));
}

TEST_F(QBNXViewTest, DeletingAtEveryCaret)
{
    view->setPlainText(QStringLiteral("abcdefgh"));
    view->setSelectedRanges(carets({0, 4}));
    // The caret at 0 has nothing before it and stays, while the other still deletes its d and
    // moves from 4 to 3.
    key(Qt::Key_Backspace);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("abcefgh"));
    EXPECT_EQ(view->insertionRanges(), carets({0, 3}));

    view->setSelectedRanges(carets({2, 7}));
    // The mirror case: the caret at the end of the text, 7, has nothing to delete, but the c
    // removed at 2 pulls it back to 6.
    key(Qt::Key_Delete);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("abefgh"));
    EXPECT_EQ(view->insertionRanges(), carets({2, 6}));

    // Carets at the starts of two lines delete nothing; in their middles, up to the line start.
    view->setPlainText(QStringLiteral("select a\nfrom t"));
    view->setSelectedRanges(carets({0, 9}));
    view->deleteToBeginningOfLine();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("select a\nfrom t"));
    view->setSelectedRanges(carets({3, 13}));
    key(Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("ect a\n t"));
    // Three characters go from the first line and four from the second, so the second caret lands
    // at 13 - 3 - 4 = 6, the start of its line.
    EXPECT_EQ(view->insertionRanges(), carets({0, 6}));
    view->undo();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("select a\nfrom t"));
    EXPECT_EQ(view->insertionRanges(), carets({3, 13}));

    // With a single caret it is the text view's own command on its selection.
    view->setSelectedRange(QBNXRange{12, 0});
    key(Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("select a\nm t"));
}

TEST_F(QBNXViewTest, WordAndLineDeletionsAndTheComposedCharacterDelete)
{
    view->setPlainText(QStringLiteral("one two\nthree four"));
    view->setSelectedRanges(carets({7, 18}));
    key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("one \nthree "));
    view->setSelectedRanges(carets({0, 5}));
    // Deletes to the end of each line and keeps the line feed between them, so the two lines do
    // not join.
    key(Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("\n"));

    // Ctrl+Backspace and Ctrl+Delete delete a word, at one caret as at several.
    view->setPlainText(QStringLiteral("one two\nthree four"));
    view->setSelectedRanges(carets({7, 18}));
    key(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("one \nthree "));
    view->setPlainText(QStringLiteral("one two three"));
    view->setSelectedRange(QBNXRange{4, 0});
    key(Qt::Key_Delete, Qt::ControlModifier);
    // Deleting forward takes the word and the space after it, so one space is left between the
    // words.
    EXPECT_EQ(view->toPlainText(), QStringLiteral("one three"));
    view->setSelectedRange(QBNXRange{3, 0});
    key(Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(view->toPlainText(), QStringLiteral(" three"));

    view->setPlainText(QStringLiteral("xe\u0301y z"));
    view->setSelectedRanges(carets({3, 5}));
    // The e and its combining accent are two code units but one character to the user, so the
    // caret at 3 removes both. The caret at 5 removes the space.
    EXPECT_TRUE(view->multipleDelete(false));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("xyz"));
    view->setSelectedRange(QBNXRange{1, 0});
    // False means that the view did not handle the delete: with one caret it is left to the text
    // view.
    EXPECT_FALSE(view->multipleDelete(true));
}

TEST_F(QBNXViewTest, CopyAndCutJoinEveryRangeWithLineFeeds)
{
    view->setPlainText(QStringLiteral("0123456789abc"));
    view->setSelectedRangesForUndo({{0, 2}, {5, 0}, {8, 3}}, QBNXSelectionAffinity::Downstream, {});
    key(Qt::Key_C, Qt::ControlModifier);
    // The caret at 5 adds an empty string, which is why two line feeds stand together.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("01\n\n89a"));
    // Only plain text is offered, without the multiple-selection format that setClipboard can add.
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(), QStringList({"text/plain"}));

    view->cut();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("234567bc"));
    // Each range collapses to its start less what was cut before it: 0, 5 - 2 = 3 and 8 - 2 = 6.
    EXPECT_EQ(view->insertionRanges(), carets({0, 3, 6}));
    view->undo();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("0123456789abc"));
    EXPECT_EQ(view->insertionRanges(), QList<QBNXRange>({{0, 2}, {5, 0}, {8, 3}}));
}

TEST_F(QBNXViewTest, PastingLinesOverSeveralCarets)
{
    const QString text = QStringLiteral("aa\nbb\ncc");
    view->setPlainText(text);
    view->setSelectedRanges(carets({1, 4, 7}));
    setClipboard(QStringLiteral("1\n2\n3"));
    view->paste();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("a1a\nb2b\nc3c"));
    // As many lines as carets means one line for each caret: 1 + 1 = 2, 4 + 2 = 6 and 7 + 3 = 10.
    EXPECT_EQ(view->insertionRanges(), carets({2, 6, 10}));
    view->undo();
    EXPECT_EQ(view->toPlainText(), text);
    EXPECT_EQ(view->insertionRanges(), carets({1, 4, 7}));
    view->redo();
    EXPECT_EQ(view->insertionRanges(), carets({2, 6, 10}));

    // One line goes to all three.
    view->setPlainText(text);
    view->setSelectedRanges(carets({1, 4, 7}));
    setClipboard(QStringLiteral("xy"));
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("axya\nbxyb\ncxyc"));
    EXPECT_EQ(view->insertionRanges(), carets({3, 8, 13}));

    // Two lines fill the first two carets, and only their carets stay.
    view->setPlainText(text);
    view->setSelectedRanges(carets({1, 4, 7}));
    setClipboard(QStringLiteral("p\r\nq"));
    view->pasteAsPlainText();
    // The CR LF counts as one line break, so no carriage return ends up in the text.
    EXPECT_EQ(view->toPlainText(), QStringLiteral("apa\nbqb\ncc"));
    EXPECT_EQ(view->insertionRanges(), carets({2, 6}));
}

TEST_F(QBNXViewTest, BlockPasteAtOneCaretGoesDownTheLines)
{
    const QString text = QStringLiteral("0123456789\nabcdefghij\nxy");
    const QByteArray marker = "<plist version=\"1.0\"><array><integer>1</integer></array></plist>";
    view->setPlainText(text);
    // Position 15 is column 4 of the second line, which starts at 11.
    view->setSelectedRange(QBNXRange{15, 0});
    setClipboard(QStringLiteral("P\nQ\nR"), marker);
    EXPECT_TRUE(view->handleMulticursorPaste());
    // P goes in at column 4. The next line has only two characters, so Q goes to its end without
    // padding. No line is left for R, so a new one is added.
    EXPECT_EQ(view->toPlainText(), QStringLiteral("0123456789\nabcdPefghij\nxyQ\nR"));
    EXPECT_EQ(view->insertionRanges(), carets({16, 26, 28}));
    view->undo();
    EXPECT_EQ(view->toPlainText(), text);
    EXPECT_EQ(view->insertionRanges(), carets({15}));

    // Without the marker (or with content that is no array) a single caret pastes as the text view does.
    setClipboard(QStringLiteral("P\nQ"), "not a property list");
    EXPECT_FALSE(view->handleMulticursorPaste());
    view->paste();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("0123456789\nabcdP\nQefghij\nxy"));
}

TEST_F(QBNXViewTest, AReadOnlyViewRefusesEveryMultiCaretEdit)
{
    view->setPlainText(QStringLiteral("abcdef"));
    view->setReadOnly(true);
    view->setSelectedRanges(carets({1, 4}));
    view->insertText(QStringLiteral("x"));
    view->deleteWordBackward();
    setClipboard(QStringLiteral("z"));
    // True although nothing is pasted: the view claims the paste, so a caller does not go on to
    // the text view's own paste.
    EXPECT_TRUE(view->handleMulticursorPaste());
    EXPECT_EQ(view->toPlainText(), QStringLiteral("abcdef"));
    EXPECT_EQ(view->insertionRanges(), carets({1, 4}));
    // A refused edit must not leave an empty undo step behind either.
    EXPECT_FALSE(view->document()->isUndoAvailable());
}

TEST_F(QBNXViewTest, LargeTextsMayBeLaidOutInPart)
{
    view->setPlainText(QString(1000, u'a'));
    view->didChangeText();
    // 1000 characters are still laid out in full; the two inserted below take the text past the
    // limit.
    EXPECT_FALSE(view->allowsNonContiguousLayout());
    view->setSelectedRanges(carets({0, 1000}));
    view->insertText(QStringLiteral("b"));
    EXPECT_EQ(view->textLength(), 1002);
    EXPECT_TRUE(view->allowsNonContiguousLayout());
}

TEST_F(QBNXViewTest, CarriageReturnLineFeedsTypedAtCaretsKeepCaretsRight)
{
    view->setPlainText(QStringLiteral("ab"));
    view->setSelectedRanges(carets({1, 2}));
    view->insertText(QStringLiteral("x\r\ny"));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("ax\nybx\ny"));
    // The document stores CR LF as one line break, so each insertion adds three characters, not
    // four: 1 + 3 = 4 and 2 + 3 + 3 = 8. Counting four would put the second caret at 10, past the
    // end of the text.
    EXPECT_EQ(view->insertionRanges(), carets({4, 8}));
}

TEST_F(QBNXViewTest, TheDocumentsOwnUndoAlsoRestoresTheCarets)
{
    view->setPlainText(QStringLiteral("abcdefghij"));
    view->setSelectedRanges(carets({2, 6}));
    view->insertText(QStringLiteral("X"));
    // Undo through the document, as a menu bound to it would: the carets come back right after.
    view->document()->undo();
    // Gives anything queued by the undo a turn of the event loop before the carets are read.
    QApplication::processEvents();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("abcdefghij"));
    EXPECT_EQ(view->insertionRanges(), carets({2, 6}));
    EXPECT_EQ(view->textCursor().position(), 2);
}

TEST_F(QBNXViewTest, TheContextMenuCopiesAtEveryCaret)
{
    view->setPlainText(QStringLiteral("one two three"));
    view->setSelectedRangesForUndo({{0, 3}, {8, 5}}, QBNXSelectionAffinity::Downstream, {});
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view->viewport(), &event);
    // The menu must still be open when sendEvent returns. One run with a blocking exec would hold
    // the test at the line above.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* copy = nullptr;
    for (QAction* action : menu->actions()) {
        // Found by object name, since the visible text of the action changes with the language.
        if (action->objectName() == QLatin1String("edit-copy"))
            copy = action;
    }
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isEnabled());
    copy->trigger();
    menu->close();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("one\nthree"));
}

TEST_F(QBNXViewTest, WithOneCaretTheTextViewEditsAsUsual)
{
    view->setPlainText(QStringLiteral("select"));
    view->setSelectedRange(QBNXRange{6, 0});
    QTest::keyClicks(view.get(), QStringLiteral(" 12"));
    EXPECT_EQ(view->toPlainText(), QStringLiteral("select 12"));
    EXPECT_EQ(view->insertionRanges(), carets({9}));
    key(Qt::Key_Left, Qt::ShiftModifier);
    key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(view->insertionRanges(), QList<QBNXRange>({{7, 2}}));
    // The range {7, 2} does not tell its direction; the anchor at 9 shows that it was extended
    // leftwards.
    EXPECT_EQ(view->textCursor().anchor(), 9);
    key(Qt::Key_Backspace);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("select "));
    EXPECT_EQ(view->insertionRanges(), carets({7}));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view->toPlainText(), QStringLiteral("select 12"));
}
