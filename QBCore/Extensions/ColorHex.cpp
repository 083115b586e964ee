#include "ColorHex.h"

#include <QColor>

namespace QBColor {

namespace {

int component(float value)
{
    return static_cast<int>(value * 255.99999f);
}

QString pair(int value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0'));
}

} // namespace

QString hexadecimalValue(const QColor& color)
{
    if (!color.isValid())
        return QString();
    // Qt keeps 16 bits per channel, so 0.5 comes back as 0.50001 and would
    // read 80; at half precision it is 0.5 again and reads 7f, while every
    // 8-bit value still comes back exactly.
    const QColor rgb = color.toExtendedRgb();
    const int red = component(rgb.redF());
    const int green = component(rgb.greenF());
    const int blue = component(rgb.blueF());
    const int alpha = component(rgb.alphaF());
    QString text = QLatin1Char('#') + pair(red) + pair(green) + pair(blue);
    if (alpha < 255)
        text += pair(alpha);
    return text;
}

} // namespace QBColor
