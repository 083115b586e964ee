#pragma once

#include "QBCoreExport.h"

#include <QString>

namespace QBString {

// Non-empty and only decimal digits of any script.
QBCORE_EXPORT bool isInteger(const QString& text);
// Non-empty ASCII digits with at most one period that is not first ("5." counts).
QBCORE_EXPORT bool isNumber(const QString& text);

} // namespace QBString
