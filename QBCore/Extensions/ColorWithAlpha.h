#pragma once

#include <QColor>

namespace QBColor {

// The colour with its alpha set, 0 (clear) to 1 (opaque).
inline QColor withAlpha(QColor color, float alpha)
{
    color.setAlphaF(alpha);
    return color;
}

} // namespace QBColor
