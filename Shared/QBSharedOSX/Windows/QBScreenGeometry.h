#pragma once

#include "QBSharedExport.h"

#include <QPointF>
#include <QRectF>

// Rectangles and points in the y-up frame the window layouts are worked out
// in (origin at the bottom-left of a height) translated to Qt's y-down one
// (origin at the top-left) and back. The translation is its own inverse.
namespace QBScreenGeometry {

// A rectangle whose bottom-left corner is at (x, y) within a space of the
// given height, as a Qt rectangle with its top-left corner.
QBSHARED_EXPORT QRectF flipped(const QRectF& rect, qreal height);
QBSHARED_EXPORT QPointF flipped(const QPointF& point, qreal height);

} // namespace QBScreenGeometry
