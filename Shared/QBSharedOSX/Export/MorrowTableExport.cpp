/*
 * Runs one whole-table or whole-collection export from a shared worker queue and hands progress
 * and the final outcome to the main thread. A CSV run counts first, then either gathers a document
 * store's collection and writes it, or gives a streaming job the SQL and lets that job's blocks
 * end the run. A JSON run loads everything into a result set holder before it writes. The worker
 * and the cancelling thread share the atomic cancel flag and, behind the run mutex, the current
 * client and job. Each path ends by calling finish, which carries one outcome to the caller's
 * block.
 */
#include "MorrowTableExport.h"

#include "QBResultSetExportHelper.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowNoSQLClient.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Export/CSVExporter.h>
#include <MorrowCore/Export/JSONExporter.h>
#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>
#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBQueryLoader.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>
#include <MorrowHelpers/ResultSet/QBNoSQLDatabaseResultSet.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBPowerManagementHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBNull.h>

#include <QLocale>
#include <QSaveFile>
#include <QUrl>

namespace {

// Digits are grouped by the default locale, so with a US English one 1234567 becomes "1,234,567".
// Used for the texts shown to the user; the log lines print the plain number.
QString tableExportGrouped(quint64 value)
{
    return QLocale().toString(qulonglong(value));
}

// Wraps each row in a QVariant, the list form the exporters take. A null result set gives an empty
// list, so callers may pass the first result set of a load that produced none.
QVariantList tableExportRowsOf(const QBDatabaseResultSetPtr& resultSet)
{
    QVariantList rows;
    if (!resultSet)
        return rows;
    const QList<QBDatabaseResultSetRowPtr> all = resultSet->rows();
    rows.reserve(all.size());
    for (const QBDatabaseResultSetRowPtr& row : all)
        rows.append(QVariant::fromValue(row));
    return rows;
}

// The rows as a JSON export writes them: a column the connector's grid
// writes as JSON (a ClickHouse array or map, a truth value, a number its
// driver gives as text) goes through the grid helper's converter, so the
// table's export and the grid's agree.
QVariantList tableExportJSONRowsOf(const QBDatabaseResultSetPtr& resultSet, const std::shared_ptr<MorrowDBC>& dbc)
{
    QVariantList rows = tableExportRowsOf(resultSet);
    if (!resultSet || !dbc)
        return rows;
    // The early returns here and below hand back the wrapped rows untouched. The cells are
    // unpacked only when at least one column needs converting, so the exporter must accept both
    // forms: a row object, or a plain list of cells.
    const std::shared_ptr<MorrowResultSetViewControllerHelper> gridHelper = dbc->createResultSetViewControllerHelper();
    if (!gridHelper)
        return rows;
    // The helper is given the result set before it is asked for converters, since its answer for a
    // column may depend on the data it holds.
    gridHelper->setResultSet(resultSet);
    const qint64 columns = resultSet->columnNames().size();
    // One slot per named column, empty where no conversion is needed, so that a column's index is
    // also its converter's index.
    std::vector<MorrowResultSetViewControllerHelper::JSONExportConverter> converters;
    bool anyConverter = false;
    for (qint64 column = 0; column < columns; ++column) {
        converters.push_back(gridHelper->jsonExportConverterOfColumn(column));
        anyConverter = anyConverter || bool(converters.back());
    }
    if (!anyConverter)
        return rows;
    for (qsizetype at = 0; at < rows.size(); ++at) {
        const QBDatabaseResultSetRowPtr row = rows.at(at).value<QBDatabaseResultSetRowPtr>();
        // A null row stays in the list as it is; dropping it would shift the later rows away from
        // the row index passed to their converters.
        if (!row)
            continue;
        QVariantList cells;
        cells.reserve(qsizetype(row->count()));
        for (qint64 column = 0; column < row->size(); ++column) {
            const QVariant cell = row->objectAtIndex(column);
            // An invalid QVariant becomes an explicit QBNull, so converters and the exporter meet
            // one form of missing value.
            const QVariant value = cell.isValid() ? cell : QVariant(QBNull());
            // The bounds test must come first, because a row may hold more cells than there are
            // column names. With 3 names and 4 cells, the cell at index 3 fails 3 < 3, the vector
            // is not read, and the cell goes through unconverted.
            const bool converted = column < columns && converters[size_t(column)];
            cells.append(converted ? converters[size_t(column)](quint64(at), value) : value);
        }
        rows[at] = QVariant(cells);
    }
    return rows;
}

// Turns the user's options into a configured exporter. Both CSV paths use the result, so a new
// option set here reaches gathered documents and streamed rows alike.
std::shared_ptr<CSVExporter> tableExportCSVExporter(const MorrowTableExport::CSVOptions& options)
{
    auto exporter = std::make_shared<CSVExporter>();
    exporter->setQualifier(options.qualifier);
    exporter->setSeparator(options.separator);
    exporter->setIncludeHeaders(options.includeColumnNames);
    exporter->setNullString(options.nullAsBlankString ? QString() : QStringLiteral("NULL"));
    exporter->setNumberFormatter(options.numberFormatter);
    return exporter;
}

// For log lines only: a null error reads "none", so a successful step still logs a complete
// sentence.
QString tableExportErrorText(const QBError& error)
{
    return error.isNull() ? QStringLiteral("none") : error.localizedDescription();
}

} // namespace

// Copies what the worker needs out of the request into const members, which can then be read from
// any thread without the mutex. The timer also starts here, so the logged seconds include the wait
// in the queue and the row count, not just the load.
MorrowTableExport::MorrowTableExport(const Request& request, FinishedBlock finished)
    : m_tablePath(request.tablePath)
    , m_dbc(request.dbc)
    , m_file(request.file)
    , m_options(request.options)
    , m_reports(request.reports)
    , m_finished(std::move(finished))
{
}

QString MorrowTableExport::startingLabel(const QStringList& tablePath)
{
    return QStringLiteral("Loading data from %1. Please wait.").arg(tablePath.join(u'.'));
}

const QList<MorrowTableExport::Format>& MorrowTableExport::formats()
{
    // A function-local static is built once, even with several threads calling, and lives until
    // the program ends, so the returned reference stays valid.
    static const QList<Format> all{Format::CSV, Format::JSON};
    return all;
}

QString MorrowTableExport::menuTitle(Format format)
{
    // There is no default case, which lets compilers warn when a new Format has no title here. The
    // return after the switch only serves a value outside the enum.
    switch (format) {
    case Format::CSV:
        return QStringLiteral("CSV...");
    case Format::JSON:
        return QStringLiteral("JSON...");
    }
    return QString();
}

std::shared_ptr<MorrowTableExport> MorrowTableExport::start(const Request& request, FinishedBlock finished)
{
    const auto run = std::make_shared<MorrowTableExport>(request, std::move(finished));
    if (request.format == Format::CSV) {
        // The queued block holds a shared pointer to the run, so the export goes on even if the
        // caller drops the one returned to it.
        QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([run] { run->runCSV(); });
        return run;
    }
    // The pool names the load after the helper that asked and its action.
    const QString identifier = QStringLiteral("%1:%2").arg(
        request.requester.isEmpty() ? QStringLiteral("QBDatabaseTreeContextHelper") : request.requester,
        QStringLiteral("exportTableAsJSON:"));
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([run, identifier] { run->runJSON(identifier); });
    return run;
}

void MorrowTableExport::cancel()
{
    QBLog(QStringLiteral("[Export CSV] Cancelling active client query."));
    // The flag is raised before the mutex is taken, while the worker publishes its client or job
    // under the mutex and then reads the flag. Whichever side locks first, one sees the other:
    // either the pointer is found here, or the worker finds the flag set and cancels by itself.
    // Swapping the steps on either side would let a Cancel slip between them.
    m_cancelled.store(true);
    std::shared_ptr<MorrowDatabaseClient> client;
    std::shared_ptr<QBResultSetExportHelper> job;
    {
        std::lock_guard lock(m_runMutex);
        // The pointers are copied under the lock and used after it is released. The copies keep
        // both objects alive for the calls, and a job that ended itself inside cancel could still
        // take the mutex in its end block without a deadlock.
        client = m_client.lock();
        job = m_job;
    }
    if (client)
        client->cancelCurrentQuery();
    if (job)
        job->cancel();
}

void MorrowTableExport::finish(const Outcome& outcome)
{
    // The block captures copies of the callback and the outcome instead of this, so it does not
    // need the run to be alive when the main thread reaches it.
    fc_executeOnMainThread([finished = m_finished, outcome] {
        if (finished)
            finished(outcome);
    });
}

void MorrowTableExport::reportRowsCounted(const QString& label) const
{
    // The callback is copied to a local for the same reason as in finish; an empty one costs no
    // trip to the main thread.
    if (const auto rowsCounted = m_reports.rowsCounted)
        fc_executeOnMainThread([rowsCounted, label] { rowsCounted(label); });
}

void MorrowTableExport::reportProgress(double percent, const QString& text) const
{
    if (const auto progress = m_reports.progress)
        fc_executeOnMainThread([progress, percent, text] { progress(percent, text); });
}

void MorrowTableExport::writeProgress(double percent) const
{
    // Two decimals, fixed: 42.5 gives "Exporting to CSV. 42.50% complete." Shared by the gathered
    // and the streamed path so that their texts match.
    reportProgress(percent, QStringLiteral("Exporting to CSV. %1% complete.").arg(percent, 0, 'f', 2));
}

// Used by the JSON run and by the gathered CSV run, on a client the pool supplied. Failures come
// back through error, which must not be null because the log lines read it; the rows land in the
// object behind holder.
void MorrowTableExport::loadAllRows(const std::shared_ptr<MorrowDatabaseClient>& client,
                                    std::shared_ptr<QBDatabaseResultSetHelper>& holder, const std::function<void()>& rowsBlock,
                                    const QString& logPrefix, QBError* error)
{
    // Matched by the decrease at the end of this method. Both branches, and the case where no
    // statement could be loaded, run down to it; an early return added in between would leave the
    // count raised.
    QBPowerManagementHelper::sharedInstance().increase();
    // A document store's client runs document filters.
    auto* documents = client->dbc()->isDocumentStore() ? dynamic_cast<MorrowNoSQLClient*>(client.get()) : nullptr;
    if (!logPrefix.isEmpty())
        QBLog(QStringLiteral("%1 Client class: %2, isNoSQL: %3")
                  .arg(logPrefix, QString::fromLatin1(typeid(*client).name()), QString::number(documents ? 1 : 0)));
    if (documents) {
        QBNoSQLFilter filter;
        // A limit of 0 asks for the whole collection, not for zero documents.
        filter.setLimit(0);
        filter.setCollectionPath(m_tablePath);
        if (!logPrefix.isEmpty())
            QBLog(QStringLiteral("%1 Executing NoSQL filter with limit=0, collectionPath=%2").arg(logPrefix, m_tablePath.join(u'.')));
        documents->executeFilter(filter, holder, QVariantMap(), nullptr, rowsBlock, nullptr, error);
        if (!logPrefix.isEmpty())
            QBLog(QStringLiteral("%1 NoSQL filter completed. Error: %2, resultSets: %3, totalResults: %4")
                      .arg(logPrefix, tableExportErrorText(*error))
                      .arg(holder->resultSets().size())
                      .arg(holder->totalResultCount()));
    } else if (const std::optional<QString> sql = client->dbc()->queryLoaderForExportRows(m_tablePath)->loadQuery(error)) {
        if (!logPrefix.isEmpty())
            QBLog(QStringLiteral("%1 Executing SQL query: %2").arg(logPrefix, *sql));
        auto details = std::make_shared<QBQueryDetails>();
        details->setTargetQuery(*sql);
        client->executeQueryDetails({details}, holder, {nullptr, rowsBlock, nullptr}, error);
        if (!logPrefix.isEmpty())
            QBLog(QStringLiteral("%1 SQL query completed. Error: %2, resultSets: %3, totalResults: %4")
                      .arg(logPrefix, tableExportErrorText(*error))
                      .arg(holder->resultSets().size())
                      .arg(holder->totalResultCount()));
    }
    QBPowerManagementHelper::sharedInstance().decrease();
}

// Runs the count on the pool and waits for it: the block writes to locals by reference, and they
// are read as soon as the pool call returns. An empty table and a failed count both give 0, so
// callers must treat 0 as "unknown" and never divide by it.
quint64 MorrowTableExport::countRows()
{
    quint64 count = 0;
    QBError countError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error) {
            const std::optional<QString> sql = client->dbc()->queryLoaderForExportRowCount(m_tablePath)->loadQuery(error);
            if (!sql)
                return;
            // A document store's count command answers the count as "n".
            const bool documents = client->dbc()->isDocumentStore();
            QBLog((documents ? QStringLiteral("[Export CSV] Running NoSQL count command: %1")
                             : QStringLiteral("[Export CSV] Running count query: %1"))
                      .arg(*sql));
            const std::shared_ptr<DatabaseResultSet> result = client->executeQuery(*sql, error);
            // The cursor has to be moved to the first row before a value can be read. The SQL
            // count is taken by position because its column name may differ between databases.
            if (result && result->next(error))
                count = (documents ? result->numberForColumn(QStringLiteral("n")) : result->numberForColumnIndex(0)).toULongLong();
            QBLog((documents ? QStringLiteral("[Export CSV] NoSQL total rows: %1") : QStringLiteral("[Export CSV] Total rows: %1"))
                      .arg(count));
        },
        QStringLiteral("QBDatabaseTreeContextHelper:exportCSV:count"), m_dbc, &countError);
    // The count only feeds the progress texts: its failure leaves 0 and the export goes on.
    return countError.isNull() ? count : 0;
}

void MorrowTableExport::runCSV()
{
    const QString joined = m_tablePath.join(u'.');
    QBLog(QStringLiteral("[Export CSV] Starting data load for path: %1").arg(joined));

    const quint64 count = countRows();
    if (count > 0)
        reportRowsCounted(QStringLiteral("Loading %1 rows from %2...").arg(tableExportGrouped(count), joined));
    // A Cancel pressed during the count finds neither a client nor a job to stop, so the flag is
    // checked here, before any loading begins. The empty outcome means Cancelled, the default
    // result.
    if (m_cancelled.load()) {
        finish({});
        return;
    }

    QBLog(QStringLiteral("[Export CSV] Calling connection pool executeQuery..."));
    const std::shared_ptr<CSVExporter> exporter = tableExportCSVExporter(m_options);
    // A document's fields may differ from one document to the next, so its
    // columns are known only once all are read: a collection is gathered
    // before it is written.
    if (m_dbc->isDocumentStore())
        exportGatheredDocumentsAsCSV(count, *exporter);
    else
        exportStreamedRowsAsCSV(count, exporter);
}

// Loads, then writes, both on the worker thread. The holder is shared by the loading block, the
// progress block and the writing code below.
void MorrowTableExport::exportGatheredDocumentsAsCSV(quint64 count, CSVExporter& exporter)
{
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    QBError loadError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error) {
            {
                std::lock_guard lock(m_runMutex);
                m_client = client;
            }
            // A Cancel pressed before the client was known still stops it.
            if (m_cancelled.load())
                client->cancelCurrentQuery();
            std::function<void()> rowsBlock;
            // Without a count there is no fraction to show, and the division below would be by
            // zero, so the block stays empty. With a count of 1000, 250 rows loaded report 25
            // percent.
            if (count > 0) {
                rowsBlock = [this, holder, count] {
                    const quint64 rows = holder->totalResultCount();
                    reportProgress(double(rows) / double(count) * 100.0, QStringLiteral("Loading rows: %1 of %2...")
                                                                            .arg(tableExportGrouped(rows), tableExportGrouped(count)));
                };
            }
            std::shared_ptr<QBDatabaseResultSetHelper> target = holder;
            loadAllRows(client, target, rowsBlock, QStringLiteral("[Export CSV]"), error);
            // The client is forgotten once its load is over, so that a later Cancel cannot stop
            // whatever the pool lets it run next. The lock lasts to the end of this block.
            std::lock_guard lock(m_runMutex);
            m_client.reset();
        },
        QStringLiteral("QBDatabaseTreeContextHelper:exportTableAsCSV:..."), m_dbc, &loadError);
    QBLog(QStringLiteral("[Export CSV] Connection pool returned. Took %1 seconds. Error: %2")
              .arg(m_timer.elapsedSeconds(), 0, 'f', 2)
              .arg(tableExportErrorText(loadError)));

    Outcome outcome;
    if (!loadError.isNull()) {
        outcome.result = Outcome::Result::LoadFailed;
        outcome.error = loadError;
        finish(outcome);
        return;
    }
    // Cancelled: nothing is written.
    if (m_cancelled.load()) {
        finish(outcome);
        return;
    }
    reportProgress(0, QStringLiteral("Exporting to CSV. Please wait."));
    QBLog(QStringLiteral("Finished with %1 entries").arg(holder->totalResultCount()));

    // value(0) gives a null pointer when the load produced no result set, where an index would be
    // out of range. The exporter then gets no rows and no column names.
    const QBDatabaseResultSetPtr first = holder->resultSets().value(0);
    const QVariantList rows = tableExportRowsOf(first);
    // The exporter fills the outcome's error directly, so a failed write needs only its result set
    // below.
    const bool written = exporter.exportData(
        rows, first ? first->columnNames() : QStringList(), QUrl::fromLocalFile(m_file),
        [this](double percent, const std::optional<QString>&) { writeProgress(percent); }, &outcome.error);
    if (!written) {
        QBLog(QStringLiteral("CSV export failed: %1").arg(outcome.error.localizedDescription()));
        outcome.result = Outcome::Result::WriteFailed;
    } else {
        outcome.result = Outcome::Result::Exported;
        outcome.rows = rows.size();
        outcome.file = m_file;
    }
    finish(outcome);
}

void MorrowTableExport::exportStreamedRowsAsCSV(quint64 count, const std::shared_ptr<CSVExporter>& exporter)
{
    // A table's rows are written while they are fetched, into a file put in
    // place only once it is whole.
    QBError loadError;
    const std::optional<QString> sql = m_dbc->queryLoaderForExportRows(m_tablePath)->loadQuery(&loadError);
    if (!sql) {
        // The job does not exist yet and the power count has not been raised, so this exit calls
        // finish directly and skips the ended block.
        finish({Outcome::Result::LoadFailed, 0, QString(), loadError});
        return;
    }
    QBLog(QStringLiteral("[Export CSV] Executing SQL query: %1").arg(*sql));
    // The job's blocks hold this pointer, which keeps the run alive until the job ends, even after
    // the worker's own block has returned. The run also holds the job, which makes a cycle; the
    // reset of m_job in ended breaks it.
    const auto self = shared_from_this();
    // The cleanup common to success, failure and cancel. It must run once per job, because its
    // decrease answers the single increase made before beginExport.
    const auto ended = [self](const QString& errorText) {
        QBPowerManagementHelper::sharedInstance().decrease();
        QBLog(QStringLiteral("[Export CSV] Connection pool returned. Took %1 seconds. Error: %2")
                  .arg(self->m_timer.elapsedSeconds(), 0, 'f', 2)
                  .arg(errorText.isEmpty() ? QStringLiteral("none") : errorText));
        // The job is running this block and stays alive until it returns.
        std::lock_guard lock(self->m_runMutex);
        // Asked before the reset, since afterwards the job can no longer be reached from here. The
        // answer tells a failed read from a failed write.
        const bool fetchFailed = self->m_job && self->m_job->fetchFailed();
        self->m_job.reset();
        return fetchFailed;
    };
    // A count of 0 is passed as -1, so an unknown total is not taken for an empty table; a count
    // of 500 is passed as 500.
    auto job = std::make_shared<QBResultSetExportHelper>(
        m_file, exporter, m_dbc, *sql, count > 0 ? qint64(count) : -1,
        [self, ended](const QString& written) {
            // The row total is read before ended, which resets m_job. The inner scope matters too:
            // ended locks the same non-recursive mutex, so calling it with this lock still held
            // would deadlock.
            qint64 rows = 0;
            {
                std::lock_guard lock(self->m_runMutex);
                if (self->m_job)
                    rows = self->m_job->rowsWritten();
            }
            ended(QString());
            self->finish({Outcome::Result::Exported, rows, written, QBError()});
        },
        [self, ended](const std::optional<QBError>& error) {
            const bool fetchFailed = ended(error ? error->localizedDescription() : QStringLiteral("cancelled"));
            // No error here means the job was cancelled, and the default outcome says just that.
            if (!error) {
                self->finish({});
                return;
            }
            // Only a write failure is logged as a failed export; a failed fetch has its text in
            // the line ended logs and is reported as LoadFailed.
            if (!fetchFailed)
                QBLog(QStringLiteral("CSV export failed: %1").arg(error->localizedDescription()));
            self->finish({fetchFailed ? Outcome::Result::LoadFailed : Outcome::Result::WriteFailed, 0, QString(), *error});
        });
    job->setMinimumDuration(0);
    job->setCopiesRowsAsCSV(true);
    job->setQueryIdentifier(QStringLiteral("QBDatabaseTreeContextHelper:exportTableAsCSV:..."));
    {
        std::lock_guard lock(m_runMutex);
        // Published before beginExport, because the end blocks look the job up through m_job for
        // its row total and its fetch state.
        m_job = job;
    }
    // A Cancel pressed before the job was known still stops it.
    if (m_cancelled.load())
        job->cancel();
    // Raised before the job begins, so the count is already up if the job ends, and ended lowers
    // it, before beginExport returns.
    QBPowerManagementHelper::sharedInstance().increase();
    job->beginExport([self](double percent, const QString&) { self->writeProgress(percent); });
}

// Loads without a row count or a rows block, so the caller sees no progress until writing starts
// at 0 percent.
void MorrowTableExport::runJSON(const QString& queryIdentifier)
{
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    QBError loadError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error) {
            std::shared_ptr<QBDatabaseResultSetHelper> target = holder;
            loadAllRows(client, target, nullptr, QString(), error);
        },
        queryIdentifier, m_dbc, &loadError);
    if (!loadError.isNull()) {
        finish({Outcome::Result::LoadFailed, 0, QString(), loadError});
        return;
    }
    reportProgress(0, QStringLiteral("Exporting to JSON. Please wait."));
    QBLog(QStringLiteral("Finished with %1 entries").arg(holder->totalResultCount()));
    const QBDatabaseResultSetPtr first = holder->resultSets().value(0);
    Outcome outcome;
    bool written = false;
    // The kind of result set chooses the writer. A null first result set fails the cast and takes
    // the other branch, which copes with null and exports no rows.
    if (const auto documents = std::dynamic_pointer_cast<QBNoSQLDatabaseResultSet>(first)) {
        // Documents in the JSON view's layout, each in its own field order:
        // nested values, absent fields and the extended forms of ids and
        // dates kept, so that they read back as they were.
        const std::optional<QString> json = documents->jsonForExport(&outcome.error);
        QSaveFile out(m_file);
        const QByteArray bytes = json ? json->toUtf8() : QByteArray();
        // Each step runs only if the one before it succeeded. QSaveFile writes to a temporary file
        // and replaces the target at commit, so a failed open or a short write leaves an existing
        // file as it was.
        written = json && out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
        // Set only when the conversion worked and the file did not; a failed conversion has
        // already stored its own error, which this must not overwrite.
        if (json && !written)
            outcome.error = QBError::withDescription(QStringLiteral("QBDatabaseTreeContextHelper"), 0, out.errorString());
    } else {
        JSONExporter exporter;
        written = exporter.exportData(
            tableExportJSONRowsOf(first, m_dbc), first ? first->columnNames() : QStringList(), QUrl::fromLocalFile(m_file),
            [this](double percent, const std::optional<QString>&) {
                reportProgress(percent, QStringLiteral("Exporting to JSON. %1% complete.").arg(percent, 0, 'f', 2));
            },
            &outcome.error);
    }
    if (!written) {
        QBLog(QStringLiteral("JSON export failed: %1").arg(outcome.error.localizedDescription()));
        outcome.result = Outcome::Result::WriteFailed;
    } else {
        outcome.result = Outcome::Result::Exported;
        // The total comes from the holder, since the document branch builds text and has no row
        // list to count.
        outcome.rows = qint64(holder->totalResultCount());
        outcome.file = m_file;
    }
    finish(outcome);
}
