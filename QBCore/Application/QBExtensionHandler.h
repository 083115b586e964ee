#pragma once

#include "QBCoreExport.h"

#include <QStringList>

// Which application opens files of given extensions, by the desktop's MIME
// associations ("mimeapps.list"). The application is known by its desktop
// entry, the application identifier followed by ".desktop".
class QBCORE_EXPORT QBExtensionHandler {
public:
    // True when every MIME type of every extension has the application as its
    // default; true for no extensions and for extensions without known types.
    static bool isApplicationTheDefaultHandler(const QStringList& extensions);
    // Makes the application the default for every MIME type of every
    // extension, in the user's own associations.
    static void setAsDefaultExtensionHandler(const QStringList& extensions);
};
