/*
 * Recolours an image by painting a flat colour over a converted copy.
 */
#include "ImageTint.h"

#include <QColor>
#include <QPainter>

namespace QBImage {

QImage tintImageWithColor(const QImage& image, const QColor& color)
{
    if (!color.isValid() || image.isNull())
        return image.copy();
    QImage tinted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&tinted);
    // Source-atop weighs the fill by the alpha already there, so clear pixels stay clear.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(tinted.rect(), color);
    painter.end();
    return tinted;
}

} // namespace QBImage
