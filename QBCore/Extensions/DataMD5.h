#pragma once

#include "QBCoreExport.h"

#include <QByteArray>
#include <QString>

namespace QBData {

// The MD5 digest of the bytes as 32 lower-case hexadecimal digits.
QBCORE_EXPORT QString MD5String(const QByteArray& data);

} // namespace QBData
