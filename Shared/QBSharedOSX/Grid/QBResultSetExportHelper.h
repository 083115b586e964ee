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

// One export of gathered rows to a file, written on a background queue.
// The exporter writes through a save file, so the target is replaced only
// once the whole file is written; a failure leaves the old file whole.
class QBSHARED_EXPORT QBResultSetExportHelper : public std::enable_shared_from_this<QBResultSetExportHelper> {
public:
    using SuccessBlock = std::function<void(const QString& path)>;
    using ErrorBlock = std::function<void(const std::optional<QBError>& error)>;
    using ProgressBlock = std::function<void(double percent, const QString& label)>;

    QBResultSetExportHelper(const QString& path, std::shared_ptr<QBExporter> exporter, const QStringList& headers,
                            QVariantList dataToExport, SuccessBlock successBlock, ErrorBlock errorBlock);
    // Blocks run on the background queue; at least minimumDuration passes first.
    void beginExport(ProgressBlock progressBlock);
    void setMinimumDuration(double seconds) { m_minimumDuration = seconds; }

private:
    QString m_path;
    std::shared_ptr<QBExporter> m_exporter;
    QStringList m_headers;
    QVariantList m_data;
    SuccessBlock m_success;
    ErrorBlock m_error;
    double m_minimumDuration = 1.0;
};
