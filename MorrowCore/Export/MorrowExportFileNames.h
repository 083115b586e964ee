#pragma once

#include "MorrowCoreExport.h"

#include <QString>

// File names made from database object names for the exports that write
// one file per object.
// Names come from the server, so they are encoded into one harmless path
// component each: the result always stays inside the chosen folder.
namespace MorrowExportFileNames {

// "%", "/", "\" and control characters become "%XX" (their UTF-8 bytes), a
// leading "." becomes "%2E" (so neither "." nor ".." nor a hidden name can
// come out), an empty name is "%00"; a name too long for the file system is
// cut and gets a digest of the whole name, so distinct names stay distinct.
MORROWCORE_EXPORT QString encodedComponent(const QString& name);
// root/encoded(type)/encoded(name).sql.
MORROWCORE_EXPORT QString entryFilePath(const QString& root, const QString& type, const QString& name);
// Whether the path lies inside the folder (after cleaning both).
MORROWCORE_EXPORT bool isInside(const QString& folder, const QString& path);

} // namespace MorrowExportFileNames
