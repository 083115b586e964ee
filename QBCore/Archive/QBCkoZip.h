#pragma once

#include "QBCoreExport.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

class QBError;

inline const QString QBCkoZipErrorDomain = QStringLiteral("QBCkoZipErrorDomain");

// Zips files and reads the first file back out of an archive.
class QBCORE_EXPORT QBCkoZip {
public:
    // Accepted for the callers' sake; never called.
    using ProgressBlock = std::function<void(double progress)>;

    // Inflating stops past this many bytes, so a crafted archive cannot exhaust memory.
    static constexpr qint64 kMaximumEntrySize = qint64(256) * 1024 * 1024;

    // The bytes of the archive's first entry, whatever its name. Errors in
    // QBCkoZipErrorDomain: 100 open, 101 empty, 102 no first entry, 103 a
    // folder, 104 inflating (also past the size limit).
    static std::optional<QByteArray> dataOfFirstFileInZip(const QUrl& zipUrl, QBError* error = nullptr);
    static std::optional<QByteArray> dataOfFirstFileInZip(const QUrl& zipUrl, qint64 maximumSize,
                                                          QBError* error = nullptr);

    // The stored name of the archive's first entry (which may name a path);
    // the errors of dataOfFirstFileInZip for an archive without one.
    static std::optional<QString> nameOfFirstEntryInZip(const QUrl& zipUrl, QBError* error = nullptr);

    // Writes an archive of the files, in order, each named after the file or
    // after the non-empty name at its position in fileNameInZip. An existing
    // archive at the place is replaced only once the new one is whole.
    bool createZip(const QUrl& zipUrl, const QList<QUrl>& urlsToZip, const std::optional<QStringList>& fileNameInZip,
                   const ProgressBlock& progressBlock, QBError* error = nullptr);
};
