#pragma once

#include "QBColorPickerBarExport.h"

#include <QColor>

// The three colour operations of the bar's swatches: whether a colour is
// dark, and the darker or lighter colour a swatch outlines itself with.
class QBCOLORPICKERBAR_EXPORT QBColorPickerColorHelper {
public:
    QBColorPickerColorHelper() = delete;

    // Perceived brightness (299 R + 587 G + 114 B) / 1000 on 0..255 below 125.
    // An invalid colour counts as dark.
    static bool isDark(const QColor& color);
    // Hue, saturation and alpha kept, brightness times 0.75; dark grey for an
    // invalid colour.
    static QColor darkerColor(const QColor& color);
    // Brightness times 1.3, at most 1; light grey for an invalid colour.
    static QColor lighterColor(const QColor& color);
};
