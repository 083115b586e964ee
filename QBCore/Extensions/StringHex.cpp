/*
 * Turns hexadecimal colour texts into QColor; unreadable digits count as 0, so hexToColor gives
 * opaque black for "#".
 */
#include "StringHex.h"

#include <algorithm>

namespace QBString {

namespace {

QString strippedOfHashes(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == u'#')
        ++start;
    while (end > start && text.at(end - 1) == u'#')
        --end;
    return text.mid(start, end - start);
}

uint hexNumber(const QString& digits)
{
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    return ok ? value : 0;
}

} // namespace

QColor hexToColorWithAlpha(const QString& text, float alpha)
{
    // "#ff8000" is read as 0xff8000, and the shifts below give red 255, green 128 and blue 0.
    const uint value = hexNumber(strippedOfHashes(text).left(6));
    return QColor::fromRgbF(float((value >> 16) & 0xFF) / 255.0f, float((value >> 8) & 0xFF) / 255.0f,
                            float(value & 0xFF) / 255.0f, std::clamp(alpha, 0.0f, 1.0f));
}

QColor hexToColor(const QString& text)
{
    if (text.isEmpty())
        return QColor();
    const QString digits = strippedOfHashes(text);
    float alpha = 1.0f;
    // The length is taken after the hashes are gone: "#11223380" has 8 digits, so 0x80 makes the
    // alpha 128/255, about 0.5, and the colour comes from "112233".
    if (digits.size() == 8)
        alpha = float(hexNumber(digits.right(2))) / 255.0f;
    return hexToColorWithAlpha(digits, alpha);
}

} // namespace QBString
