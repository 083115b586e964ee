// Drawing and blinking the carets and the further selections, and the
// column of carets of a rectangular (Alt-drag) selection.
#include "QBNXMultiCursorTextView.h"

#include "Model/QBNXColumnSelection.h"
#include "Timer/GCDTimer.h"
#include "View/QBNXTextLayoutGeometry.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

// Decides which clock the carets blink by. The view's own timer runs during a rectangular
// selection, or when there are carets but no selected range is empty, as the text view then shows
// no caret of its own. Otherwise the timer is cancelled and the carets follow the text view's
// blink.
void QBNXMultiCursorTextView::updateInsertionPointTimer()
{
    // Starts in the dark phase; the first tick of the timer flips this to lit.
    m_insertionPointOn = false;
    const QList<QBNXRange>& selected = selectedRanges();
    const bool everySelectionNonEmpty =
        std::none_of(selected.begin(), selected.end(), [](const QBNXRange& range) { return range.isEmpty(); });
    // Without a caret of the text view's own there is nothing to blink with.
    if (m_isPerformingRectangularSelection || (!insertionLocations().isEmpty() && everySelectionNonEmpty))
        enableOwnInsertionPointTimer();
    else if (m_insertionPointTimer)
        m_insertionPointTimer->cancel();
}

void QBNXMultiCursorTextView::enableOwnInsertionPointTimer()
{
    if (m_insertionPointTimer && m_insertionPointTimer->isScheduledToFire())
        m_insertionPointTimer->cancel();
    // This timer is only the start of a chain: its action replaces it by a new one, and each of
    // those starts the next until one is cancelled.
    m_insertionPointTimer =
        std::make_unique<GCDTimer>(0.01, 0.1, this, this, [this](GCDTimer& timer) { timerAction(&timer); });
    m_insertionPointTimer->start();
}

void QBNXMultiCursorTextView::timerAction(GCDTimer* timer)
{
    Q_UNUSED(timer);
    m_insertionPointOn = !m_insertionPointOn;
    if (m_insertionPointTimer)
        m_insertionPointTimer->cancel();
    m_insertionPointTimer =
        std::make_unique<GCDTimer>(0.5, 0.1, this, this, [this](GCDTimer& next) { timerAction(&next); });
    m_insertionPointTimer->start();
    viewport()->update();
}

bool QBNXMultiCursorTextView::needsDrawInsertionPoints() const
{
    return m_insertionPointTimer && m_insertionPointTimer->isValid();
}

// The caret is half a pixel shorter than its line at both ends: a line at 10 with height 16 gives
// 10.5 to 25.5. With m_floorMultipleCursorsXPosition set, an x of 7.8 becomes 7. The width is at
// least 1, so a caret width of 0 still shows.
QRectF QBNXMultiCursorTextView::caretRect(qreal x, qreal lineTop, qreal lineHeight) const
{
    const qreal left = m_floorMultipleCursorsXPosition ? std::floor(x) : x;
    return QRectF(left, lineTop + 0.5, qMax(m_caretWidth, 1), lineHeight - 1.0);
}

// contentOffset() is where the first visible block begins in the viewport, so the distance from
// that block is all that has to be added.
qreal QBNXMultiCursorTextView::blockTopInViewport(const QTextBlock& block) const
{
    return contentOffset().y() + QBNXTextLayoutGeometry(document()).blockOffset(firstVisibleBlock(), block);
}

QRectF QBNXMultiCursorTextView::insertionPointRectAt(qint64 position) const
{
    const QBNXTextLayoutGeometry geometry(document());
    const std::optional<QBNXTextLayoutGeometry::LineBox> box = geometry.lineBoxAt(position);
    if (!box)
        return QRectF();
    return caretRect(contentOffset().x() + box->x, blockTopInViewport(box->block) + box->y, box->height);
}

// The other carets may lie outside the rectangle, so with several of them the whole viewport is
// repainted.
void QBNXMultiCursorTextView::setNeedsDisplayInRect(const QRectF& rect)
{
    if (hasMultipleInsertions())
        viewport()->update();
    viewport()->update(rect.toAlignedRect());
}

std::optional<QList<qint64>> QBNXMultiCursorTextView::insertionLocationsFrom(QPointF point,
                                                                             const QList<QBNXRange>& candidates) const
{
    // A column is computed from exactly one candidate range, which supplies the lines, while
    // point.x() supplies the horizontal place; none or several give no result.
    if (candidates.size() != 1)
        return std::nullopt;
    const QBNXRange range = candidates.first().clampedTo(textLength());
    const QBNXTextLayoutGeometry geometry(document());
    return QBNXColumnSelection::insertionLocations(
        point.x(), geometry.lineFragments(range.location, range.end(), contentOffset().x()));
}

bool QBNXMultiCursorTextView::platformCaretLit() const
{
    // The text view's own caret is lit exactly when it hands a position to paint.
    return getPaintContext().cursorPosition != -1;
}

// The update() below only asks for a later event. Once an event covers the whole viewport the test
// fails, so the request does not repeat itself forever.
void QBNXMultiCursorTextView::paintEvent(QPaintEvent* event)
{
    // When the text view blinks its caret it repaints that caret only; the
    // other carets blink with it, so the whole visible area follows.
    if (hasMultipleInsertions() && !event->rect().contains(viewport()->rect()))
        viewport()->update();
    // The base class paints first; the text and the first selection must be there before the
    // further selections and the carets are drawn over them.
    QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    painter.setClipRect(event->rect());
    drawInsertionRanges(painter, event->rect());
}

void QBNXMultiCursorTextView::drawInsertionRanges(QPainter& painter, const QRect& rect)
{
    if (!hasMultipleInsertions())
        return;
    // Selections come first, since their repaint of the text would cover a caret drawn earlier.
    drawFurtherSelections(painter, rect);
    const bool lit = needsDrawInsertionPoints() ? m_insertionPointOn : platformCaretLit();
    if (lit)
        drawCarets(painter, rect);
}

void QBNXMultiCursorTextView::drawCarets(QPainter& painter, const QRect& rect)
{
    QList<qint64> carets;
    for (const QBNXRange& range : insertionRanges()) {
        if (range.isEmpty())
            carets.append(range.location);
    }
    if (carets.isEmpty())
        return;
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
    if (!layout)
        return;
    const QColor color = palette().color(QPalette::Text);
    QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const qreal height = layout->blockBoundingRect(block).height();
        if (offset.y() > rect.bottom())
            break;
        if (block.isVisible() && offset.y() + height >= rect.top()) {
            const qint64 start = block.position();
            const qint64 end = start + block.length();
            const QTextLayout* textLayout = block.layout();
            // The search needs the carets in ascending order, as insertionRanges() has to deliver
            // them. block.length() counts the paragraph separator: a block "abc" at 10 ends at 14,
            // so a caret at 13, after the c, is drawn here and one at 14 in the next block.
            for (auto it = std::lower_bound(carets.cbegin(), carets.cend(), start); it != carets.cend() && *it < end;
                 ++it) {
                const int relative = int(*it - start);
                const QTextLine line = textLayout->lineForTextPosition(relative);
                if (!line.isValid())
                    continue;
                painter.fillRect(caretRect(offset.x() + line.cursorToX(relative), offset.y() + line.y(), line.height()),
                                 color);
            }
        }
        offset.ry() += height;
    }
}

void QBNXMultiCursorTextView::drawFurtherSelections(QPainter& painter, const QRect& rect)
{
    const QList<QBNXRange>& selected = selectedRanges();
    if (selected.size() < 2)
        return;
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
    if (!layout)
        return;
    // Drawn as the text view draws its own selection.
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    QTextCharFormat format;
    format.setBackground(palette().brush(group, QPalette::Highlight));
    format.setForeground(palette().brush(group, QPalette::HighlightedText));
    // The text view paints the first range itself, so only the rest is drawn here.
    const QList<QBNXRange> further = selected.mid(1);

    QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const qreal height = layout->blockBoundingRect(block).height();
        if (offset.y() > rect.bottom())
            break;
        if (block.isVisible() && offset.y() + height >= rect.top()) {
            const qint64 start = block.position();
            const qint64 end = start + block.length();
            QTextLayout* textLayout = block.layout();
            QList<QTextLayout::FormatRange> formats;
            QRegion region;
            for (const QBNXRange& range : further) {
                if (range.end() <= start || range.location >= end)
                    continue;
                // Cuts the range to this block, as layout formats count from the block's start. A
                // range from 5 to 14 in a block from 10 to 20 is cut to 10 to 14 and gives a
                // format with start 0 and length 4.
                const qint64 from = std::max(range.location, start);
                const qint64 to = std::min(range.end(), end);
                formats.append(QTextLayout::FormatRange{int(from - start), int(to - from), format});
                for (int i = 0; i < textLayout->lineCount(); ++i) {
                    const QTextLine line = textLayout->lineAt(i);
                    const qint64 lineStart = start + line.textStart();
                    const qint64 lineEnd = lineStart + line.textLength();
                    // A range that ends exactly where this line begins covers none of it. One that
                    // starts at the line's end is kept, as it may hold the line break.
                    if (to < lineStart || from > lineEnd || (to == lineStart && from < to))
                        continue;
                    const qreal left = offset.x() + line.cursorToX(int(std::max(from, lineStart) - start));
                    // Past the line's text the selection runs on to the edge.
                    const qreal right = range.end() > lineEnd ? viewport()->width()
                                                              : offset.x() + line.cursorToX(int(to - start));
                    region += QRectF(left, offset.y() + line.y(), std::max<qreal>(right - left, 1), line.height())
                                  .toAlignedRect();
                }
            }
            if (!formats.isEmpty()) {
                painter.save();
                // The whole block is drawn again over the text view's output, and the clip keeps
                // that to the selected areas. Setting a clip region replaces the one from
                // paintEvent(), hence the intersection with rect and the save() and restore()
                // around it.
                painter.setClipRegion(region & rect);
                painter.setPen(palette().color(QPalette::Text));
                textLayout->draw(&painter, offset, formats, rect);
                painter.restore();
            }
        }
        offset.ry() += height;
    }
}
