#pragma once

#include "QBCoreExport.h"

#include <QByteArray>
#include <QString>

namespace QBData {

// Two lower-case hexadecimal digits per byte, no separators.
QBCORE_EXPORT QString hexval(const QByteArray& data);
// Lines of 16 bytes: "[offset]   hex column  text column". The offset is
// lower-case hexadecimal of at least four digits, never cut.
QBCORE_EXPORT QString hexdump(const QByteArray& data);

} // namespace QBData
