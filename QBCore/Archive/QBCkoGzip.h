#pragma once

#include "QBCoreExport.h"

#include <QUrl>

#include <functional>

class QBError;

// Gzips one file.
class QBCORE_EXPORT QBCkoGzip {
public:
    // Accepted for the callers' sake; never called.
    using ProgressBlock = std::function<void(double progress)>;

    // True when the gzip file was written. A failure is logged and described
    // in the error. An existing file at the place is replaced only once the
    // new one is whole.
    bool createGzip(const QUrl& gzipUrl, const QUrl& sourceUrl, const ProgressBlock& progressBlock,
                    QBError* error = nullptr);
};
