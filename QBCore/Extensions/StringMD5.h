#pragma once

#include "QBCoreExport.h"

#include <QString>

namespace QBString {

// The MD5 digest of the UTF-8 bytes up to the first zero byte, as 32
// upper-case hexadecimal digits (completion caches name their files by it).
QBCORE_EXPORT QString MD5String(const QString& text);

} // namespace QBString
