#pragma once

#include "QBCoreExport.h"

#include <QVariant>

namespace QBVariant {

// True for the values a number object would hold: booleans, integers of any
// width (characters included) and floating point.
QBCORE_EXPORT bool isNumber(const QVariant& value);

} // namespace QBVariant
