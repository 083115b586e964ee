#pragma once

#include "QBCoreExport.h"

#include <QString>

// Where the SSH kit's logs go: a private folder of the user's own, one
// uniquely named set of files per connection attempt and per key load. Only
// the newest few of each kind are kept; making a new one removes the oldest.
namespace QBSSHLogFiles {

inline constexpr int keptAttempts = 10;

// The "ssh" folder inside the private temporary folder, created on every
// call; empty when it cannot be made.
QBCORE_EXPORT QString rootLogFolder();

struct AttemptLogs {
    QString debugLog;
    QString tunnelLog;
};
// "<seconds since 1970>-<unique>-debug.txt" and "…-tunnel.txt" in the root
// folder, so two attempts in the same second never share files. Older
// attempts beyond the newest keptAttempts are removed first.
QBCORE_EXPORT AttemptLogs newAttemptLogs();

// "ckosshkey-<UUID>.txt" in the private temporary folder; older key logs
// beyond the newest keptAttempts are removed first.
QBCORE_EXPORT QString newKeyLogPath();

// The file's text, or a null string when it cannot be read.
QBCORE_EXPORT QString readLog(const QString& path);

} // namespace QBSSHLogFiles
