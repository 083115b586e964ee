/*
 * Chooses the selection colour for an unfocused editor and paints error marks below the text.
 * drawErrorUnderlines walks the blocks on screen, looks for the error property in each block's
 * layout formats and strokes one errorZigZag path for every line a mark touches. zigZagY supplies
 * the heights for that path. The drawing functions are static and work from the block's document,
 * so they need no instance.
 */
#include "Editor/QBTextViewLayoutManager.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

QBTextViewLayoutManager::QBTextViewLayoutManager(QTextDocument* document) : QPlainTextDocumentLayout(document) {}

QColor QBTextViewLayoutManager::selectionFillColor(const QColor& requested, bool focused) const
{
    // Without a valid colour of its own, an unfocused view keeps the requested one.
    return !focused && m_noFocusSelectionColor.isValid() ? m_noFocusSelectionColor : requested;
}

qreal QBTextViewLayoutManager::zigZagY(qreal x, qreal baseline)
{
    const qreal phase = (x - 1.5) / 6.0;
    // Taking off the floor keeps f from 0 up to 1 for negative x too. At x = 1.5 the result is
    // baseline - 1.5, at x = 4.5 it is baseline + 1.5.
    const qreal f = phase - std::floor(phase);
    const qreal t = f < 0.5 ? f : 1.0 - f;
    return baseline + 6.0 * (t - 0.25);
}

QPainterPath QBTextViewLayoutManager::errorZigZag(const QRectF& glyphRect, qreal baselineOffset)
{
    const qreal baseline = glyphRect.bottom() - baselineOffset / 2.0;
    const qreal x0 = glyphRect.left();
    const qreal x1 = glyphRect.right();
    QPainterPath path;
    path.moveTo(x0, zigZagY(x0, baseline));
    // Starts at the first corner not left of x0: for x0 = 10 that is 10.5, then 13.5. Heights
    // depend on x alone, so marks that touch on one line join without a jump.
    for (qreal x = std::ceil((x0 - 1.5) / 3.0) * 3.0 + 1.5; x < x1; x += 3.0)
        path.lineTo(x, zigZagY(x, baseline));
    path.lineTo(x1, zigZagY(x1, baseline));
    return path;
}

void QBTextViewLayoutManager::drawErrorUnderlines(QPainter& painter, QTextBlock block, qreal top, qreal left,
                                                  const QRect& rect)
{
    if (!block.isValid())
        return;
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(block.document()->documentLayout());
    if (!layout)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(Qt::red), 1.0));
    painter.setBrush(Qt::NoBrush);
    for (; block.isValid() && top <= rect.bottom(); block = block.next()) {
        const qreal height = layout->blockBoundingRect(block).height();
        const QTextLayout* textLayout = block.layout();
        if (block.isVisible() && textLayout && top + height >= rect.top()) {
            const QPointF origin(left + textLayout->position().x(), top + textLayout->position().y());
            for (const QTextLayout::FormatRange& format : textLayout->formats()) {
                // intProperty gives 0 for a format without the property, so plain syntax colours
                // are passed over.
                if (!isErrorUnderline(format.format.intProperty(ErrorUnderlineProperty)))
                    continue;
                for (int i = 0; i < textLayout->lineCount(); ++i) {
                    const QTextLine line = textLayout->lineAt(i);
                    // Format and line both count from the block's start, so they can be compared
                    // directly.
                    const int from = std::max(format.start, line.textStart());
                    const int to = std::min(format.start + format.length, line.textStart() + line.textLength());
                    if (from >= to)
                        continue;
                    const qreal x0 = line.cursorToX(from);
                    const qreal x1 = line.cursorToX(to);
                    const QRectF glyphs(origin.x() + x0, origin.y() + line.y(), x1 - x0, line.height());
                    painter.drawPath(errorZigZag(glyphs, line.descent()));
                }
            }
        }
        // Blocks that are not drawn must add their height too, or later marks would sit too high.
        top += height;
    }
    painter.restore();
}

#include "moc_QBTextViewLayoutManager.cpp"
