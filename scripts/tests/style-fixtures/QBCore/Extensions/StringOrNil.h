#pragma once

// QBCore's string helpers, which the libraries above call.
#include "QBCoreExport.h"

#include <QString>

namespace QBString {
QBCORE_EXPORT QString orNil(const QString& text);
QBCORE_EXPORT bool isLineBreak(QStringView text);
QBCORE_EXPORT QString stringByTrimmingLineBreaks(const QString& text);
} // namespace QBString

QBCORE_EXPORT bool QBIsStringEqualCaseInsensitive(const QString& left, const QString& right);
