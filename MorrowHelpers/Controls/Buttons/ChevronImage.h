#pragma once

#include <QColor>
#include <QPixmap>

// The small down chevron both flat buttons end with, drawn in the given colour.
namespace ChevronImage {
QPixmap chevronDown(const QColor& color, qreal devicePixelRatio = 1.0);
}
