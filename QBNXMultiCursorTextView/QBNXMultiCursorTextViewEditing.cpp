// Typing, deleting, copying, cutting and pasting at every insertion range,
// each as one undo step that also restores the carets.
#include "QBNXMultiCursorTextView.h"

#include "Model/QBNXDeletionRanges.h"
#include "Model/QBNXPastePlan.h"
#include "Model/QBNXPropertyList.h"
#include "Model/QBNXSelectionNormalizer.h"
#include "View/QBNXDocumentTextSource.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The pasteboard type that marks text copied from several selections.
const QString multipleTextSelectionType = QStringLiteral("com.apple.cocoa.pasteboard.multiple-text-selection");

// The document turns a carriage-return line-feed pair into one line break;
// inserting it as such keeps the lengths the carets are computed from right.
QString documentText(const QString& text)
{
    if (!text.contains(u'\r'))
        return text;
    // Only pairs are replaced; a lone carriage return stays. "a\r\nb" counts 4 characters but
    // takes up 3 in the document, so a caret placed 4 further on would sit one too far.
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

// Selects the range and overwrites it, so one routine serves insertion (empty range), deletion
// (empty text) and replacement. The range has to lie inside the document: setPosition() does not
// move to a position beyond it, and the wrong text would be selected.
void replaceInDocument(QTextCursor& cursor, QBNXRange range, const QString& text)
{
    cursor.setPosition(int(range.location));
    cursor.setPosition(int(range.end()), QTextCursor::KeepAnchor);
    if (text.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(text);
}

} // namespace

// With two or more insertion ranges the text goes to all of them and replacementRange is ignored.
// Otherwise it replaces that range, or the current selection when its location is QBNXNotFound.
void QBNXMultiCursorTextView::insertText(const QString& text, QBNXRange replacementRange)
{
    connectDocument();
    const QList<QBNXRange> ranges = insertionRanges();
    if (ranges.size() >= 2) {
        insertText(text, ranges);
        return;
    }
    // Edits through a QTextCursor are not stopped by read-only mode, so it is checked here; for
    // several ranges replaceRanges() does the asking.
    if (isReadOnly())
        return;
    const int revision = document()->revision();
    if (replacementRange.location != QBNXNotFound) {
        replaceSingleSelection(replacementRange, text);
    } else {
        QTextCursor cursor = textCursor();
        cursor.insertText(documentText(text));
        setTextCursor(cursor);
    }
    if (document()->revision() != revision)
        didChangeText();
}

void QBNXMultiCursorTextView::insertText(const QString& text, const QList<QBNXRange>& replacementRanges)
{
    replaceRanges(replacementRanges, replacementRanges, text);
}

void QBNXMultiCursorTextView::replaceSingleSelection(QBNXRange range, const QString& text)
{
    QTextCursor cursor(document());
    replaceInDocument(cursor, range.clampedTo(textLength()), documentText(text));
    setTextCursor(cursor);
}

// Puts the same string in place of every range as one undo step. rangesForUndo is what undo
// selects again and may differ from what is replaced: a backward delete at caret {5, 0} can
// replace {4, 1} and still bring back the caret at 5.
void QBNXMultiCursorTextView::replaceRanges(const QList<QBNXRange>& ranges, const QList<QBNXRange>& rangesForUndo,
                                            const QString& string)
{
    connectDocument();
    const qint64 length = textLength();
    QList<QBNXRange> clamped;
    clamped.reserve(ranges.size());
    for (const QBNXRange& range : ranges)
        clamped.append(range.clampedTo(length));
    // The caret arithmetic and the backward loop below both need ranges in ascending order without
    // overlap.
    const QList<QBNXRange> targets = QBNXSelectionNormalizer::disjointRanges(clamped);
    if (targets.isEmpty())
        return;
    const QString text = documentText(string);
    // A refused change leaves text and carets alone and adds no undo step.
    if (!shouldChangeTextInRanges(targets, QStringList(qsizetype(targets.size()), text)))
        return;

    const QBNXSelectionAffinity affinity = selectionAffinity();
    const QList<qint64> origins = selectionOrigins();
    QList<QBNXRange> carets;
    carets.reserve(targets.size());
    qint64 growth = 0;
    // growth is the shift caused by the targets before this one. With the text "xy", {2, 1} gives
    // a caret at 4 and a growth of 1; {6, 0} then gives 6 + 1 + 2 = 9.
    for (const QBNXRange& target : targets) {
        carets.append(QBNXRange{target.location + growth + text.size(), 0});
        growth += text.size() - target.length;
    }

    // A character typed where the last one left the carets continues that
    // typing run: one undo step takes the whole run back, as with one caret.
    const bool typing = text.size() == 1 && text.at(0).isPrint();
    // The stored carets must match and the revision must be the one the last character left, so an
    // edit from elsewhere or a moved caret begins a new step. Without an undo step there is
    // nothing to join.
    const bool continuesRun = typing && targets == m_typingRunCarets && document()->revision() == m_typingRunRevision
        && document()->isUndoAvailable();
    ++m_ownEdit;
    QTextCursor cursor(document());
    if (continuesRun) {
        // Reopens the last edit block. It already holds the carets from before the run, so no new
        // starting state is added.
        cursor.joinPreviousEditBlock();
    } else {
        cursor.beginEditBlock();
        appendUndoItem(QBNXSelectionSnapshot{rangesForUndo, affinity, origins}, std::nullopt);
    }
    // From the last range back, so no edit moves a range still to come.
    for (qsizetype i = targets.size() - 1; i >= 0; --i)
        replaceInDocument(cursor, targets.at(i), text);
    appendUndoItem(std::nullopt, QBNXSelectionSnapshot{carets, affinity, origins});
    cursor.endEditBlock();
    --m_ownEdit;
    // Recorded after endEditBlock(), as the next character compares against the finished revision.
    // Anything but a single printable character ends the run.
    m_typingRunCarets = typing ? carets : QList<QBNXRange>();
    m_typingRunRevision = typing ? document()->revision() : -1;

    didChangeText();
    setSelectedRangesForUndo(carets, affinity, origins);
}

// Gives each range its own string. Unlike replaceRanges() it repairs nothing: no ranges, a
// differing count, or a range that is negative, past the end, out of order or overlapping makes it
// return false with the text unchanged.
bool QBNXMultiCursorTextView::replaceRangesEach(const QList<QBNXRange>& ranges, const QStringList& strings)
{
    connectDocument();
    if (ranges.isEmpty() || ranges.size() != strings.size())
        return false;
    const qint64 length = textLength();
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        const QBNXRange& range = ranges.at(i);
        // Touching ranges pass: {3, 2} after {0, 3} begins at 3, which is not before the end at 3.
        if (range.location < 0 || range.length < 0 || range.end() > length || (i > 0 && range.location < ranges.at(i - 1).end()))
            return false;
    }
    QStringList texts;
    texts.reserve(strings.size());
    for (const QString& string : strings)
        texts.append(documentText(string));
    if (!shouldChangeTextInRanges(ranges, texts))
        return false;
    const QBNXSelectionSnapshot before = snapshot();
    // One caret remains, behind the first replacement. Nothing before it changes length, so no
    // shift is needed: {4, 3} replaced by "ab" leaves it at 6.
    const QBNXRange caret{ranges.first().location + texts.first().size(), 0};
    const QBNXSelectionSnapshot after{{caret}, QBNXSelectionAffinity::Downstream, {caret.location}};
    ++m_ownEdit;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    appendUndoItem(before, std::nullopt);
    for (qsizetype i = ranges.size() - 1; i >= 0; --i)
        replaceInDocument(cursor, ranges.at(i), texts.at(i));
    appendUndoItem(std::nullopt, after);
    cursor.endEditBlock();
    --m_ownEdit;
    m_typingRunCarets.clear();
    m_typingRunRevision = -1;
    didChangeText();
    setSelectedRangesForUndo(after.ranges, after.affinity, after.origins);
    return true;
}

void QBNXMultiCursorTextView::endTypingRun()
{
    m_typingRunCarets.clear();
    m_typingRunRevision = -1;
    // The document joins typed characters into one step only while it is
    // modified, so an unmodified document starts the next step afresh.
    document()->setModified(false);
}

void QBNXMultiCursorTextView::storeCurrentStateForUndo()
{
    appendUndoItem(snapshot(), std::nullopt);
}

// ---- Deletions ----

void QBNXMultiCursorTextView::deleteWith(int command)
{
    connectDocument();
    const auto deletion = QBNXDeletionRanges::Command(command);
    // Deleting a word backwards takes the multi-range path only for several insertions; the other
    // commands take it whenever shouldUseCustomEditing() says so.
    const bool multiRange = deletion == QBNXDeletionRanges::Command::WordBackward ? hasMultipleInsertions()
                                                                                  : shouldUseCustomEditing();
    const QBNXDocumentTextSource text(document());
    if (multiRange) {
        const QList<QBNXRange> ranges = insertionRanges();
        // The ranges to delete are worked out from the carets, while the carets themselves are
        // handed over as the state undo restores.
        replaceRanges(QBNXDeletionRanges::ranges(deletion, ranges, text), ranges, QString());
        return;
    }
    // The text view's own command on its one selection.
    if (isReadOnly())
        return;
    QTextCursor cursor = textCursor();
    const int revision = document()->revision();
    switch (deletion) {
    case QBNXDeletionRanges::Command::Backward:
        if (cursor.hasSelection())
            cursor.removeSelectedText();
        else
            cursor.deletePreviousChar();
        break;
    case QBNXDeletionRanges::Command::Forward:
        if (cursor.hasSelection())
            cursor.removeSelectedText();
        else
            cursor.deleteChar();
        break;
    case QBNXDeletionRanges::Command::WordBackward:
    case QBNXDeletionRanges::Command::WordForward:
        // An existing selection is deleted as it stands. Otherwise the cursor selects up to the
        // word boundary; at the edge of the document it does not move and nothing is removed.
        if (!cursor.hasSelection())
            cursor.movePosition(deletion == QBNXDeletionRanges::Command::WordBackward ? QTextCursor::PreviousWord
                                                                                      : QTextCursor::NextWord,
                                QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        break;
    case QBNXDeletionRanges::Command::ToBeginningOfLine:
    case QBNXDeletionRanges::Command::ToEndOfLine: {
        const QBNXRange range = QBNXDeletionRanges::range(deletion, selectedRange(), text);
        cursor.setPosition(int(range.location));
        cursor.setPosition(int(range.end()), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        break;
    }
    }
    setTextCursor(cursor);
    if (document()->revision() != revision)
        didChangeText();
}

void QBNXMultiCursorTextView::deleteBackward()
{
    deleteWith(int(QBNXDeletionRanges::Command::Backward));
}

void QBNXMultiCursorTextView::deleteForward()
{
    deleteWith(int(QBNXDeletionRanges::Command::Forward));
}

void QBNXMultiCursorTextView::deleteWordBackward()
{
    deleteWith(int(QBNXDeletionRanges::Command::WordBackward));
}

void QBNXMultiCursorTextView::deleteWordForward()
{
    deleteWith(int(QBNXDeletionRanges::Command::WordForward));
}

void QBNXMultiCursorTextView::deleteToBeginningOfLine()
{
    deleteWith(int(QBNXDeletionRanges::Command::ToBeginningOfLine));
}

void QBNXMultiCursorTextView::deleteToEndOfLine()
{
    deleteWith(int(QBNXDeletionRanges::Command::ToEndOfLine));
}

// False means fewer than two insertion ranges and nothing done. True means the deletion was taken
// on, even if read-only mode then refused it.
bool QBNXMultiCursorTextView::multipleDelete(bool forward)
{
    const QList<QBNXRange> ranges = insertionRanges();
    if (ranges.size() < 2)
        return false;
    insertText(QString(),
               QBNXDeletionRanges::composedCharacterRanges(forward, ranges, QBNXDocumentTextSource(document())));
    return true;
}

// ---- Clipboard ----

void QBNXMultiCursorTextView::copy()
{
    if (shouldUseCustomEditing())
        copyMultiCursorToClipboard();
    else
        QPlainTextEdit::copy();
}

void QBNXMultiCursorTextView::cut()
{
    if (shouldUseCustomEditing()) {
        // Copying comes first, because the text is gone once the ranges are replaced.
        copyMultiCursorToClipboard();
        const QList<QBNXRange> ranges = insertionRanges();
        replaceRanges(ranges, ranges, QString());
        return;
    }
    const int revision = document()->revision();
    QPlainTextEdit::cut();
    if (document()->revision() != revision)
        didChangeText();
}

void QBNXMultiCursorTextView::copyMultiCursorToClipboard()
{
    const QBNXDocumentTextSource text(document());
    QStringList pieces;
    for (const QBNXRange& range : insertionRanges())
        pieces.append(text.mid(range.location, range.length));
    auto* data = new QMimeData;
    data->setText(pieces.join(u'\n'));
    // The clipboard takes ownership of data, so it must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

void QBNXMultiCursorTextView::paste()
{
    if (handleMulticursorPaste())
        return;
    const int revision = document()->revision();
    QPlainTextEdit::paste();
    if (document()->revision() != revision)
        didChangeText();
}

void QBNXMultiCursorTextView::pasteAsPlainText()
{
    // The text view pastes plain text only.
    paste();
}

// Pastes one planned line per target and returns true when the paste has been dealt with, even if
// nothing was inserted; only false lets paste() go on to the text view's own paste. A text passed
// in is used instead of the pasteboard's.
bool QBNXMultiCursorTextView::handleMulticursorPaste(const std::optional<QString>& text)
{
    connectDocument();
    const QMimeData* pasteboard = QGuiApplication::clipboard()->mimeData();
    bool blockPaste = false;
    if (pasteboard && pasteboard->formats().contains(multipleTextSelectionType)) {
        const QByteArray content = pasteboard->data(multipleTextSelectionType);
        // Text marked as coming from several selections takes the multi-range path even with a
        // single caret, provided its data has an array at the root.
        blockPaste = !content.isEmpty() && QBNXPropertyList::hasArrayRoot(content);
    }
    const QList<QBNXRange> ranges = multipleCursorSelectionRange();
    if (!blockPaste && ranges.size() < 2)
        return false;
    // Nothing to paste: the carets stay as they are.
    if (!text && (!pasteboard || !pasteboard->hasText()))
        return true;

    const QBNXDocumentTextSource source(document());
    const QList<QBNXPastePlan::Target> targets =
        QBNXPastePlan::targets(ranges, QBNXPastePlan::lines(text ? *text : pasteboard->text()), source);
    const QBNXSelectionSnapshot before = snapshot();

    QList<QBNXRange> carets;
    carets.reserve(targets.size());
    bool changed = false;
    ++m_ownEdit;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    qint64 offset = 0;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        const QBNXPastePlan::Target& planned = targets.at(i);
        // Unlike the other edits this runs front to back, as each line can be refused or
        // lengthened on its own. Planned ranges refer to the original text and offset moves them:
        // after "abc" is inserted at {2, 0}, {5, 1} becomes {8, 1}.
        const QBNXRange target{planned.range.location + offset, planned.range.length};
        QString line = planned.line;
        // A line that lands at the end of the text starts a new line for the next one.
        if (target.end() >= textLength() && i != targets.size() - 1)
            line.append(u'\n');
        if (shouldChangeTextInRange(target, line)) {
            // Registered with the first change, still ahead of it: a paste
            // that changes nothing leaves no undo step.
            if (!changed)
                appendUndoItem(before, std::nullopt);
            replaceInDocument(cursor, target, line);
            // Measured without the appended line break, so the caret stays at the end of its line;
            // offset counts the break too.
            carets.append(QBNXRange{target.location + planned.line.size(), 0});
            offset += line.size() - target.length;
            changed = true;
        } else {
            // A refused line changes nothing, so nothing after it moves.
            carets.append(QBNXRange{target.end(), 0});
        }
    }
    const auto locations = [&carets] {
        QList<qint64> result;
        for (const QBNXRange& caret : std::as_const(carets))
            result.append(caret.location);
        return result;
    }();
    if (changed)
        appendUndoItem(std::nullopt, QBNXSelectionSnapshot{carets, QBNXSelectionAffinity::Downstream, locations});
    cursor.endEditBlock();
    --m_ownEdit;

    // Nothing was inserted: the carets stay as they are, and the paste still counts as handled.
    if (!changed)
        return true;
    didChangeText();
    setSelectedRangesForUndo(carets, QBNXSelectionAffinity::Downstream, locations);
    viewport()->update();
    return true;
}

bool QBNXMultiCursorTextView::readSelectionFromPasteboard(const QMimeData* pasteboard, const QString& type)
{
    if (!pasteboard || !pasteboard->hasFormat(type))
        return false;
    const QString text =
        type == QLatin1String("text/plain") ? pasteboard->text() : QString::fromUtf8(pasteboard->data(type));
    if (!shouldChangeTextInRange(selectedRange(), text))
        return false;
    insertText(text);
    return true;
}

// ---- Changes ----

void QBNXMultiCursorTextView::didChangeText()
{
    invalidateNonContiguousLayout();
}

void QBNXMultiCursorTextView::invalidateNonContiguousLayout()
{
    // Worked out anew after each reported change, so a text that shrinks enough is laid out whole
    // again: 1000 characters still are, 1001 are not.
    m_allowsNonContiguousLayout = textLength() > 1000;
    if (m_allowsNonContiguousLayout)
        return;
    // A small text is laid out whole, so its geometry is there before it is shown.
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
    if (!layout)
        return;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next())
        layout->ensureBlockLayout(block);
}

// Allows or refuses the multi-range, line and planned paste edits. They ask before touching the
// text, and read-only mode is the sole ground for refusal.
bool QBNXMultiCursorTextView::shouldChangeTextInRanges(const QList<QBNXRange>& ranges,
                                                       const QStringList& replacementStrings)
{
    Q_UNUSED(ranges);
    Q_UNUSED(replacementStrings);
    return !isReadOnly();
}

bool QBNXMultiCursorTextView::shouldChangeTextInRange(QBNXRange range, const QString& replacementString)
{
    return shouldChangeTextInRanges({range}, {replacementString});
}
