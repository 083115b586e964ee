#pragma once

#include "QBCoreExport.h"

#include <QList>
#include <QUrl>

class QBError;

class QBCORE_EXPORT QBDirectoryHelper {
public:
    // The folder's direct entries that are folders themselves (links not
    // followed), in the order the file system lists them; an empty list and
    // the error when the folder cannot be read.
    static QList<QUrl> listFullDirectoriesInURL(const QUrl& folder, QBError* error = nullptr);
};
