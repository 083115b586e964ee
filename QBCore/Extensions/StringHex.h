#pragma once

#include "QBCoreExport.h"

#include <QColor>
#include <QString>

namespace QBString {

// "#" stripped at both ends, the first six characters read as one
// hexadecimal number (0 when they are not) for red, green and blue; the
// alpha is capped at 1. There are no short forms: "fff" is 0x000fff.
QBCORE_EXPORT QColor hexToColorWithAlpha(const QString& text, float alpha);
// An invalid colour for the empty text; eight digits carry the alpha last.
QBCORE_EXPORT QColor hexToColor(const QString& text);

} // namespace QBString
