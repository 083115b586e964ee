// The view's own key commands: adding carets above and below, one caret per
// selected line, moving and duplicating lines, and Escape.
#include "QBNXMultiCursorTextView.h"

#include "Model/QBNXLineCommands.h"
#include "Support/QBNXSystemLog.h"
#include "View/QBNXDocumentTextSource.h"

#include <QApplication>
#include <QTextCursor>
#include <QTextDocument>

void QBNXMultiCursorTextView::handleKeyboardAddCursorUp()
{
    addKeyboardCursor(true);
}

void QBNXMultiCursorTextView::handleKeyboardAddCursorDown()
{
    addKeyboardCursor(false);
}

void QBNXMultiCursorTextView::addKeyboardCursor(bool above)
{
    connectDocument();
    QList<QBNXRange> ranges = multipleCursorSelectionRange();
    if (ranges.isEmpty())
        return;
    const QBNXDocumentTextSource text(document());
    // Above: n lines above the last range, for a column of carets the line
    // above the first; below: n lines below the first.
    const std::optional<QBNXRange> added =
        above ? QBNXLineCommands::rangeAbove(text, ranges, upperInsertionLocationOf(ranges.last().location, ranges.size()))
              : QBNXLineCommands::rangeBelow(text, ranges, lowerInsertionLocationOf(ranges.first().location, ranges.size()));
    if (!added) {
        beep();
        return;
    }
    // The new caret goes to its own end of the list, since the next call takes first() and last()
    // as the two ends of the column.
    if (above)
        ranges.prepend(*added);
    else
        ranges.append(*added);
    setMultipleCursorSelectionRange(ranges, QBNXSelectionAffinity::Upstream);
    // Has to follow the new selection, because the choice of blink timer is made from the ranges
    // and carets the view holds at that moment.
    updateInsertionPointTimer();
    selectionStateChanged();
    scrollRangeToVisible(*added);
}

// Replaces the one selection by the carets that endOfLineCarets() derives from it. It reads
// selectedRange() alone, so further ranges would be dropped; runKeyCommand() therefore calls it
// for exactly one range.
void QBNXMultiCursorTextView::splitRangeIntoEndOfLineCursors()
{
    connectDocument();
    const QList<QBNXRange> carets =
        QBNXLineCommands::endOfLineCarets(QBNXDocumentTextSource(document()), selectedRange());
    if (carets.isEmpty()) {
        beep();
        return;
    }
    setMultipleCursorSelectionRange(carets, QBNXSelectionAffinity::Upstream);
    updateInsertionPointTimer();
    selectionStateChanged();
    scrollRangeToVisible(carets.first());
}

void QBNXMultiCursorTextView::moveSelectedLinesUp()
{
    moveSelectedLines(true);
}

void QBNXMultiCursorTextView::moveSelectedLinesDown()
{
    moveSelectedLines(false);
}

// Works in two stages: QBNXLineCommands plans the move from the unchanged text, and
// applyLineMove() carries it out. Without a plan there is a beep and no edit.
void QBNXMultiCursorTextView::moveSelectedLines(bool up)
{
    QBNXSystemLog::write(up ? QStringLiteral("moveSelectedLinesUp") : QStringLiteral("moveSelectedLinesDown"));
    connectDocument();
    const QBNXDocumentTextSource text(document());
    const auto move = up ? QBNXLineCommands::moveUp(text, selectedRange()) : QBNXLineCommands::moveDown(text, selectedRange());
    if (!move) {
        beep();
        return;
    }
    applyLineMove(move->removed, move->insertionPoint, move->inserted, move->selection);
}

// Carries out a move as a removal followed by an insertion, so insertionPoint is a position in the
// text after the removal. For example, removed {0, 2}, insertionPoint 2 and inserted "a\n" turn
// "a\nb\nc" into "b\nc" and then into "b\na\nc"; counted in the full text that place would be 4.
void QBNXMultiCursorTextView::applyLineMove(QBNXRange removed, qint64 insertionPoint, const QString& inserted,
                                            QBNXRange selection)
{
    if (!shouldChangeTextInRanges({removed, QBNXRange{insertionPoint, 0}}, {QString(), inserted}))
        return;
    const QBNXSelectionSnapshot before = snapshot();
    // Raised for the whole edit and lowered after the block closes. The two must stay paired, so
    // no return may come between them.
    ++m_ownEdit;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    // The state before goes in ahead of the first text change and the state after behind the last
    // one, both inside the edit block, so that text and selection belong to the same undo step.
    appendUndoItem(before, std::nullopt);
    cursor.setPosition(int(removed.location));
    cursor.setPosition(int(removed.end()), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.setPosition(int(insertionPoint));
    cursor.insertText(inserted);
    // Clamped only now, when the inserted text counts towards the length again.
    const QBNXRange moved = selection.clampedTo(textLength());
    appendUndoItem(std::nullopt, QBNXSelectionSnapshot{{moved}, selectionAffinity(), {moved.location}});
    cursor.endEditBlock();
    --m_ownEdit;

    setSelectedRange(moved);
    didChangeText();
    scrollRangeToVisible(moved);
}

void QBNXMultiCursorTextView::duplicateSelectedLinesUp()
{
    duplicateSelectedLines(false);
}

void QBNXMultiCursorTextView::duplicateSelectedLinesDown()
{
    duplicateSelectedLines(true);
}

void QBNXMultiCursorTextView::duplicateSelectedLines(bool selectLowerCopy)
{
    QBNXSystemLog::write(selectLowerCopy ? QStringLiteral("duplicateSelectedLinesDown") : QStringLiteral("duplicateSelectedLinesUp"));
    connectDocument();
    const QBNXRange selection = selectedRange();
    const auto duplicate = QBNXLineCommands::duplicate(QBNXDocumentTextSource(document()), selection);
    if (!duplicate) {
        beep();
        return;
    }
    if (!shouldChangeTextInRange(QBNXRange{duplicate->insertionPoint, 0}, duplicate->copy))
        return;
    const QBNXSelectionSnapshot before = snapshot();
    ++m_ownEdit;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    appendUndoItem(before, std::nullopt);
    // Taken before the insertion, so the difference afterwards is the growth. If the text grows
    // from 10 to 13, a selection {1, 2} that goes to the lower copy becomes {4, 2}.
    const qint64 lengthBefore = textLength();
    cursor.setPosition(int(duplicate->insertionPoint));
    cursor.insertText(duplicate->copy);
    // Up, the selection stays where it was: on the upper copy. Down, it goes
    // to the lower one; the document keeps the copy's carriage-return
    // line-feed ending as one line break, so the copy is measured in the document.
    const QBNXRange kept =
        selectLowerCopy ? QBNXRange{selection.location + (textLength() - lengthBefore), selection.length} : selection;
    appendUndoItem(std::nullopt, QBNXSelectionSnapshot{{kept}, selectionAffinity(), {kept.location}});
    cursor.endEditBlock();
    --m_ownEdit;

    setSelectedRange(kept);
    didChangeText();
    scrollRangeToVisible(kept);
}

// Keeps the first insertion range, with its length if it is a selection, and drops the rest.
// Without several insertions it does nothing.
void QBNXMultiCursorTextView::cancelOperation()
{
    if (!hasMultipleInsertions())
        return;
    setSelectedRange(insertionRanges().first());
    viewport()->update();
}

void QBNXMultiCursorTextView::beep()
{
    QApplication::beep();
}

void QBNXMultiCursorTextView::runKeyCommand(QBNXKeyBindings::Command command)
{
    using Command = QBNXKeyBindings::Command;
    switch (command) {
    case Command::AddCaretAbove:
        handleKeyboardAddCursorUp();
        break;
    case Command::AddCaretBelow:
        handleKeyboardAddCursorDown();
        break;
    case Command::SplitIntoLineCarets:
        // Splitting starts from one selection; with several ranges, or none, the command beeps and
        // keeps them.
        if (multipleCursorSelectionRange().size() == 1)
            splitRangeIntoEndOfLineCursors();
        else
            beep();
        break;
    case Command::DeleteToEndOfLine:
        deleteToEndOfLine();
        break;
    case Command::DeleteToBeginningOfLine:
        deleteToBeginningOfLine();
        break;
    case Command::DuplicateLinesUp:
        duplicateSelectedLinesUp();
        break;
    case Command::MoveLinesUp:
        moveSelectedLinesUp();
        break;
    case Command::DuplicateLinesDown:
        duplicateSelectedLinesDown();
        break;
    case Command::MoveLinesDown:
        moveSelectedLinesDown();
        break;
    case Command::DeleteWordBackward:
        deleteWordBackward();
        break;
    case Command::DeleteWordForward:
        deleteWordForward();
        break;
    }
}
