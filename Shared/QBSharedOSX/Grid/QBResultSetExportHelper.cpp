/*
 * Writes gathered rows through the exporter on a background queue, then calls exactly one of the
 * success or error blocks, if it is set, from that same queue.
 */
#include "Grid/QBResultSetExportHelper.h"

#include <MorrowCore/Export/QBExporter.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Timing/MachTimer.h>

#include <QUrl>

#include <chrono>
#include <thread>

QBResultSetExportHelper::QBResultSetExportHelper(const QString& path, std::shared_ptr<QBExporter> exporter,
                                                 const QStringList& headers, QVariantList dataToExport,
                                                 SuccessBlock successBlock, ErrorBlock errorBlock)
    : m_path(path), m_exporter(std::move(exporter)), m_headers(headers), m_data(std::move(dataToExport)),
      m_success(std::move(successBlock)), m_error(std::move(errorBlock))
{
}

void QBResultSetExportHelper::beginExport(ProgressBlock progressBlock)
{
    // The queued lambda holds this reference, so the helper outlives a caller that drops it during
    // the export. shared_from_this needs the helper to be owned by a shared_ptr already.
    auto self = shared_from_this();
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Background)->async([self, progressBlock] {
        MachTimer timer;
        QBError error;
        const bool ok = self->m_exporter->exportData(
            self->m_data, self->m_headers, QUrl::fromLocalFile(self->m_path),
            [&](double percent, const std::optional<QString>& message) {
                if (progressBlock)
                    progressBlock(percent, message.value_or(QString()));
            },
            &error);
        // An export done in 0.3 s with the default minimum of 1.0 sleeps 0.7 s. A rest above 10 s
        // is skipped altogether, not cut to 10.
        const double rest = self->m_minimumDuration - timer.elapsedSeconds();
        if (rest > 0 && rest <= 10)
            std::this_thread::sleep_for(std::chrono::duration<double>(rest));
        // Checked after the sleep, so failures wait out the minimum time as well.
        if (!ok) {
            QBLogHelper::sharedInstance().logMessage(
                QStringLiteral("Export to %1 failed: %2").arg(self->m_path, error.localizedDescription()));
            if (self->m_error)
                self->m_error(error);
            return;
        }
        if (self->m_success)
            self->m_success(self->m_path);
    });
}
