/*
 * Measures a text in a given font and paints it, shortened to the width of its rectangle.
 */
#include "Outline/SQLiteTreeCells.h"

#include <QFontMetricsF>
#include <QPainter>


namespace SQLiteTreeCells {

QSizeF textSize(const QFont& font, const QString& text)
{
    const QFontMetricsF metrics(font);
    return {metrics.horizontalAdvance(text), metrics.height()};
}

void drawText(QPainter* painter, const QRectF& rect, const QFont& font, const QColor& color, const QString& text,
              Qt::TextElideMode elide, Qt::Alignment alignment)
{
    painter->save();
    painter->setFont(font);
    painter->setPen(color);
    // Shortened beforehand because drawText adds no ellipsis by itself; the elide mode decides
    // which part of the text is lost.
    const QString shown = QFontMetricsF(font).elidedText(text, elide, rect.width());
    painter->drawText(rect, int(alignment), shown);
    painter->restore();
}

} // namespace SQLiteTreeCells
