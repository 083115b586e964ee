// Keys, input methods, the mouse and the context menu: what reaches the
// multi-caret commands and what stays with the text view.
#include "QBNXMultiCursorTextView.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The two positions may come in either order, since a drag can run backwards: an anchor at 12 and
// a pointer at 5 give location 5, length 7. Equal positions give length 0, which is a plain caret.
QBNXRange spanBetween(qint64 a, qint64 b)
{
    return QBNXRange{std::min(a, b), std::abs(b - a)};
}

} // namespace

namespace {

// Ctrl+D is Delete in Qt's X11 key table; in the desktop's editors it is a
// command (Kate comments, VS Code selects the next match), never a delete.
bool isCtrlD(const QKeyEvent& event)
{
    // The keypad bit is masked out and the rest compared for equality, so Ctrl+Shift+D or
    // Ctrl+Alt+D does not count.
    return event.key() == Qt::Key_D && (event.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

} // namespace

bool QBNXMultiCursorTextView::isRedoKey(const QKeyEvent& event)
{
    // The platform's own redo keys count, and so does Ctrl+Y where the platform does not list it.
    // Ctrl+Shift+Y matches only if the platform says so, because the second test wants Ctrl alone.
    return event.matches(QKeySequence::Redo)
           || (event.key() == Qt::Key_Y && (event.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier);
}

// Qt sends ShortcutOverride before it looks up shortcuts. Accepting it makes the chord arrive in
// keyPressEvent as an ordinary key; leaving it ignored lets a shortcut of the window take it.
bool QBNXMultiCursorTextView::event(QEvent* event)
{
    // The view's own chords win over shortcuts elsewhere in the window.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Left to the window's command for it.
        if (isCtrlD(*key)) {
            // Returns without asking the base class, which would claim the chord wherever the key
            // table reads it as Delete. The test stands before the bindings, so a window shortcut
            // on Ctrl+D wins even over a binding of the view.
            event->ignore();
            return false;
        }
        // Escape is claimed only while there are several insertions to cancel. With one, the event
        // goes to the base class like other keys.
        if (m_keyBindings.commandFor(*key) || (key->key() == Qt::Key_Escape && hasMultipleInsertions())) {
            event->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

// The stages run from most to least specific: configured bindings, fixed chords, commands that
// apply at one caret too, commands for several carets, then the platform. The first stage that
// takes the key ends the handling, so moving a stage changes which one wins.
void QBNXMultiCursorTextView::keyPressEvent(QKeyEvent* event)
{
    connectDocument();
    if (const std::optional<QBNXKeyBindings::Command> command = m_keyBindings.commandFor(*event)) {
        runKeyCommand(*command);
        event->accept();
        return;
    }
    // Has to come before the later stages: both the Delete entry in handleMultipleInsertionKey and
    // the platform could otherwise take Ctrl+D for a deletion. Ignoring the event passes it on to
    // the parent widget.
    if (isCtrlD(*event)) {
        event->ignore();
        return;
    }
    // Ctrl+Y redoes, as in the desktop's other editors (beside Ctrl+Shift+Z).
    if (isRedoKey(*event)) {
        // In a read-only view the key is still accepted, so it has no effect here and does not
        // travel on to the parent.
        if (!isReadOnly())
            redo();
        event->accept();
        return;
    }
    // Shift+F10 opens the context menu at the caret, as the Menu key does.
    if (event->key() == Qt::Key_F10 && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
        const QPoint at = cursorRect().center();
        // cursorRect() is in viewport coordinates while the event goes to the view itself, so the
        // point is mapped up to the view for the local position and to the screen for the global
        // one.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, viewport()->mapTo(this, at), viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(this, &menu);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // With one insertion there is nothing to cancel here: the key goes on
        // to the window, whose Escape ends a sheet.
        if (!hasMultipleInsertions()) {
            event->ignore();
            return;
        }
        cancelOperation();
        event->accept();
        return;
    }
    using Slot = void (QBNXMultiCursorTextView::*)();
    const bool editable = !isReadOnly();
    // These go through the view's own slots even with one caret. An entry whose last field is
    // false is passed over, so in a read-only view Cut or Paste falls through to the stages below
    // and is not consumed here.
    const struct {
        QKeySequence::StandardKey key;
        Slot slot;
        bool applies;
    } always[] = {
        {QKeySequence::Undo, &QBNXMultiCursorTextView::undo, editable},
        {QKeySequence::Redo, &QBNXMultiCursorTextView::redo, editable},
        {QKeySequence::Copy, &QBNXMultiCursorTextView::copy, true},
        {QKeySequence::Cut, &QBNXMultiCursorTextView::cut, editable},
        {QKeySequence::Paste, &QBNXMultiCursorTextView::paste, editable},
        {QKeySequence::MoveToNextWord, &QBNXMultiCursorTextView::moveWordRight, true},
        {QKeySequence::MoveToPreviousWord, &QBNXMultiCursorTextView::moveWordLeft, true},
        // Smart Home at one caret too: the platform's goes to the line's start only.
        {QKeySequence::MoveToStartOfLine, &QBNXMultiCursorTextView::moveToBeginningOfLine, true},
        {QKeySequence::SelectStartOfLine, &QBNXMultiCursorTextView::moveToBeginningOfLineAndModifySelection, true},
    };
    for (const auto& [key, slot, applies] : always) {
        if (applies && event->matches(key)) {
            (this->*slot)();
            event->accept();
            return;
        }
    }
    if (hasMultipleInsertions() && handleMultipleInsertionKey(event)) {
        event->accept();
        return;
    }
    // An edit the platform makes shows as a changed document revision. Comparing it before and
    // after lets didChangeText follow real edits and not mere caret moves.
    const int revision = document()->revision();
    // A line or page move without Shift ends the selection, also where the
    // caret cannot go further (after Select All it is on the last line):
    // the next key typed must not replace what was selected.
    const bool plainMove = event->matches(QKeySequence::MoveToNextLine) || event->matches(QKeySequence::MoveToPreviousLine)
                           || event->matches(QKeySequence::MoveToNextPage) || event->matches(QKeySequence::MoveToPreviousPage);
    QPlainTextEdit::keyPressEvent(event);
    if (plainMove && textCursor().hasSelection()) {
        // clearSelection drops the anchor onto the position, so the caret stays where the move
        // left it: anchor 0 and position 20 become 20 and 20. The change reaches the view only
        // through setTextCursor, as textCursor() returns a copy.
        QTextCursor cursor = textCursor();
        cursor.clearSelection();
        setTextCursor(cursor);
    }
    if (document()->revision() != revision)
        didChangeText();
}

// Returns true when the key was carried out at the carets, and the caller then accepts the event.
// False means nothing was done, and the key goes on to the platform's handler.
bool QBNXMultiCursorTextView::handleMultipleInsertionKey(QKeyEvent* event)
{
    using Slot = void (QBNXMultiCursorTextView::*)();
    // Word moves without Shift are absent because keyPressEvent has already dealt with them for
    // any number of carets.
    const std::pair<QKeySequence::StandardKey, Slot> commands[] = {
        {QKeySequence::MoveToPreviousChar, &QBNXMultiCursorTextView::moveLeft},
        {QKeySequence::MoveToNextChar, &QBNXMultiCursorTextView::moveRight},
        {QKeySequence::MoveToPreviousLine, &QBNXMultiCursorTextView::moveUp},
        {QKeySequence::MoveToNextLine, &QBNXMultiCursorTextView::moveDown},
        {QKeySequence::MoveToStartOfLine, &QBNXMultiCursorTextView::moveToBeginningOfLine},
        {QKeySequence::MoveToEndOfLine, &QBNXMultiCursorTextView::moveToEndOfLine},
        {QKeySequence::SelectPreviousChar, &QBNXMultiCursorTextView::moveLeftAndModifySelection},
        {QKeySequence::SelectNextChar, &QBNXMultiCursorTextView::moveRightAndModifySelection},
        {QKeySequence::SelectPreviousLine, &QBNXMultiCursorTextView::moveUpAndModifySelection},
        {QKeySequence::SelectNextLine, &QBNXMultiCursorTextView::moveDownAndModifySelection},
        {QKeySequence::SelectPreviousWord, &QBNXMultiCursorTextView::moveWordLeftAndModifySelection},
        {QKeySequence::SelectNextWord, &QBNXMultiCursorTextView::moveWordRightAndModifySelection},
        {QKeySequence::SelectStartOfLine, &QBNXMultiCursorTextView::moveToBeginningOfLineAndModifySelection},
        {QKeySequence::SelectEndOfLine, &QBNXMultiCursorTextView::moveToEndOfLineAndModifySelection},
        {QKeySequence::Delete, &QBNXMultiCursorTextView::deleteForward},
        {QKeySequence::DeleteStartOfWord, &QBNXMultiCursorTextView::deleteWordBackward},
        {QKeySequence::DeleteEndOfWord, &QBNXMultiCursorTextView::deleteWordForward},
    };
    for (const auto& [key, slot] : commands) {
        if (event->matches(key)) {
            (this->*slot)();
            return true;
        }
    }
    // Shift and the keypad bit are dropped, so Shift+Backspace deletes like Backspace and the
    // keypad's Enter works like Return. Any other modifier makes the cases below decline the key.
    // Word deletion is not affected, as the table above has matched it by then.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    switch (event->key()) {
    case Qt::Key_Backspace:
        if (modifiers != Qt::NoModifier)
            return false;
        deleteBackward();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers != Qt::NoModifier)
            return false;
        insertText(QStringLiteral("\n"));
        return true;
    case Qt::Key_Tab:
        // When Tab is set to move the focus, the key is left to the platform even with several
        // carets.
        if (modifiers != Qt::NoModifier || tabChangesFocus())
            return false;
        insertText(QStringLiteral("\t"));
        return true;
    default:
        break;
    }
    const QString text = event->text();
    // Keys such as Escape carry a control character as their text, which isPrint turns away. Ctrl
    // and Meta mark a command and not typing. Alt is not tested, so a character typed with it held
    // is inserted.
    if (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        insertText(text);
        return true;
    }
    return false;
}

void QBNXMultiCursorTextView::inputMethodEvent(QInputMethodEvent* event)
{
    // Composition runs at the main caret; what it commits goes to every caret.
    if (hasMultipleInsertions() && event->preeditString().isEmpty() && !event->commitString().isEmpty()) {
        insertText(event->commitString());
        event->accept();
        return;
    }
    const int revision = document()->revision();
    QPlainTextEdit::inputMethodEvent(event);
    if (document()->revision() != revision)
        didChangeText();
}

// cursorForPosition yields the nearest text position, so a point beyond a line's end or below the
// text still gives a valid one. It expects viewport coordinates, which is what the mouse events of
// the view carry.
qint64 QBNXMultiCursorTextView::positionAt(QPointF viewportPoint) const
{
    return cursorForPosition(viewportPoint.toPoint()).position();
}

// Chooses the mode that mouseMoveEvent and mouseReleaseEvent follow until the button comes up. The
// column test goes first, then Ctrl, and whatever is left belongs to the platform.
void QBNXMultiCursorTextView::mousePressEvent(QMouseEvent* event)
{
    connectDocument();
    const bool left = event->button() == Qt::LeftButton;
    m_mouseDownPoint = event->position();
    const Qt::KeyboardModifiers column = m_rectangularSelectionModifiers;
    // All the column modifiers must be down, and further ones do no harm. The test against
    // NoModifier is needed because (modifiers & 0) == 0 holds for every click, which would turn
    // each one into a column drag.
    m_isPerformingRectangularSelection = left && column != Qt::NoModifier && (event->modifiers() & column) == column;
    updateInsertionPointTimer();

    if (m_isPerformingRectangularSelection) {
        // A column of carets at the x of the press, one per line dragged over.
        m_mouseMode = MouseMode::Rectangular;
        setFocus(Qt::MouseFocusReason);
        // The anchor stays put for the whole drag; moves and the release measure their span from
        // it.
        m_mouseAnchor = positionAt(event->position());
        setSelectedRanges({QBNXRange{m_mouseAnchor, 0}}, QBNXSelectionAffinity::Downstream, true);
        event->accept();
        return;
    }
    // If Ctrl is itself one of the column modifiers, it cannot also mean adding, and a press with
    // Ctrl alone goes to the platform.
    if (left && (event->modifiers() & Qt::ControlModifier) && !(column & Qt::ControlModifier)) {
        // Ctrl adds a caret, or with a drag a selection, to those there are.
        m_mouseMode = MouseMode::Adding;
        setFocus(Qt::MouseFocusReason);
        // A snapshot from before the press. Each move starts again from it and adds one span;
        // building on the current ranges would leave a trail of spans behind the pointer.
        m_addingBase = insertionRanges();
        m_mouseAnchor = positionAt(event->position());
        QList<QBNXRange> ranges = m_addingBase;
        ranges.append(QBNXRange{m_mouseAnchor, 0});
        setSelectedRanges(ranges);
        event->accept();
        return;
    }
    // Other buttons get None, so their release does not touch the selection origins.
    m_mouseMode = left ? MouseMode::Platform : MouseMode::None;
    QPlainTextEdit::mousePressEvent(event);
    // A click where the cursor already was ends the multi-caret state too.
    if (left && hasMultipleInsertions())
        platformCursorChanged();
}

void QBNXMultiCursorTextView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_mouseMode == MouseMode::Rectangular) {
        // The whole span is computed anew from the anchor, so dragging back shrinks it. With the
        // anchor at 8 and the pointer at 3 it is location 3, length 5. The final true says the
        // drag is still going on; the release passes false.
        setSelectedRanges({spanBetween(m_mouseAnchor, positionAt(event->position()))}, QBNXSelectionAffinity::Downstream,
                          true);
        event->accept();
        return;
    }
    if (m_mouseMode == MouseMode::Adding) {
        // With a base caret at 3 and a press at 10, dragging to 14 gives {3,0} and {10,4}; coming
        // back to 12 gives {3,0} and {10,2}.
        QList<QBNXRange> ranges = m_addingBase;
        ranges.append(spanBetween(m_mouseAnchor, positionAt(event->position())));
        setSelectedRanges(ranges);
        event->accept();
        return;
    }
    QPlainTextEdit::mouseMoveEvent(event);
}

void QBNXMultiCursorTextView::mouseReleaseEvent(QMouseEvent* event)
{
    // Kept in a local because the member is reset at once, while the branches below still need to
    // know which drag has ended.
    const MouseMode mode = m_mouseMode;
    m_mouseMode = MouseMode::None;
    if (mode == MouseMode::Rectangular) {
        setSelectedRanges({spanBetween(m_mouseAnchor, positionAt(event->position()))}, QBNXSelectionAffinity::Downstream,
                          false);
        event->accept();
    } else if (mode == MouseMode::Adding) {
        // Nothing to set: the ranges from the press or the last move already stand.
        event->accept();
    } else {
        QPlainTextEdit::mouseReleaseEvent(event);
        // The drag's selection is final now.
        if (mode == MouseMode::Platform && !hasMultipleInsertions())
            m_selection.setSelectionOrigins({selectedRange().location});
    }
    // Cleared only now, so the final setSelectedRanges above still runs with the flag on, like
    // those during the drag.
    m_isPerformingRectangularSelection = false;
    updateInsertionPointTimer();
    viewport()->update();
}

// Qt reports the second of two quick presses as a double click and not as a press. Without the
// detour, two fast Ctrl clicks would add only one caret.
void QBNXMultiCursorTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const Qt::KeyboardModifiers column = m_rectangularSelectionModifiers;
    const bool columnDrag = column != Qt::NoModifier && (event->modifiers() & column) == column;
    if (event->button() == Qt::LeftButton && (columnDrag || (event->modifiers() & Qt::ControlModifier))) {
        // Handled as a second press of the same kind.
        mousePressEvent(event);
        return;
    }
    // The release that follows needs the mode too: Platform lets it record the origin of the word
    // just selected.
    m_mouseMode = event->button() == Qt::LeftButton ? MouseMode::Platform : MouseMode::None;
    QPlainTextEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && hasMultipleInsertions())
        platformCursorChanged();
}

// Dropped text is inserted by the platform, so the edit is noticed by its revision, as in
// keyPressEvent.
void QBNXMultiCursorTextView::dropEvent(QDropEvent* event)
{
    const int revision = document()->revision();
    QPlainTextEdit::dropEvent(event);
    if (document()->revision() != revision)
        didChangeText();
}

void QBNXMultiCursorTextView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu(event->pos());
    // The menu's editing commands act at every caret, as their keys do.
    const bool editable = !isReadOnly();
    // Several insertions count as a selection even if all are bare carets, so Cut and Copy are
    // then enabled.
    const bool anySelection = hasMultipleInsertions() || textCursor().hasSelection();
    const auto reroute = [this](QAction* action, void (QBNXMultiCursorTextView::*slot)(), bool enabled) {
        // Drops every existing receiver of triggered first. Otherwise the platform's command would
        // run beside the view's, and one Paste would insert twice.
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, slot);
        action->setEnabled(enabled);
    };
    for (QAction* action : menu->actions()) {
        // Matched by object name, since the visible text is translated. Actions with other names
        // keep the platform's behaviour.
        const QString name = action->objectName();
        if (name == QLatin1String("edit-undo"))
            reroute(action, &QBNXMultiCursorTextView::undo, editable && document()->isUndoAvailable());
        else if (name == QLatin1String("edit-redo"))
            reroute(action, &QBNXMultiCursorTextView::redo, editable && document()->isRedoAvailable());
        else if (name == QLatin1String("edit-cut"))
            reroute(action, &QBNXMultiCursorTextView::cut, editable && anySelection);
        else if (name == QLatin1String("edit-copy"))
            reroute(action, &QBNXMultiCursorTextView::copy, anySelection);
        else if (name == QLatin1String("edit-paste"))
            reroute(action, &QBNXMultiCursorTextView::paste, editable && canPaste());
    }
    // popup() returns while the menu is still open, so the menu must outlive this method. It
    // deletes itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
