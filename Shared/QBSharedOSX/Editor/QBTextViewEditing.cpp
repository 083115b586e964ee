// The SQL editor's commands: paste and copy, line prefixes, case changes,
// formatting, bracket and quote handling, keyword case while typing, the
// context menu and file drops.
#include "Dialogs/QBDialogProvider.h"
#include "Editor/JSONHighlighter.h"
#include "Editor/QBBlockWordMatcher.h"
#include "Editor/QBGoToLineWindowController.h"
#include "Editor/QBKeywordCaseHelper.h"
#include "Editor/QBSelectTextRangeWindowController.h"
#include "Editor/QBTextView.h"
#include "Editor/QBTextViewLinePrefix.h"
#include "Editor/QBTextViewMenuHelperDelegate.h"
#include "Editor/Completion/QBTextViewCompletionRules.h"
#include "Editor/Completion/QBTextViewCompletionsWindow.h"

#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegate.h>
#include <MorrowCore/Highlighting/QBSyntaxHighlighter.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <MorrowCore/Preferences/QBTextViewPreferencesDelegate.h>
#include <QBCore/Concurrency/QBHandedOver.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Extensions/AttributedStringHTML.h>
#include <QBCore/Extensions/StringCurrentWord.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Text/QBStyledText.h>
#include <QBNXMultiCursorTextView/View/QBNXDocumentTextSource.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBlock>
#include <QThreadPool>
#include <QTimer>

#include <atomic>

namespace {

const QString multipleTextSelectionType = QStringLiteral("com.apple.cocoa.pasteboard.multiple-text-selection");
// The shortest time between two accepted pastes, in milliseconds.
constexpr qint64 pasteDebounceMs = 100;

bool isOpeningBracket(QChar c)
{
    return c == u'(' || c == u'[' || c == u'{';
}

bool isClosingBracket(QChar c)
{
    return c == u')' || c == u']' || c == u'}';
}

} // namespace

// ---- Clipboard ----

void QBTextView::beep()
{
    ++m_beepCount;
    QBVerticalIndentTextView::beep();
}

// One indent step as text, shared by the Tab key, the line shifts and pasting. A count of 0 means
// a real tab character; 4 means four spaces.
QString QBTextView::tabString() const
{
    const quint64 count = m_preferencesDelegate ? m_preferencesDelegate->tabsAsSpaceCount() : 0;
    return count == 0 ? QStringLiteral("\t") : QString(qsizetype(count), u' ');
}

void QBTextView::pasteText()
{
    // The preview is document text, so it must go before the paste lands beside it. This happens
    // even if the paste is then turned down.
    if (isAutocompleteWindowVisible())
        cancelCompletionAndRemovePartialText();
    if (debouncePaste())
        handlePaste();
}

// Tells whether a paste may go ahead. A refused paste does not restart the clock: of pastes at 0,
// 60 and 110 ms, the second is refused and the third accepted, as it is measured from the first.
bool QBTextView::debouncePaste()
{
    if (!m_lastPasteTime)
        m_lastPasteTime = std::make_unique<QElapsedTimer>();
    else if (m_lastPasteTime->isValid() && m_lastPasteTime->elapsed() < pasteDebounceMs) {
        QBLog(QString::asprintf("QBTextView::debouncePaste - Not going to paste yet (debounce). %0.2f",
               double(m_lastPasteTime->elapsed()) / 1000.0));
        return false;
    }
    m_lastPasteTime->start();
    return true;
}

// Inserts the clipboard's text at the caret or carets. A read-only view and a clipboard without
// text leave everything as it is.
void QBTextView::handlePaste()
{
    invalidateAutocomplete();
    if (isReadOnly())
        return;
    const QMimeData* pasteboard = QGuiApplication::clipboard()->mimeData();
    if (!pasteboard || !pasteboard->hasText())
        return;
    // Normalised here, in memory: rewriting the clipboard would lose its other contents.
    QString text = QBTextViewLinePrefix::normalizeLines(pasteboard->text());
    // A count of 0 means the editor indents with tabs, and pasted tabs are then kept.
    if (m_preferencesDelegate && m_preferencesDelegate->tabsAsSpaceCount() != 0)
        text.replace(u'\t', tabString());
    // Inserted as typing, the text would merge with the letters typed before
    // and after it, and one undo would take those too: a paste is an undo
    // step of its own, as the multi-caret paste is.
    if (!handleMulticursorPaste(text)) {
        // With a single caret or selection the text replaces what is selected, or goes in at the
        // caret when the length is 0.
        const QBNXRange selection = selectedRange();
        replaceRanges({selection}, {selection}, text);
    }
    fixScrollerPositionBug(false);
}

// Writes the counts as an XML property list holding one array of integers: {1, 1} gives two
// integer elements, and an empty list an empty array.
QByteArray QBTextView::plistForMultiContentSelectionArray(const QList<qint64>& counts)
{
    QByteArray result = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                        "<plist version=\"1.0\">\n<array>\n";
    for (const qint64 count : counts)
        result += QByteArray("\t<integer>") + QByteArray::number(count) + "</integer>\n";
    result += "</array>\n</plist>\n";
    return result;
}

// Puts the selected pieces on the clipboard in order, as plain text, RTF and HTML, so the
// receiving program can take the richest form it knows.
void QBTextView::copyMultiCursorToClipboard()
{
    QElapsedTimer timer;
    timer.start();
    const QList<QBNXRange> ranges = multipleCursorSelectionRange();
    const QString text = string();
    qint64 total = 0;
    for (const QBNXRange& range : ranges)
        total += range.length;
    QBLog(QString::asprintf("QBTextView starting copy of %lld characters", total));

    // JSON text is coloured as JSON, by a highlighter made for this copy only.
    std::shared_ptr<QBSyntaxHighlighter> highlighter = m_syntaxHighlighter;
    // The first character that is not white space decides: text beginning with an opening brace is
    // taken as JSON.
    if (text.trimmed().startsWith(u'{')) {
        highlighter = std::make_shared<JSONHighlighter>();
        highlighter->setTheme(CoderTheme::currentTheme());
    }
    QStringList pieces;
    QList<qint64> counts;
    QBStyledText coloured;
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        const QBNXRange& range = ranges.at(i);
        counts.append(1);
        if (range.length == 0)
            continue;
        const QString piece = text.mid(range.location, range.length);
        pieces.append(piece);
        QBStyledText styled;
        // The JSON highlighter has not seen the document, so it is given the piece itself. The
        // editor's own highlighter is asked by range instead, and without any highlighter the
        // piece stays uncoloured.
        if (highlighter && highlighter != m_syntaxHighlighter)
            styled = highlighter->highlightString(piece, CoderTheme::currentTheme());
        else if (highlighter)
            styled = highlighter->highlightedAttributedStringForRange({range.location, range.length});
        else
            styled = QBStyledText(piece);
        if (i != ranges.size() - 1)
            styled.append(QStringLiteral("\n"));
        // A run's offsets count within its own piece, so each run is copied as text with its
        // format rather than by position in the joined result.
        for (const QBStyledText::Run& run : styled.runs())
            coloured.append(styled.string().mid(run.range.location, run.range.length), run.format);
    }
    // With nothing but bare carets the clipboard keeps its contents.
    if (pieces.isEmpty()) {
        beep();
        return;
    }
    // There may be no current theme; a white background and the editor's own font then stand in
    // for it.
    const CoderThemePointer theme = CoderTheme::currentTheme();
    const QColor background = theme ? theme->backgroundColor() : QColor(Qt::white);
    // Owned by the clipboard once setMimeData has taken it, so it is not deleted here.
    auto* data = new QMimeData;
    data->setText(pieces.join(u'\n'));
    data->setData(QStringLiteral("text/rtf"), rtfData(coloured, theme ? theme->font() : font(), background));
    data->setHtml(QBAttributedString::htmlString(coloured, background.name()));
    // The extra type goes along just when there was more than one range.
    if (counts.size() > 1)
        data->setData(multipleTextSelectionType, plistForMultiContentSelectionArray(counts));
    QGuiApplication::clipboard()->setMimeData(data);
    QBLog(QString::asprintf("QBTextView copy (including RTF) took %0.2f seconds.", double(timer.elapsed()) / 1000.0));
}

// The copy command for a bare caret, reached from processKeyDown. An empty script clears the
// clipboard instead of leaving the earlier contents there.
void QBTextView::copyCurrentLine()
{
    const QString text = string();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (text.isEmpty()) {
        clipboard->clear();
        return;
    }
    const QBRange line = QBTextViewLinePrefix::lineRangeAt(text, selectedRange().location);
    clipboard->setText(text.mid(line.location, line.length));
}

// ---- Line commands ----

void QBTextView::replaceUndoable(QBRange range, const QString& string)
{
    // A cursor of its own, so the view's caret and selection are not used for the edit. Setting
    // the second position with the anchor kept selects the range, and insertText then replaces it;
    // an empty string deletes it.
    QTextCursor cursor(document());
    cursor.setPosition(int(range.location));
    cursor.setPosition(int(range.location + range.length), QTextCursor::KeepAnchor);
    // Deletion and insertion become one undo step. Asking shouldChangeTextInRange before and
    // reporting didChangeText after is left to the callers.
    cursor.beginEditBlock();
    cursor.insertText(string);
    cursor.endEditBlock();
}

// State 0 takes one indent step away from the lines; state 1, used by onShiftRight, adds one.
void QBTextView::onShiftLeft()
{
    QBLog(QStringLiteral("onShiftLeft"));
    toggleLinePrefix(tabString(), 0);
}

void QBTextView::onShiftRight()
{
    QBLog(QStringLiteral("onShiftRight"));
    toggleLinePrefix(tabString(), 1);
}

// The state -1 forces neither direction, so the toggle itself decides between adding and removing
// the comment marks.
void QBTextView::commentUncomment()
{
    toggleLinePrefix(QStringLiteral("-- "), -1);
    invalidateAutocomplete();
}

// Adds or removes a prefix on the selected lines as one replacement. The result is false, with the
// text unchanged, when the script is empty, nothing would change or the change is refused.
bool QBTextView::toggleLinePrefix(const QString& prefix, int forcedState)
{
    invalidateAutocomplete();
    const QString text = string();
    if (text.isEmpty()) {
        beep();
        return false;
    }
    const QBNXRange selection = selectedRange();
    // The whole change is worked out on a copy of the text first: the range, its replacement and
    // the selection to set afterwards. No value means there is nothing to do.
    const std::optional<QBTextViewLinePrefix::Change> change =
        QBTextViewLinePrefix::toggle(text, {selection.location, selection.length}, prefix, forcedState);
    if (!change) {
        QBLog(QStringLiteral("TogglePrefix has no changed. Beeping at user."));
        beep();
        return false;
    }
    if (!shouldChangeTextInRange({change->range.location, change->range.length}, change->replacement))
        return false;
    replaceUndoable(change->range, change->replacement);
    didChangeText();
    // Prefixes move the offsets of all that follows them, so the new selection comes from the
    // computed change and not from the old one.
    setSelectedRange(QBNXRange{change->selection.location, change->selection.length});
    return true;
}

void QBTextView::lowercaseSelectedText()
{
    const QBNXRange selection = selectedRange();
    const QString replacement = string().mid(selection.location, selection.length).toLower();
    if (!shouldChangeTextInRange(selection, replacement))
        return;
    replaceUndoable({selection.location, selection.length}, replacement);
    // The new length is used because changing case can change it; the selection still covers the
    // whole replacement.
    setSelectedRange(QBNXRange{selection.location, replacement.size()});
}

void QBTextView::uppercaseSelectedText()
{
    const QBNXRange selection = selectedRange();
    const QString replacement = string().mid(selection.location, selection.length).toUpper();
    if (!shouldChangeTextInRange(selection, replacement))
        return;
    replaceUndoable({selection.location, selection.length}, replacement);
    // Upper case can be longer than the original: "ß" becomes "SS", so one selected character
    // turns into two.
    setSelectedRange(QBNXRange{selection.location, replacement.size()});
}

// Formats the selection, or the whole script when nothing is selected. A script of several lines
// asks first, and the formatting then starts from the answer's handler, after this method has
// returned.
void QBTextView::onFormatQuery()
{
    // A progress object means a worker is still formatting; a second run is not started beside it.
    if (!m_menuDelegate || isReadOnly() || m_formatProgress)
        return;
    const QBNXRange selection = selectedRange();
    const bool partial = selection.length > 0;
    const QBNXRange range = partial ? selection : QBNXRange{0, textLength()};
    // Nothing selected in a script of several lines: the whole script would
    // change at one key, so the user says so first.
    const QString whole = string();
    // Trimmed first, so "SELECT 1" followed by a line break still counts as one line and is
    // formatted without a question.
    if (!partial && whole.trimmed().contains(u'\n')) {
        QBAlert alert;
        alert.messageText = tr("Format the whole script?");
        alert.informativeText = tr("Nothing is selected, so every statement of the script is formatted. Select a "
                                   "statement to format only it; Undo gives the script back as it was.");
        alert.buttons = {tr("Format Script"), tr("Cancel")};
        alert.cancelButton = 1;
        const QPointer<QBTextView> self(this);
        const quint64 revision = quint64(document()->revision());
        // The view may be gone or changed by the time the user answers, hence the guarded pointer
        // and the revision. The length is read again for the call.
        QBDialogProvider::shared().beginAlert(window(), alert, [self, revision](int response) {
            // Typed into meanwhile: the question was about another text.
            if (self && response == QBAlertFirstButtonReturn && quint64(self->document()->revision()) == revision)
                self->formatRange(QBNXRange{0, self->textLength()}, false);
        });
        return;
    }
    formatRange(range, partial);
}

// Formats a range at once when it is short or the delegate offers no job, and on a worker when it
// is long. Both ways end in applyFormattedQuery.
void QBTextView::formatRange(QBNXRange range, bool partial)
{
    // Checked again here, since the question in onFormatQuery leaves time for any of these to
    // change.
    if (!m_menuDelegate || isReadOnly() || m_formatProgress)
        return;
    const QString text = string().mid(range.location, range.length);
    const QBTextViewMenuHelperDelegate::FormatJob job = m_menuDelegate->formatQueryJob();
    // A job can run on another thread; without one, formatQuery is called here whatever the
    // length. The empty callback means a short run reports no progress and cannot be cancelled.
    if (!job || text.size() < formatInBackgroundLength) {
        applyFormattedQuery(range, text, job ? job(text, {}) : m_menuDelegate->formatQuery(text), partial);
        return;
    }

    // A long script: a worker formats it while the window stays live.
    auto state = std::make_shared<FormatProgress>();
    // Held until the result is back, which blocks a second run. The worker, the poll and the
    // cancel handler share the same state, so it lives as long as the last of them needs it.
    m_formatProgress = state;
    std::shared_ptr<QBTextViewMenuHelperDelegate::FormatProgress> shown =
        m_menuDelegate->beginFormatProgress(window(), [state] { state->cancelled.store(true); });
    if (shown) {
        auto* poll = new QTimer(this);
        poll->setObjectName(QStringLiteral("formatQueryProgressPoll"));
        poll->setInterval(250);
        // The worker writes just a number and the main thread reads it every 250 ms, so no window
        // is touched from the worker. A fraction of 0.4 shows as 40 percent.
        connect(poll, &QTimer::timeout, this, [shown, state] { shown->setPercent(state->fraction.load() * 100); });
        // applyFormattedQuery emits queryFormatted on each of its paths, so the poll ends with
        // success, refusal and cancellation alike.
        connect(this, &QBTextView::queryFormatted, poll, &QObject::deleteLater);
        poll->start();
    }
    const QPointer<QObject> self(this);
    // Everything is captured by copy, the text included, so the worker does not read the document
    // while the user goes on typing.
    QBDispatch::globalQueue(QBDispatch::QualityOfService::UserInitiated)->async([=] {
        // The callback does two things for the job: it takes the progress, and its result of false
        // tells the job that the user has cancelled.
        const std::optional<QString> formatted = job(text, [state](double fraction) {
            state->fraction.store(fraction);
            return !state->cancelled.load();
        });
        // Read once after the job has ended, so a result that came in spite of a cancellation is
        // still thrown away.
        const bool cancelled = state->cancelled.load();
        fc_executeOnMainThread(self, [=] {
            if (shown)
                shown->finish();
            auto* view = static_cast<QBTextView*>(self.data());
            // Reset before the result is applied, so a receiver of queryFormatted may start the
            // next formatting.
            view->m_formatProgress.reset();
            view->applyFormattedQuery(range, text, cancelled ? std::nullopt : formatted, partial);
        });
    });
}

// Puts the formatted text in place of the original, provided the range still holds exactly the
// text that was formatted. It emits queryFormatted once, true just when the document was changed.
void QBTextView::applyFormattedQuery(QBNXRange range, const QString& original, const std::optional<QString>& formatted,
                                     bool keepSelection)
{
    // Text typed while a worker formatted is the user's: the result goes.
    const bool unchanged = range.location + range.length <= textLength()
                           && string().mid(range.location, range.length) == original;
    // No value stands for a failed or cancelled run. A result equal to the original is dropped
    // too, so formatting well-formatted text adds no undo step.
    if (!formatted || *formatted == original || !unchanged || isReadOnly()) {
        Q_EMIT queryFormatted(false);
        return;
    }
    // One undoable edit, so formatting keeps the history.
    if (!shouldChangeTextInRange(range, *formatted)) {
        Q_EMIT queryFormatted(false);
        return;
    }
    replaceUndoable({range.location, range.length}, *formatted);
    didChangeText();
    invalidateAutocomplete();
    // A formatted selection stays selected at its new length, so the command can be repeated on
    // it.
    if (keepSelection)
        setSelectedRange(QBNXRange{range.location, formatted->size()});
    // The colours of the old text are stale all over: a full pass.
    actualHighlight();
    Q_EMIT queryFormatted(true);
}

// Selects the given range first, because the search for the other occurrences starts from the
// selection; the beep says there were none.
void QBTextView::onSelectAllOccurances(QBRange range)
{
    if (!QBTextViewCompletionRules::rangeInside(range, textLength()))
        return;
    setSelectedRange(QBNXRange{range.location, range.length});
    if (!selectAllOtherOccurences())
        beep();
}

// Opens the dialog without blocking and reads its range when it finishes. Deletion on close is
// deferred by Qt, so the controller is still there in the handler.
void QBTextView::onSelectRange()
{
    auto* controller = new QBSelectTextRangeWindowController(this);
    controller->setAttribute(Qt::WA_DeleteOnClose);
    connect(controller, &QDialog::finished, this, [this, controller](int code) {
        // 1 is the dialog's accepted code; a cancelled dialog changes nothing.
        if (code == 1)
            selectTypedRange(controller->selectedRange());
    });
    controller->open();
}

void QBTextView::onGoToLine()
{
    // One line more than there are line breaks, so an empty script has one line.
    const quint64 lines = quint64(string().count(u'\n')) + 1;
    auto* controller = new QBGoToLineWindowController(lines, this);
    controller->setAttribute(Qt::WA_DeleteOnClose);
    connect(controller, &QDialog::finished, this, [this, controller](int code) {
        if (code == 1)
            goToLine(controller->targetLine());
    });
    controller->open();
}

void QBTextView::goToLine(quint64 line)
{
    if (line == 0)
        return;
    // Limited before the cast, as a larger number would not fit into the int that Qt takes.
    const QTextBlock block = document()->findBlockByNumber(int(std::min<quint64>(line, INT_MAX)) - 1);
    if (!block.isValid())
        return;
    setSelectedRange(QBNXRange{block.position(), 0});
    scrollRangeToVisible(QBNXRange{block.position(), 0});
}

// Fits a typed range to the text instead of refusing it. In a text of 100 characters {90, 20}
// beeps and selects the last 10.
void QBTextView::selectTypedRange(QBRange range)
{
    const qint64 length = textLength();
    // A start past the end becomes the end itself, and a negative one becomes 0.
    qint64 location = std::clamp<qint64>(range.location, 0, length);
    qint64 rangeLength = std::max<qint64>(range.length, 0);
    if (location + rangeLength > length) {
        beep();
        rangeLength = length - location;
    }
    setSelectedRange(QBNXRange{location, rangeLength});
    scrollRangeToVisible(QBNXRange{location, rangeLength});
}

// ---- Keys ----

QList<QKeySequence> QBTextView::editorShortcuts(EditorCommand command) const
{
    return m_editorShortcuts[size_t(command)];
}

// Replaces the whole list of the command. An empty list leaves the command without a key, since no
// chord is then found in it.
void QBTextView::setEditorShortcuts(EditorCommand command, const QList<QKeySequence>& shortcuts)
{
    m_editorShortcuts[size_t(command)] = shortcuts;
}

// One character read in place: these run on every key, and a copy of a
// long script would cost what the script is long.
QChar QBTextView::nextCharacter() const
{
    const qint64 caret = selectedRange().location;
    // At the end of the text the result is a null character, which processKeyEvent accepts as a
    // place for a bracket pair.
    return caret >= 0 && caret < textLength() ? QChar(QBNXDocumentTextSource(document()).at(caret)) : QChar();
}

// The character before the caret, or a null one at the start of the text. With a selection both
// readers go by its start.
QChar QBTextView::lastCharacter() const
{
    const qint64 caret = selectedRange().location;
    return caret > 0 && caret <= textLength() ? QChar(QBNXDocumentTextSource(document()).at(caret - 1)) : QChar();
}

// Finds the bracket that pairs with the one at the position. The result has two meanings: to the
// left it is an offset in the text, to the right it counts from the character after the bracket.
// In "f(a)" the opening bracket at 1 gives 1, for offset 3, and the closing one at 3 gives 1, the
// offset itself. Callers searching to the right must add position + 1.
qint64 QBTextView::findPartner(QChar bracket, qint64 position, bool right)
{
    // A script without a connection has no highlighter: its brackets pair
    // as SQL's do, outside strings and comments, read from the text.
    if (!m_syntaxHighlighter) {
        static const QString pairs = QStringLiteral("()[]{}");
        const qsizetype kind = pairs.indexOf(bracket);
        if (kind < 0)
            return QBNotFound;
        // The string holds the pairs side by side: an even index is an opening bracket with its
        // partner after it, an odd one a closing bracket with its partner before it.
        const QChar partner = pairs.at(kind % 2 == 0 ? kind + 1 : kind - 1);
        const QString text = string();
        // The piece leaves out the bracket itself, so it is not counted as a nested one.
        const qint64 found = right ? SQLHighlighter::findMatchingBracketInString(text.mid(position + 1), true, bracket, partner)
                                   : SQLHighlighter::findMatchingBracketInString(text.left(position), false, bracket, partner);
        return found < 0 ? QBNotFound : found;
    }
    // Through the highlighter's entries, reading only the lines between the
    // two brackets; the whole text is copied and cut again only where the
    // entries cannot answer.
    static const QString brackets = QStringLiteral("()[]{}");
    if (const qsizetype kind = brackets.indexOf(bracket); kind >= 0) {
        const QChar partner = brackets.at(kind % 2 == 0 ? kind + 1 : kind - 1);
        // Two kinds of failure differ here: no value means the entries cannot tell, and the search
        // goes on below; QBNotFound is a final answer that there is no partner.
        if (const std::optional<qint64> found =
                m_syntaxHighlighter->findMatchingBracketInDocument(bracket, partner, position, right)) {
            if (*found == QBNotFound)
                return QBNotFound;
            // The highlighter answers with a document offset, which is turned into the count from
            // position + 1 that callers expect to the right. For "f(a)" that is 3 - 1 - 1 = 1.
            return right ? *found - position - 1 : *found;
        }
    }
    const QString text = string();
    if (right) {
        // Cutting the text behind the bracket makes the found index count from position + 1 by
        // itself.
        const QString piece = text.mid(position + 1);
        const qint64 found = m_syntaxHighlighter->findMatchingBracket(bracket, piece, 0, true);
        return found == QBNotFound || found < 0 ? QBNotFound : found;
    }
    const QString piece = text.left(position);
    const qint64 found = m_syntaxHighlighter->findMatchingBracket(bracket, piece, position, false);
    return found == QBNotFound || found < 0 ? QBNotFound : found;
}

// Decides what a typed closing bracket does. True means the caret has stepped over one that is
// already there and the key is used up; false lets the caller insert the character.
bool QBTextView::handleReplaceBracketIfNeeded(QChar opening, QChar closing)
{
    const qint64 caret = selectedRange().location;
    if (nextCharacter() == closing) {
        // Every one before the caret, comments and strings too, counted line
        // by line rather than in a copy of the whole text.
        qint64 openings = 0;
        qint64 closings = 0;
        // The last line is cut at the caret, so the bracket to the right of it is not counted.
        for (QTextBlock block = document()->begin(); block.isValid() && block.position() < caret; block = block.next()) {
            const QString text = block.text();
            const QStringView line = QStringView(text).left(caret - block.position());
            openings += line.count(opening);
            closings += line.count(closing);
        }
        // Stepping over needs an opening bracket that is still unclosed before the caret. For
        // "((a)" the counts are 2 and 1, and the caret steps over the next bracket; for "(a)" they
        // are 1 and 1, so it beeps and the typed one is inserted.
        if (openings == 0 || closings >= openings) {
            beep();
            return false;
        }
        QBLog(QString::asprintf("Character count %lld vs %lld", openings, closings));
        setSelectedRange(QBNXRange{caret + 1, 0});
        // The search uses the old caret, which is the offset of the bracket just stepped over.
        const qint64 partner = findPartner(closing, caret, false);
        if (partner == QBNotFound)
            beep();
        else
            flashCharacter(partner);
        return true;
    }
    // The typed bracket is not in the text yet. It will stand at the caret, so the partner is
    // looked for from there, and false lets it be inserted.
    const qint64 partner = findPartner(closing, caret, false);
    if (partner == QBNotFound)
        beep();
    else
        flashCharacter(partner);
    return false;
}

// Steps over a closing quote that is already there instead of doubling it. After a backslash the
// quote is an escaped character of the string, so it is typed as usual.
bool QBTextView::handleReplaceQuoteIfNeeded(QChar quote, qint64 startQuotePosition)
{
    const QString text = string();
    if (nextCharacter() != quote || lastCharacter() == u'\\' || startQuotePosition < 0 ||
        startQuotePosition >= text.size() || text.at(startQuotePosition) != quote)
        return false;
    setSelectedRange(QBNXRange{selectedRange().location + 1, 0});
    flashCharacter(startQuotePosition);
    return true;
}

// Inserts a pair and leaves the caret between the two. Typing an opening bracket at offset 5 puts
// it at 5, its partner at 6, and the caret at 6.
void QBTextView::insertBracket(const QString& opening, const QString& closing)
{
    const QBNXRange selection = selectedRange();
    if (!shouldChangeTextInRange(selection, opening))
        return;
    // Two undo steps: the first undo takes only the closing character away.
    replaceUndoable({selection.location, selection.length}, opening);
    const qint64 caret = selection.location + opening.size();
    // Asked for separately: if just the closing part is refused, the opening one stays as if typed
    // alone.
    if (shouldChangeTextInRange(QBNXRange{caret, 0}, closing)) {
        replaceUndoable({caret, 0}, closing);
    }
    didChangeText();
    setSelectedRange(QBNXRange{caret, 0});
}

// Gives a fresh line the white space of the line above. It expects the line break to be in the
// text already, as processKeyEvent inserts it right before the call.
void QBTextView::insertAutoIndent()
{
    // The line before the caret's, read from the document's lines (each
    // block is a line) rather than from a copy of the whole text.
    const qint64 caret = selectedRange().location;
    const QTextBlock caretLine = document()->findBlock(int(std::clamp<qint64>(caret, 0, textLength())));
    // The first line has no line above it to copy from.
    if (caret <= 0 || !caretLine.isValid() || !caretLine.previous().isValid())
        return;
    QString previous = caretLine.previous().text();
    previous.remove(u'\r');
    // The pattern also matches a line without white space, giving an empty capture, which ends in
    // the empty-indent check below.
    static const QRegularExpression leading(QStringLiteral("^(\\s*)"));
    const QRegularExpressionMatch match = leading.match(previous);
    if (!match.hasMatch()) {
        QBLog(QStringLiteral("Whitespace not found"));
        return;
    }
    const QString whitespace = match.captured(1);
    QString indent = whitespace;
    // After an opening brace the new line goes one tab deeper: a line with one leading tab is
    // followed by one with two.
    if (previous.endsWith(u'{'))
        indent.append(u'\t');
    if (indent.isEmpty())
        return;
    const QBNXRange selection = selectedRange();
    if (!shouldChangeTextInRange(selection, indent))
        return;
    replaceUndoable({selection.location, selection.length}, indent);
    const qint64 after = selection.location + indent.size();
    // The caret stood between a pair of braces. The closing one is moved to a line of its own with
    // the outer white space, and the caret stays on the indented line between them.
    if (nextCharacter() == u'}' || (after < textLength() && QBNXDocumentTextSource(document()).at(after) == u'}')) {
        const QString closingLine = QStringLiteral("\n") + whitespace;
        if (shouldChangeTextInRange(QBNXRange{after, 0}, closingLine)) {
            replaceUndoable({after, 0}, closingLine);
        }
    }
    didChangeText();
    // Set by hand to the end of the indent, since the closing line may have been inserted at that
    // same offset.
    setSelectedRange(QBNXRange{after, 0});
}

// Moves the caret to the partner of the bracket or block word beside it, or selects up to the
// partner when extending. The brackets are tried in a fixed order, so between two of them a
// closing one before the caret wins. Where a bracket is found the key is used up, even if it has
// no partner.
bool QBTextView::handleMoveToMatchingBracket(bool extend)
{
    const QString text = string();
    const qint64 p = selectedRange().location;
    const QChar before = lastCharacter();
    const QChar after = nextCharacter();
    const auto moveTo = [&](qint64 caret, QBRange selection) {
        setSelectedRange(extend ? QBNXRange{selection.location, selection.length} : QBNXRange{caret, 0});
        scrollRangeToVisible(selectedRange());
    };
    // From outside the pair to its other outside: in "f(a)b" with the caret at 4 the partner is 1,
    // the caret goes to 1, and extending selects {1, 3}, brackets included.
    if (isClosingBracket(before)) {
        const qint64 m = findPartner(before, p - 1, false);
        if (m == QBNotFound)
            beep();
        else
            moveTo(m, {m, p - m});
        return true;
    }
    if (isOpeningBracket(after)) {
        const qint64 h = findPartner(after, p, true);
        // The same pair from its left side: with the caret at 1 findPartner gives 1, so the caret
        // goes to 1 + 1 + 2 = 4. The 2 stands for the two brackets themselves.
        if (h == QBNotFound)
            beep();
        else
            moveTo(p + h + 2, {p, h + 2});
        return true;
    }
    // From inside the pair the caret stays inside: at 3 in "f(a)b" it goes to 2, behind the
    // opening bracket, and extending selects just the "a".
    if (isClosingBracket(after)) {
        const qint64 m = findPartner(after, p, false);
        if (m == QBNotFound)
            beep();
        else
            moveTo(m + 1, {m + 1, p - m - 1});
        return true;
    }
    // The inner counterpart: with the caret at 2 the result 1 counts from the caret itself, so the
    // caret goes to 3, before the closing bracket.
    if (isOpeningBracket(before)) {
        const qint64 h = findPartner(before, p - 1, true);
        if (h == QBNotFound)
            beep();
        else
            moveTo(p + h, {p, h});
        return true;
    }
    QBLog(QStringLiteral("QBTextView - Going to check for BEGIN/END matches"));
    QBRange wordRange{QBNotFound, 0};
    const QBNXRange selection = selectedRange();
    // No bracket is beside the caret, so the word at the end of the selection is tried as one of a
    // pair of block words.
    const QString word = QBString::wordFromPosition(text, selection.location + selection.length, false, &wordRange);
    if (word.isEmpty() || wordRange.location == QBNotFound)
        return false;
    const qint64 s = wordRange.location;
    const qint64 n = wordRange.length;
    const auto is = [&word](const char* name) { return word.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    QBRange found{QBNotFound, QBNotFound};
    bool backwards = false;
    if (is("END")) {
        // Both BEGIN and CASE end with END, so both are looked for. A backward search starts at
        // the beginning of the word and a forward one at its end, which keeps the word itself out
        // of it.
        found = QBBlockWordMatcher::rangeOfWord(text, {QStringLiteral("BEGIN"), QStringLiteral("CASE")},
                                                {QStringLiteral("END")}, s, true);
        backwards = true;
    } else if (is("ELSE")) {
        found = QBBlockWordMatcher::rangeOfWord(text, {QStringLiteral("IF")}, {QStringLiteral("ELSE")}, s, true);
        backwards = true;
    } else if (is("BEGIN") || is("CASE")) {
        found = QBBlockWordMatcher::rangeOfWord(text, {QStringLiteral("END")},
                                                {QStringLiteral("BEGIN"), QStringLiteral("CASE")}, s + n, false);
    } else if (is("IF")) {
        found = QBBlockWordMatcher::rangeOfWord(text, {QStringLiteral("ELSE")}, {QStringLiteral("IF")}, s + n, false);
    } else {
        return false;
    }
    if (found.location == QBNotFound) {
        beep();
        return false;
    }
    // Extending covers both words whole, while a plain move stops at the near edge of the partner.
    // In "BEGIN x END" the move from BEGIN goes to 8 and the one from END to 5; extending selects
    // {0, 11} either way.
    if (backwards)
        moveTo(found.location + found.length, {found.location, s + n - found.location});
    else
        moveTo(found.location, {s, found.location + found.length - s});
    return true;
}

// Flashes the partner of a bracket that an arrow key is about to step over. True means the key has
// been passed on to the base class here, so the caller must not handle it again; braces are left
// to the normal path.
bool QBTextView::highlightMatchingBracketIfRequired(QKeyEvent* event)
{
    const qint64 caret = selectedRange().location;
    QChar c;
    qint64 at = QBNotFound;
    // Right crosses the character after the caret, Left the one before it; at the ends of the text
    // nothing is crossed.
    if (event->key() == Qt::Key_Right && caret < textLength()) {
        at = caret;
        c = nextCharacter();
    } else if (event->key() == Qt::Key_Left && caret > 0) {
        at = caret - 1;
        c = lastCharacter();
    } else {
        return false;
    }
    if (c == u'(' || c == u'[') {
        const qint64 h = findPartner(c, at, true);
        if (h == QBNotFound)
            beep();
        else
            flashCharacter(at + 1 + h);
    } else if (c == u')' || c == u']') {
        const qint64 m = findPartner(c, at, false);
        if (m == QBNotFound)
            beep();
        else
            flashCharacter(m);
    } else {
        return false;
    }
    // The caret moves after the lookup, since the offsets above were taken from its old place.
    QBVerticalIndentTextView::keyPressEvent(event);
    return true;
}

// Handles keys that do more than insert their character: line breaks, jumps, closing brackets,
// quotes and pairs. True means the key is done; false sends it back to processKeyDown, which may
// type it. With a selection it returns before writing isCommentOrString, so the caller must have
// set that first.
bool QBTextView::processKeyEvent(QKeyEvent* event, bool* isCommentOrString)
{
    if (selectedRange().length > 0)
        return false;
    const qint64 caret = selectedRange().location;
    quint64 resultType = 0;
    qint64 firstLocation = QBNotFound;
    bool inside = false;
    // Without a highlighter the caret counts as outside comments and strings.
    if (m_syntaxHighlighter)
        inside = m_syntaxHighlighter->arePositionsInCommentOrString({caret}, &resultType, &firstLocation);
    *isCommentOrString = inside;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier && !inside && highlightMatchingBracketIfRequired(event))
        return true;

    // Shift turns ] into } and the keypad's Enter is Return: the chords name the plain keys.
    QKeyCombination combination = event->keyCombination();
    if (combination.key() == Qt::Key_BraceRight && (modifiers & Qt::ShiftModifier))
        combination = QKeyCombination(combination.keyboardModifiers(), Qt::Key_BracketRight);
    else if (combination.key() == Qt::Key_Enter)
        combination = QKeyCombination(combination.keyboardModifiers() & ~Qt::KeypadModifier, Qt::Key_Return);
    const QKeySequence chord(combination);
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // While a completion popup exists, Return is not turned into a line break here.
    if (isReturn && !m_completionsWindow) {
        // The line feed chord gives a bare line break without indent, so it is checked before the
        // automatic indent.
        if (editorShortcuts(EditorCommand::InsertLineFeed).contains(chord)) {
            QBVerticalIndentTextView::insertText(QStringLiteral("\n"));
            return true;
        }
        // Ctrl+Return is a command key (a run key the user may bind), never a
        // line break: a bound key never reaches here, an unbound one does nothing.
        if (modifiers & (Qt::ControlModifier | Qt::MetaModifier))
            return false;
        if (m_preferencesDelegate && m_preferencesDelegate->shouldAutoIndent()) {
            if (modifiers & Qt::ShiftModifier)
                return false;
            // The base class inserts the break, so it asks for no completions. The indent comes
            // second because it reads the line that the break has just ended.
            QBVerticalIndentTextView::insertText(QStringLiteral("\n"));
            insertAutoIndent();
            return true;
        }
        return false;
    }
    // Brackets in comments and strings are plain text, so the jump keys do not act there.
    if (!inside) {
        if (editorShortcuts(EditorCommand::JumpToMatchingBracket).contains(chord))
            return handleMoveToMatchingBracket(false);
        if (editorShortcuts(EditorCommand::SelectToMatchingBracket).contains(chord))
            return handleMoveToMatchingBracket(true);
    }
    // From here on keys count as typed characters; chords with these modifiers are commands for
    // others to handle.
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString characters = event->text();
    if (characters.size() != 1)
        return false;
    const QChar typed = characters.at(0);
    if (inside) {
        // The character after a backslash is escaped, so a quote there neither ends the string nor
        // is stepped over.
        if (lastCharacter() == u'\\')
            return false;
        if (resultType != 2 || firstLocation < 0 || firstLocation >= textLength())
            return false;
        // One character, not a copy of the whole text on every keystroke.
        const QChar opening = document()->characterAt(int(firstLocation));
        // The typed quote must be of the kind that opened the string: a single quote between
        // double ones is ordinary text.
        if ((opening == u'\'' && typed == u'\'') || (opening == u'"' && typed == u'"')) {
            const bool pairs = m_preferencesDelegate && m_preferencesDelegate->shouldInsertClosingBracketsAndQuotes();
            if (pairs && handleReplaceQuoteIfNeeded(typed, firstLocation))
                return true;
            // The quote is still to be inserted; the flash shows which opening one it closes.
            flashCharacter(firstLocation);
        }
        return false;
    }
    // Closing brackets are looked at before the preference for pairs, so stepping over and
    // flashing work with that preference off too.
    if (typed == u')')
        return handleReplaceBracketIfNeeded(u'(', u')');
    if (typed == u'}')
        return handleReplaceBracketIfNeeded(u'{', u'}');
    if (typed == u']')
        return handleReplaceBracketIfNeeded(u'[', u']');
    if (!m_preferencesDelegate || !m_preferencesDelegate->shouldInsertClosingBracketsAndQuotes())
        return false;
    const QChar next = nextCharacter();
    // A pair is made just at the end of the text or before white space. An opening bracket typed
    // in front of "name" goes in alone, as the user is likely to be enclosing what follows.
    if (!(next.isNull() || next == u' ' || next == u'\t' || next == u'\n' || next == u'\r'))
        return false;
    static const QList<std::pair<QChar, QChar>> pairs = {
        {u'(', u')'}, {u'{', u'}'}, {u'[', u']'}, {u'"', u'"'}, {u'\'', u'\''}};
    for (const auto& [open, close] : pairs) {
        if (typed == open) {
            // The popup belongs to the word that the bracket ends, so its session is closed before
            // the pair goes in.
            if (isAutocompleteWindowVisible())
                cancelCompletionWithoutDoingAnyReplacements();
            insertBracket(QString(open), QString(close));
            return true;
        }
    }
    return false;
}

// Gives the open popup the first look at a key. True means the popup used it; false passes it on,
// with the session kept just for typing that continues the word.
bool QBTextView::handleCompletionKey(QKeyEvent* event)
{
    if (!isAutocompleteWindowVisible())
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_Up:
        // With a modifier the arrow is an editor command: it falls through to the end, where the
        // session is closed, and then moves the caret as usual.
        if (!plain)
            break;
        m_completionsWindow->navigateToPreviousCompletion();
        return true;
    case Qt::Key_Down:
        if (!plain)
            break;
        m_completionsWindow->navigateToNextCompletion();
        return true;
    case Qt::Key_PageUp:
        m_completionsWindow->scrollPageUp();
        return true;
    case Qt::Key_PageDown:
        m_completionsWindow->scrollPageDown();
        return true;
    case Qt::Key_Escape:
        cancelCompletionAndRemovePartialText();
        return true;
    case Qt::Key_Space:
        // Ctrl+Space asks for the list that is already shown: it stays.
        if (modifiers == Qt::ControlModifier)
            return true;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Where the preference is off, or a modifier is held, the preview is removed first and the
        // key then does its normal work in the text.
        if (plain && m_preferencesDelegate && m_preferencesDelegate->insertAutocompleteWithEnterKey()) {
            insertCompletion();
            return true;
        }
        cancelCompletionAndRemovePartialText();
        return false;
    case Qt::Key_Tab:
        // Tab follows the same rule as Return, under a preference of its own.
        if (plain && m_preferencesDelegate && m_preferencesDelegate->insertAutocompleteWithTabKey()) {
            insertCompletion();
            return true;
        }
        cancelCompletionAndRemovePartialText();
        return false;
    default:
        break;
    }
    // Typed text that goes on with the word keeps the session; any other
    // command ends it first, and so does a character that ends the word,
    // before a bracket pair or a step over a closing bracket takes it
    // without inserting it.
    const QString text = event->text();
    // Keys such as the arrows give no text and control characters do not print, so neither counts
    // as typing.
    const bool typing = text.size() == 1 && text.at(0).isPrint() &&
                        !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!typing || QBTextViewCompletionRules::typedTextClosesPopup(text))
        cancelCompletionAndRemovePartialText();
    return false;
}

// Sends a key through its handlers in order: clipboard, popup, line shifts, Escape, completion
// request, brackets and quotes, then plain typing. True means the key is done, false leaves it to
// the caller. The order matters, as an open popup must see Tab, Escape and Return before the
// editor commands do.
bool QBTextView::processKeyDown(QKeyEvent* event)
{
    // The handlers below go by a single caret, so with several the key is left to the caller.
    if (hasMultipleInsertions())
        return false;
    // Stands before the read-only check, since copying changes nothing in the text.
    if (event->matches(QKeySequence::Copy) && selectedRange().length == 0) {
        copyCurrentLine();
        return true;
    }
    // In a read-only view the key is used up without effect.
    if (event->matches(QKeySequence::Paste)) {
        if (!isReadOnly())
            pasteText();
        return true;
    }
    // The next key ends the wait for a completion list; if it types something, insertText starts a
    // new one.
    if (m_completionTimer)
        m_completionTimer->stop();
    if (handleCompletionKey(event))
        return true;
    if (isReadOnly())
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Shift+Tab arrives from Qt as Backtab, so both forms mean state 0, which removes an indent
    // step; plain Tab adds one. Without a selection Tab goes on and is inserted further down.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && selectedRange().length > 0 &&
        !isAutocompleteWindowVisible() && (modifiers & ~Qt::ShiftModifier) == Qt::NoModifier) {
        toggleLinePrefix(tabString(), (modifiers & Qt::ShiftModifier) || event->key() == Qt::Key_Backtab ? 0 : 1);
        return true;
    }
    // Escape drops a selection first, as in the desktop's other editors, so
    // the next key typed does not replace it.
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier && textCursor().hasSelection()) {
        QTextCursor cursor = textCursor();
        cursor.clearSelection();
        setTextCursor(cursor);
        return true;
    }
    // Ctrl+Space asks for the list, as in this desktop's other editors.
    // Escape only closes what is open (the list, a selection, the find bar)
    // and never opens anything: it goes on to the tab when nothing is open.
    if (event->key() == Qt::Key_Space && modifiers == Qt::ControlModifier) {
        // The chord is used up even where the highlighter turns the place down, so no space is
        // typed.
        if (m_syntaxHighlighter &&
            m_syntaxHighlighter->shouldAutoCompleteTriggerForPositions({selectedRange().location}))
            complete();
        return true;
    }
    // Filled before the character goes in: caseAfterTyping needs to know where the caret was when
    // the key was pressed, not where the typed character has put it.
    bool inCommentOrString = false;
    if (processKeyEvent(event, &inCommentOrString))
        return true;
    // Handled before the typing below, because a tab is not a printable character and would be
    // passed over there.
    if (event->key() == Qt::Key_Tab && modifiers == Qt::NoModifier) {
        insertText(tabString());
        return true;
    }
    const QString text = event->text();
    // Text of more than one character, such as a composed sequence, is left to the caller.
    if (text.size() == 1 && text.at(0).isPrint() &&
        !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        // Inserted first, since the case pass reads the text and the caret as they are after the
        // character.
        insertText(text);
        caseAfterTyping(text, inCommentOrString);
        return true;
    }
    return false;
}

// Puts typed text in and keeps completion in step with it: an open popup is refreshed or closed,
// and without one the text decides whether a request is started.
void QBTextView::insertText(const QString& text, QBNXRange replacementRange)
{
    if (hasMultipleInsertions()) {
        removeCompletionText();
        QBVerticalIndentTextView::insertText(text, replacementRange);
        return;
    }
    // The preview stands right behind the caret. Left in place, a letter typed after "na" would
    // land between "na" and the previewed "me", and the "me" would remain.
    removeCompletionText();
    const bool popupVisible = isAutocompleteWindowVisible();
    // The variant that leaves the text alone is enough here, as the preview has just been taken
    // out.
    if (popupVisible && QBTextViewCompletionRules::typedTextClosesPopup(text))
        cancelCompletionWithoutDoingAnyReplacements();
    QBVerticalIndentTextView::insertText(text, replacementRange);
    if (m_completionTimer)
        m_completionTimer->stop();
    // Asked again after the insertion: the popup may have been closed above, and the typed
    // character then goes through the rules like any other.
    if (isAutocompleteWindowVisible()) {
        updateCompletion();
        return;
    }
    switch (QBTextViewCompletionRules::requestForTypedText(text)) {
    case QBTextViewCompletionRules::Request::Immediately:
        enqueueCompletionWindow(0);
        break;
    case QBTextViewCompletionRules::Request::AfterDelay:
        // 1.25 seconds is the delay where no preferences delegate gives one.
        enqueueCompletionWindow(m_preferencesDelegate ? m_preferencesDelegate->autocompleteDelay() : 1.25);
        break;
    case QBTextViewCompletionRules::Request::None:
        break;
    }
}

// ---- Keyword case while typing ----

void QBTextView::caseAfterTyping(const QString& typed, bool wasInCommentOrString)
{
    // Decides whether the character just typed starts a case pass. Text typed in a comment or
    // string does not.
    const MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    if (typed.size() != 1 || wasInCommentOrString || !preferences.formatCaseDuringTyping())
        return;
    const QChar c = typed.at(0);
    // In this mode a word is changed once it is finished, which a space, a punctuation mark or a
    // symbol tells. Otherwise the pass runs while the word is still growing, after letters, digits
    // and spaces.
    if (preferences.formatCaseAfterWordCompletion()) {
        if (c.isSpace() || c.isPunct() || c.isSymbol())
            handleAutoCapitalizeKeywords(true);
    } else if (c.isSpace() || c.isLetterOrNumber()) {
        handleAutoCapitalizeKeywords(false);
    }
}

// Changes the case of the words at the carets by the user's rules for keywords, functions and
// names. The helper works out all replacements on a copy of the text; they are then applied
// together or not at all.
void QBTextView::handleAutoCapitalizeKeywords(bool afterCompletion)
{
    if (!m_completionDelegate)
        return;
    const MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    QBKeywordCaseHelper::Lists lists;
    // A list the source does not have counts as empty, so its words are simply not recognised.
    lists.keywords = m_completionDelegate->keywords().value_or(QStringList());
    lists.functions = m_completionDelegate->functions().value_or(QStringList());
    lists.names = m_completionDelegate->allSchemasTablesAndColumnNames().value_or(QStringList());
    const QBKeywordCaseHelper::Actions actions{preferences.queryFormatterKeywordsAction(),
                                               preferences.queryFormatterFunctionsAction(),
                                               preferences.queryFormatterTablesAndColumnsAction()};
    QList<qint64> carets;
    // Selections are left out: the pass follows typing, which happens at bare carets.
    for (const QBNXRange& range : insertionRanges()) {
        if (range.length == 0)
            carets.append(range.location);
    }
    const QString text = string();
    const QList<QBKeywordCaseHelper::Replacement> replacements =
        QBKeywordCaseHelper::replacements(text, carets, afterCompletion, lists, actions);
    if (replacements.isEmpty())
        return;
    QList<QBNXRange> ranges;
    QStringList strings;
    for (const QBKeywordCaseHelper::Replacement& replacement : replacements) {
        ranges.append(QBNXRange{replacement.range.location, replacement.range.length});
        strings.append(replacement.string);
    }
    // Asked once for all ranges, so a refusal leaves no word changed while others are not.
    if (!shouldChangeTextInRanges(ranges, strings))
        return;
    // All words of a pass are one undo step; carets keep their places since only case changes.
    const QList<QBNXRange> before = insertionRanges();
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    for (const QBKeywordCaseHelper::Replacement& replacement : replacements) {
        // The offsets were computed for the unchanged text and are used as they stand. That holds
        // because each replacement is as long as the word it replaces; one of another length would
        // shift those after it.
        cursor.setPosition(int(replacement.range.location));
        cursor.setPosition(int(replacement.range.end()), QTextCursor::KeepAnchor);
        cursor.insertText(replacement.string);
    }
    cursor.endEditBlock();
    // Replacing a word moves a caret that stands inside it, so the carets saved before the edit
    // are put back.
    setSelectedRangesForUndo(before, selectionAffinity(), selectionOrigins());
    didChangeText();
}

// ---- Context menu and drops ----

QMenu* QBTextView::menuForEvent(QPoint position)
{
    QBLog(QStringLiteral("QBTextView::menuForEvent: entered"));
    invalidateAutocomplete();
    // Qt builds a new menu for each call and leaves it to the caller to delete, which
    // contextMenuEvent arranges.
    QMenu* menu = createStandardContextMenu(position);
    const bool editable = !isReadOnly();
    const bool anySelection = hasMultipleInsertions() || textCursor().hasSelection();
    QAction* pasteItem = nullptr;
    for (QAction* action : menu->actions()) {
        // The standard entries are known by their object names, since the visible labels change
        // with the language.
        const QString name = action->objectName();
        const auto reroute = [&](auto slot, bool enabled) {
            // Cut off from Qt's own handlers first; otherwise one click would run both the
            // standard command and the editor's.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, slot);
            action->setEnabled(enabled);
        };
        if (name == QLatin1String("edit-undo"))
            reroute(&QBTextView::undo, editable && document()->isUndoAvailable());
        else if (name == QLatin1String("edit-redo"))
            reroute(&QBTextView::redo, editable && document()->isRedoAvailable());
        else if (name == QLatin1String("edit-cut"))
            reroute(&QBTextView::cut, editable && anySelection);
        else if (name == QLatin1String("edit-copy"))
            reroute(&QBTextView::copy, anySelection);
        else if (name == QLatin1String("edit-paste")) {
            // Goes to pasteText, so pasting from the menu ends the completion session and is
            // debounced like the key.
            reroute(&QBTextView::pasteText, editable);
            pasteItem = action;
        }
    }
    // Our own items may sit in the menu from an earlier request: take them out first.
    for (QAction* own : {m_formatMenuItem, m_printMenuItem, m_debugMenuItem, m_selectAllOccurrencesMenuItem})
        menu->removeAction(own);
    m_formatMenuItem->setEnabled(editable && m_menuDelegate);
    // The delegate's items come in before the editor's own, which therefore stay at the end of the
    // menu.
    if (m_menuDelegate)
        m_menuDelegate->initializeMenu(this, menu);
    menu->addSeparator();
    menu->addAction(m_formatMenuItem);
    menu->addSeparator();
    menu->addAction(m_printMenuItem);
    menu->addSeparator();
    menu->addAction(m_debugMenuItem);

    // Read again after the additions, so the neighbour of the paste entry is the one now in the
    // menu.
    const QList<QAction*> actions = menu->actions();
    const qsizetype pasteIndex = actions.indexOf(pasteItem);
    // Inserted before the entry that follows Paste, which puts it right after Paste; where Paste
    // is the last entry it is appended instead.
    if (pasteIndex >= 0 && pasteIndex + 1 < actions.size())
        menu->insertAction(actions.at(pasteIndex + 1), m_selectAllOccurrencesMenuItem);
    else if (pasteIndex >= 0)
        menu->addAction(m_selectAllOccurrencesMenuItem);

    // What the item for all occurrences will act on: the selection if there is one, else the word
    // under the pointer.
    QBRange target{QBNotFound, 0};
    const QBNXRange selection = selectedRange();
    if (selection.length > 0) {
        target = {selection.location, selection.length};
    } else {
        // Taken from the clicked point, not from the caret, which may be elsewhere.
        const qint64 index = cursorForPosition(position).position();
        QBRange wordRange{QBNotFound, 0};
        const QString word = QBString::wordFromPosition(string(), index, true, &wordRange);
        if (!word.trimmed().isEmpty() && wordRange.location != QBNotFound) {
            target = wordRange;
            // A closing semicolon is not part of the word: "users;" has 6 characters, and the
            // target keeps 5.
            if (word.endsWith(u';'))
                --target.length;
        }
    }
    m_selectAllOccurrencesMenuItem->setEnabled(target.location != QBNotFound && target.length > 0);
    // The range travels in the action as location and length, so it still describes this click
    // when the item is chosen.
    m_selectAllOccurrencesMenuItem->setData(QVariant::fromValue(QList<qint64>{target.location, target.length}));
    return menu;
}

void QBTextView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = menuForEvent(event->pos());
    // popup returns at once while the menu is still open, so the menu has to delete itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// Dragged files are accepted whenever the text can be changed; whether the first is a local file
// is decided on the drop. Other drags go to the base class.
void QBTextView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls() && !isReadOnly()) {
        event->acceptProposedAction();
        return;
    }
    QBVerticalIndentTextView::dragEnterEvent(event);
}

void QBTextView::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (data->hasUrls()) {
        // Just the first of several files is loaded. A drop without any gives an empty URL, which
        // is not a local file and is ignored.
        const QUrl url = data->urls().value(0);
        if (!url.isLocalFile() || isReadOnly()) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        loadDroppedFile(url.toLocalFile());
        return;
    }
    QBVerticalIndentTextView::dropEvent(event);
    if (event->isAccepted())
        setFocus();
}

// Reads a file on a pool thread and replaces the whole script with it on the main thread. The
// outcome is reported through droppedFileLoaded.
void QBTextView::loadDroppedFile(const QString& path)
{
    const QPointer<QBTextView> guard(this);
    const QPointer<QObject> context(this);
    // Read off the main thread: the file may be large or on a slow disk.
    QBHandedOver::start(*QThreadPool::globalInstance(), [guard, context, path]() {
        // Stays without a value on each failure: not a regular file, too large, not readable or
        // not valid UTF-8. The main thread then has a single case to handle.
        std::optional<QString> text;
        const QFileInfo info(path);
        if (info.isFile() && info.size() <= maximumDroppedFileSize) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                // One byte more than the limit is asked for. A file that has grown since its size
                // was checked then gives too many bytes and is refused rather than loaded cut off.
                const QByteArray bytes = file.read(maximumDroppedFileSize + 1);
                QStringDecoder decoder(QStringDecoder::Utf8);
                QString decoded = decoder.decode(bytes);
                if (!decoder.hasError() && bytes.size() <= maximumDroppedFileSize)
                    text = std::move(decoded);
            }
        }
        // The document belongs to the main thread, so just the decoded text is handed over. The
        // guard is tested there, as the view may have gone during the read.
        fc_executeOnMainThread(context, [guard, text]() {
                if (!guard)
                    return;
                if (!text) {
                    QBLog(QStringLiteral("Could not read the dropped file as UTF-8 text."));
                    Q_EMIT guard->droppedFileLoaded(false);
                    return;
                }
                // An empty file leaves the script as it is but still counts as loaded.
                if (!text->isEmpty()) {
                    const QString normalized = QBTextViewLinePrefix::normalizeLines(*text);
                    // An undoable replacement, so a drop keeps the history.
                    if (guard->shouldChangeTextInRange(QBNXRange{0, guard->textLength()}, normalized)) {
                        guard->storeCurrentStateForUndo();
                        guard->replaceUndoable({0, guard->textLength()}, normalized);
                        guard->didChangeText();
                        // The old caret offset means nothing in the new text, so the caret goes to
                        // the start.
                        guard->setSelectedRange(QBNXRange{0, 0});
                    }
                }
                guard->setFocus();
                Q_EMIT guard->droppedFileLoaded(true);
            });
    });
}

// Ends completion, lets the base class place the caret and then, if there was temporary text,
// selects that text as ordinary content.
void QBTextView::mousePressEvent(QMouseEvent* event)
{
    invalidateAutocomplete();
    // Read before forgetTemporaryString is called, because the range is still needed after the
    // press has been handled.
    const QBRange temporary = temporaryStringRange();
    const bool adopt = (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) &&
                       temporary.location != QBNotFound && temporary.length > 0;
    if (adopt)
        forgetTemporaryString();
    QBVerticalIndentTextView::mousePressEvent(event);
    // The base class handles the press in between, so the range is checked against the text again.
    // Its own caret placement is also why the selection is set after it and not before.
    if (adopt && QBTextViewCompletionRules::rangeInside(temporary, textLength())) {
        // A click makes the temporary text ordinary, selected text.
        setSelectedRange(QBNXRange{temporary.location, temporary.length});
        highlightCurrentVisibileRange(true);
    }
}
