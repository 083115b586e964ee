/*
 * Draws faint vertical guides through the leading whitespace of the lines in view. On each paint
 * the base class draws first, then visibleIndentEntries turns the first row of each visible line
 * into one piece per full indentation level. combineAdjacentEntriesWithMatchingX joins touching
 * pieces that share an x, and drawSegments turns the result into lines that drawIndentGuides
 * strokes. No guide is cached between paints, so the tab size and the document are read afresh
 * each time.
 */
#include "Editor/QBVerticalIndentTextView.h"

#include <QBCore/Extensions/ColorDarkLight.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPaintEvent>
#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <map>

QBVerticalIndentTextView::QBVerticalIndentTextView(QWidget* parent) : QBNXMultiCursorTextView(parent)
{
    // Passing 0 selects the default of 4 and builds the matching replacement string in the same
    // place.
    setTabSize(0);
}

// Keeps the column count and the string of spaces in step: 2 gives a two-space replacement, 0
// gives four spaces. No repaint is requested here, so guides already on screen follow the new size
// at the next paint.
void QBVerticalIndentTextView::setTabSize(quint64 tabSize)
{
    m_tabSize = tabSize == 0 ? 4 : tabSize;
    m_tabReplacement = QString(qsizetype(m_tabSize), u' ');
}

void QBVerticalIndentTextView::setSelectedRanges(const QList<QBNXRange>& ranges, QBNXSelectionAffinity affinity,
                                                 bool stillSelecting)
{
    // The base class takes the new ranges first; the whole viewport is then repainted, so the
    // guides are drawn again along with the text.
    QBNXMultiCursorTextView::setSelectedRanges(ranges, affinity, stillSelecting);
    viewport()->update();
}

// Measures the leading spaces and tabs and makes one piece per complete level. With a size of 4,
// eight spaces give two pieces, at 0.95 and 4.95 space widths, while six columns give only the
// first. A row without a full level gives an empty list, which is what breaks a guide at a blank
// line.
QList<QBLineEntry> QBVerticalIndentTextView::entriesForLine(const QString& rowText, quint64 tabSize, double spaceWidth,
                                                            double yTop, double yBottom, quint64 characterStart,
                                                            quint64 characterEnd)
{
    // The method is static and can be called with any size, so 0 is replaced here too; the
    // division below would otherwise fail.
    const quint64 size = tabSize == 0 ? 4 : tabSize;
    quint64 width = 0;
    for (const QChar c : rowText) {
        if (c == u' ')
            width += 1;
        else if (c == u'\t')
            width += size;
        else
            break;
    }
    QList<QBLineEntry> entries;
    const quint64 levels = width / size;
    for (quint64 level = 0; level < levels; ++level) {
        entries.append(QBLineEntry(double(level * size) * spaceWidth + 0.95 * spaceWidth, yTop, yBottom, characterStart,
                                   characterEnd));
    }
    return entries;
}

// Joins pieces that have the same x and touch or overlap vertically. At one x, 0-16, 16-32 and
// 40-56 become 0-32 and 40-56. An empty input comes back empty after one pass.
QList<QBLineEntry> QBVerticalIndentTextView::combineAdjacentEntriesWithMatchingX(const QList<QBLineEntry>& input)
{
    QList<QBLineEntry> current = input;
    for (;;) {
        // Grouping compares the doubles exactly. That works for pieces of one level because their
        // x comes from the same arithmetic; values that differ by a rounding error would stay in
        // separate groups.
        std::map<double, QList<QBLineEntry>> groups;
        for (const QBLineEntry& entry : current)
            groups[entry.xPos].append(entry);
        QList<QBLineEntry> merged;
        for (auto& [x, group] : groups) {
            // The sweep below looks only at the piece that follows, so each group has to be in
            // order from top to bottom.
            std::stable_sort(group.begin(), group.end(),
                             [](const QBLineEntry& a, const QBLineEntry& b) { return a.yTop < b.yTop; });
            QBLineEntry open = group.first();
            for (qsizetype i = 1; i < group.size(); ++i) {
                const QBLineEntry& next = group.at(i);
                if (open.yBottom >= next.yTop) {
                    // The larger bottom is kept because the next piece may end inside the open
                    // one.
                    open.yBottom = std::max(open.yBottom, next.yBottom);
                    open.characterEndIndex = next.characterEndIndex;
                } else {
                    merged.append(open);
                    open = next;
                }
            }
            // The last open piece has no successor to push it out, so it is added after the loop.
            merged.append(open);
        }
        // An unchanged count means that this pass joined nothing, which ends the loop; each other
        // pass shortens the list, so the loop cannot run forever.
        if (merged.size() == current.size()) {
            std::stable_sort(merged.begin(), merged.end(), [](const QBLineEntry& a, const QBLineEntry& b) {
                return a.xPos != b.xPos ? a.xPos < b.xPos : a.yTop < b.yTop;
            });
            return merged;
        }
        current = merged;
    }
}

// Turns each piece into a vertical line, pulled in at ends that do not meet the neighbouring entry
// in the list. A lone piece from 0 to 48 with an offset of 1.6 is stroked from 1.6 to 44.8, as the
// bottom gives up twice the offset.
QList<QLineF> QBVerticalIndentTextView::drawSegments(const QList<QBLineEntry>& entries, double lineHeightOffset)
{
    QList<QLineF> lines;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QBLineEntry& entry = entries.at(i);
        double top = entry.yTop;
        if (i == 0 || entries.at(i - 1).yBottom != entry.yTop)
            top += lineHeightOffset;
        double bottom = entry.yBottom;
        if (i + 1 == entries.size() || entries.at(i + 1).yTop != entry.yBottom)
            bottom -= 2 * lineHeightOffset;
        lines.append(QLineF(entry.xPos, top, entry.xPos, bottom));
    }
    return lines;
}

// Walks the blocks from the first visible one until their top passes the viewport's bottom, adding
// up heights to place each. The result is empty for an empty text or a document whose layout is
// not a QPlainTextDocumentLayout.
QList<QBLineEntry> QBVerticalIndentTextView::visibleIndentEntries() const
{
    QList<QBLineEntry> entries;
    QTextDocument* doc = document();
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(doc->documentLayout());
    if (!layout || textLength() == 0)
        return entries;
    const QFontMetricsF metrics(doc->defaultFont());
    const double spaceWidth = metrics.horizontalAdvance(u' ');
    const QPointF offset = contentOffset();
    const qreal viewportBottom = viewport()->height();
    qreal top = blockBoundingGeometry(firstVisibleBlock()).translated(offset).top();
    // Only the first row of each line is looked at; wrapped rows get no guides.
    for (QTextBlock block = firstVisibleBlock(); block.isValid() && top <= viewportBottom; block = block.next()) {
        const qreal height = layout->blockBoundingRect(block).height();
        const QTextLayout* textLayout = block.layout();
        if (block.isVisible() && textLayout && textLayout->lineCount() > 0) {
            const QTextLine row = textLayout->lineAt(0);
            const qreal rowTop = top + textLayout->position().y() + row.y();
            // The first block may begin above the viewport; when its first row has scrolled out
            // entirely, the block gives no pieces even if its wrapped rows still show.
            if (rowTop + row.height() >= 0) {
                const QString text = block.text().left(row.textLength());
                for (QBLineEntry entry :
                     entriesForLine(text, m_tabSize, spaceWidth, rowTop, rowTop + row.height(),
                                    quint64(block.position()), quint64(block.position() + row.textLength()))) {
                    // entriesForLine measures x from the start of the row, so the horizontal
                    // scroll offset and the layout's own position are added here.
                    entry.xPos += offset.x() + textLayout->position().x();
                    entries.append(entry);
                }
            }
        }
        // The full block height, wrapped rows included, is added for skipped blocks too, or the
        // blocks after them would be placed too high.
        top += height;
    }
    return entries;
}

void QBVerticalIndentTextView::paintEvent(QPaintEvent* event)
{
    // Painting the text first puts the guides on top of it; the other order would let the base
    // class paint over them.
    QBNXMultiCursorTextView::paintEvent(event);
    if (textLength() > MaximumGuidedLength)
        return;
    QPainter painter(viewport());
    painter.setClipRect(event->rect());
    drawIndentGuides(painter);
}

void QBVerticalIndentTextView::drawIndentGuides(QPainter& painter)
{
    const QList<QBLineEntry> merged = combineAdjacentEntriesWithMatchingX(visibleIndentEntries());
    if (merged.isEmpty())
        return;
    const double lineHeight = QFontMetricsF(document()->defaultFont()).height();
    painter.save();
    // White at 15% on a dark background; on a light one white would not
    // show, so black at the same strength.
    const bool darkBackground = QBColor::isDark(viewport()->palette().color(viewport()->backgroundRole()));
    const float shade = darkBackground ? 1.0f : 0.0f;
    painter.setPen(QPen(QColor::fromRgbF(shade, shade, shade, 0.15f), 1.0));
    for (const QLineF& line : drawSegments(merged, 0.1 * lineHeight))
        painter.drawLine(line);
    painter.restore();
}

#include "moc_QBVerticalIndentTextView.cpp"
