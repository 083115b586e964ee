#pragma once

#include "QBSharedExport.h"

#include <QBCore/Platform/QBError.h>

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class MorrowDBC;
class MorrowExportRowStream;
class QBExporter;

// One export of gathered rows to a file the user chose, on a background
// queue. The exporter writes a temporary file of the same name in a private
// (0700) folder of the temporary directory, and only a finished export
// replaces the chosen file, in one step: a failure, of the export or of the
// move, leaves the old file whole and is reported. The folder is removed on
// every path. The caller keeps the job alive while it runs; the work holds
// it weakly and does nothing once it is gone.
//
// A job made with a query writes its rows while they are fetched (a pooled
// client of the details runs it), holding only a few hand-overs of rows at
// a time. A failed or cancelled fetch is an export that failed: nothing is
// put in place.
class QBSHARED_EXPORT QBResultSetExportHelper : public std::enable_shared_from_this<QBResultSetExportHelper> {
public:
    // The chosen path, where the file now is.
    using SuccessBlock = std::function<void(const QString& path)>;
    // The export's error; none when it was cancelled.
    using ErrorBlock = std::function<void(const std::optional<QBError>& error)>;
    using ProgressBlock = std::function<void(double percent, const QString& label)>;

    QBResultSetExportHelper(const QString& path, std::shared_ptr<QBExporter> exporter, const QStringList& headers,
                            QVariantList dataToExport, SuccessBlock successBlock, ErrorBlock errorBlock);
    // The rows of the query's first result, written as they come; rowCount
    // (or -1) drives the progress.
    QBResultSetExportHelper(const QString& path, std::shared_ptr<QBExporter> exporter, std::shared_ptr<MorrowDBC> dbc,
                            const QString& query, qint64 rowCount, SuccessBlock successBlock, ErrorBlock errorBlock);
    ~QBResultSetExportHelper();

    // Stops a query's export: its query is cancelled, nothing is put in
    // place and the error block gets no error. Any thread.
    void cancel();

    // Returns at once; both result blocks run on the background queue, after
    // at least minimumDuration seconds.
    void beginExport(ProgressBlock progressBlock);
    void setMinimumDuration(double seconds) { m_minimumDuration = seconds; }
    // Lets a CSV export of a query have the server copy the rows where the
    // client can (a table's rows: a query run only to read them).
    void setCopiesRowsAsCSV(bool copies) { m_copiesRowsAsCSV = copies; }
    // The pool's identifier of a query's fetch.
    void setQueryIdentifier(const QString& identifier) { m_queryIdentifier = identifier; }
    // Whether a failed export failed reading the query's rows (rather than
    // writing them); meaningful in the error block.
    bool fetchFailed() const { return m_fetchFailed; }
    // How many rows went to the file; meaningful in the success block.
    qint64 rowsWritten() const { return m_rowsWritten; }
    const QString& saveURL() const { return m_path; }
    // The file the exporter writes.
    const QString& tempURL() const { return m_tempPath; }

    // Puts the finished file in place of the target in one step (a rename,
    // or a save-file copy across file systems). False with the error when
    // the target is left as it was.
    static bool replaceFile(const QString& source, const QString& target, QBError* error);

private:
    void doExport(const ProgressBlock& progressBlock);
    // The query's rows through a stream into the temporary file.
    bool exportQuery(const ProgressBlock& progressBlock, const QString& tempPath, QBError* error);
    // The same through the client's copy of the rows as CSV; nothing when
    // the export is no CSV the client can copy so (nothing was written).
    std::optional<bool> exportQueryByCopy(const ProgressBlock& progressBlock, const QString& tempPath, QBError* error);

    QString m_path;
    QString m_tempPath;
    std::shared_ptr<QBExporter> m_exporter;
    QStringList m_headers;
    QVariantList m_data;
    SuccessBlock m_success;
    ErrorBlock m_error;
    double m_minimumDuration = 1.0;
    std::shared_ptr<MorrowDBC> m_dbc;
    QString m_query;
    qint64 m_rowCount = -1;
    bool m_copiesRowsAsCSV = false;
    QString m_queryIdentifier = QStringLiteral("QBResultSetExportHelper:exportQuery");
    std::atomic<bool> m_fetchFailed = false;
    std::atomic<qint64> m_rowsWritten = 0;
    std::atomic<bool> m_cancelled = false;
    std::mutex m_streamLock;
    std::shared_ptr<MorrowExportRowStream> m_stream;
};
