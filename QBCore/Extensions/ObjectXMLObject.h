#pragma once

#include "QBCoreExport.h"

#include <QString>
#include <QVariant>

namespace QBObject {

// Escapes text for XML element content and double-quoted attribute values;
// a line feed becomes "<br />".
QBCORE_EXPORT QString stringByReplacingQuotes(const QString& text);
// Any value that is not a string comes back unchanged.
QBCORE_EXPORT QVariant stringByReplacingQuotes(const QVariant& value);

} // namespace QBObject
