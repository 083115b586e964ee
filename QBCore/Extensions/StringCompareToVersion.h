#pragma once

#include "QBCoreExport.h"

#include <QString>

namespace QBString {

// Compares dotted versions part by part as integers (a missing part is 0, so
// "1.2" equals "1.2.0"): -1 when text is older, 1 when newer, 0 when equal.
QBCORE_EXPORT int compareToVersion(const QString& text, const QString& other);
QBCORE_EXPORT bool isOlderThanVersion(const QString& text, const QString& other);
QBCORE_EXPORT bool isNewerThanVersion(const QString& text, const QString& other);
QBCORE_EXPORT bool isEqualToVersion(const QString& text, const QString& other);
QBCORE_EXPORT bool isEqualOrOlderThanVersion(const QString& text, const QString& other);
QBCORE_EXPORT bool isEqualOrNewerThanVersion(const QString& text, const QString& other);

} // namespace QBString
