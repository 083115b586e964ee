#pragma once

#include "QBCoreExport.h"

#include <QString>

#include <functional>

// The system log (syslog). Tests may install a sink that receives each line instead.
namespace QBSystemLog {

QBCORE_EXPORT void write(const QString& message);

using Sink = std::function<void(const QString&)>;
// Replaces the system log with the sink; an empty sink restores syslog.
QBCORE_EXPORT void setSink(Sink sink);

} // namespace QBSystemLog
