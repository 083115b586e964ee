/*
 * Runs one export in the background: rows go to a temporary file, and a finished file then
 * replaces the chosen one. beginExport queues doExport, which writes either the rows it was given
 * or those of a query. A query is first tried as a CSV copy and otherwise read through a row
 * stream filled by a second task. The cancel flag and the stream are shared with cancel(), which
 * may run on another thread. One result block at most is called, after the temporary folder has
 * been cleared.
 */
#include "Export/QBResultSetExportHelper.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Export/CSVExporter.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Export/MorrowExportRowStream.h>
#include <MorrowCore/Export/QBExporter.h>
#include <QBCore/Concurrency/QBMinimumDelay.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Errors made here share one domain and the code 1, so only the description tells them apart.
QBError fileError(const QString& description)
{
    return QBError::withDescription(QStringLiteral("QBResultSetExportHelper"), 1, description);
}

} // namespace

QBResultSetExportHelper::QBResultSetExportHelper(const QString& path, std::shared_ptr<QBExporter> exporter,
                                                 const QStringList& headers, QVariantList dataToExport,
                                                 SuccessBlock successBlock, ErrorBlock errorBlock)
    : m_path(path), m_exporter(std::move(exporter)), m_headers(headers), m_data(std::move(dataToExport)),
      m_success(std::move(successBlock)), m_error(std::move(errorBlock))
{
    // A folder of its own, so two exports of files of the same name never share one.
    const QString folder = QDir(QDir::tempPath())
                               .filePath(QStringLiteral("MorrowExport-%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
    // Only the path is worked out here; doExport creates the folder. For /home/a/orders.csv the
    // file is still called orders.csv, inside a MorrowExport- folder with a fresh UUID.
    m_tempPath = QDir(folder).filePath(QFileInfo(path).fileName());
}

QBResultSetExportHelper::QBResultSetExportHelper(const QString& path, std::shared_ptr<QBExporter> exporter,
                                                 std::shared_ptr<MorrowDBC> dbc, const QString& query, qint64 rowCount,
                                                 SuccessBlock successBlock, ErrorBlock errorBlock)
    : QBResultSetExportHelper(path, std::move(exporter), QStringList(), QVariantList(), std::move(successBlock),
                              std::move(errorBlock))
{
    // A non-null connection is what makes doExport run the query. With a null one, the empty row
    // list set by the delegated constructor would be exported.
    m_dbc = std::move(dbc);
    m_query = query;
    m_rowCount = rowCount;
}

QBResultSetExportHelper::~QBResultSetExportHelper() = default;

void QBResultSetExportHelper::cancel()
{
    // The flag is set before the stream is looked up, while exportQuery publishes the stream
    // before it tests the flag. Whichever comes first, one side sees the other and the stream is
    // stopped. An export of rows already gathered looks at the flag only after its exporter
    // returns.
    m_cancelled = true;
    std::shared_ptr<MorrowExportRowStream> stream;
    {
        std::lock_guard lock(m_streamLock);
        stream = m_stream;
    }
    // The local shared pointer keeps the stream alive even if exportQuery drops its own meanwhile,
    // and stop() runs without the lock held.
    if (stream)
        stream->stop();
}

// The result has three states: true or false is a finished attempt that exportQuery returns as it
// is, and no value sends it on to the row stream.
std::optional<bool> QBResultSetExportHelper::exportQueryByCopy(const ProgressBlock& progressBlock, const QString& tempPath,
                                                               QBError* error)
{
    auto* csv = m_copiesRowsAsCSV ? dynamic_cast<CSVExporter*>(m_exporter.get()) : nullptr;
    const std::optional<MorrowDatabaseClient::CSVCopyFormat> format = csv ? csv->copyFormat() : std::nullopt;
    if (!format)
        return std::nullopt;
    std::optional<bool> copied;
    bool reached = false;
    QBError failure;
    QBError poolError;
    // The block fills local variables that are read straight after the call, so this relies on
    // executeQuery running it before it returns.
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError*) {
            reached = true;
            copied = csv->exportCopiedLines(
                [&](const MorrowDatabaseClient::CSVColumnsBlock& columns, const MorrowDatabaseClient::CSVLinesBlock& lines,
                    QBError* readError) {
                    const std::optional<bool> done = client->copyQueryAsCSV(
                        m_query, *format, columns,
                        [&](const char* text, qsizetype size, qint64 rows) {
                            // A cancel stops the copy; nothing is put in place.
                            if (m_cancelled)
                                return false;
                            // The count is assigned, not added as for the row stream, because rows
                            // is taken as the total so far: calls with 1000 and then 2000 leave
                            // 2000.
                            m_rowsWritten = rows;
                            return lines(text, size, rows);
                        },
                        readError);
                    // Only a stop that carries a read error counts as a failed fetch. A cancel,
                    // which makes the block above return false, does not set the flag by itself.
                    if (done && !*done && readError && !readError->isNull())
                        m_fetchFailed = true;
                    return done;
                },
                m_rowCount, QUrl::fromLocalFile(tempPath),
                [&progressBlock](double percent, const std::optional<QString>& message) {
                    if (progressBlock)
                        progressBlock(percent, message.value_or(QString()));
                },
                &failure);
        },
        m_queryIdentifier, m_dbc, &poolError);
    // No client: the rows' own read would fail as this did, a second wait later.
    if (!reached && !poolError.isNull()) {
        m_fetchFailed = true;
        QBSetError(error, poolError);
        return false;
    }
    // The copy was not possible for this client or query, so the caller still has to export the
    // rows.
    if (!copied)
        return std::nullopt;
    QBSetError(error, failure);
    return copied;
}

bool QBResultSetExportHelper::exportQuery(const ProgressBlock& progressBlock, const QString& tempPath, QBError* error)
{
    // Copied by the server as CSV where the client can, else read row by row.
    if (const std::optional<bool> copied = exportQueryByCopy(progressBlock, tempPath, error))
        return *copied;
    auto stream = std::make_shared<MorrowExportRowStream>();
    {
        std::lock_guard lock(m_streamLock);
        m_stream = stream;
    }
    // A cancel that came before the stream existed.
    if (m_cancelled)
        stream->stop();
    // The fetch task gets its own copies and never touches this job's members.
    const std::shared_ptr<MorrowDBC> dbc = m_dbc;
    const QString query = m_query;
    const QString identifier = m_queryIdentifier;
    // This thread blocks below until the task delivers, so the queue must be able to run both at
    // the same time.
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([stream, dbc, query, identifier] {
        MorrowExportRowStream::fetch(stream, dbc, query, identifier);
    });
    // The file is opened only once the query has answered its columns: a
    // query that fails at once writes nothing.
    QStringList headers;
    bool ok = stream->waitForColumns(&headers, error);
    if (!ok)
        m_fetchFailed = true;
    if (ok) {
        ok = m_exporter->exportRowBatches(
            [this, &stream](MorrowExportRowStream::Rows* batch, QBError* readError) {
                const bool more = stream->next(batch, readError);
                // No more rows without an error is the normal end; with an error the fetch broke
                // off, and the export fails as a read and not as a write.
                if (!more && !readError->isNull())
                    m_fetchFailed = true;
                // Batches of 500 and 20 rows add up to 520. They are counted before the exporter
                // writes them, so the number holds only for an export that succeeded.
                if (more)
                    m_rowsWritten += batch->size();
                return more;
            },
            headers, m_rowCount, QUrl::fromLocalFile(tempPath),
            [&progressBlock](double percent, const std::optional<QString>& message) {
                if (progressBlock)
                    progressBlock(percent, message.value_or(QString()));
            },
            error);
    }
    // A write that failed leaves rows coming: the query is stopped, and the
    // client is back in the pool before the job reports.
    if (!ok)
        stream->stop();
    // Waits after a success as well as after a failure, so the fetch is over before doExport
    // clears up and reports.
    stream->waitForFetchEnd();
    {
        // Cleared under the lock, so cancel() finds either the whole stream or none. A cancel from
        // here on only sets the flag, which doExport tests before it moves the file.
        std::lock_guard lock(m_streamLock);
        m_stream.reset();
    }
    return ok;
}

void QBResultSetExportHelper::beginExport(ProgressBlock progressBlock)
{
    QBLog(QStringLiteral("doExport - created tempURL: %1").arg(QUrl::fromLocalFile(m_tempPath).toString()));
    // A job not owned by a shared_ptr gives an empty weak pointer, and then neither result block
    // runs. Once the task has locked it, the job stays alive until doExport returns.
    const std::weak_ptr<QBResultSetExportHelper> weakSelf = weak_from_this();
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([weakSelf, progressBlock] {
        if (const std::shared_ptr<QBResultSetExportHelper> self = weakSelf.lock())
            self->doExport(progressBlock);
    });
}

void QBResultSetExportHelper::doExport(const ProgressBlock& progressBlock)
{
    // The time is measured from here, so writing the file counts towards the minimum. With the
    // default of 1.0, an export that takes 0.3 seconds reports after about one second.
    const QBMinimumDelay delay(m_minimumDuration);
    const QString folder = QFileInfo(m_tempPath).absolutePath();
    // The rows are the user's data: the folder is readable by its owner only.
    bool ok = QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QBError error;
    if (!ok)
        error = fileError(QStringLiteral("The temporary folder for the export could not be created."));
    if (ok && m_dbc) {
        ok = exportQuery(progressBlock, m_tempPath, &error);
    } else if (ok) {
        m_rowsWritten = m_data.size();
        ok = m_exporter->exportData(
            m_data, m_headers, QUrl::fromLocalFile(m_tempPath),
            [&progressBlock](double percent, const std::optional<QString>& message) {
                if (progressBlock)
                    progressBlock(percent, message.value_or(QString()));
            },
            &error);
    }
    // Cancelled: nothing is put in place, even when the last rows were written.
    if (ok && m_cancelled)
        ok = false;
    if (ok) {
        QBLog(QStringLiteral("doExport - Exported to temp file with no error. Moving temp file to user specified path."));
        // This is the point of no return: a cancel that arrives during a successful move still
        // ends in the success block.
        ok = replaceFile(m_tempPath, m_path, &error);
        QBLog(QStringLiteral("doExport - Moving file success? (%1). Error: %2.")
                .arg(ok ? QStringLiteral("YES") : QStringLiteral("NO"),
                     ok ? QStringLiteral("<no error>") : error.localizedDescription()));
    }
    // Nothing stays behind, whatever happened.
    QFile::remove(m_tempPath);
    // rmdir removes only an empty folder, so the file has to go first. After a rename the file is
    // already gone and its removal does nothing.
    QDir().rmdir(folder);
    if (m_minimumDuration > 0)
        delay.waitIfNeeded();
    // Tested before the general failure, so an export that failed and was also cancelled is
    // reported as cancelled, without an error.
    if (!ok && m_cancelled) {
        QBLog(QStringLiteral("Export to %1 cancelled.").arg(m_path));
        if (m_error)
            m_error(std::nullopt);
        return;
    }
    if (!ok) {
        QBLog(QStringLiteral("Export to %1 failed: %2").arg(m_path, error.localizedDescription()));
        if (m_error)
            m_error(error);
        return;
    }
    if (m_success)
        m_success(m_path);
}

bool QBResultSetExportHelper::replaceFile(const QString& source, const QString& target, QBError* error)
{
    // rename(2) replaces the target atomically when both are on one file system.
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    // errno is saved at once, because the calls that build the message could change it.
    const int renameErrno = errno;
    // Only a move across file systems goes on to the copy; any other failure is final and leaves
    // the target alone.
    if (renameErrno != EXDEV) {
        QBSetError(error, fileError(QStringLiteral("The file could not be moved to %1: %2")
                                        .arg(target, QString::fromLocal8Bit(std::strerror(renameErrno)))));
        return false;
    }
    QFile in(source);
    // QSaveFile writes beside the target and replaces it only in commit(). Each return before that
    // discards the partial copy.
    QSaveFile out(target);
    if (!in.open(QIODevice::ReadOnly)) {
        QBSetError(error, fileError(in.errorString()));
        return false;
    }
    if (!out.open(QIODevice::WriteOnly)) {
        QBSetError(error, fileError(out.errorString()));
        return false;
    }
    QByteArray chunk;
    // Copies in pieces of 1 << 20 bytes, or 1 MiB, so a large export is never held in memory
    // whole: 2.5 MiB takes three reads, and a fourth, empty one ends the loop.
    while (!(chunk = in.read(1 << 20)).isEmpty()) {
        if (out.write(chunk) != chunk.size())
            break;
    }
    // An empty read can mean the end or an error, so the input is checked first and a partly read
    // file is never committed. After a short write, commit() itself fails.
    if (in.error() != QFileDevice::NoError || !out.commit()) {
        QBSetError(error, fileError(out.errorString()));
        return false;
    }
    in.remove();
    return true;
}
