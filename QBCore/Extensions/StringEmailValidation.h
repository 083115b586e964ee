#pragma once

#include "QBCoreExport.h"

#include <QString>

namespace QBString {

// Whether the whole text is an address by the widely published RFC 5322 expression.
QBCORE_EXPORT bool isValidEmail(const QString& text);

} // namespace QBString
