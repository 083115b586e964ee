/*
 * Drives a shown QBTextView through its own calls and through synthetic key and mouse events, then
 * checks the text, the cursor, the gutter and the scroll bars. Each test gets a new view from the
 * fixture, built after the shared application preferences are set. Colours, occurrence marks and
 * error marks are read from the temporary attributes of the document. Tests of geometry or drawn
 * line numbers settle the event queue or repaint the gutter before they read anything. Line
 * positions passed to the gutter count from 0, while the numbers it draws count from 1.
 */
#include "Editor/NoodleLineNumberView.h"
#include "Editor/QBTextStorage.h"
#include "Editor/QBTextView.h"

#include <MorrowCore/Highlighting/MorrowHighlightErrorHelper.h>
#include <MorrowCore/Highlighting/QBTemporaryAttributes.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/SQL/SQLHighlighter.h>

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

class QBTextViewTest : public testing::Test {
protected:
    // The preferences belong to a shared instance that outlives each view, so they are set again
    // for every test, before the view that may read them is built. Line wrapping therefore starts
    // on, and tests that need it off turn it off themselves.
    void SetUp() override
    {
        MorrowApplicationPreferences::sharedInstance().setShowLineNumbers(true);
        MorrowApplicationPreferences::sharedInstance().setEnableSyntaxHighlighting(true);
        MorrowApplicationPreferences::sharedInstance().setQueryEditorLineWrap(true);
        view = std::make_unique<QBTextView>();
        view->resize(800, 600);
        view->show();
        QApplication::processEvents();
    }
    void TearDown() override { view.reset(); }

    // One pass can post further events, such as a layout that leads to a resize, so several passes
    // are made before geometry is read.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // Reads the overlay kept for the document, not the character formats of the text, so it sees
    // marks that never became part of the text.
    QTextCharFormat overlayAt(qint64 index)
    {
        return QBTemporaryAttributes::forDocument(view->document())->attributesAtIndex(index);
    }
    bool backgroundAt(qint64 index) { return overlayAt(index).hasProperty(QTextFormat::BackgroundBrush); }
    // Calls the two steps that follow a selection change directly and in order: the selected text
    // is updated first, then its occurrences are marked in the visible range. The test need not
    // wait for the view to do so itself.
    void selectAndSettle(QBNXRange range)
    {
        view->setSelectedRange(range);
        view->updateSelectedText();
        view->doHighlightCurrentVisibileRange(false);
    }
    // The position is local to the target, so viewport points go with the viewport and gutter
    // points with the gutter. The buttons argument is the state after the event, which is why a
    // release passes NoButton.
    void mouse(QEvent::Type type, QWidget* target, QPointF at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    std::unique_ptr<QBTextView> view;
};

} // namespace

TEST_F(QBTextViewTest, ThemeAndColouringLeaveTheTextAlone)
{
    auto highlighter = std::make_shared<SQLHighlighter>(view->document());
    view->setSyntaxHighlighter(highlighter);
    view->setPlainText(QStringLiteral("SELECT 'a' FROM t -- done"));
    // Setting the text and the highlighter may leave undo steps or the modified flag behind. Both
    // are reset here so that the checks below see only what theming and colouring do.
    view->document()->clearUndoRedoStacks();
    view->document()->setModified(false);
    view->applicationPreferencesChanged();
    view->actualHighlight();
    view->doHighlightCurrentVisibileRange(true);
    settle();
    // Index 8 is the a inside the quotes: SELECT takes 0 to 5, the space 6 and the opening quote
    // 7.
    EXPECT_TRUE(overlayAt(8).hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_FALSE(view->document()->isUndoAvailable());
    EXPECT_FALSE(view->document()->isModified());
    EXPECT_EQ(QBTextView::insertionPointColorForBackground(Qt::white), QColor(Qt::black));
    view->cleanup();
}

TEST_F(QBTextViewTest, LineWrapOffShowsAHorizontalScroller)
{
    auto& preferences = MorrowApplicationPreferences::sharedInstance();
    // The setting is shared by the whole process, so the old value is kept and put back at the end
    // for later tests.
    const qint32 visibility = preferences.scrollbarVisibility();
    // Shown for lines wider than the view, or always when the preference says so.
    for (const auto& [preference, policy] : {std::pair{0, Qt::ScrollBarAsNeeded}, std::pair{1, Qt::ScrollBarAsNeeded},
                                             std::pair{2, Qt::ScrollBarAlwaysOn}}) {
        SCOPED_TRACE(preference);
        preferences.setScrollbarVisibility(preference);
        // The preference is set before wrapping is turned off, so the policy is checked with the
        // new value already in place. Turning wrapping on again must hide the scroller under all
        // three values, even the one that otherwise shows it always.
        view->setLineWrap(false);
        EXPECT_EQ(view->horizontalScrollBarPolicy(), policy);
        EXPECT_EQ(view->lineWrapMode(), QPlainTextEdit::NoWrap);
        view->setLineWrap(true);
        EXPECT_EQ(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
    preferences.setScrollbarVisibility(visibility);
}

TEST_F(QBTextViewTest, TheGutterCountsAsVisibleOnlyWhenScrolledFullyLeftWithoutWrapping)
{
    // The 400 characters make a line wider than the view, so the horizontal scroll bar has room to
    // move once wrapping is off.
    view->setString(QString(400, u'x') + QStringLiteral("\nline two"));
    settle();
    ASSERT_TRUE(view->lineNumbersVisible());
    const qreal gutter = view->lineNumberView()->requiredThickness() + QBTextView::gutterTextMargin;
    ASSERT_GT(gutter, QBTextView::gutterTextMargin);
    // Wrapping on: the plain rectangle.
    EXPECT_EQ(view->visibleRect().x(), 0);

    view->setLineWrap(false);
    settle();
    view->horizontalScrollBar()->setValue(0);
    const QRectF left = view->visibleRect();
    // Fully left, the rectangle starts before the text by the gutter and its margin, hence the
    // negative x. Only the origin shifts; the width stays that of the viewport.
    EXPECT_EQ(left.x(), -gutter);
    EXPECT_EQ(left.width(), view->viewport()->width());

    view->horizontalScrollBar()->setValue(40);
    EXPECT_EQ(view->visibleRect().x(), 40) << "scrolled, the gutter covers text";

    view->horizontalScrollBar()->setValue(0);
    // The scroll position and the wrapping are the same as in the first unwrapped check, so the
    // change from -gutter to 0 comes from hiding the gutter alone.
    view->lineNumberView()->hide();
    EXPECT_EQ(view->visibleRect().x(), 0);
}

TEST_F(QBTextViewTest, TheTextKeepsAMarginAfterTheLineNumbersWhenScrolledSideways)
{
    view->setLineWrap(false);
    view->setString(QString(400, u'x') + QStringLiteral("\nline two"));
    settle();
    ASSERT_TRUE(view->lineNumbersVisible());
    view->horizontalScrollBar()->setValue(60);
    settle();
    // A scroll bar clamps its value to its range. This makes sure the text really is wide enough
    // to be scrolled by 60, as the checks below would otherwise test the unscrolled case.
    ASSERT_EQ(view->horizontalScrollBar()->value(), 60);
    NoodleLineNumberView* gutter = view->lineNumberView();
    // The drawn numbers are recorded by painting, and repaint paints at once instead of waiting
    // for the event loop.
    gutter->repaint();
    // The text is clipped a fixed band after the gutter's numbers, however far it scrolls.
    const int numbersEnd = gutter->x() + int(gutter->ruleThickness());
    EXPECT_GE(view->viewport()->x() - numbersEnd, QBTextView::gutterTextMargin);
    ASSERT_FALSE(gutter->drawnNumbers().isEmpty());
    // Number rectangles are in the gutter's coordinates, so its x is added to compare them with
    // the viewport. The half pixel allows for rounding between fractional rectangles and whole
    // widget positions.
    for (const auto& [number, rect] : gutter->drawnNumbers())
        EXPECT_LE(gutter->x() + rect.right() + 5 + QBTextView::gutterTextMargin, view->viewport()->x() + 0.5)
            << number.toStdString();
}

// The gutter widens when the line count takes another digit and narrows
// when it gives one back; an edit that keeps the digits says no change of
// thickness, so nothing is laid out again (laying the view out sizes the
// text's viewport anew, which repaints both scroll bars on every key).
TEST_F(QBTextViewTest, TheGutterFollowsTheDigitsOfTheLineCountAndOtherEditsLeaveTheLayoutAlone)
{
    view->setLineWrap(false);
    // Eight line feeds and the long last line make nine lines, the largest count that still fits
    // one digit.
    view->setString(QStringLiteral("select 1;\n").repeated(8) + QString(300, u'x'));
    view->setSelectedRange(QBNXRange{view->textLength(), 0});
    view->setFocus();
    settle();
    ASSERT_EQ(view->lineNumberView()->lineCount(), 9);
    const int narrow = view->viewport()->x();
    // Settles after each key, so any new layout has happened before the viewport's position is
    // read.
    const auto press = [this](Qt::Key key, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(view.get(), &event);
        settle();
    };
    // Created only after the view has settled, so changes of thickness during setup are not
    // counted.
    QSignalSpy thicknessChanges(view->lineNumberView(), &NoodleLineNumberView::requiredThicknessChanged);
    press(Qt::Key_A, QStringLiteral("a"));
    press(Qt::Key_B, QStringLiteral("b"));
    press(Qt::Key_Backspace, QString());
    EXPECT_EQ(thicknessChanges.count(), 0);
    EXPECT_EQ(view->viewport()->x(), narrow);

    // The tenth line needs a second digit, so the text moves right. The Backspace further down
    // joins the lines again and must bring back exactly the old position.
    press(Qt::Key_Return, QStringLiteral("\r"));
    ASSERT_EQ(view->lineNumberView()->lineCount(), 10);
    const int wide = view->viewport()->x();
    EXPECT_GT(wide, narrow);
    EXPECT_GE(wide - view->lineNumberView()->x() - int(view->lineNumberView()->ruleThickness()),
              QBTextView::gutterTextMargin);
    press(Qt::Key_Backspace, QString());
    ASSERT_EQ(view->lineNumberView()->lineCount(), 9);
    EXPECT_EQ(view->viewport()->x(), narrow);
    // One signal for widening from 9 to 10 lines and one for narrowing back; the three edits
    // before them added none.
    EXPECT_EQ(thicknessChanges.count(), 2);
}

// Each line's row in the gutter is the row of the caret at the line's first
// character: lines that start a block, lines after a line separator inside
// one, wrapped lines, an empty last line.
TEST_F(QBTextViewTest, TheGutterRowOfALineIsThatOfTheCaretAtItsStart)
{
    view->setLineWrap(true);
    // Seven lines: the select, the long wrapped one, left, right, the empty one, end, and the
    // empty line after the final line feed. The line separator splits left and right without
    // starting a new block, and wrapping adds rows but no lines.
    view->setString(QStringLiteral("select 1;\n") + QString(300, u'w') + QStringLiteral("\nleft") +
                    QChar(QChar::LineSeparator) + QStringLiteral("right\n\nend\n"));
    settle();
    NoodleLineNumberView* gutter = view->lineNumberView();
    ASSERT_EQ(gutter->lineCount(), 7);
    for (qint64 line = 0; line < gutter->lineCount(); ++line) {
        QTextCursor cursor(view->document());
        cursor.setPosition(int(view->customTextStorage()->lineIndex().firstCharacterOfLine(line)));
        const QRect caret = view->cursorRect(cursor);
        // The rectangle is as high as the caret, so for the wrapped line it covers just the first
        // row and not the rows below it.
        EXPECT_EQ(gutter->wholeLineRectForLine(line), QRectF(0, caret.top(), gutter->width(), caret.height())) << line;
    }
    // Lines count from 0, so 7 is one past the last and yields an empty rectangle.
    EXPECT_EQ(gutter->wholeLineRectForLine(7), QRectF());
}

TEST_F(QBTextViewTest, OccurrencesOfTheSelectionAreMarked)
{
    // The first letter is compared exactly, the rest ignoring case.
    view->setPlainText(QStringLiteral("Id ID iD Id abab x"));
    selectAndSettle(QBNXRange{0, 2});
    EXPECT_EQ(view->selectedText(), QStringLiteral("Id"));
    EXPECT_FALSE(backgroundAt(0));  // the selection itself
    EXPECT_TRUE(backgroundAt(3));   // ID
    EXPECT_FALSE(backgroundAt(6));  // iD
    EXPECT_TRUE(backgroundAt(9));   // Id, ending where the visible text ends would too
    // Neighbouring matches are both found.
    selectAndSettle(QBNXRange{12, 2});
    // In abab the selection covers 12 and 13, so the one other match starts right at its end, at
    // 14. A search that skipped a character after each match would miss it.
    EXPECT_EQ(view->occurrenceRanges(view->visibleTextRange()), (QList<QBRange>{{14, 2}}));
    // A selection over two lines, or of spaces only, marks nothing.
    view->setPlainText(QStringLiteral("ab\nab ab   x"));
    // Four characters reach over the line feed at 2 to the a at 3. Index 6, checked below, is the
    // second ab of the next line, which a selection of plain ab would have marked.
    selectAndSettle(QBNXRange{0, 4});
    EXPECT_TRUE(view->selectedText().isEmpty());
    EXPECT_FALSE(backgroundAt(6));
    selectAndSettle(QBNXRange{8, 2});
    EXPECT_TRUE(view->selectedText().isEmpty());
}

TEST_F(QBTextViewTest, MatchesRunUpToTheVisibleEnd)
{
    view->setPlainText(QStringLiteral("id x id"));
    selectAndSettle(QBNXRange{0, 2});
    // The second id covers 5 and 6 and ends exactly at the text's length of 7, so the last
    // possible start must be included in the search.
    EXPECT_EQ(view->occurrenceRanges(view->visibleTextRange()), (QList<QBRange>{{5, 2}}));
}

TEST_F(QBTextViewTest, ErrorRangesAddUpAndClearAtOnce)
{
    view->setPlainText(QStringLiteral("SELECT nope FROM t"));
    view->setErrorRanges(QList<QBRange>{{7, 4}});
    view->setErrorRanges(QList<QBRange>{{12, 4}});
    // An empty list adds nothing and also clears nothing: both earlier ranges are still marked
    // below. Only nullopt removes them.
    view->setErrorRanges(QList<QBRange>{});
    EXPECT_EQ(overlayAt(8).intProperty(QBTemporaryAttributes::ErrorUnderlineProperty), 15);
    EXPECT_EQ(overlayAt(13).intProperty(QBTemporaryAttributes::ErrorUnderlineProperty), 15);
    EXPECT_EQ(MorrowMarkedErrorRanges(view->document()), (QList<QBRange>{{7, 4}, {12, 4}}));
    view->setErrorRanges(std::nullopt);
    EXPECT_TRUE(MorrowMarkedErrorRanges(view->document()).isEmpty());
    EXPECT_FALSE(overlayAt(8).hasProperty(QBTemporaryAttributes::ErrorUnderlineProperty));
    EXPECT_FALSE(overlayAt(13).hasProperty(QBTemporaryAttributes::ErrorUnderlineProperty));
}

TEST_F(QBTextViewTest, TemporaryStringFollowsEditsAndNeverTakesTheUsersText)
{
    view->setPlainText(QStringLiteral("SELECT * FROM t"));
    // The text is 15 characters long, so the empty range at 15 appends the string without
    // replacing anything.
    view->insertTemporaryString(QStringLiteral(" ORDER BY 1"), QBRange{15, 0});
    EXPECT_EQ(view->toPlainText(), QStringLiteral("SELECT * FROM t ORDER BY 1"));
    // Text typed before it moves it along.
    QTextCursor cursor(view->document());
    cursor.setPosition(0);
    cursor.insertText(QStringLiteral("  "));
    // The string has 11 characters and began at 15; the two spaces typed before it move it to 17
    // and leave its length alone.
    EXPECT_EQ(view->temporaryStringRange(), (QBRange{17, 11}));
    view->removeTemporaryString();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("  SELECT * FROM t"));
    EXPECT_EQ(view->temporaryStringRange().location, QBNotFound);

    // Once the user types into it, it is the user's: nothing is removed.
    view->insertTemporaryString(QStringLiteral(" LIMIT 5"), QBRange{17, 0});
    cursor.setPosition(20);
    cursor.insertText(QStringLiteral("0"));
    view->removeTemporaryString();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("  SELECT * FROM t LI0MIT 5"));

    // Undoing the insertion forgets it.
    view->insertTemporaryString(QStringLiteral(" X"), QBRange{0, 0});
    // A single undo has to take back the whole insertion, and the view must then drop its record
    // of the range. Otherwise the removal below would delete the user's first two characters.
    view->document()->undo();
    EXPECT_TRUE(view->temporaryString().isEmpty());
    view->removeTemporaryString();
    EXPECT_EQ(view->toPlainText(), QStringLiteral("  SELECT * FROM t LI0MIT 5"));
}

TEST_F(QBTextViewTest, StatementBandNeedsAVisibleShortRange)
{
    view->setPlainText(QString(300000, u'a'));
    view->setSelectedQueryRange(QBRange{0, 262145});
    EXPECT_TRUE(view->rectArrayForSelectedQueryRange().isEmpty() || view->visibleTextRange().length < 262145);
    view->setPlainText(QStringLiteral("SELECT 1;\nSELECT 2;\nSELECT 3;"));
    // The first statement fills 0 to 8 and its line feed is 9, so {10, 9} is exactly "SELECT 2;"
    // on the second line. That gives one rectangle, below the top of the view.
    view->setSelectedQueryRange(QBRange{10, 9});
    const QList<QRectF> rects = view->rectArrayForSelectedQueryRange();
    ASSERT_EQ(rects.size(), 1);
    EXPECT_GT(rects.first().top(), 0);
    view->setSelectedQueryRange(QBRange{0, 0});
    EXPECT_TRUE(view->rectArrayForSelectedQueryRange().isEmpty());
}

TEST_F(QBTextViewTest, DoubleClickTakesOnePartOfADottedName)
{
    view->setPlainText(QStringLiteral("schema.table.column"));
    settle();
    QTextCursor cursor(view->document());
    // The name table covers 7 to 11, so position 9 is in its middle, away from both dots.
    cursor.setPosition(9);
    const QPointF at = view->cursorRect(cursor).center();
    // A double click reaches a widget as press, release, double click, release, so the whole
    // sequence is sent.
    mouse(QEvent::MouseButtonPress, view->viewport(), at, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, view->viewport(), at, Qt::NoButton);
    mouse(QEvent::MouseButtonDblClick, view->viewport(), at, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, view->viewport(), at, Qt::NoButton);
    EXPECT_EQ(view->textCursor().selectedText(), QStringLiteral("table"));
}

TEST_F(QBTextViewTest, WordMovesStopAtDots)
{
    view->setPlainText(QStringLiteral("schema.table x"));
    view->setSelectedRange(QBNXRange{0, 0});
    const auto press = [this](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(view.get(), &event);
        return view->textCursor().position();
    };
    // The dot is a stop of its own: the first move ends before it at 6, the second after it at 7,
    // and moving left returns to 6.
    EXPECT_EQ(press(Qt::Key_Right), 6);
    EXPECT_EQ(press(Qt::Key_Right), 7);
    EXPECT_EQ(press(Qt::Key_Left), 6);
}

TEST_F(QBTextViewTest, GutterNumbersTheStoragesLines)
{
    NoodleLineNumberView* gutter = view->lineNumberView();
    view->setPlainText(QString());
    gutter->repaint();
    // An empty text still has one line, so the gutter shows a 1.
    ASSERT_EQ(gutter->drawnNumbers().size(), 1);
    EXPECT_EQ(gutter->drawnNumbers().first().first, QStringLiteral("1"));
    view->setPlainText(QStringLiteral("a\nb\n"));
    gutter->repaint();
    // The line feed after b opens a third, empty line, which gets a number as well.
    ASSERT_EQ(gutter->drawnNumbers().size(), 3);
    EXPECT_EQ(gutter->drawnNumbers().last().first, QStringLiteral("3"));
    // A line separator inside a block starts a line of the index too.
    view->setPlainText(QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b"));
    gutter->repaint();
    // The text is a single block here, so counting blocks would give 1 instead of 2.
    EXPECT_EQ(gutter->drawnNumbers().size(), 2);
    EXPECT_EQ(gutter->lineCount(), 2);
}

TEST_F(QBTextViewTest, DraggingInTheGutterSelectsWholeLines)
{
    view->setPlainText(QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix\n"));
    settle();
    NoodleLineNumberView* gutter = view->lineNumberView();
    // The row centres come from the layout, so they are taken after settling. Index 4 is the line
    // five and index 1 the line two.
    const QPointF line5 = gutter->wholeLineRectForLine(4).center();
    const QPointF line2 = gutter->wholeLineRectForLine(1).center();
    mouse(QEvent::MouseButtonPress, gutter, line5, Qt::LeftButton);
    mouse(QEvent::MouseMove, gutter, line2, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, gutter, line2, Qt::NoButton);
    // The drag goes upwards, yet the line it began on stays selected in full, without its line
    // feed. QTextCursor returns paragraph separators between blocks, which are turned into line
    // feeds for the comparison.
    EXPECT_EQ(view->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n'),
              QStringLiteral("two\nthree\nfour\nfive"));
    // Back down to line 5 alone.
    mouse(QEvent::MouseButtonPress, gutter, line5, Qt::LeftButton);
    mouse(QEvent::MouseMove, gutter, line5, Qt::LeftButton);
    EXPECT_EQ(view->textCursor().selectedText(), QStringLiteral("five"));
}

TEST_F(QBTextViewTest, GutterKnowsTheLinesOfTheSelection)
{
    view->setPlainText(QStringLiteral("one\ntwo\nthree\nfour\nfive\n"));
    NoodleLineNumberView* gutter = view->lineNumberView();
    view->setSelectedRange(QBNXRange{8, 0});
    // Offset 8 is the t of three, on line index 2; a bare caret still counts as one line.
    EXPECT_EQ(gutter->calculateCurrentLineNumberRange(), (QBRange{2, 1}));
    // Through the line feed ending line 4: lines 3 and 4, not 5.
    view->setSelectedRange(QBNXRange{8, 11});
    // The selection covers 8 to 18 and ends at 19, where five begins. A line that is merely
    // touched by the end is not counted.
    EXPECT_EQ(gutter->calculateCurrentLineNumberRange(), (QBRange{2, 2}));
    // Clicking the last line's number selects it to the end of the text.
    view->setPlainText(QStringLiteral("a\nbc"));
    gutter->selectLines(1, 1);
    EXPECT_EQ(view->textCursor().selectedText(), QStringLiteral("bc"));
    // The second argument is a count of lines, not a last index: (0, 1) selects a alone and leaves
    // bc out.
    gutter->selectLines(0, 1);
    EXPECT_EQ(view->textCursor().selectedText(), QStringLiteral("a"));
    view->setReadOnly(true);
    view->setSelectedRange(QBNXRange{0, 0});
    // With an empty selection in a read-only text there is no line to highlight as the one being
    // edited.
    EXPECT_FALSE(gutter->highlightEmptySelectedLines());
}

TEST_F(QBTextViewTest, ScrollButtonsShowThePointingHand)
{
    QBCursorButton* button = view->scrollToTopButton();
    ASSERT_NE(button, nullptr);
    // A text shorter than the view leaves both buttons disabled.
    EXPECT_FALSE(button->isEnabled());
    // The event is sent by hand, so the test does not depend on where the real pointer is. The
    // cursor changes even though the button is disabled.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(button, &enter);
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(button->cursor().shape(), Qt::ArrowCursor);
    // 2000 line feeds make far more lines than the view can show, so at the bottom there is text
    // to go up to and none further down.
    view->setPlainText(QString(2000, u'\n'));
    view->scrollToBottom();
    EXPECT_TRUE(view->scrollToTopButton()->isEnabled());
    EXPECT_FALSE(view->scrollToBottomButton()->isEnabled());
}

TEST_F(QBTextViewTest, AfterCleanupNothingHighlights)
{
    view->setPlainText(QStringLiteral("id id"));
    view->cleanup();
    // These are the steps that would otherwise mark the second id. After cleanup they must be
    // harmless and leave the selected text empty, although two characters are selected.
    view->setSelectedRange(QBNXRange{0, 2});
    view->updateSelectedText();
    view->doHighlightCurrentVisibileRange(false);
    view->verticalScrollBar()->setValue(1);
    EXPECT_TRUE(view->selectedText().isEmpty());
}
