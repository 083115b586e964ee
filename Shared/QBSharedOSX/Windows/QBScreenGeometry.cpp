/*
 * Mirrors y within a given height, leaving x and sizes alone.
 */
#include "QBScreenGeometry.h"

namespace QBScreenGeometry {

QRectF flipped(const QRectF& rect, qreal height)
{
    // In a height of 100, y 10 with height 30 becomes y 60.
    return QRectF(rect.x(), height - rect.y() - rect.height(), rect.width(), rect.height());
}

QPointF flipped(const QPointF& point, qreal height)
{
    return QPointF(point.x(), height - point.y());
}

} // namespace QBScreenGeometry
