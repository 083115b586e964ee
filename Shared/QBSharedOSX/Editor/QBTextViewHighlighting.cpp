// Colouring the visible text, the statement band, error marks, the
// occurrences of the selected text and the temporary string.
#include "Editor/QBTextView.h"

#include "Editor/NoodleLineNumberView.h"
#include "Editor/QBCursorButton.h"
#include "Editor/QBHighlightRectCache.h"
#include "Editor/QBTextStorage.h"
#include "Editor/QBTextViewLayoutManager.h"

#include <MorrowCore/Highlighting/QBSyntaxHighlighter.h>
#include <MorrowCore/Highlighting/QBTemporaryAttributes.h>
#include <MorrowCore/Highlighting/QBTextDocumentString.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>

namespace {

// U+2028 and U+2029 are the Unicode line and paragraph separators. They are tested as well because
// Qt's documents use them as breaks, so a search for line feeds alone could take text from two
// lines for one.
bool hasLineBreak(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c.unicode() == 0x2028 || c.unicode() == 0x2029;
    });
}

} // namespace

void QBTextView::highlight()
{
    // Starting a QTimer that is already running begins its interval anew, so calls in quick
    // succession push the timeout back instead of piling up.
    if (!m_cleanupCalled)
        m_highlightTimer->start();
}

void QBTextView::actualHighlight()
{
    if (m_cleanupCalled)
        return;
    const QList<QBNXRange> selection = insertionRanges();
    if (m_syntaxHighlighter)
        m_syntaxHighlighter->invalidateAllSyntax();
    highlightCurrentVisibileRange(true);
    // The selection is compared first and set only when it differs, because setSelectedRanges
    // starts the selected-text timer and redraws line numbers.
    if (insertionRanges() != selection)
        setSelectedRanges(selection);
}

// Puts the colouring off to the event loop, so callers in the middle of an edit or a selection
// change never run it themselves. m_highlightQueued lets one pass wait at a time; several requests
// within one event end in a single pass.
void QBTextView::highlightCurrentVisibileRange(bool clearCache)
{
    if (m_highlightQueued)
        return;
    m_highlightQueued = true;
    // The QPointer turns null when the view is destroyed, so the queued call finds out before it
    // touches a member.
    QPointer<QBTextView> weak(this);
    QMetaObject::invokeMethod(
        this,
        [weak, clearCache]() {
            if (!weak)
                return;
            // Cleared before the pass starts, so a change made during the pass can queue the next
            // one instead of being swallowed.
            weak->m_highlightQueued = false;
            weak->doHighlightCurrentVisibileRange(clearCache);
        },
        Qt::QueuedConnection);
}

// Gives whole blocks: from the start of the first visible block to the end of the block at the
// viewport's lower right corner. QTextBlock::length() counts the block separator, hence the 1
// taken off: a last block at 100 with length 11 ends at 110. The result is empty, never negative,
// when there is no valid first block.
QBRange QBTextView::visibleTextRange() const
{
    const QTextBlock first = firstVisibleBlock();
    if (!first.isValid())
        return QBRange{0, 0};
    const QTextCursor bottom = cursorForPosition(QPoint(viewport()->width(), viewport()->height()));
    const QTextBlock last = document()->findBlock(bottom.position());
    const qint64 end = last.isValid() ? std::min<qint64>(last.position() + last.length() - 1, textLength()) : textLength();
    return QBRange{first.position(), std::max<qint64>(end - first.position(), 0)};
}

QRectF QBTextView::visibleRect() const
{
    // The content offset is where the document's origin lies in the viewport, so its negative is
    // the viewport's corner in document coordinates.
    QRectF rect(-contentOffset(), QSizeF(viewport()->size()));
    // With no wrapping and no horizontal offset, the left edge moves out by the gutter and its
    // margin; moveLeft shifts the rectangle and leaves its width as it was.
    if (lineNumbersVisible() && !lineWrap() && rect.x() == 0)
        rect.moveLeft(-(m_lineNumberView->requiredThickness() + gutterTextMargin));
    return rect;
}

// One colouring pass over the visible text. Old backgrounds go first, then come the syntax
// colours, the completion preview and the occurrences of the selected text. The changes sit
// between beginEditing and endEditing, which must stay paired, so nothing may return early in
// between.
void QBTextView::doHighlightCurrentVisibileRange(bool clearCache)
{
    if (m_cleanupCalled)
        return;
    const CoderThemePointer theme = CoderTheme::currentTheme();
    const QBRange visible = visibleTextRange();
    QBTemporaryAttributes* overlays = QBTemporaryAttributes::forDocument(document());
    // Text joined onto a line by the last edit lost its colours.
    const bool lost = overlays->takeLostOverlays();
    overlays->beginEditing();
    // Occurrence marks are the backgrounds this pass sets. Without clearing them here, marks for
    // the previously selected text would stay on screen.
    overlays->removeAttribute(QTextFormat::BackgroundBrush, visible);
    if (m_syntaxHighlighter) {
        m_syntaxHighlighter->updateCache();
        m_syntaxHighlighter->highlightRange(visible, clearCache || lost, temporaryStringRange());
    }
    if (m_partialWordCompletionRange.location != QBNotFound && theme) {
        QBRange preview = m_partialWordCompletionRange;
        // The end is cut to the text: a preview at 40 with length 10 in a text of 45 characters is
        // coloured for 5.
        preview.length = std::min(preview.end(), textLength()) - preview.location;
        QTextCharFormat format;
        format.setForeground(theme->selectionColor());
        overlays->addAttributes(format, preview);
    }
    if (theme) {
        QColor color = theme->selectionColor();
        color.setAlphaF(0.65f);
        QTextCharFormat format;
        format.setBackground(color);
        for (const QBRange& match : occurrenceRanges(visible))
            overlays->addAttributes(format, match);
    }
    overlays->endEditing();
    viewport()->update();
}

// Finds the other places in the visible text that match m_selectedText and returns them in
// document positions. With "id, id" visible from position 100 and the first "id" selected, offset
// 0 is skipped as part of the selection and offset 4 gives the range at 104 with length 2.
QList<QBRange> QBTextView::occurrenceRanges(QBRange visible) const
{
    QList<QBRange> matches;
    const QString& selected = m_selectedText;
    const qint64 length = selected.size();
    // A selection at least as long as the visible text leaves no room for another match, and an
    // empty one has nothing to look for.
    if (length == 0 || length >= visible.length)
        return matches;
    const QString text = QBTextDocumentString::substring(document(), visible);
    const QList<QBNXRange> selections = insertionRanges();
    // Takes a document position, so the caller adds the visible start to its offset. The end is
    // exclusive: a match starting right behind a selection still counts.
    const auto insideSelection = [&selections](qint64 position) {
        return std::any_of(selections.cbegin(), selections.cend(),
                           [position](const QBNXRange& range) { return position >= range.location && position < range.location + range.length; });
    };
    const QChar first = selected.at(0);
    // Up to and including a match that ends at the visible end; after a
    // match the scan goes on right behind it, so neighbours are found too.
    for (qint64 p = 0; p + length <= text.size();) {
        if (text.at(p) == first && !insideSelection(visible.location + p) &&
            QStringView(text).mid(p, length).compare(selected, Qt::CaseInsensitive) == 0) {
            matches.append(QBRange{visible.location + p, length});
            p += length;
            continue;
        }
        ++p;
    }
    return matches;
}

// ---- The statement under the caret ----

void QBTextView::setSelectedQueryRange(QBRange range)
{
    // Returning on an equal range keeps the cached rectangles and saves a repaint.
    if (range == m_selectedQueryRange)
        return;
    m_selectedQueryRange = range;
    // The cached rectangles belong to the former range and must go before the next paint asks for
    // them.
    m_highlightCache->invalidate();
    viewport()->update();
}

QList<QRectF> QBTextView::rectArrayForSelectedQueryRange() const
{
    const QBRange query = m_selectedQueryRange;
    if (query.length <= 0 || query.location == QBNotFound || query.length == QBNotFound)
        return {};
    const QBRange visible = visibleTextRange();
    // Only the part on screen is measured, which keeps a long statement cheap: a query from 50 to
    // 400 with 200 to 300 visible asks the cache for 200 to 300.
    const qint64 from = std::max(query.location, visible.location);
    const qint64 to = std::min(query.end(), visible.end());
    if (from >= to)
        return {};
    qint64 count = 0;
    const QRectF* rects = m_highlightCache->rectsForSelectedQueryRange(QBRange{from, to - from}, &count);
    QList<QRectF> result;
    // A null array counts as no rectangles. The values are copied out, so the result does not
    // depend on the cache's pointer staying valid.
    for (qint64 i = 0; rects && i < count; ++i)
        result.append(rects[i]);
    return result;
}

// Measures a range in viewport coordinates, one rectangle for each laid-out line it touches, so a
// wrapped block can give several. The walk starts at the block holding the range's start and stops
// below the viewport.
QList<QRectF> QBTextView::enclosingRects(QBRange range) const
{
    QList<QRectF> rects;
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
    if (!layout)
        return rects;
    QTextBlock block = document()->findBlock(int(range.location));
    const QPointF offset = contentOffset();
    qreal top = blockBoundingGeometry(block).translated(offset).top();
    for (; block.isValid() && block.position() <= range.end(); block = block.next()) {
        const qreal height = layout->blockBoundingRect(block).height();
        const QTextLayout* textLayout = block.layout();
        if (block.isVisible() && textLayout) {
            const qint64 blockStart = block.position();
            for (int i = 0; i < textLayout->lineCount(); ++i) {
                const QTextLine line = textLayout->lineAt(i);
                const qint64 lineStart = blockStart + line.textStart();
                const qint64 lineEnd = lineStart + line.textLength();
                const qint64 a = std::max(range.location, lineStart);
                const qint64 b = std::min(range.end(), lineEnd);
                // An empty overlap is kept only when the range goes on past the line, so blank
                // lines inside a statement are filled too. For a blank line at 20, a range from 10
                // to 30 gives a row, while a range ending at 20 does not.
                if (a > b || (a == b && range.end() <= lineEnd))
                    continue;
                // QTextLine counts positions from the start of its block, so the block's position
                // is taken off first.
                const qreal left = line.cursorToX(int(a - blockStart));
                // A statement going on past the line's end covers the rest of the row.
                const qreal right = range.end() > lineEnd ? viewport()->width() - offset.x() - textLayout->position().x()
                                                          : line.cursorToX(int(b - blockStart));
                // The width is at least 1, so an overlap without any extent still leaves a visible
                // mark.
                rects.append(QRectF(offset.x() + textLayout->position().x() + left,
                                    top + textLayout->position().y() + line.y(), std::max<qreal>(right - left, 1),
                                    line.height()));
            }
        }
        // Added for hidden blocks as well, since the tops of all later blocks are summed up from
        // these heights.
        top += height;
        if (top > viewport()->height())
            break;
    }
    return rects;
}

void QBTextView::drawStatementBand(QPainter& painter, const QRect& rect)
{
    const QList<QRectF> rects = rectArrayForSelectedQueryRange();
    if (rects.isEmpty())
        return;
    QColor color;
    if (const CoderThemePointer theme = CoderTheme::currentTheme())
        color = theme->queryInCursorRangeBackgroundColor();
    // Without a usable band colour from the current theme, the selection colour of the
    // highlighter's own theme stands in, mostly transparent so that the text stays readable.
    if (!color.isValid() && m_syntaxHighlighter && m_syntaxHighlighter->theme()) {
        color = m_syntaxHighlighter->theme()->selectionColor();
        color.setAlphaF(0.3f);
    }
    painter.save();
    painter.setClipRect(rect);
    for (const QRectF& band : rects)
        painter.fillRect(band, color);
    painter.restore();
}

void QBTextView::paintEvent(QPaintEvent* event)
{
    {
        // The band lies under the text.
        QPainter painter(viewport());
        // This painter must end with its block: a paint device takes one active QPainter at a
        // time, and the base class opens its own on the viewport to draw the text.
        drawStatementBand(painter, event->rect());
    }
    QBVerticalIndentTextView::paintEvent(event);
    // Opened after the base class has painted, so the error marks and the flash lie over the text.
    QPainter painter(viewport());
    const QTextBlock first = firstVisibleBlock();
    QBTextViewLayoutManager::drawErrorUnderlines(painter, first,
                                                 blockBoundingGeometry(first).translated(contentOffset()).top(),
                                                 contentOffset().x(), event->rect());
    drawFlash(painter);
}

// ---- Error marks ----

void QBTextView::setErrorRanges(const std::optional<QList<QBRange>>& ranges)
{
    QBTemporaryAttributes* overlays = QBTemporaryAttributes::forDocument(document());
    // No value means clear all marks in the document. A list, even an empty one, only adds: marks
    // from an earlier list stay until a call without a value.
    if (!ranges) {
        overlays->removeAttribute(QBTemporaryAttributes::ErrorUnderlineProperty, QBRange{0, textLength()});
        viewport()->update();
        return;
    }
    QTextCharFormat format;
    format.setProperty(QBTemporaryAttributes::ErrorUnderlineProperty, QBTextViewLayoutManager::ErrorUnderlineStyle);
    overlays->beginEditing();
    for (const QBRange& range : *ranges)
        overlays->addAttributes(format, range);
    overlays->endEditing();
    viewport()->update();
}

// ---- The temporary string ----

QBRange QBTextView::temporaryStringRange() const
{
    if (m_temporaryString.isEmpty() || m_temporaryStringCursor.isNull())
        return QBRange{QBNotFound, QBNotFound};
    // The range is read from the cursor each time, not stored as numbers, because Qt moves a
    // QTextCursor along with edits made elsewhere in the document.
    const qint64 start = m_temporaryStringCursor.selectionStart();
    return QBRange{start, m_temporaryStringCursor.selectionEnd() - start};
}

QString QBTextView::stringWithoutTemporaryString() const
{
    QString text = string();
    const QBRange range = temporaryStringRange();
    // The range is checked against this copy of the text, and one that does not fit leaves the
    // copy whole.
    if (range.location != QBNotFound && range.length > 0 && range.location + range.length <= text.size())
        text.remove(range.location, range.length);
    return text;
}

// The text without either suggestion, the temporary string or the completion preview. The document
// itself is not changed.
QString QBTextView::typedString() const
{
    QString text = string();
    QList<QBRange> ranges;
    for (const QBRange& range : {temporaryStringRange(), m_partialWordCompletionRange}) {
        if (range.location != QBNotFound && range.length > 0 && range.location + range.length <= text.size())
            ranges.append(range);
    }
    // The later range first, so the earlier one's place stays right.
    std::sort(ranges.begin(), ranges.end(), [](const QBRange& a, const QBRange& b) { return a.location > b.location; });
    // Everything from limit onwards has been dealt with, so overlapping ranges are not cut twice.
    // With ranges 12 to 18 and 10 to 15, the first step removes 6 characters and sets limit to 12;
    // the second ends at 12 instead of 15 and removes 2.
    qint64 limit = text.size();
    for (const QBRange& range : ranges) {
        const qint64 end = std::min(range.location + range.length, limit);
        if (end > range.location)
            text.remove(range.location, end - range.location);
        limit = range.location;
    }
    return text;
}

// Drops only the record of the string. Text still in the document stays there and counts as the
// user's from then on.
void QBTextView::forgetTemporaryString()
{
    m_temporaryString.clear();
    m_temporaryStringCursor = QTextCursor();
}

void QBTextView::insertTemporaryString(const QString& string, QBRange range)
{
    // The previous string goes first, so there is one at most. The location is checked and used
    // after this removal, so it must hold for the text without the old string.
    removeTemporaryString();
    if (string.isEmpty() || range.location == QBNotFound || range.location > textLength())
        return;
    // Only a string that was really inserted is remembered.
    if (shouldChangeTextInRange(QBNXRange{range.location, 0}, string)) {
        QTextCursor cursor(document());
        cursor.setPosition(int(range.location));
        cursor.insertText(string);
        // Selects the inserted text, anchor at its start. This selection is what
        // temporaryStringRange later reports.
        cursor.setPosition(int(range.location));
        cursor.setPosition(int(range.location + string.size()), QTextCursor::KeepAnchor);
        // Cursor and text are recorded together and only after the insertion, because
        // textContentsChanged forgets a recorded string whose cursor has no selection.
        m_temporaryStringCursor = cursor;
        m_temporaryString = string;
        didChangeText();
    }
    highlightCurrentVisibileRange(true);
}

void QBTextView::removeTemporaryString()
{
    const QBRange range = temporaryStringRange();
    if (!m_temporaryString.isEmpty() && range.location != QBNotFound && range.length > 0) {
        // The text is checked first: typing into or next to the string makes
        // it the user's, and it is left in place (and never logged).
        const QString current = QBTextDocumentString::substring(document(), range);
        // Removal needs both an exact match and the consent of shouldChangeTextInRange. If either
        // fails the text stays, yet it is forgotten below all the same.
        if (current == m_temporaryString && shouldChangeTextInRange(QBNXRange{range.location, range.length}, QString())) {
            QTextCursor cursor = m_temporaryStringCursor;
            cursor.removeSelectedText();
            didChangeText();
        }
    }
    forgetTemporaryString();
}

// ---- Text and selection changes ----

void QBTextView::textContentsChanged(int position, int removed, int added)
{
    // Changes that come from applying overlays are ignored. Treating them as edits would queue a
    // colouring pass, which applies overlays again, and so on without end.
    if (m_cleanupCalled || QBTemporaryAttributes::isApplyingOverlays(document()))
        return;
    m_lastEditedRange = QBRange{position, added};
    noteChangeSinceReference(position, removed, added);
    // An undo of its insertion takes the temporary string away.
    if (!m_temporaryString.isEmpty() && !m_temporaryStringCursor.hasSelection()) {
        forgetTemporaryString();
        highlightCurrentVisibileRange(true);
    }
    m_highlightCache->invalidate();
    highlightCurrentVisibileRange();
}

// Keeps a single range that covers all edits since the reference, in positions of the current
// text. It can only join edits, so untouched text between two distant ones is included.
void QBTextView::noteChangeSinceReference(qint64 position, qint64 removed, qint64 added)
{
    const qint64 length = textLength();
    qint64 begin = position;
    qint64 end = position + added;
    if (m_referenceEdited) {
        // What followed the part before the edit follows it now, moved by
        // the edit when the edit came before it.
        const qint64 before = m_changedSinceReference.end();
        begin = std::min(begin, m_changedSinceReference.location);
        // With 10 to 15 changed so far, inserting 2 characters at 3 moves the old end to 17 and
        // gives 3 to 17. Inserting 4 at 20 leaves the old end alone and gives 10 to 24.
        end = std::max(end, before >= position + removed ? before + added - removed : end);
    }
    // The document may count its closing paragraph in a change.
    begin = std::clamp<qint64>(begin, 0, length);
    // The end is held at or after begin, so the stored length cannot be negative.
    end = std::clamp<qint64>(end, begin, length);
    m_changedSinceReference = QBRange{begin, end - begin};
    m_referenceEdited = true;
}

QBRange QBTextView::changedSinceReference() const
{
    // Without a known reference there is nothing to compare with, so the whole text counts as
    // changed.
    if (!m_referenceKnown)
        return QBRange{0, textLength()};
    return m_changedSinceReference;
}

void QBTextView::didChangeText()
{
    QBVerticalIndentTextView::didChangeText();
    m_highlightCache->invalidate();
    highlightCurrentVisibileRange();
}

void QBTextView::setSelectedRanges(const QList<QBNXRange>& ranges, QBNXSelectionAffinity affinity, bool stillSelecting)
{
    if (m_cleanupCalled)
        return;
    QBVerticalIndentTextView::setSelectedRanges(ranges, affinity, stillSelecting);
    // Started anew on each selection change, so a selection being dragged keeps pushing the
    // timeout back.
    m_selectedTextTimer->start();
    if (m_lineNumberView)
        m_lineNumberView->redrawIfLineNumberChanged();
}

void QBTextView::setSelectedRange(QBNXRange range, QBNXSelectionAffinity affinity, bool stillSelecting)
{
    QBVerticalIndentTextView::setSelectedRange(range, affinity, stillSelecting);
}

// Decides which text has its occurrences marked: that of a single, non-empty selection within one
// line that holds more than white space. Both members are cleared first, so in every other case
// occurrenceRanges finds nothing and old marks vanish with the next pass.
void QBTextView::updateSelectedText()
{
    if (m_cleanupCalled)
        return;
    m_selectedText.clear();
    m_selectedTextObject.reset();
    const QList<QBNXRange> ranges = multipleCursorSelectionRange();
    if (textLength() > 0 && ranges.size() == 1 && ranges.first().length != 0) {
        const QString text =
            QBTextDocumentString::substring(document(), QBRange{ranges.first().location, ranges.first().length});
        const bool visibleCharacter = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return !c.isSpace(); });
        if (visibleCharacter && !hasLineBreak(text)) {
            m_selectedText = text;
            m_selectedTextObject = std::make_shared<const QString>(text);
        }
    }
    updateSelectedTextHighlight();
}

void QBTextView::updateSelectedTextHighlight()
{
    // Compares pointers, not text. Selecting the same word elsewhere makes a new object and so a
    // new pass, which is needed because the selected place itself is left unmarked. Moving a bare
    // caret compares null with null and costs nothing.
    if (m_selectedTextObject == m_previousSelectedText)
        return;
    m_previousSelectedText = m_selectedTextObject;
    highlightCurrentVisibileRange();
}

void QBTextView::focusInEvent(QFocusEvent* event)
{
    QBVerticalIndentTextView::focusInEvent(event);
    viewport()->update();
}

bool QBTextView::focusOutKeepsCompletion(const QFocusEvent& event) const
{
    // Losing focus ends a completion session; a menu of the editor's own does not.
    // Some window managers activate the popup itself when it shows; that keeps the session.
    const bool toPopup = m_completionsWindow && QApplication::activeWindow() == m_completionsWindow;
    return event.reason() == Qt::PopupFocusReason || toPopup;
}

void QBTextView::focusOutEvent(QFocusEvent* event)
{
    if (!focusOutKeepsCompletion(*event))
        cancelCompletionAndRemovePartialText();
    QBVerticalIndentTextView::focusOutEvent(event);
    viewport()->update();
}

void QBTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class makes its own double-click selection first; the narrower part replaces it
    // below. Modifiers, other buttons and multiple carets keep the base behaviour.
    QBVerticalIndentTextView::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton || event->modifiers() != Qt::NoModifier || hasMultipleInsertions())
        return;
    // One part of a dotted name at a time.
    const QPoint point = event->position().toPoint();
    const QTextCursor nearest = cursorForPosition(point);
    // A cursor position is a gap between characters. With the pointer on the right half of
    // character 4 the nearest gap is 5, whose left edge lies beyond the pointer, so the index
    // steps back to 4.
    qint64 index = nearest.position();
    // The character under the pointer, not the insertion point nearest to it.
    if (index > 0 && cursorRect(nearest).left() > point.x())
        --index;
    // A click behind the last character is held to that character, and an empty text gives index
    // 0.
    const QBRange part = m_customTextStorage->doubleClickAtIndex(std::min(index, std::max<qint64>(textLength() - 1, 0)));
    if (part.length > 0)
        setSelectedRange(QBNXRange{part.location, part.length});
}

// Offers the key to one handler after another and stops at the first that takes it: undo and redo,
// processKeyDown, word moves, then the base class.
void QBTextView::keyPressEvent(QKeyEvent* event)
{
    const bool undoKey = event->matches(QKeySequence::Undo);
    // In a read-only view these keys are not taken here and pass on to the handlers below.
    if ((undoKey || isRedoKey(*event)) && !isReadOnly()) {
        undoKey ? undo() : redo();
        event->accept();
        return;
    }
    // Comes before processKeyDown, so keys consumed there are recorded too.
    if (!hasMultipleInsertions())
        recordKeyPress(event);
    if (processKeyDown(event)) {
        event->accept();
        return;
    }
    // Word moves of a single caret stop at the dots of a dotted name.
    const bool selectNext = event->matches(QKeySequence::SelectNextWord);
    const bool selectPrevious = event->matches(QKeySequence::SelectPreviousWord);
    const bool next = selectNext || event->matches(QKeySequence::MoveToNextWord);
    const bool previous = selectPrevious || event->matches(QKeySequence::MoveToPreviousWord);
    if (!hasMultipleInsertions() && (next || previous)) {
        QTextCursor cursor = textCursor();
        const qint64 target = m_customTextStorage->nextWordFromIndex(cursor.position(), next);
        // The selecting variants keep the anchor and so extend the selection; the plain moves drop
        // it.
        cursor.setPosition(int(target), selectNext || selectPrevious ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
        setTextCursor(cursor);
        ensureCursorVisible();
        event->accept();
        return;
    }
    QBVerticalIndentTextView::keyPressEvent(event);
}
