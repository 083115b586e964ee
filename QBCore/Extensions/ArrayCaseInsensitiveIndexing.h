#pragma once

#include "QBCoreExport.h"

#include <QStringList>

namespace QBArray {

// The index of the first element equal to the text ignoring case, else QBNotFound.
QBCORE_EXPORT qint64 indexOfCaseInsensitiveString(const QStringList& list, const QString& string);
// The texts in case-insensitive order; equal ones keep their order.
QBCORE_EXPORT QStringList sortedIgnoringCase(QStringList list);
// The texts without repeats, first occurrences in their order.
QBCORE_EXPORT QStringList distinct(const QStringList& list);

} // namespace QBArray
