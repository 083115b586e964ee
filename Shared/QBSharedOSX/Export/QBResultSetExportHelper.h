#pragma once

#include "QBSharedExport.h"

#include <QBCore/Platform/QBError.h>

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class QBExporter;

// One export of gathered rows to a file the user chose, on a background
// queue. The exporter writes a temporary file of the same name in a private
// (0700) folder of the temporary directory, and only a finished export
// replaces the chosen file, in one step: a failure, of the export or of the
// move, leaves the old file whole and is reported. The folder is removed on
// every path. The caller keeps the job alive while it runs; the work holds
// it weakly and does nothing once it is gone.
class QBSHARED_EXPORT QBResultSetExportHelper : public std::enable_shared_from_this<QBResultSetExportHelper> {
public:
    // The chosen path, where the file now is.
    using SuccessBlock = std::function<void(const QString& path)>;
    using ErrorBlock = std::function<void(const std::optional<QBError>& error)>;
    using ProgressBlock = std::function<void(double percent, const QString& label)>;

    QBResultSetExportHelper(const QString& path, std::shared_ptr<QBExporter> exporter, const QStringList& headers,
                            QVariantList dataToExport, SuccessBlock successBlock, ErrorBlock errorBlock);
    ~QBResultSetExportHelper();

    // Returns at once; both result blocks run on the background queue, after
    // at least minimumDuration seconds.
    void beginExport(ProgressBlock progressBlock);
    void setMinimumDuration(double seconds) { m_minimumDuration = seconds; }
    const QString& saveURL() const { return m_path; }
    // The file the exporter writes.
    const QString& tempURL() const { return m_tempPath; }

    // Puts the finished file in place of the target in one step (a rename,
    // or a save-file copy across file systems). False with the error when
    // the target is left as it was.
    static bool replaceFile(const QString& source, const QString& target, QBError* error);

private:
    void doExport(const ProgressBlock& progressBlock);

    QString m_path;
    QString m_tempPath;
    std::shared_ptr<QBExporter> m_exporter;
    QStringList m_headers;
    QVariantList m_data;
    SuccessBlock m_success;
    ErrorBlock m_error;
    double m_minimumDuration = 1.0;
};
