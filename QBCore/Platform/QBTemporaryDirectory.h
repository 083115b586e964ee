#pragma once

#include "QBCoreExport.h"

#include <QString>

class QBError;

// The process's private temporary folder: one per user inside the system's
// temporary directory, readable by its owner only (0700), as the per-user
// temporary directory of other platforms is.
namespace QBTemporaryDirectory {

// The folder, created when missing. Empty when it cannot be made safe (a
// file or a link in its place, another owner, other users' access).
QBCORE_EXPORT QString path(QBError* error = nullptr);

// Creates the folder (with the missing folders above it) readable by its owner only.
QBCORE_EXPORT bool makePrivateFolder(const QString& path, QBError* error = nullptr);

// Opens a file for appending, created readable by its owner only (0600) and
// never through a symbolic link. A file descriptor, or -1.
QBCORE_EXPORT int openPrivateFileForAppending(const QString& path);

} // namespace QBTemporaryDirectory
