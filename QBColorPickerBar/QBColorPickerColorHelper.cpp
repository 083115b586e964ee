/*
 * Judges and shifts brightness for the swatches' outlines. Both shade functions go through
 * withBrightness(), which scales the HSV value and converts back to RGB.
 */
#include "QBColorPickerColorHelper.h"

#include <algorithm>

namespace {

QColor withBrightness(const QColor& color, double factor)
{
    const QColor hsv = color.toRgb().toHsv();
    // fromHsvF() rejects a value above 1, so 0.9 * 1.3 = 1.17 is cut to 1.
    const float value = std::min(1.0f, static_cast<float>(hsv.valueF() * factor));
    return QColor::fromHsvF(hsv.hsvHueF(), hsv.hsvSaturationF(), value, hsv.alphaF()).toRgb();
}

} // namespace

bool QBColorPickerColorHelper::isDark(const QColor& color)
{
    if (!color.isValid())
        return true;
    const QColor rgb = color.spec() == QColor::Rgb ? color : color.toRgb();
    // Pure red gives about 76 and is dark, pure green about 150 and is not; alpha plays no part.
    const double brightness = (299.0 * rgb.redF() * 255.0 + 587.0 * rgb.greenF() * 255.0 + 114.0 * rgb.blueF() * 255.0) / 1000.0;
    return brightness < 125.0;
}

QColor QBColorPickerColorHelper::darkerColor(const QColor& color)
{
    if (!color.isValid())
        return QColor(Qt::darkGray);
    return withBrightness(color, 0.75);
}

QColor QBColorPickerColorHelper::lighterColor(const QColor& color)
{
    if (!color.isValid())
        return QColor(Qt::lightGray);
    return withBrightness(color, 1.3);
}
