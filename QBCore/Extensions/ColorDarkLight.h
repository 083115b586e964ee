#pragma once

#include "QBCoreExport.h"

#include <QColor>

namespace QBColor {

// The HSV brightness times 1.3 (capped at 1) or times 0.75.
QBCORE_EXPORT QColor lighterColor(const QColor& color);
QBCORE_EXPORT QColor darkerColor(const QColor& color);
// Perceived brightness (299 R + 587 G + 114 B) / 1000 on the 0-255 scale
// below 125. Colours without RGB components (CMYK, invalid) count as dark.
QBCORE_EXPORT bool isDark(const QColor& color);
QBCORE_EXPORT bool isLight(const QColor& color);

} // namespace QBColor
