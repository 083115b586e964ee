/*
 * Turns imported source rows into rows for a target table and has a bulk inserter write them.
 * doImport() leaves out skipped mappings, then starts a pipeline whose own thread reads and maps
 * batches while the inserter pulls them from a bounded queue. Both sides share the queue, the stop
 * and finish flags and the error under one mutex and one condition variable. When the table is to
 * be emptied here, that happens before the insert and, unless output goes to a file, in the same
 * transaction. NULL processing and the building of table models are separate entry points that
 * doImport() does not call.
 */
#include "QBDatabaseImportHelper.h"

#include "Client/MorrowDBC.h"
#include "Client/MorrowDBCProtocol.h"
#include "Client/MorrowDatabaseClient.h"
#include <QBCore/Utilities/QBMustBeOverridden.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include "Grid/QBNullPlaceholder.h"
#include <MorrowHelpers/Import/ImportDataProcessor.h>
#include <MorrowHelpers/Import/ImportError.h>
#include <MorrowHelpers/Import/ImportHelperSettings.h>
#include <MorrowHelpers/Import/QBImportRowStream.h>
#include <MorrowHelpers/Import/QBImportSourceInfo.h>
#include "Import/MorrowBulkInsertProtocol.h"
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include "Pool/MorrowDatabaseConnectionPool.h"
#include <QBCore/QBCoreConstants.h>
#include <QBCore/Timing/MachTimer.h>

#include <QIODevice>
#include <QThread>

#include <QHash>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>


namespace {

// An empty text becomes QBNull, while a NULL text becomes a placeholder built from the text as
// written, so "null" and "<NULL>" keep their spelling. Values that are not texts pass through,
// whatever the two flags say.
QVariant processedValue(const QVariant& value, bool treatEmptyStringsAsNulls, bool treatNullTextsAsNulls)
{
    if (value.metaType().id() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    if (treatEmptyStringsAsNulls && text.isEmpty())
        return QBNull();
    if (!treatNullTextsAsNulls)
        return value;
    // The text is not trimmed: " NULL" has five characters, fails both size tests and stays an
    // ordinary text.
    if ((text.size() == 4 && text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        || (text.size() == 6 && text.compare(QLatin1String("<NULL>"), Qt::CaseInsensitive) == 0))
        return QVariant::fromValue(QBNullPlaceholder::placeholderWithString(text));
    return value;
}

// Whether processedValue() would change the value: most rows hold no NULL
// marker and are then shared as they are, not rebuilt.
bool needsProcessing(const QVariant& value, bool treatEmptyStringsAsNulls, bool treatNullTextsAsNulls)
{
    // The tests below have to agree with processedValue(). A marker recognised only there would
    // let processedRow() share the row with the marker still in it.
    if (value.metaType().id() != QMetaType::QString)
        return false;
    // Reads the string in place instead of copying it out with toString(). The cast is valid only
    // because the type was checked just before.
    const QString& text = *static_cast<const QString*>(value.constData());
    if (text.isEmpty())
        return treatEmptyStringsAsNulls;
    if (!treatNullTextsAsNulls)
        return false;
    if (text.size() == 4)
        return text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0;
    if (text.size() == 6)
        return text.compare(QLatin1String("<NULL>"), Qt::CaseInsensitive) == 0;
    return false;
}

// The row fitted to the header's width with its NULL markers processed. A
// row that fits and holds nothing to change is shared, not copied.
QVariantList processedRow(const QVariantList& row, qsizetype expected, bool treatEmptyStringsAsNulls,
                          bool treatNullTextsAsNulls)
{
    // The width is compared first, so a row of the wrong size is rebuilt without its values being
    // looked at.
    const bool unchanged = row.size() == expected && std::none_of(row.cbegin(), row.cend(), [&](const QVariant& value) {
                               return needsProcessing(value, treatEmptyStringsAsNulls, treatNullTextsAsNulls);
                           });
    if (unchanged)
        return row;
    QVariantList processed;
    processed.reserve(expected);
    // A missing value enters as an empty text and so follows the same rule as a blank one. With
    // three columns expected, the row a, b becomes a, b and an empty text, or a, b and QBNull when
    // empty texts count as nulls. Values past the expected width are left out.
    for (qsizetype column = 0; column < expected; ++column)
        processed.append(processedValue(column < row.size() ? row.at(column) : QVariant(QStringLiteral("")),
                                        treatEmptyStringsAsNulls, treatNullTextsAsNulls));
    return processed;
}

// Rows each worker claims at once, so the workers do not contend per row.
constexpr qsizetype rowsPerClaim = 256;

// The rows mapped by the import engine, waiting for it; nothing (and its
// error) when a row fails. firstRowIndex numbers rows of a batch in the whole source.
std::optional<QList<QVariantList>> mappedByProcessor(QList<QVariantList> rows,
                                                     const QList<QBImportColumnMappingPtr>& mappings,
                                                     const QStringList& fields, qint64 firstRowIndex, QBError* error)
{
    ImportDataProcessor processor(std::move(rows), mappings, fields);
    processor.setFirstRowIndex(firstRowIndex);
    QBDispatch::Semaphore finished(0);
    std::optional<QList<QVariantList>> mapped;
    QBError failure;
    // The callback writes to locals of this function by reference, so the function must not return
    // before the callback has signalled.
    processor.processWithConcurrency(QThread::idealThreadCount(), nullptr,
                                     [&](std::optional<QList<QVariantList>> result, const QBError& processorError) {
                                         mapped = std::move(result);
                                         failure = processorError;
                                         finished.signal();
                                     });
    finished.wait(QBDispatchTimeForever);
    // An error fails the call even if rows came with it, and so does a missing result without an
    // error. The second case gets a general description, so the caller does not receive an empty
    // result with a null error.
    if (!failure.isNull() || !mapped) {
        QBLog(QStringLiteral("ImportDataProcessor error: %1").arg(failure.logSummary()));
        QBSetError(error, failure.isNull() ? QBError::withDescription(QBApplicationIdentifier, 0,
                                                                      QStringLiteral("The data could not be mapped."))
                                           : failure);
        return std::nullopt;
    }
    return mapped;
}

QBError cancelledError()
{
    return QBError::withDescription(QBApplicationIdentifier, 0, QStringLiteral("The import was cancelled."));
}

// Batches mapped ahead of the inserter at most: enough to keep both sides
// busy, few enough that the file is never held whole.
constexpr size_t batchesAhead = 4;

// Reads the source's rows on a thread of its own from the moment it is
// made, maps each batch to the target columns and hands the batches, in
// order, to the inserter that pulls them. Destroying it stops the reading.
class ImportRowPipeline {
public:
    // Works out once which field each mapping takes, so that map() can pick values by position
    // instead of looking names up for each row. The thread starts in the body rather than the
    // initialiser list because m_reader is declared before the mutex, the queue and the flags that
    // read() uses.
    ImportRowPipeline(QBImportRowStreamPtr stream, QList<QBImportColumnMappingPtr> mappings, QStringList fields,
                      std::function<bool()> isCancelled)
        : m_stream(std::move(stream)), m_mappings(std::move(mappings)), m_fields(std::move(fields))
        , m_isCancelled(std::move(isCancelled))
    {
        // A name that occurs twice maps to its last position, as in the row processor.
        QHash<QString, qsizetype> lookup;
        for (qsizetype i = 0; i < m_fields.size(); ++i)
            lookup.insert(m_fields.at(i), i);
        m_identity = m_mappings.size() == m_fields.size();
        for (const QBImportColumnMappingPtr& mapping : m_mappings) {
            const QBImportSourceInfoPtr& source = mapping->source();
            const bool field = source && source->sourceType() == QBImportSourceType::field && source->targetField();
            // One mapping without a usable field, be it an expression or a name not among the
            // fields, yields -1 and sends whole batches through the import engine.
            const qsizetype index = field ? lookup.value(*source->targetField(), -1) : -1;
            if (index < 0)
                m_fieldsOnly = false;
            // Before the append, the size of m_picks is this mapping's own position. Fields a, b,
            // c mapped in that order give picks 0, 1, 2 and keep the identity; mapping b before a
            // gives 1, 0 and ends it. The equal counts required above keep out a mapping that
            // covers only the leading fields.
            m_identity = m_identity && index == m_picks.size();
            m_picks.append(index);
        }
        // Reading starts at once: the first batches are ready by the time
        // the inserter has its connection and transaction.
        if (m_stream)
            m_reader = std::thread([this] { read(); });
    }
    ~ImportRowPipeline()
    {
        {
            // The flag is set under the lock so that the reader cannot test it, find it unset and
            // then fall asleep past the notification.
            std::lock_guard guard(m_lock);
            m_stopped = true;
        }
        m_changed.notify_all();
        // The thread uses this object's members, so it has to end before they are destroyed. The
        // reader looks at the flag only after mapping a batch, so the join can last as long as the
        // batch in progress. Without a stream there is no thread to join.
        if (m_reader.joinable())
            m_reader.join();
    }

    // The returned function holds a plain pointer to this pipeline and must not be called after
    // the pipeline is gone.
    MorrowBulkInsertProtocol::BatchSource batchSource()
    {
        return [this](QBError* error) { return next(error); };
    }

private:
    // Hands out the oldest batch, blocking until there is one or the reading has ended. An empty
    // result stands for the end of the rows, a cancellation or a failure; only the error tells
    // them apart.
    std::optional<MorrowBulkInsertProtocol::Batch> next(QBError* error)
    {
        if (!m_stream)
            return std::nullopt;
        // Cancellation is tested once per call, before the wait, so batches already queued are not
        // handed out after it.
        if (m_isCancelled && m_isCancelled()) {
            QBSetError(error, cancelledError());
            return std::nullopt;
        }
        std::unique_lock guard(m_lock);
        m_changed.wait(guard, [&] { return !m_ready.empty() || m_finished; });
        // The queue is looked at before the error, so batches mapped before a failure still reach
        // the inserter, and the error follows once they are used up.
        if (m_ready.empty()) {
            if (!m_error.isNull())
                QBSetError(error, m_error);
            return std::nullopt;
        }
        MorrowBulkInsertProtocol::Batch batch = std::move(m_ready.front());
        m_ready.pop_front();
        // The lock is released before the notification, so the reader, woken by the free place in
        // the queue, does not run straight into a held mutex.
        guard.unlock();
        m_changed.notify_all();
        return batch;
    }

    // Body of the reader thread. The error stays local while reading and mapping go on, and is
    // published together with the finish flag at the end.
    void read()
    {
        QBError error;
        const bool read = m_stream->readBatches(
            [this, &error](QList<QVariantList>&& rows, double percent) {
                std::optional<QList<QVariantList>> mapped = map(std::move(rows), &error);
                // Advanced only after map(), which takes the old value as the number of the
                // batch's first row. After a first batch of 500 rows, the second one counts from
                // 500. No lock is needed, as only this thread uses the counter.
                m_rowsRead += qint64(mapped ? mapped->size() : 0);
                std::unique_lock guard(m_lock);
                if (!mapped) {
                    m_stopped = true;
                    return false;
                }
                // Holds the reader back while the inserter is slower. The batch is already mapped
                // at this point, so with four queued a fifth waits here in hand. The stop flag is
                // part of the condition, since otherwise the destructor would join a thread that
                // waits for room nobody makes.
                m_changed.wait(guard, [&] { return m_ready.size() < batchesAhead || m_stopped; });
                if (m_stopped)
                    return false;
                m_ready.push_back({std::move(*mapped), percent});
                guard.unlock();
                m_changed.notify_all();
                return true;
            },
            &error);
        {
            // Error and finish flag change under one lock, so next() cannot see the end of the
            // rows without the error that caused it.
            std::lock_guard guard(m_lock);
            if (!read && error.isNull())
                error = QBError::withDescription(QBApplicationIdentifier, 0, QStringLiteral("The source could not be read."));
            m_error = error;
            m_finished = true;
        }
        m_changed.notify_all();
    }

    // The rows' values in mapping order; nothing (and the error) when a row
    // cannot be mapped.
    std::optional<QList<QVariantList>> map(QList<QVariantList>&& rows, QBError* error)
    {
        const qint64 firstRow = m_rowsRead;
        // Reports a row too short for a mapping, with its number in the whole source. Reading
        // source() and targetField() unchecked relies on m_fieldsOnly, which holds only if the
        // constructor found both for each mapping.
        const auto shortRow = [&](qsizetype row, qsizetype column) {
            QBSetError(error, ImportError::invalidColumnIndex(
                                  m_mappings.at(column)->source()->targetField().value_or(QString()),
                                  m_picks.at(column), firstRow + row)
                                  .nsError());
            return std::nullopt;
        };
        if (m_fieldsOnly) {
            for (qsizetype row = 0; row < rows.size(); ++row) {
                QVariantList& values = rows[row];
                // The size must match as well. With picks 0, 1, 2 a row of three values stays as
                // it is, a row of five is cut to its first three by the loop below, and a row of
                // two fails there.
                if (m_identity && values.size() == m_picks.size())
                    continue;
                QVariantList picked;
                picked.reserve(m_picks.size());
                for (qsizetype column = 0; column < m_picks.size(); ++column) {
                    if (m_picks.at(column) >= values.size())
                        return shortRow(row, column);
                    picked.append(values.at(m_picks.at(column)));
                }
                // The new row is built apart from the old one, because with picks 1, 0 writing in
                // place would overwrite a value still to be read.
                values = std::move(picked);
            }
            return std::move(rows);
        }
        // Expressions: the import engine maps the batch.
        return mappedByProcessor(std::move(rows), m_mappings, m_fields, firstRow, error);
    }

    // These four members are const and m_picks, m_fieldsOnly and m_identity are settled before the
    // thread starts, so both threads may read them without the lock.
    const QBImportRowStreamPtr m_stream;
    const QList<QBImportColumnMappingPtr> m_mappings;
    const QStringList m_fields;
    const std::function<bool()> m_isCancelled;
    // The field each mapping takes, or -1 for an expression or a missing field.
    QList<qsizetype> m_picks;
    bool m_fieldsOnly = true;
    bool m_identity = false;
    // Rows mapped so far, used by the reader thread alone.
    qint64 m_rowsRead = 0;

    std::thread m_reader;
    // Guards m_ready, m_stopped, m_finished and m_error.
    std::mutex m_lock;
    // Serves both directions: the reader waits on it for room or a stop, the inserter for a batch
    // or the finish.
    std::condition_variable m_changed;
    std::deque<MorrowBulkInsertProtocol::Batch> m_ready;
    // Set by the destructor, or by the reader itself when a batch cannot be mapped.
    bool m_stopped = false;
    bool m_finished = false;
    QBError m_error;
};

} // namespace

// The connection is not kept; doImport() is given the one it works with.
QBDatabaseImportHelper::QBDatabaseImportHelper(const std::shared_ptr<MorrowDBC>&) {}

QBDatabaseImportHelper::~QBDatabaseImportHelper() = default;

// Spreads the rows over several threads, yet the result keeps their order, because each row is
// written to its own position. Short rows are filled up without a warning; only rows that are too
// long get one.
QList<QVariantList> QBDatabaseImportHelper::processNullsInCSV(const QList<QVariantList>& rows,
                                                              bool treatEmptyStringsAsNulls,
                                                              quint64 expectedColumnCount, QSet<QString>* warnings,
                                                              const ProgressBlock& progressBlock,
                                                              bool treatNullTextsAsNulls, qsizetype firstPosition)
{
    const qsizetype expected = qsizetype(expectedColumnCount);
    // The list gets its full size here, and data() detaches it once before the workers start. They
    // then write through the plain pointer without resizing or detaching the shared list.
    QList<QVariantList> result(rows.size());
    // Each row's entry is written by the one worker that claimed it.
    QVariantList* const entries = result.data();
    // Guards the warnings as well as the progress counters.
    std::mutex lock;
    qsizetype processedRows = 0;
    qsizetype lastReportedRows = 0;

    const auto processRow = [&](qsizetype position) {
        const QVariantList& row = rows.at(position);
        if (row.size() > expected && warnings) {
            std::lock_guard guard(lock);
            // firstPosition shifts the number for rows that are part of a larger source: position
            // 4 with a first position of 1000 is reported as row 1004.
            warnings->insert(QStringLiteral("Row %1 contains more columns (%2) than the CSV header (%3).")
                                 .arg(firstPosition + position)
                                 .arg(row.size())
                                 .arg(expected));
        }
        entries[position] = processedRow(row, expected, treatEmptyStringsAsNulls, treatNullTextsAsNulls);
        if (progressBlock) {
            // The progress block runs with the lock held, so its calls come one at a time and with
            // rising percentages, though possibly from different threads. It must not call back
            // into anything that needs this lock.
            std::lock_guard guard(lock);
            ++processedRows;
            // "The fraction grew by more than 0.01", counted in rows so rounding never adds a report.
            if ((processedRows - lastReportedRows) * 100 > rows.size()) {
                lastReportedRows = processedRows;
                progressBlock(double(processedRows) / double(rows.size()) * 100.0, std::nullopt);
            }
        }
    };

    // Rows are dealt out in order to a few workers; each takes the next unclaimed run of rows.
    const qsizetype workers = std::max<qsizetype>(1, std::min<qsizetype>(QThread::idealThreadCount(), rows.size()));
    std::atomic<qsizetype> nextRow{0};
    const auto work = [&] {
        // With 600 rows the claims begin at 0, 256 and 512, the last run ending at 600. A worker
        // that then draws 768 or more finds nothing left and stops.
        for (qsizetype first = nextRow.fetch_add(rowsPerClaim); first < rows.size();
             first = nextRow.fetch_add(rowsPerClaim)) {
            const qsizetype end = std::min(rows.size(), first + rowsPerClaim);
            for (qsizetype position = first; position < end; ++position)
                processRow(position);
        }
    };
    const QBDispatch::GroupPtr group = QBDispatch::Group::create();
    const QBDispatch::QueuePtr queue = QBDispatch::globalQueue(QBDispatch::QualityOfService::UserInitiated);
    for (qsizetype worker = 1; worker < workers; ++worker)
        group->async(queue, work);
    work();
    // The queued workers refer to locals of this function, so it may not return, nor hand out the
    // result, before they are done.
    group->wait(QBDispatchTimeForever);
    return result;
}

// The counterpart for a single batch: it works in place on the calling thread, without progress,
// and drops surplus values without a warning.
void QBDatabaseImportHelper::processNullsInRows(QList<QVariantList>& rows, bool treatEmptyStringsAsNulls,
                                                quint64 expectedColumnCount, bool treatNullTextsAsNulls)
{
    for (QVariantList& row : rows)
        row = processedRow(row, qsizetype(expectedColumnCount), treatEmptyStringsAsNulls, treatNullTextsAsNulls);
}

// Maps rows held in memory in one go. An empty list means there was nothing to map, an empty
// optional that mapping failed; in both cases columnsToInsert is left as it was.
std::optional<QList<QVariantList>> QBDatabaseImportHelper::mappedDataFrom(const QList<QBImportColumnMappingPtr>& mappings,
                                                                          const QBImportFieldsAndDataPtr& fieldsAndData,
                                                                          QStringList& columnsToInsert, QVariantMap&,
                                                                          QBError* error)
{
    QList<QBImportColumnMappingPtr> used;
    for (const QBImportColumnMappingPtr& mapping : mappings) {
        if (mapping && !mapping->isSkipped())
            used.append(mapping);
    }
    if (!fieldsAndData || fieldsAndData->fields().isEmpty() || fieldsAndData->data().isEmpty() || used.isEmpty())
        return QList<QVariantList>();

    std::optional<QList<QVariantList>> mapped =
        mappedByProcessor(fieldsAndData->data(), used, fieldsAndData->fields(), 0, error);
    if (!mapped)
        return std::nullopt;
    // Names are added only after the mapping succeeded, one for each used column and in the same
    // order. A column without a name adds an empty text, so the count still matches the mappings.
    for (const QBImportColumnMappingPtr& mapping : used)
        columnsToInsert.append(mapping->mappedColumnName().value_or(QString()));
    return mapped;
}

// The name is inserted as given, so it must arrive escaped. Rows are deleted by an ordinary
// statement because doImport() counts on a rollback bringing them back.
QString QBDatabaseImportHelper::emptyTableStatement(const QString& escapedTable) const
{
    return QStringLiteral("DELETE FROM %1;").arg(escapedTable);
}

// Returns a null error on success. Failures inside the query block reach the caller through
// blockError.
QBError QBDatabaseImportHelper::doImport(const std::shared_ptr<MorrowDBC>& dbc, const ImportHelperSettings& settings,
                                         const ImportProgressBlock& progressBlock)
{
    QList<QBImportColumnMappingPtr> used;
    for (const QBImportColumnMappingPtr& mapping : settings.columnMapping()) {
        if (mapping && !mapping->isSkipped())
            used.append(mapping);
    }
    const QBImportFieldsAndDataPtr& source = settings.fieldsAndData();
    const QStringList fields = source ? source->fields() : QStringList();
    // Rows held in memory, and none of them: as if nothing were mapped.
    const bool nothingHeld = !source || fields.isEmpty() || (!source->rowStream() && source->data().isEmpty());
    if (used.isEmpty() || nothingHeld) {
        QBLog(QStringLiteral("All columns skipped. Nothing to import."));
        return QBError::withDescription(QBApplicationIdentifier, 0,
                                        QStringLiteral("All columns marked as skipped. No data will be imported."));
    }
    const QBImportRowStreamPtr stream = source->rowStream() ? source->rowStream() : QBImportRowStream::ofRows(source->data());
    // The file is read, its rows mapped, on a thread of the pipeline's own
    // while the inserter writes the batches before them.
    ImportRowPipeline pipeline(stream, used, fields, [&settings] { return settings.isCancelled(); });
    const MachTimer timer = MachTimer::startTimer();

    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // A connection that does not offer the bulk protocol gives a null pointer here and
            // ends in the error below instead of a call.
            auto* protocol = dynamic_cast<MorrowDBCProtocol*>(dbc.get());
            const std::shared_ptr<MorrowBulkInsertProtocol> inserter =
                protocol ? protocol->bulkInserterWithClient(client, settings) : nullptr;
            if (!inserter) {
                QBSetError(blockError,
                           QBError::withDescription(errorDomain, 0,
                                                    QStringLiteral("Failed to create bulk inserter. The database may "
                                                                   "not support bulk operations.")));
                return;
            }
            // The inserter is asked first, so nothing is emptied when there is none.
            const bool emptiesHere = settings.truncateTable() && !inserter->emptiesTableInTransaction();
            // Emptied and filled in one transaction, so a failed import keeps the old rows.
            const bool ownTransaction = emptiesHere && !settings.generateOnlyFileHandle();
            if (ownTransaction && !client->beginTransaction(blockError)) {
                if (blockError && blockError->isNull())
                    *blockError = QBError::withDescription(QBApplicationIdentifier, 0,
                                                           QStringLiteral("The import could not begin a transaction."));
                return;
            }
            // Does nothing without a transaction of our own. The rollback's own error is not asked
            // for, so the failure that led to it stays the one reported.
            const auto rollBack = [&] {
                if (ownTransaction)
                    client->rollbackTransaction(nullptr);
            };
            if (emptiesHere) {
                const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc->escaper();
                const QStringList tablePath = settings.targetTable() ? settings.targetTable()->tablePath() : QStringList();
                const QString statement = emptyTableStatement(escaper->escapeObjectPath(tablePath));
                if (const std::shared_ptr<QIODevice>& file = settings.generateOnlyFileHandle()) {
                    const QByteArray bytes = (statement + QLatin1Char('\n')).toUtf8();
                    // A partial write counts as a failure too. No rollback is needed on this path,
                    // as writing to a file rules out ownTransaction.
                    if (file->write(bytes) != bytes.size()) {
                        QBSetError(blockError, QBError::withDescription(QBApplicationIdentifier, 0, file->errorString()));
                        return;
                    }
                } else {
                    QBError truncateError;
                    if (!client->executeNonQuery(statement, &truncateError)) {
                        if (truncateError.isNull())
                            truncateError = QBError::withDescription(QBApplicationIdentifier, 0,
                                                                     QStringLiteral("The table could not be emptied."));
                        QBLog(QStringLiteral("Truncate failed: %1").arg(truncateError.logSummary()));
                        rollBack();
                        QBSetError(blockError, truncateError);
                        return;
                    }
                }
            }
            QBError insertError;
            // The inserter pulls batches while the pipeline's thread prepares the next ones, so an
            // error from reading or mapping also arrives through this call.
            if (!inserter->bulkInsert(pipeline.batchSource(), progressBlock, &insertError)) {
                if (insertError.isNull())
                    insertError = QBError::withDescription(QBApplicationIdentifier, 0,
                                                           QStringLiteral("The rows could not be inserted."));
                QBLog(QStringLiteral("Import failed: %1").arg(insertError.logSummary()));
                rollBack();
                QBSetError(blockError, insertError);
                return;
            }
            QBError commitError;
            // The old rows are gone for good only once this commit succeeds. A failed commit is
            // followed by a rollback, so the transaction is not left open on the client.
            if (ownTransaction && !client->commitTransaction(&commitError)) {
                rollBack();
                QBSetError(blockError, commitError.isNull() ? QBError::withDescription(QBApplicationIdentifier, 0,
                                                                                       QStringLiteral("The import could not be committed."))
                                                            : commitError);
            }
        },
        importQueryIdentifier, dbc, &error);
    // Logged after failures as well. The time includes getting the client, since the timer starts
    // before executeQuery().
    QBLog(QStringLiteral("Data mapping and insert took %1").arg(timer.elapsedSeconds(), 0, 'f', 2));
    return error;
}

// The answer depends on the target database, so this version holds nothing but the marker that a
// subclass has to replace it; the same goes for the next two methods.
QList<QBImportTableModelPtr> QBDatabaseImportHelper::tablesForImportMapper(const QVariant&)
{
    QB_MUST_BE_OVERRIDDEN("tablesForImportMapper:");
}

QStringList QBDatabaseImportHelper::mapDataTypes(const QList<QBCSVDataTypeDetectorResult>&)
{
    QB_MUST_BE_OVERRIDDEN("mapDataTypes:");
}

QBImportTableModelPtr QBDatabaseImportHelper::createImportTableModelWithPath(const QStringList&)
{
    QB_MUST_BE_OVERRIDDEN("createImportTableModelWithPath:");
}

// No warning unless a subclass has one to give for the table.
std::optional<QString> QBDatabaseImportHelper::rollbackWarningForTable(const QStringList&)
{
    return std::nullopt;
}

// Builds table models from a flat list of columns, one call per column. Only the last table is
// compared, so the columns of a table must come one after another: t1, t1, t2 gives two models,
// but t1, t2, t1 gives three.
void QBDatabaseImportHelper::appendImportColumn(QList<QBImportTableModelPtr>& tables, const QString& schema,
                                                const QString& table, const QString& column,
                                                const QString& typeDisplay, bool allowsNulls, bool isPrimaryKey)
{
    const QBImportTableModelPtr current = tables.isEmpty() ? nullptr : tables.last();
    // Names differing only in case continue the same table, which keeps the spelling it was first
    // given. value() yields an empty text for a path that is too short, where at() would not allow
    // the access.
    if (!current || current->tablePath().value(0).compare(schema, Qt::CaseInsensitive) != 0 ||
        current->tablePath().value(1).compare(table, Qt::CaseInsensitive) != 0) {
        auto model = std::make_shared<QBImportTableModel>();
        model->setTablePath({schema, table});
        tables.append(model);
    }
    auto model = std::make_shared<QBImportTableColumnModel>();
    model->setName(column);
    model->setDataTypeDisplay(typeDisplay);
    model->setAllowsNulls(allowsNulls);
    model->setIsPrimaryKey(isPrimaryKey);
    // The last entry is now the right table in both cases, whether it was just added or was there
    // before.
    tables.last()->addColumn(model);
}
