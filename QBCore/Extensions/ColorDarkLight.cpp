/*
 * Derives lighter and darker shades by scaling the HSV value, and sorts colours into dark and
 * light by weighted RGB brightness.
 */
#include "ColorDarkLight.h"

#include <algorithm>

namespace QBColor {

namespace {

QColor withBrightness(const QColor& color, float factor)
{
    const QColor hsv = color.toHsv();
    // Hue, saturation and alpha pass through. A value of 0.9 times 1.3 would be 1.17, which
    // fromHsvF rejects as out of range, hence the cap.
    return QColor::fromHsvF(hsv.hsvHueF(), hsv.hsvSaturationF(), std::min(hsv.valueF() * factor, 1.0f), hsv.alphaF());
}

} // namespace

QColor lighterColor(const QColor& color)
{
    return withBrightness(color, 1.3f);
}

QColor darkerColor(const QColor& color)
{
    return withBrightness(color, 0.75f);
}

bool isDark(const QColor& color)
{
    if (!color.isValid() || color.spec() == QColor::Cmyk)
        return true;
    const QColor rgb = color.toRgb();
    const double brightness = (299.0 * rgb.redF() * 255 + 587.0 * rgb.greenF() * 255 + 114.0 * rgb.blueF() * 255) / 1000;
    return brightness < 125;
}

bool isLight(const QColor& color)
{
    return !isDark(color);
}

} // namespace QBColor
