#include "Controls/Buttons/ChevronImage.h"

#include <QPainter>
#include <QPainterPath>

namespace ChevronImage {

QPixmap chevronDown(const QColor& color, qreal devicePixelRatio)
{
    // Point size 10, medium weight.
    const QSize size(10, 10);
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    QPainterPath path;
    path.moveTo(1.5, 3.5);
    path.lineTo(5, 7);
    path.lineTo(8.5, 3.5);
    painter.drawPath(path);
    return pixmap;
}

} // namespace ChevronImage
