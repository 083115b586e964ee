// Moving and extending every caret at once, and the position functions
// behind the moves and the line commands.
#include "QBNXMultiCursorTextView.h"

#include "Model/QBNXTextPositions.h"
#include "View/QBNXDocumentTextSource.h"
#include "View/QBNXTextLayoutGeometry.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

// The shared path of the plain moves. The block receives an insertion's location and length and
// returns the caret's new location. The results are split by prepareForSelectionUpdate into ranges
// for setSelectedRanges and locations for setInsertionLocations, which is called second.
void QBNXMultiCursorTextView::moveCursors(QBNXSelectionAffinity affinity,
                                          const std::function<qint64(qint64, qint64)>& block)
{
    connectDocument();
    QList<QBNXRange> selected;
    QList<qint64> carets;
    prepareForSelectionUpdate(m_selection.movedInsertionRanges(block), &selected, &carets);
    // With no range to select, the method leaves before it has changed the selection or scrolled.
    if (selected.isEmpty())
        return;
    setSelectedRanges(selected, affinity, false);
    m_selection.setInsertionLocations(carets, textLength());
    // Who blinks depends on the carets just set, not on those before the move.
    updateInsertionPointTimer();
    selectionStateChanged();
    const QList<QBNXRange>& now = selectedRanges();
    // The affinity also picks the end to show: moveLeft passes Downstream and scrolls to the first
    // range, moveRight passes Upstream and scrolls to the last.
    scrollRangeToVisible(affinity == QBNXSelectionAffinity::Downstream ? now.first() : now.last());
}

// The counterpart of moveCursors for moves with Shift. Here the block maps a single position, and
// extendedInsertionRanges works out the ranges from it, together with the origins they extend
// from.
void QBNXMultiCursorTextView::moveCursorsAndModifySelection(bool forward, QBNXSelectionAffinity affinity,
                                                            const std::function<qint64(qint64)>& block)
{
    connectDocument();
    const QBNXMultiCursorSelection::Extension extension =
        m_selection.extendedInsertionRanges(forward, block, textLength());
    QList<QBNXRange> selected;
    QList<qint64> carets;
    prepareForSelectionUpdate(extension.ranges, &selected, &carets);
    if (selected.isEmpty())
        return;
    setSelectedRanges(selected, affinity, false);
    m_selection.setInsertionLocations(carets, textLength());
    // One origin per proposed range, also where ranges merged.
    m_selection.setSelectionOrigins(extension.origins);
    applyTextCursor();
    updateInsertionPointTimer();
    selectionStateChanged();
    // Shows the stretch from the first range's start to the last one's end: {5,2} and {20,3} give
    // location 5, length 18. This relies on the ranges being in ascending order.
    const qint64 from = extension.ranges.first().location;
    scrollRangeToVisible(QBNXRange{from, extension.ranges.last().end() - from});
}

// The position is clamped to the text first, so a stale one past the end is looked up from the
// end.
qint64 QBNXMultiCursorTextView::upperInsertionLocationOf(qint64 position, qint64 lineOffset) const
{
    return QBNXTextLayoutGeometry(document()).positionAbove(QBNXClampPosition(position, textLength()), lineOffset);
}

qint64 QBNXMultiCursorTextView::lowerInsertionLocationOf(qint64 position, qint64 lineOffset) const
{
    return QBNXTextLayoutGeometry(document()).positionBelow(QBNXClampPosition(position, textLength()), lineOffset);
}

qint64 QBNXMultiCursorTextView::beginningOfLineFromCursor(qint64 position) const
{
    return QBNXTextPositions::beginningOfLine(QBNXDocumentTextSource(document()), position);
}

qint64 QBNXMultiCursorTextView::endOfLineFromCursor(qint64 position) const
{
    return QBNXTextPositions::endOfLine(QBNXDocumentTextSource(document()), position);
}

qint64 QBNXMultiCursorTextView::nextWordFromIndex(qint64 position, bool forward) const
{
    // A cursor of its own, so the visible caret and selection stay untouched.
    QTextCursor cursor(document());
    // setPosition refuses a position outside the document and leaves the cursor where it was, here
    // at 0; the clamp prevents that.
    cursor.setPosition(int(QBNXClampPosition(position, textLength())));
    // In "one two", forward from 0 gives 4, the start of the next word, and backward from 4 gives
    // 0. Where there is no further word to go to, the position comes back without an error.
    cursor.movePosition(forward ? QTextCursor::NextWord : QTextCursor::PreviousWord);
    return cursor.position();
}

// ---- Moves ----

namespace {
using Affinity = QBNXSelectionAffinity;
} // namespace

void QBNXMultiCursorTextView::moveLeft()
{
    if (!hasMultipleInsertions())
        return moveCursor(QTextCursor::Left);
    const QBNXDocumentTextSource text(document());
    // A selection collapses to its start without a further step: {4,3} goes to 4, while a bare
    // caret at 4 goes to its left neighbour. The block holds text by reference, so it must not be
    // kept beyond this call.
    moveCursors(Affinity::Downstream, [&text](qint64 location, qint64 length) {
        return length > 0 ? location : QBNXTextPositions::leftNeighbour(text, location);
    });
}

void QBNXMultiCursorTextView::moveRight()
{
    if (!hasMultipleInsertions())
        return moveCursor(QTextCursor::Right);
    const QBNXDocumentTextSource text(document());
    moveCursors(Affinity::Upstream, [&text](qint64 location, qint64 length) {
        // The mirror of moveLeft: {4,3} collapses to its end, 7, and only a bare caret takes a
        // step.
        return length > 0 ? location + length : QBNXTextPositions::rightNeighbour(text, location);
    });
}

void QBNXMultiCursorTextView::moveUp()
{
    if (!hasMultipleInsertions())
        return moveCursor(QTextCursor::Up);
    // Up starts from the selection's start and Down from its end: {10,5} goes up from 10 and down
    // from 15.
    moveCursors(Affinity::Downstream, [this](qint64 location, qint64) { return upperInsertionLocationOf(location); });
}

void QBNXMultiCursorTextView::moveDown()
{
    if (!hasMultipleInsertions())
        return moveCursor(QTextCursor::Down);
    moveCursors(Affinity::Downstream,
                [this](qint64 location, qint64 length) { return lowerInsertionLocationOf(location + length); });
}

void QBNXMultiCursorTextView::moveWordLeft()
{
    // Always every caret's own word, also with a single one.
    moveCursors(Affinity::Downstream, [this](qint64 location, qint64) { return nextWordFromIndex(location, false); });
}

void QBNXMultiCursorTextView::moveWordRight()
{
    // Unlike moveRight, a selection does not just collapse: the word step is taken from its end,
    // as moveWordLeft takes it from the start.
    moveCursors(Affinity::Downstream,
                [this](qint64 location, qint64 length) { return nextWordFromIndex(location + length, true); });
}

void QBNXMultiCursorTextView::moveToBeginningOfLine()
{
    if (!hasMultipleInsertions())
        return moveToSmartLineStart(QTextCursor::MoveAnchor);
    const QBNXDocumentTextSource text(document());
    moveCursors(Affinity::Downstream,
                [&text](qint64 location, qint64) { return QBNXTextPositions::smartBeginningOfLine(text, location); });
}

// The single-caret form of Home. MoveAnchor makes it a move, KeepAnchor an extension of the
// selection.
void QBNXMultiCursorTextView::moveToSmartLineStart(QTextCursor::MoveMode mode)
{
    QTextCursor cursor = textCursor();
    const qint64 position = cursor.position();
    const qint64 target = QBNXTextPositions::smartBeginningOfLine(QBNXDocumentTextSource(document()), position);
    // To the line's start the platform goes itself (a wrapped line's start
    // is where its screen line begins); to its first character we go.
    if (target == QBNXNotFound || target == beginningOfLineFromCursor(position))
        return moveCursor(QTextCursor::StartOfLine, mode);
    cursor.setPosition(int(target), mode);
    setTextCursor(cursor);
}

void QBNXMultiCursorTextView::moveToEndOfLine()
{
    if (!hasMultipleInsertions())
        return moveCursor(QTextCursor::EndOfLine);
    // Each caret's line is the one its range starts on; the length is not used.
    moveCursors(Affinity::Upstream, [this](qint64 location, qint64) { return endOfLineFromCursor(location); });
}

void QBNXMultiCursorTextView::moveBackward()
{
    moveLeft();
}

void QBNXMultiCursorTextView::moveForward()
{
    moveRight();
}

// ---- Moves that extend ----

void QBNXMultiCursorTextView::moveLeftAndModifySelection()
{
    // KeepAnchor moves only the cursor's position, and that is what extends the selection. The
    // other extending moves treat a single caret in the same way.
    if (!hasMultipleInsertions())
        return moveCursor(QTextCursor::Left, QTextCursor::KeepAnchor);
    const QBNXDocumentTextSource text(document());
    // The first argument gives the direction and has to agree with the block: false goes with
    // leftNeighbour, true with rightNeighbour.
    moveCursorsAndModifySelection(false, Affinity::Downstream,
                                  [&text](qint64 p) { return QBNXTextPositions::leftNeighbour(text, p); });
}

void QBNXMultiCursorTextView::moveRightAndModifySelection()
{
    if (!hasMultipleInsertions())
        return moveCursor(QTextCursor::Right, QTextCursor::KeepAnchor);
    const QBNXDocumentTextSource text(document());
    moveCursorsAndModifySelection(true, Affinity::Upstream,
                                  [&text](qint64 p) { return QBNXTextPositions::rightNeighbour(text, p); });
}

void QBNXMultiCursorTextView::moveUpAndModifySelection()
{
    if (!hasMultipleInsertions())
        return moveCursor(QTextCursor::Up, QTextCursor::KeepAnchor);
    moveCursorsAndModifySelection(false, Affinity::Downstream, [this](qint64 p) { return upperInsertionLocationOf(p); });
}

void QBNXMultiCursorTextView::moveDownAndModifySelection()
{
    if (!hasMultipleInsertions())
        return moveCursor(QTextCursor::Down, QTextCursor::KeepAnchor);
    // The block sees one position and no length, so the choice between a range's start and end,
    // which moveDown makes itself, is left to extendedInsertionRanges.
    moveCursorsAndModifySelection(true, Affinity::Downstream, [this](qint64 p) { return lowerInsertionLocationOf(p); });
}

void QBNXMultiCursorTextView::moveWordLeftAndModifySelection()
{
    if (!hasMultipleInsertions())
        return moveCursor(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
    moveCursorsAndModifySelection(false, Affinity::Downstream, [this](qint64 p) { return nextWordFromIndex(p, false); });
}

void QBNXMultiCursorTextView::moveWordRightAndModifySelection()
{
    if (!hasMultipleInsertions())
        return moveCursor(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    moveCursorsAndModifySelection(true, Affinity::Downstream, [this](qint64 p) { return nextWordFromIndex(p, true); });
}

void QBNXMultiCursorTextView::moveToBeginningOfLineAndModifySelection()
{
    if (!hasMultipleInsertions())
        return moveToSmartLineStart(QTextCursor::KeepAnchor);
    const QBNXDocumentTextSource text(document());
    moveCursorsAndModifySelection(true, Affinity::Downstream,
                                  [&text](qint64 p) { return QBNXTextPositions::smartBeginningOfLine(text, p); });
}

void QBNXMultiCursorTextView::moveToEndOfLineAndModifySelection()
{
    if (!hasMultipleInsertions())
        return moveCursor(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    moveCursorsAndModifySelection(true, Affinity::Upstream, [this](qint64 p) { return endOfLineFromCursor(p); });
}

void QBNXMultiCursorTextView::moveBackwardAndModifySelection()
{
    moveLeftAndModifySelection();
}

void QBNXMultiCursorTextView::moveForwardAndModifySelection()
{
    moveRightAndModifySelection();
}

void QBNXMultiCursorTextView::scrollRangeToVisible(QBNXRange range)
{
    // The text view scrolls only to its own cursor: show the range's end,
    // then its start, with a cursor of its own, then put the selection back.
    const QBNXRange clamped = range.clampedTo(textLength());
    const QTextCursor saved = textCursor();
    // A counter and not a flag, so nested uses do not end each other's. It marks the cursor
    // changes below as the view's own; each path out must pass the decrement at the end.
    ++m_settingPlatformSelection;
    QTextCursor probe(document());
    probe.setPosition(int(clamped.end()));
    setTextCursor(probe);
    // The start comes last on purpose: if the range is taller or wider than the viewport, the
    // start is what remains in view.
    probe.setPosition(int(clamped.location));
    setTextCursor(probe);
    // Read before the saved cursor goes back, because setTextCursor scrolls to that cursor and
    // would undo the position just reached. The two setValue calls then restore it.
    const int vertical = verticalScrollBar()->value();
    const int horizontal = horizontalScrollBar()->value();
    setTextCursor(saved);
    verticalScrollBar()->setValue(vertical);
    horizontalScrollBar()->setValue(horizontal);
    --m_settingPlatformSelection;
}
