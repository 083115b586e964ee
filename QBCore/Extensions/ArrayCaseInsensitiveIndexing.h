#pragma once

#include "QBCoreExport.h"

#include <QStringList>

namespace QBArray {

// The index of the first element equal to the text ignoring case, else QBNotFound.
QBCORE_EXPORT qint64 indexOfCaseInsensitiveString(const QStringList& list, const QString& string);

} // namespace QBArray
