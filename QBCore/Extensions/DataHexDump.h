#pragma once

#include "QBCoreExport.h"

#include <QByteArray>
#include <QString>

namespace QBData {

// Two lower-case hexadecimal digits per byte, no separators.
QBCORE_EXPORT QString hexval(const QByteArray& data);
// Lines of 16 bytes: "[offset]   hex column  text column". The offset shows
// its first four digits only, so offsets from 64 KiB on lose their last one.
QBCORE_EXPORT QString hexdump(const QByteArray& data);

} // namespace QBData
