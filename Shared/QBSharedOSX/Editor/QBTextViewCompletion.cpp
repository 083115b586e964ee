// The SQL editor's completion session: requests to the completion source,
// the popup, the preview of the selected entry and its insertion.
#include "Editor/QBTextView.h"
#include "Editor/Completion/QBTextViewCompletionRules.h"
#include "Editor/Completion/QBTextViewCompletionsWindow.h"

#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegate.h>
#include <MorrowCore/Highlighting/QBSyntaxHighlighter.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/Preferences/QBTextViewPreferencesDelegate.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <utility>

// The false marks the request as one the user made: its answer skips the focus and exact-match
// checks that timer answers go through, and may have the names read again.
void QBTextView::complete()
{
    doCompletion(false);
}

void QBTextView::enqueueCompletionWindow(double delay)
{
    if (QThread::currentThread() != thread())
        QBStopWithMessage(QStringLiteral("enqueueCompletionWindow must be called on main thread."));
    // Stopped before the checks, so a call that is turned down below also drops the wait that was
    // running.
    m_completionTimer->stop();
    if (!m_preferencesDelegate || !m_preferencesDelegate->isAutocompleteEnabled())
        return;
    // Without a highlighter there is nothing to ask about the caret's place, and the timer starts
    // at any position.
    if (m_syntaxHighlighter && !m_syntaxHighlighter->shouldAutoCompleteTriggerForPositions({selectedRange().location}))
        return;
    m_completionTimer->start(int(std::max(0.0, delay) * 1000.0));
}

// Sends the text, selection and preferences to the completion source and hands its answer to the
// block. Without a source the block runs at once, inside this call, with no entries and an empty
// range, so callers must be ready for an answer before getCompletions returns.
void QBTextView::getCompletions(const CompletionsBlock& block)
{
    if (!m_completionDelegate) {
        block(std::nullopt, QString(), QBRange{0, 0});
        return;
    }
    // A newer request drops the running one; the source works off the main thread.
    m_completionDelegate->cancel();
    const QString text = string();
    const QBNXRange selection = selectedRange();
    const qint32 mode = QBTextViewCompletionRules::uppercaseMode(text, selection.location);
    const bool joins = MorrowApplicationPreferences::sharedInstance().enableAutocompleteJoins();
    // The answer may come after the view is gone. It is dropped here, which is why the blocks of
    // doCompletion and updateCompletion can capture a plain this.
    const QPointer<QBTextView> guard(this);
    m_completionDelegate->beginGettingCompletionsForString(
        text, QBRange{selection.location, selection.length}, mode, true, joins,
        [guard, block](const std::optional<QList<QBAutocompleteEntryPtr>>& entries, const QString& parent,
                       QBRange range) {
            if (guard)
                block(entries, parent, range);
        });
}

// Opens a new session at a bare caret. It does nothing while a popup is showing, with a selection
// or with several carets; an open popup is refreshed by updateCompletion instead.
void QBTextView::doCompletion(bool timerTriggered)
{
    m_completionTimer->stop();
    if (isAutocompleteWindowVisible())
        return;
    const QBNXRange selection = selectedRange();
    if (selection.length > 0 || hasMultipleInsertions())
        return;
    m_selectedRangeBeforeCompletionWindow = QBRange{selection.location, selection.length};
    // The selection alone would not reveal an edit that leaves the caret at the same offset, so
    // the revision is kept as well and both are compared when the answer comes.
    const int revision = document()->revision();
    getCompletions([this, selection, revision, timerTriggered](
                       const std::optional<QList<QBAutocompleteEntryPtr>>& entries, const QString& parent,
                       QBRange range) {
        // An answer for a changed selection or text is stale.
        if (selectedRange() != selection || document()->revision() != revision)
            return;
        didGetCompletions(entries, parent, timerTriggered, range);
    });
}

// Asks once more for the place where didGetCompletions found no fitting name, now that the names
// have been read again.
void QBTextView::completionNamesUpdated()
{
    if (!m_completionAwaitingNames)
        return;
    // Taken out and cleared in one step, before the checks, so one wait leads to at most one new
    // request. The pair holds the caret offset and the document revision; if either has moved on,
    // the request is dropped.
    const std::pair<qint64, int> waiting = *std::exchange(m_completionAwaitingNames, std::nullopt);
    const QBNXRange selection = selectedRange();
    if (selection.length > 0 || selection.location != waiting.first || document()->revision() != waiting.second)
        return;
    if (isAutocompleteWindowVisible())
        updateCompletion();
    else
        doCompletion(false);
}

// Turns the answer to doCompletion into a popup with a preview. All the checks come before the old
// popup is closed, so an answer that is turned down leaves the session state as it was, apart from
// the partial word and its end.
void QBTextView::didGetCompletions(const std::optional<QList<QBAutocompleteEntryPtr>>& completions,
                                   const QString& parentWord, bool timerTriggered, QBRange partialWordRange)
{
    // Asked for, and no name begins with what was typed: another client may
    // have made it since the names were read. They are read again once for
    // this place, and the list asked again when they come.
    if (!timerTriggered && m_completionDelegate) {
        // The range comes from the completion source, so it is checked against the text before it
        // is cut out; a range that does not fit counts as nothing typed.
        const QString typed = QBTextViewCompletionRules::rangeInside(partialWordRange, string().size())
                                  ? string().mid(partialWordRange.location, partialWordRange.length)
                                  : QString();
        const bool found = completions && std::any_of(completions->cbegin(), completions->cend(), [&](const auto& entry) {
                               return entry && entry->text().startsWith(typed, Qt::CaseInsensitive);
                           });
        const std::pair<qint64, int> here{selectedRange().location, document()->revision()};
        // The remembered place stops a loop: if the second answer for caret 12 at revision 40 has
        // no match either, the pair is equal and the names are not read a third time.
        // readNamesAgain stands last, so it is called just when the other conditions hold.
        if (!typed.isEmpty() && !found && m_namesReadAgainFor != here && m_completionDelegate->readNamesAgain()) {
            m_namesReadAgainFor = here;
            m_completionAwaitingNames = here;
        }
    }
    // A new reading of the names may already be under way here; completionNamesUpdated then takes
    // up the request.
    if (!completions || completions->isEmpty())
        return;
    const QString text = string();
    const qint64 caret = selectedRange().location;
    if (timerTriggered && !QBTextViewCompletionRules::timerAnswerMayShow(text, caret))
        return;
    if (!QBTextViewCompletionRules::rangeInside(partialWordRange, text.size()))
        return;
    // With "SELECT na" and the range {7, 2} the partial word is "na" and its end is 9. Preview and
    // insertion both work from these two values, so they must be set before navigateCompletion
    // runs.
    m_partialWord = text.mid(partialWordRange.location, partialWordRange.length);
    m_insertPartialWordLocation = partialWordRange.end();
    QBLog(QStringLiteral("Partial completion word is: '%1'. %2 completions.")
                              .arg(m_partialWord)
                              .arg(completions->size()));
    if (timerTriggered) {
        if (!hasFocus()) {
            QBLog(QStringLiteral("didGetCompletions:... Not first responder. Exiting."));
            return;
        }
        // One entry equal to the typed word, case aside, has nothing to add, so a timer answer
        // opens no popup for it. A request by the user still shows it.
        if (completions->size() == 1 &&
            completions->first()->text().compare(m_partialWord, Qt::CaseInsensitive) == 0) {
            QBLog(QStringLiteral("didGetCompletions:... Timer found exact match. Exiting."));
            return;
        }
    }
    // Forgets the preview range of an earlier session; otherwise navigateCompletion would begin by
    // deleting text at those old offsets.
    m_partialWordCompletionRange = QBRange{QBNotFound, QBNotFound};
    ensureCursorVisible();
    if (m_completionsWindow) {
        m_completionsWindow->closeWindow();
        m_completionsWindow->deleteLater();
    }
    // One popup is made per session and then refilled by doUpdateCompletions. Moving in the list
    // rewrites the preview, and activating an entry inserts it.
    m_completionsWindow = new QBTextViewCompletionsWindow(this);
    connect(m_completionsWindow, &QBTextViewCompletionsWindow::navigated, this, &QBTextView::navigateCompletion);
    connect(m_completionsWindow, &QBTextViewCompletionsWindow::activated, this, &QBTextView::insertCompletion);
    m_completionsWindow->setCompletions(*completions, parentWord, m_partialWord,
                                        QBTextViewCompletionRules::fullPartialWord(text, partialWordRange));
    // Where the popup finds no place, the session ends at once instead of leaving a preview
    // without a list.
    if (m_completionsWindow->updateWindowLocation(caretScreenRect()))
        navigateCompletion();
    else
        invalidateAutocomplete();
}

// Asks again for the current caret while the popup stays open. The answer goes to
// doUpdateCompletions, which refills the same window.
void QBTextView::updateCompletion()
{
    const QBNXRange selection = selectedRange();
    m_selectedRangeBeforeCompletionWindow = QBRange{selection.location, selection.length};
    getCompletions([this](const std::optional<QList<QBAutocompleteEntryPtr>>& entries, const QString& parent,
                          QBRange range) { doUpdateCompletions(entries, parent, range); });
}

// Refills the open popup after more typing. An empty answer, a range outside the text or a single
// entry already typed in full ends the session; otherwise the partial word is renewed and the
// preview built again.
void QBTextView::doUpdateCompletions(const std::optional<QList<QBAutocompleteEntryPtr>>& completions,
                                     const QString& parentWord, QBRange partialWordRange)
{
    // The popup may have been closed between the request and its answer.
    if (!m_completionsWindow)
        return;
    if (!completions || completions->isEmpty()) {
        QBLog(QStringLiteral("updateCompletion called, but found no possibilities. Going to exit."));
        cancelCompletionWithoutDoingAnyReplacements();
        return;
    }
    const QString text = string();
    if (!QBTextViewCompletionRules::rangeInside(partialWordRange, text.size())) {
        QBLog(QStringLiteral("updateCompletion called, but partialWordRange is invalid. Not going to do anything."));
        cancelCompletionWithoutDoingAnyReplacements();
        return;
    }
    m_partialWord = text.mid(partialWordRange.location, partialWordRange.length);
    m_insertPartialWordLocation = partialWordRange.end();
    QBLog(QStringLiteral("updateCompletion called with partial word (%1).").arg(m_partialWord));
    // Typing has reached the one entry left, so there is nothing more to offer.
    if (completions->size() == 1 &&
        completions->first()->text().compare(m_partialWord, Qt::CaseInsensitive) == 0) {
        cancelCompletionAndRemovePartialText();
        return;
    }
    m_completionsWindow->setCompletions(*completions, parentWord, m_partialWord,
                                        QBTextViewCompletionRules::fullPartialWord(text, partialWordRange));
    if (m_completionsWindow->updateWindowLocation(caretScreenRect()))
        navigateCompletion();
    else
        invalidateAutocomplete();
}

// Shows the rest of the selected entry as real document text behind the typed part. With "na"
// typed up to offset 9 and the entry "name", "me" is inserted at 9 and {9, 2} is remembered, so
// that removeCompletionText can take it out again.
void QBTextView::navigateCompletion()
{
    if (!m_completionsWindow)
        return;
    const QString entry = m_completionsWindow->displayForSelectedCompletion();
    QBLog(QStringLiteral("navigateCompletion (%1)").arg(entry));
    // The old preview goes first: the selection read next must not depend on it, and two previews
    // would otherwise stand side by side.
    removeCompletionText();
    const QBNXRange selection = selectedRange();
    const qint64 k = m_partialWord.size();
    // The entry fits the typed word somewhere other than at its start, so cutting off the first k
    // characters would give a wrong tail. An empty range is recorded and no preview is shown.
    const bool containsMatch = !m_partialWord.isEmpty() && !entry.startsWith(m_partialWord, Qt::CaseInsensitive);
    if (containsMatch || entry.size() <= k) {
        m_partialWordCompletionRange = QBRange{m_insertPartialWordLocation, 0};
    } else {
        const QString preview = entry.mid(k);
        const QBNXRange at{m_insertPartialWordLocation, 0};
        // If the change is refused, the range stays unset and there is nothing to remove later.
        if (shouldChangeTextInRange(at, preview)) {
            replaceUndoable({m_insertPartialWordLocation, 0}, preview);
            didChangeText();
            m_partialWordCompletionRange = QBRange{m_insertPartialWordLocation, preview.size()};
            m_previewUndoSteps = document()->availableUndoSteps();
        }
    }
    highlightCurrentVisibileRange();
    // The caret stays between the typed part and the preview.
    setSelectedRange(selection);
    viewport()->update();
}

// Takes the preview out of the document and puts the caret back. It does nothing without a
// preview, so callers may use it freely before an edit.
void QBTextView::removeCompletionText()
{
    const QBRange range = m_partialWordCompletionRange;
    if (range.location == QBNotFound || range.length == 0)
        return;
    // Cleared before the edit, so a nested call made while the text changes finds nothing left to
    // remove.
    m_partialWordCompletionRange = QBRange{QBNotFound, QBNotFound};
    const qint64 length = textLength();
    if (length == 0)
        return;
    // Cut off at the end of the text: a preview {9, 2} in a text of 10 characters leaves one
    // character to remove.
    const QBRange toRemove{range.location, std::min(range.end(), length) - range.location};
    if (QBTextViewCompletionRules::rangeInside(toRemove, length) && toRemove.length > 0) {
        const QBNXRange selection = selectedRange();
        if (shouldChangeTextInRange(QBNXRange{toRemove.location, toRemove.length}, QString())) {
            replaceUndoable(toRemove, QString());
            didChangeText();
            // A caret before or at the preview keeps its offset; one behind it is left where the
            // deletion moves it.
            if (selection.location <= toRemove.location)
                setSelectedRange(selection);
        }
    } else if (m_completionsWindow) {
        m_completionsWindow->closeWindow();
    }
}

// Replaces the typed part with the selected entry and ends the session. With "SELECT na", k is 2
// and p is 9; inserting "name" replaces {7, 2} and puts the caret at 9 + 4 - 2 = 11.
void QBTextView::insertCompletion()
{
    if (!m_completionsWindow)
        return;
    // Both strings are read up front, since the popup is gone after cleanupCompletion.
    const QString display = m_completionsWindow->displayForSelectedCompletion();
    const QString insertion = m_completionsWindow->insertionStringForSelectedCompletion();
    QBLog(QStringLiteral("insertCompletion (%1) (%2)")
                              .arg(display, display == insertion ? QStringLiteral("exact") : QStringLiteral("extended")));
    removeCompletionText();
    const qint64 p = selectedRange().location;
    const qint64 n = insertion.size();
    const qint64 k = m_partialWord.size();
    qint64 caret = p;
    if (!insertion.isEmpty()) {
        const QBRange partial{m_insertPartialWordLocation - k, k};
        // A word already typed in full, case aside, is not replaced: the user's own case stays and
        // no undo step is added.
        if (m_partialWord.trimmed().compare(insertion, Qt::CaseInsensitive) != 0 &&
            QBTextViewCompletionRules::rangeInside(partial, textLength()) &&
            shouldChangeTextInRange(QBNXRange{partial.location, partial.length}, insertion)) {
            replaceUndoable(partial, insertion);
            didChangeText();
        }
        caret = p + n - k;
    }
    cleanupCompletion();
    caret = std::clamp<qint64>(caret, 0, textLength());
    setSelectedRange(QBNXRange{caret, 0});
    ensureCursorVisible();
}

// Ends the session and forgets the preview range without touching the text. A preview still in the
// document would stay there as ordinary text, so insertText calls removeCompletionText first.
void QBTextView::cancelCompletionWithoutDoingAnyReplacements()
{
    if (!m_completionsWindow)
        return;
    QBLog(QStringLiteral("cancelCompletionWithoutDoingAnyReplacements"));
    cleanupCompletion();
}

void QBTextView::cancelCompletionAndRemovePartialText()
{
    if (!m_completionsWindow)
        return;
    // Must come before the cleanup, which resets the range that tells where the preview is.
    removeCompletionText();
    cleanupCompletion();
}

void QBTextView::cleanupCompletion()
{
    if (m_completionsWindow) {
        QBTextViewCompletionsWindow* popup = m_completionsWindow;
        // Cleared before the popup closes, so code that runs during the closing already sees a
        // view without a session.
        m_completionsWindow = nullptr;
        // Where the window system activated the popup, the editor gets its focus back.
        const bool popupWasActive = QApplication::activeWindow() == popup;
        // No late signal of the closing popup may preview or insert anything in the view.
        popup->disconnect(this);
        popup->closeWindow();
        popup->deleteLater();
        if (popupWasActive && !m_cleanupCalled) {
            window()->activateWindow();
            setFocus();
        }
    }
    m_partialWord.clear();
    m_partialWordCompletionRange = QBRange{QBNotFound, QBNotFound};
}

// Ends completion in both its stages, the waiting timer and the open popup. Commands that change
// the text or the selection call it first, so they work on text without a preview.
void QBTextView::invalidateAutocomplete()
{
    if (m_completionTimer)
        m_completionTimer->stop();
    cancelCompletionAndRemovePartialText();
}

// A popup that is closing counts as gone, though the member still points to it.
bool QBTextView::isAutocompleteWindowVisible() const
{
    return m_completionsWindow && m_completionsWindow->isVisible() && !m_completionsWindow->closing();
}

// Gives the place the popup is put at: the start of the selection in screen coordinates, or a null
// rectangle when the view has none for it.
QRect QBTextView::caretScreenRect() const
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(cursor.selectionStart());
    const QRect local = cursorRect(cursor);
    if (local.isNull())
        return QRect();
    return QRect(viewport()->mapToGlobal(local.topLeft()), local.size());
}
