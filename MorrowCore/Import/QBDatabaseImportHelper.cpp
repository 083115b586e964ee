#include "QBDatabaseImportHelper.h"

#include "Client/MorrowDBC.h"
#include "Client/MorrowDBCProtocol.h"
#include "Client/MorrowDatabaseClient.h"
#include <QBCore/Utilities/QBMustBeOverridden.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include "Grid/QBNullPlaceholder.h"
#include <MorrowHelpers/Import/ImportDataProcessor.h>
#include <MorrowHelpers/Import/ImportHelperSettings.h>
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

#include <algorithm>
#include <atomic>
#include <mutex>


namespace {

QVariant processedValue(const QVariant& value, bool treatEmptyStringsAsNulls, bool treatNullTextsAsNulls)
{
    if (value.metaType().id() != QMetaType::QString)
        return value;
    const QString text = value.toString();
    if (treatEmptyStringsAsNulls && text.isEmpty())
        return QBNull();
    if (!treatNullTextsAsNulls)
        return value;
    if ((text.size() == 4 && text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        || (text.size() == 6 && text.compare(QLatin1String("<NULL>"), Qt::CaseInsensitive) == 0))
        return QVariant::fromValue(QBNullPlaceholder::placeholderWithString(text));
    return value;
}

// Whether processedValue() would change the value: most rows hold no NULL
// marker and are then shared as they are, not rebuilt.
bool needsProcessing(const QVariant& value, bool treatEmptyStringsAsNulls, bool treatNullTextsAsNulls)
{
    if (value.metaType().id() != QMetaType::QString)
        return false;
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

// Rows each worker claims at once, so the workers do not contend per row.
constexpr qsizetype rowsPerClaim = 256;

} // namespace

QBDatabaseImportHelper::QBDatabaseImportHelper(const std::shared_ptr<MorrowDBC>&) {}

QBDatabaseImportHelper::~QBDatabaseImportHelper() = default;

QList<QVariantList> QBDatabaseImportHelper::processNullsInCSV(const QList<QVariantList>& rows,
                                                              bool treatEmptyStringsAsNulls,
                                                              quint64 expectedColumnCount, QSet<QString>* warnings,
                                                              const ProgressBlock& progressBlock,
                                                              bool treatNullTextsAsNulls)
{
    const qsizetype expected = qsizetype(expectedColumnCount);
    QList<QVariantList> result(rows.size());
    // Each row's entry is written by the one worker that claimed it.
    QVariantList* const entries = result.data();
    std::mutex lock;
    qsizetype processedRows = 0;
    qsizetype lastReportedRows = 0;

    const auto processRow = [&](qsizetype position) {
        const QVariantList& row = rows.at(position);
        if (row.size() > expected && warnings) {
            std::lock_guard guard(lock);
            warnings->insert(QStringLiteral("Row %1 contains more columns (%2) than the CSV header (%3).")
                                 .arg(position)
                                 .arg(row.size())
                                 .arg(expected));
        }
        // A row that fits and holds nothing to change is shared, not copied.
        const bool unchanged = row.size() == expected
                               && std::none_of(row.cbegin(), row.cend(), [&](const QVariant& value) {
                                      return needsProcessing(value, treatEmptyStringsAsNulls, treatNullTextsAsNulls);
                                  });
        if (unchanged) {
            entries[position] = row;
        } else {
            QVariantList processed;
            processed.reserve(expected);
            for (qsizetype column = 0; column < expected; ++column)
                processed.append(processedValue(column < row.size() ? row.at(column) : QVariant(QStringLiteral("")),
                                                treatEmptyStringsAsNulls, treatNullTextsAsNulls));
            entries[position] = std::move(processed);
        }
        if (progressBlock) {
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
    group->wait(QBDispatchTimeForever);
    return result;
}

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

    ImportDataProcessor processor(fieldsAndData->data(), used, fieldsAndData->fields());
    QBDispatch::Semaphore finished(0);
    std::optional<QList<QVariantList>> mapped;
    QBError failure;
    processor.processWithConcurrency(
        QThread::idealThreadCount(), [](double) {},
        [&](std::optional<QList<QVariantList>> rows, const QBError& processorError) {
            mapped = std::move(rows);
            failure = processorError;
            finished.signal();
        });
    finished.wait(QBDispatchTimeForever);
    if (!failure.isNull() || !mapped) {
        QBLog(QStringLiteral("ImportDataProcessor error: %1").arg(failure.localizedDescription()));
        QBSetError(error, failure.isNull() ? QBError::withDescription(QBApplicationIdentifier, 0,
                                                                      QStringLiteral("The data could not be mapped."))
                                           : failure);
        return std::nullopt;
    }
    for (const QBImportColumnMappingPtr& mapping : used)
        columnsToInsert.append(mapping->mappedColumnName().value_or(QString()));
    return mapped;
}

QBError QBDatabaseImportHelper::doImport(const std::shared_ptr<MorrowDBC>& dbc, const ImportHelperSettings& settings,
                                         const ImportProgressBlock& progressBlock)
{
    const MachTimer timer = MachTimer::startTimer();
    QStringList columnsToInsert;
    QVariantMap indexLookup;
    QBError mappingError;
    const std::optional<QList<QVariantList>> rows =
        mappedDataFrom(settings.columnMapping(), settings.fieldsAndData(), columnsToInsert, indexLookup, &mappingError);
    QBLog(QStringLiteral("Data mapping took %1").arg(timer.elapsedSeconds(), 0, 'f', 2));
    if (!rows)
        return mappingError;
    if (columnsToInsert.isEmpty()) {
        QBLog(QStringLiteral("All columns skipped. Nothing to import."));
        return QBError::withDescription(QBApplicationIdentifier, 0,
                                        QStringLiteral("All columns marked as skipped. No data will be imported."));
    }

    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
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
            const auto rollBack = [&] {
                if (ownTransaction)
                    client->rollbackTransaction(nullptr);
            };
            if (emptiesHere) {
                const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc->escaper();
                const QStringList tablePath = settings.targetTable() ? settings.targetTable()->tablePath() : QStringList();
                const QString statement = QStringLiteral("DELETE FROM %1;").arg(escaper->escapeObjectPath(tablePath));
                if (const std::shared_ptr<QIODevice>& file = settings.generateOnlyFileHandle()) {
                    const QByteArray bytes = (statement + QLatin1Char('\n')).toUtf8();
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
                        QBLog(QStringLiteral("Truncate failed: %1").arg(truncateError.localizedDescription()));
                        rollBack();
                        QBSetError(blockError, truncateError);
                        return;
                    }
                }
            }
            QBError insertError;
            if (!inserter->bulkInsert(*rows, progressBlock, &insertError)) {
                if (insertError.isNull())
                    insertError = QBError::withDescription(QBApplicationIdentifier, 0,
                                                           QStringLiteral("The rows could not be inserted."));
                QBLog(QStringLiteral("Import failed: %1").arg(insertError.localizedDescription()));
                rollBack();
                QBSetError(blockError, insertError);
                return;
            }
            QBError commitError;
            if (ownTransaction && !client->commitTransaction(&commitError)) {
                rollBack();
                QBSetError(blockError, commitError.isNull() ? QBError::withDescription(QBApplicationIdentifier, 0,
                                                                                       QStringLiteral("The import could not be committed."))
                                                            : commitError);
            }
        },
        importQueryIdentifier, dbc, &error);
    return error;
}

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
