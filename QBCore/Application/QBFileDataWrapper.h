#pragma once

#include "QBCoreExport.h"

#include <QByteArray>
#include <QUrl>

class QBError;

// Temporary files that stand for blocks of data (certificates, keys) that
// client libraries read from files. Equal data maps to one file, written
// once per process into a private folder (mode 0700, files 0600, created
// fresh, never taken over from an earlier run); all of it is removed when
// the process ends.
class QBCORE_EXPORT QBFileDataWrapper {
public:
    // An empty URL for empty data or when the file cannot be written (with the error).
    static QUrl fileWrapperForData(const QByteArray& data, QBError* error = nullptr);
};
