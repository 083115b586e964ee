#pragma once

#include "QBCoreExport.h"

#include <QString>

class QColor;

namespace QBColor {

// "#rrggbb" in lower case, with a fourth pair for an alpha below 255; a null
// text for an invalid colour. The text form in which themes store colours.
QBCORE_EXPORT QString hexadecimalValue(const QColor& color);

} // namespace QBColor
