#pragma once

#include "MorrowCoreExport.h"

#include <QByteArray>

// The detected-data-type tag of a binary cell value (a QBDetectedDataType
// number), so a blob is examined once. The tag belongs to the value's shared
// bytes: copies of the same QByteArray share it, a changed (detached) or new
// value reads 0 until tagged. Tags are kept in a bounded process-wide table
// and may be forgotten, which only means the blob is examined again. Any thread.
namespace QBData {

MORROWCORE_EXPORT quint64 morrowDetectedDataType(const QByteArray& data);
MORROWCORE_EXPORT void setMorrowDetectedDataType(const QByteArray& data, quint64 type);

} // namespace QBData
