// Carets and selections: the model, how a selection change is applied, and
// how the text view's own cursor and the document stay in step with it.
#include "QBNXMultiCursorTextView.h"

#include "Model/QBNXOccurrences.h"
#include "Model/QBNXSelectionNormalizer.h"
#include "Timer/GCDTimer.h"
#include "View/QBNXDocumentTextSource.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

// Holds selections and carets in m_selection and mirrors the main one into the platform text
// cursor. Setters write the model first and the cursor second. A cursor moved by the platform view
// is read back as a single range in platformCursorChanged. Document edits shift the model on
// contentsChange and merge it on contentsChanged. The members m_settingPlatformSelection,
// m_ownEdit, m_pendingRestore and m_inDocumentChange tell these paths apart, so that one path's
// change is not taken for another's. After a visible change, selectionStateChanged decides who
// draws the carets, repaints and signals.
QBNXMultiCursorTextView::QBNXMultiCursorTextView(QWidget* parent) : QPlainTextEdit(parent)
{
    // Read while the platform caret still shows, so there is a width to go back to after hiding
    // it.
    m_caretWidth = cursorWidth();
    // Both signals are needed: a selection can change while the cursor's position stays put, for
    // example when only its anchor moves.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &QBNXMultiCursorTextView::platformCursorChanged);
    connect(this, &QPlainTextEdit::selectionChanged, this, &QBNXMultiCursorTextView::platformCursorChanged);
    // No earlier connections exist at this point, so this call just connects and leaves the model
    // alone.
    connectDocument();
    invalidateNonContiguousLayout();
}

QBNXMultiCursorTextView::~QBNXMultiCursorTextView()
{
    // The pointer stays null until a timer has been created.
    if (m_insertionPointTimer)
        m_insertionPointTimer->cancel();
}

QString QBNXMultiCursorTextView::string() const
{
    return QBNXDocumentTextSource(document()).text();
}

qint64 QBNXMultiCursorTextView::textLength() const
{
    // The document counts its closing paragraph separator as a character: "abc" reports 4 and
    // gives 3, an empty document reports 1 and gives 0.
    return std::max(document()->characterCount() - 1, 0);
}

QList<QBNXRange> QBNXMultiCursorTextView::insertionRanges() const
{
    return m_selection.insertionRanges();
}

bool QBNXMultiCursorTextView::shouldUseCustomEditing() const
{
    return !isReadOnly() && hasMultipleInsertions();
}

QBNXRange QBNXMultiCursorTextView::selectedLineRange() const
{
    return m_selection.selectedLineRange(QBNXDocumentTextSource(document()));
}

void QBNXMultiCursorTextView::setInsertionLocations(const QList<qint64>& locations)
{
    m_selection.setInsertionLocations(locations, textLength());
    // Going from one insertion range to several, or back, changes who draws the carets, so a
    // repaint alone would not do.
    selectionStateChanged();
}

void QBNXMultiCursorTextView::setSelectionOrigins(const QList<qint64>& origins)
{
    // Nothing is repainted or signalled. The next applyTextCursor reads the first origin to decide
    // which end of the main selection is the anchor.
    m_selection.setSelectionOrigins(origins);
}

void QBNXMultiCursorTextView::setInsertionPointOn(bool on)
{
    m_insertionPointOn = on;
    viewport()->update();
}

void QBNXMultiCursorTextView::setFloorMultipleCursorsXPosition(bool floor)
{
    m_floorMultipleCursorsXPosition = floor;
    viewport()->update();
}

void QBNXMultiCursorTextView::prepareForSelectionUpdate(const QList<QBNXRange>& proposal,
                                                        QList<QBNXRange>* outSelectedRanges,
                                                        QList<qint64>* outInsertionLocations) const
{
    QBNXSelectionNormalizer::prepareForSelectionUpdate(proposal, textLength(), outSelectedRanges,
                                                       outInsertionLocations);
}

// Extra carets already in the model are not cleared here, except during a rectangular selection;
// they stay unless finishSelectionChange finds them touching a selection. Callers that want other
// carets must set them beforehand, as the shorter overloads do.
void QBNXMultiCursorTextView::setSelectedRanges(const QList<QBNXRange>& ranges, QBNXSelectionAffinity affinity,
                                                bool stillSelecting)
{
    // The document may have been exchanged since the last call, and textLength() below refers to
    // the present one.
    connectDocument();
    // Counted before the column replaces the carets, so that finishSelectionChange can notice a
    // new number of them.
    const qsizetype caretsBefore = m_selection.insertionLocations().size();
    QList<QBNXRange> proposal = ranges;
    if (m_isPerformingRectangularSelection) {
        const std::optional<QList<qint64>> column = insertionLocationsFrom(m_mouseDownPoint, proposal);
        // The first position becomes the main selection and the rest extra carets: a column of 4,
        // 14 and 24 gives {4,0} plus carets at 14 and 24. With fewer than two positions the
        // proposal stands and the old column's carets go.
        if (column && column->size() >= 2) {
            proposal = {QBNXRange{column->first(), 0}};
            m_selection.setInsertionLocations(column->mid(1), textLength());
        } else {
            m_selection.setInsertionLocations({}, textLength());
        }
    }
    setPlatformSelection(proposal, affinity);
    finishSelectionChange(caretsBefore, stillSelecting);
}

void QBNXMultiCursorTextView::setSelectedRange(QBNXRange range, QBNXSelectionAffinity affinity, bool stillSelecting)
{
    // Has to come before the call below, which would otherwise keep the old carets beside the new
    // range.
    m_selection.setInsertionLocations({}, textLength());
    setSelectedRanges(QList<QBNXRange>{range}, affinity, stillSelecting);
}

void QBNXMultiCursorTextView::setSelectedRange(QBNXRange range)
{
    setSelectedRange(range, selectionAffinity(), false);
}

void QBNXMultiCursorTextView::setSelectedRanges(const QList<QBNXRange>& ranges)
{
    QList<qint64> carets;
    for (const QBNXRange& range : ranges) {
        if (range.isEmpty())
            carets.append(range.location);
    }
    // Stored before the ranges are set, because finishSelectionChange checks the carets in the
    // model against the new selections.
    m_selection.setInsertionLocations(carets, textLength());
    setSelectedRanges(ranges, selectionAffinity(), false);
}

// Goes round finishSelectionChange, so the given origins are kept even for a single range and the
// blink timer is not updated. Ranges are normalised, but origins are stored as passed.
void QBNXMultiCursorTextView::setSelectedRangesForUndo(const QList<QBNXRange>& ranges, QBNXSelectionAffinity affinity,
                                                       const QList<qint64>& origins)
{
    QList<QBNXRange> selected;
    QList<qint64> carets;
    prepareForSelectionUpdate(ranges, &selected, &carets);
    // Nothing proposed: the selection stays as it is.
    if (selected.isEmpty())
        return;
    m_selection.setSelectedRanges(selected, affinity, textLength());
    m_selection.setInsertionLocations(carets, textLength());
    // Must precede applyTextCursor, which picks the anchor end from the first origin.
    m_selection.setSelectionOrigins(origins);
    applyTextCursor();
    selectionStateChanged();
}

void QBNXMultiCursorTextView::setMultipleCursorSelectionRange(const QList<QBNXRange>& ranges,
                                                              QBNXSelectionAffinity affinity)
{
    // The start of each range serves as its origin, for the old list as well as the new one.
    const auto locations = [](const QList<QBNXRange>& list) {
        QList<qint64> result;
        result.reserve(list.size());
        for (const QBNXRange& range : list)
            result.append(range.location);
        return result;
    };
    // Taken before the change, since it is what undoing has to bring back.
    const QList<QBNXRange> previous = multipleCursorSelectionRange();
    setSelectedRangesForUndo(ranges, affinity, locations(ranges));
    // Undoing goes back to the previous list, redoing to this one.
    appendUndoItem(QBNXSelectionSnapshot{previous, affinity, locations(previous)},
                   QBNXSelectionSnapshot{ranges, affinity, locations(ranges)});
}

bool QBNXMultiCursorTextView::selectAllOtherOccurences()
{
    if (selectedRanges().size() != 1 || selectedRange().isEmpty())
        return false;
    const QString text = QBNXDocumentTextSource(document()).text();
    const QBNXRange selection = selectedRange();
    const QList<QBNXRange> matches = QBNXOccurrences::find(text, text.mid(selection.location, selection.length));
    // The selection itself is one of the occurrences, so a single match means there is nothing to
    // add and no undo step is made.
    if (matches.size() >= 2)
        setMultipleCursorSelectionRange(matches, QBNXSelectionAffinity::Upstream);
    // True says that there was a selection to search for, even if nothing else matched.
    return true;
}

// ---- The text view's own selection ----

void QBNXMultiCursorTextView::setPlatformSelection(const QList<QBNXRange>& ranges, QBNXSelectionAffinity affinity)
{
    // The model is written first because applyTextCursor takes the main selection from it.
    m_selection.setSelectedRanges(ranges, affinity, textLength());
    applyTextCursor();
}

void QBNXMultiCursorTextView::applyTextCursor()
{
    // Clamped because QTextCursor refuses positions outside the document and would stay where it
    // was.
    const QBNXRange main = m_selection.mainSelection().clampedTo(textLength());
    const QList<qint64>& origins = m_selection.selectionOrigins();
    // Keep the anchor where extending moves keep it, so the text view's own
    // Shift+arrow continues from the same end.
    const bool anchorAtEnd = main.length > 0 && !origins.isEmpty() && origins.first() == main.end();
    // For the main selection {4,3} with first origin 7 the anchor is 7 and the position 4; with
    // first origin 4 it is the other way round. An empty range has both at its location.
    const qint64 anchor = anchorAtEnd ? main.end() : main.location;
    const qint64 position = anchorAtEnd ? main.location : main.end();
    const QTextCursor current = textCursor();
    // Skipping an unchanged cursor spares the signals and the scrolling that setting it would
    // cause.
    if (current.anchor() == anchor && current.position() == position)
        return;
    QTextCursor cursor(document());
    // The first call moves anchor and position together; the second moves the position alone and
    // so spans the selection.
    cursor.setPosition(int(anchor));
    cursor.setPosition(int(position), QTextCursor::KeepAnchor);
    // Setting a selection does not scroll; the commands that should, do so themselves.
    const int vertical = verticalScrollBar()->value();
    const int horizontal = horizontalScrollBar()->value();
    // setTextCursor comes back at once through doSetTextCursor and the cursor signals. While this
    // counter is above zero those are ignored; otherwise platformCursorChanged would take the main
    // selection for user input and drop every extra caret. A counter also holds when such calls
    // nest.
    ++m_settingPlatformSelection;
    setTextCursor(cursor);
    --m_settingPlatformSelection;
    verticalScrollBar()->setValue(vertical);
    horizontalScrollBar()->setValue(horizontal);
}

void QBNXMultiCursorTextView::finishSelectionChange(qsizetype caretsBefore, bool stillSelecting)
{
    // Comes first because the tests below ask how many insertion ranges are left after the
    // removal.
    m_selection.removeInsertionLocationsTouchingSelections();
    // During a drag, or with several ranges, the origins are still needed to extend from the right
    // end, so they are reset only for a final single range.
    if (!stillSelecting && !hasMultipleInsertions())
        m_selection.setSelectionOrigins({selectedRange().location});
    updateInsertionPointTimer();
    // New carets show lit at once.
    if (hasMultipleInsertions() && m_selection.insertionLocations().size() != caretsBefore)
        m_insertionPointOn = true;
    selectionStateChanged();
}

void QBNXMultiCursorTextView::selectionStateChanged()
{
    // With several insertion ranges every caret is drawn here, the text
    // view's own included, so that all of them look and blink alike.
    const bool hide = hasMultipleInsertions();
    if (hide != m_platformCaretHidden) {
        // The width is read only on the change to hidden. While hidden, cursorWidth() is 0, and
        // reading it again would lose the value to restore. A width set while the platform caret
        // shows is picked up this way.
        if (hide)
            m_caretWidth = cursorWidth();
        m_platformCaretHidden = hide;
        setCursorWidth(hide ? 0 : m_caretWidth);
    }
    viewport()->update();
    // Emitted last, so that listeners find the model and the caret width already settled.
    Q_EMIT insertionRangesChanged();
}

void QBNXMultiCursorTextView::doSetTextCursor(const QTextCursor& cursor)
{
    // The base class must take the cursor first, because platformCursorChanged reads it back
    // through textCursor().
    QPlainTextEdit::doSetTextCursor(cursor);
    // A cursor set from outside is a single selection, even when it did not move.
    if (!m_settingPlatformSelection)
        platformCursorChanged();
}

void QBNXMultiCursorTextView::platformCursorChanged()
{
    // A cursor signal can be the first sign that the view has been given another document.
    connectDocument();
    // In these three cases the code that caused the move sets the model itself, and reading the
    // cursor back would reduce it to one range.
    if (m_settingPlatformSelection || m_ownEdit || m_pendingRestore)
        return;
    const QTextCursor cursor = textCursor();
    // Start and end are ordered whichever way the selection runs: anchor 9 and position 4 give
    // {4,5}.
    const QBNXRange range{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    if (m_inDocumentChange) {
        // The document moved the cursor with an edit: only the main selection follows.
        m_selection.setMainSelection(range);
        // Tells documentContentsChanged that there is something to settle, even with a single
        // range.
        m_documentMovedCarets = true;
        return;
    }
    // The text view set its selection itself (a click, a drag, its own keys):
    // a single range, which ends the multi-caret state.
    const qsizetype caretsBefore = m_selection.insertionLocations().size();
    m_selection.setInsertionLocations({}, textLength());
    m_selection.setSelectedRanges({range}, selectionAffinity(), textLength());
    // While the left button is held in a platform drag the selection is not final, so
    // finishSelectionChange leaves the origins alone.
    const bool stillSelecting = m_mouseMode == MouseMode::Platform && (QApplication::mouseButtons() & Qt::LeftButton);
    finishSelectionChange(caretsBefore, stillSelecting);
}

// ---- The document ----

void QBNXMultiCursorTextView::connectDocument()
{
    // Called from several entry points instead of relying on a notice of a new document; when
    // nothing changed it costs one comparison.
    QTextDocument* current = document();
    if (current == m_connectedDocument)
        return;
    // Connections left from before mean another document was attached; on the first call there are
    // none, and the reset below is skipped.
    const bool replaced = !m_documentConnections.isEmpty();
    for (const QMetaObject::Connection& connection : std::as_const(m_documentConnections))
        disconnect(connection);
    m_documentConnections.clear();
    // Held in a QPointer, which turns null when the document is deleted, so a new document at the
    // same address is not mistaken for the old one.
    m_connectedDocument = current;
    if (!current)
        return;
    m_documentConnections.append(
        connect(current, &QTextDocument::contentsChange, this, &QBNXMultiCursorTextView::documentContentsChange));
    m_documentConnections.append(
        connect(current, &QTextDocument::contentsChanged, this, &QBNXMultiCursorTextView::documentContentsChanged));
    if (replaced) {
        // Carets of another text mean nothing here.
        const QTextCursor cursor = textCursor();
        // The cursor already belongs to the new document, so the model is filled from it and
        // applyTextCursor is not needed.
        m_selection.setInsertionLocations({}, textLength());
        m_selection.setSelectedRanges({QBNXRange{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()}},
                                      selectionAffinity(), textLength());
        m_selection.setSelectionOrigins({});
        selectionStateChanged();
    }
}

void QBNXMultiCursorTextView::documentContentsChange(int position, int removed, int added)
{
    // The view's own edits and the document's undo set every caret themselves.
    if (m_ownEdit || m_pendingRestore)
        return;
    // Stays set until documentContentsChanged. A cursor signal in between is then read as a move
    // by the edit, not as a click or key that ends the multi-caret state.
    m_inDocumentChange = true;
    m_selection.adjustForTextChange(position, removed, added);
    // With a single range the text cursor alone follows the edit.
    m_documentMovedCarets = m_documentMovedCarets || hasMultipleInsertions();
}

// Second half of the edit handling: documentContentsChange has shifted the positions, and this
// merges them once the edit is complete.
void QBNXMultiCursorTextView::documentContentsChanged()
{
    if (!m_inDocumentChange)
        return;
    // Cleared ahead of the early return below; left set, it would make the next user move of the
    // cursor look like part of an edit.
    m_inDocumentChange = false;
    // Neither the cursor nor several carets were affected, so there is nothing to repaint or
    // signal.
    if (!m_documentMovedCarets)
        return;
    m_documentMovedCarets = false;
    // Carets the edit pushed together merge again.
    const QTextCursor cursor = textCursor();
    const QBNXRange shown{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    // The document has already moved the text cursor with the edit, so its range overrides the
    // shifted main selection.
    m_selection.setMainSelection(shown);
    QList<QBNXRange> selected;
    QList<qint64> carets;
    // With carets at 3 and 5, deleting the two characters between them leaves both at 3; the
    // normaliser keeps one, and the view is back to a single insertion range.
    prepareForSelectionUpdate(insertionRanges(), &selected, &carets);
    if (!selected.isEmpty()) {
        m_selection.setSelectedRanges(selected, selectionAffinity(), textLength());
        m_selection.setInsertionLocations(carets, textLength());
    }
    // The text cursor is only touched when a merge changed the main selection.
    if (selectedRange() != shown)
        applyTextCursor();
    selectionStateChanged();
}

// ---- Undo of carets ----

QBNXSelectionSnapshot QBNXMultiCursorTextView::snapshot() const
{
    return QBNXSelectionSnapshot{insertionRanges(), selectionAffinity(), selectionOrigins()};
}

void QBNXMultiCursorTextView::appendUndoItem(std::optional<QBNXSelectionSnapshot> onUndo,
                                             std::optional<QBNXSelectionSnapshot> onRedo)
{
    // Without an undo stack there is nothing to attach the snapshots to.
    if (!document()->isUndoRedoEnabled())
        return;
    // The document's undo stack owns the item from here on, so it must not be deleted by this
    // class.
    document()->appendUndoItem(new QBNXSelectionUndoItem(this, std::move(onUndo), std::move(onRedo)));
}

void QBNXMultiCursorTextView::restoreSelectionFromUndo(const QBNXSelectionSnapshot& state)
{
    // The document is in the middle of its undo and will still move the text
    // cursor: take the state now, show it once the undo is over.
    QList<QBNXRange> selected;
    QList<qint64> carets;
    prepareForSelectionUpdate(state.ranges, &selected, &carets);
    if (!selected.isEmpty()) {
        m_selection.setSelectedRanges(selected, state.affinity, textLength());
        m_selection.setInsertionLocations(carets, textLength());
        m_selection.setSelectionOrigins(state.origins);
    }
    // From now until flushPendingRestore, documentContentsChange and platformCursorChanged return
    // early, so the rest of the undo cannot overwrite the restored carets. If one undo restores
    // several states, the last one stands.
    m_pendingRestore = true;
    // Undo through the view applies it at once; any other path (the
    // document's own undo) right after.
    if (!m_restoreScheduled) {
        // One timer is enough however many states are restored before it fires.
        m_restoreScheduled = true;
        // A zero timeout runs from the event loop, after the undo has returned. Passing this as
        // context drops the call if the view is destroyed first.
        QTimer::singleShot(0, this, [this] {
            m_restoreScheduled = false;
            flushPendingRestore();
        });
    }
}

void QBNXMultiCursorTextView::flushPendingRestore()
{
    // The timer still fires after undo() or redo() has flushed directly, and then finds nothing to
    // do.
    if (!m_pendingRestore)
        return;
    // Cleared first, so that listeners of the signal below, and any cursor move they make, meet
    // normal handling again.
    m_pendingRestore = false;
    applyTextCursor();
    selectionStateChanged();
}

// The base slot is not virtual, so a call through a QPlainTextEdit pointer goes past this one; the
// carets are then restored by the timer, and didChangeText is not called from here.
void QBNXMultiCursorTextView::undo()
{
    const int revision = document()->revision();
    QPlainTextEdit::undo();
    // Flushed before didChangeText, so that code reacting to the change sees the restored carets.
    flushPendingRestore();
    // An undo with nothing left to take back leaves the revision as it was and reports no change.
    if (document()->revision() != revision)
        didChangeText();
}

void QBNXMultiCursorTextView::redo()
{
    // Same order as undo(): the revision is noted, the text redone, the carets shown, and only
    // then is the change reported.
    const int revision = document()->revision();
    QPlainTextEdit::redo();
    flushPendingRestore();
    if (document()->revision() != revision)
        didChangeText();
}

#include "moc_QBNXMultiCursorTextView.cpp"
