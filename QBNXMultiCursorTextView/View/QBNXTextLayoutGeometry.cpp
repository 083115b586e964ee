/*
 * Converts between text positions and layout coordinates for a QPlainTextDocumentLayout, laying
 * out blocks as they are needed. Vertical movement takes the caret's box from lineBoxAt(), shifts
 * its y by whole line heights and lets positionNear() walk from that block to the one under the
 * new point. Coordinates are relative to a block's top, so y may be negative or exceed the block's
 * height. The document is not owned and must outlive this object.
 */
#include "View/QBNXTextLayoutGeometry.h"

#include <QPlainTextDocumentLayout>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

QBNXTextLayoutGeometry::QBNXTextLayoutGeometry(QTextDocument* document) : m_document(document) {}

QPlainTextDocumentLayout* QBNXTextLayoutGeometry::layout() const
{
    // Null when the document has another kind of layout; the callers then return not found,
    // nothing, zero or an empty list.
    return qobject_cast<QPlainTextDocumentLayout*>(m_document->documentLayout());
}

qreal QBNXTextLayoutGeometry::blockHeight(const QTextBlock& block) const
{
    QPlainTextDocumentLayout* documentLayout = layout();
    return documentLayout ? documentLayout->blockBoundingRect(block).height() : 0;
}

std::optional<QBNXTextLayoutGeometry::LineBox> QBNXTextLayoutGeometry::lineBoxAt(qint64 position) const
{
    QPlainTextDocumentLayout* documentLayout = layout();
    if (!documentLayout)
        return std::nullopt;
    const QTextBlock block = m_document->findBlock(int(position));
    if (!block.isValid())
        return std::nullopt;
    // Blocks are laid out lazily; without this the layout may have no lines to find.
    documentLayout->ensureBlockLayout(block);
    const QTextLayout* textLayout = block.layout();
    const int relative = int(position - block.position());
    const QTextLine line = textLayout->lineForTextPosition(relative);
    if (!line.isValid())
        return std::nullopt;
    return LineBox{block, line.cursorToX(relative), line.y(), line.height()};
}

qint64 QBNXTextLayoutGeometry::positionNear(const QTextBlock& start, QPointF point) const
{
    QPlainTextDocumentLayout* documentLayout = layout();
    if (!documentLayout || !start.isValid())
        return QBNXNotFound;
    QTextBlock block = start;
    // Top of the current block relative to the start block; it turns negative when walking up.
    // With a previous block 16 high, a point at y -15 gives top -16 and y 1 inside that block.
    qreal top = 0;
    while (point.y() >= top + blockHeight(block) && block.next().isValid()) {
        top += blockHeight(block);
        block = block.next();
    }
    while (point.y() < top && block.previous().isValid()) {
        block = block.previous();
        top -= blockHeight(block);
    }
    documentLayout->ensureBlockLayout(block);
    const QTextLayout* textLayout = block.layout();
    if (textLayout->lineCount() == 0)
        return block.position();
    const qreal y = point.y() - top;
    // Preset to the last line, so a point below all the text still hits a line.
    QTextLine hit = textLayout->lineAt(textLayout->lineCount() - 1);
    for (int i = 0; i < textLayout->lineCount(); ++i) {
        const QTextLine line = textLayout->lineAt(i);
        if (y < line.y() + line.height()) {
            hit = line;
            break;
        }
    }
    return block.position() + hit.xToCursor(point.x());
}

qint64 QBNXTextLayoutGeometry::positionAbove(qint64 position, qint64 lines) const
{
    const std::optional<LineBox> box = lineBoxAt(position);
    if (!box)
        return QBNXNotFound;
    // The extra 1 puts the point just inside the target line, not on its edge. With y 32 and
    // height 16, one line above is 32 - 15 = 17, within the line from 16 to 32.
    return positionNear(box->block, QPointF(box->x, box->y - (qreal(lines) * box->height - 1)));
}

qint64 QBNXTextLayoutGeometry::positionBelow(qint64 position, qint64 lines) const
{
    const std::optional<LineBox> box = lineBoxAt(position);
    if (!box)
        return QBNXNotFound;
    // One line below the same box is 32 + 16 + 16 - 1 = 63, within the line from 48 to 64.
    return positionNear(box->block, QPointF(box->x, box->y + box->height + qreal(lines) * box->height - 1));
}

// Sums the heights of the blocks in between, negative when the target comes first. With blocks 16
// and 32 high before a third, first to third is 48 and third to first is -48.
qreal QBNXTextLayoutGeometry::blockOffset(const QTextBlock& from, const QTextBlock& to) const
{
    qreal offset = 0;
    if (from.blockNumber() <= to.blockNumber()) {
        for (QTextBlock block = from; block.isValid() && block != to; block = block.next())
            offset += blockHeight(block);
    } else {
        for (QTextBlock block = to; block.isValid() && block != from; block = block.next())
            offset -= blockHeight(block);
    }
    return offset;
}

QList<QBNXColumnSelection::LineFragment> QBNXTextLayoutGeometry::lineFragments(qint64 from, qint64 to, qreal dx) const
{
    QList<QBNXColumnSelection::LineFragment> fragments;
    QPlainTextDocumentLayout* documentLayout = layout();
    if (!documentLayout)
        return fragments;
    // The range end is exclusive, so the last block is the one holding to - 1; for an empty range
    // it is the block of from.
    const QTextBlock last = m_document->findBlock(int(std::max(from, to - 1)));
    for (QTextBlock block = m_document->findBlock(int(from)); block.isValid(); block = block.next()) {
        documentLayout->ensureBlockLayout(block);
        const QTextLayout* textLayout = block.layout();
        const qint64 blockStart = block.position();
        for (int i = 0; i < textLayout->lineCount(); ++i) {
            const QTextLine line = textLayout->lineAt(i);
            const qint64 lineStart = blockStart + line.textStart();
            // The line break belongs to the block's last line.
            const qint64 lineEnd = lineStart + line.textLength() + (i == textLayout->lineCount() - 1 ? 1 : 0);
            // A block at 20 with ten characters wrapped as six and four has lines [20, 26) and
            // [26, 31). An empty range at 26 picks only the second line, and one at 30, the
            // block's end, still finds it.
            const bool holds = from == to ? (lineStart <= from && from < lineEnd) : (lineStart < to && from < lineEnd);
            if (!holds)
                continue;
            const QRectF used = line.naturalTextRect();
            // The closure copies a QTextLine, which refers to the block's layout, so a fragment is
            // usable only while that layout stands. It subtracts dx again to get back to layout
            // coordinates.
            fragments.append(QBNXColumnSelection::LineFragment{
                used.left() + dx, used.right() + dx, [line, blockStart, dx](double x) {
                    return blockStart + line.xToCursor(x - dx);
                }});
        }
        if (block == last)
            break;
    }
    return fragments;
}
