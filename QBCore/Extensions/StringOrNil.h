#pragma once

#include "QBCoreExport.h"

#include <QString>

namespace QBString {

// The text, or "<nil>" for a null text, as a log line shows a missing value.
QBCORE_EXPORT QString orNil(const QString& text);

} // namespace QBString
