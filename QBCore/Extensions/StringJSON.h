#pragma once

#include "QBCoreExport.h"

#include <QString>
#include <QVariant>

namespace QBString {

// The JSON array or object in the text; an invalid QVariant (and a logged
// message) when it is none.
QBCORE_EXPORT QVariant toJSONObject(const QString& text);

} // namespace QBString
