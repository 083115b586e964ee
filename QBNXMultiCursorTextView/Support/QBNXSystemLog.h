#pragma once

#include "QBNXMultiCursorTextViewExport.h"

#include <QString>

#include <functional>

// The system log (syslog) for the few command names the view records. Tests
// may install a sink that receives each line instead.
namespace QBNXSystemLog {

QBNXMULTICURSORTEXTVIEW_EXPORT void write(const QString& message);

using Sink = std::function<void(const QString&)>;
// Replaces the system log with the sink; an empty sink restores syslog.
QBNXMULTICURSORTEXTVIEW_EXPORT void setSink(Sink sink);

} // namespace QBNXSystemLog
