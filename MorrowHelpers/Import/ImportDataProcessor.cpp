#include "ImportDataProcessor.h"

#include "Import/ImportError.h"
#include "Import/ImportWorkerQueue.h"
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QHash>
#include <QMap>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

namespace {

const int maximumWorkerThreads = 64;
// Rows one worker task maps at a time: few enough that small runs still
// spread over the workers, many enough that handing out costs nothing.
const qint64 maximumChunkRows = 512;
// Progress goes to the main queue at most once per hundredth of the rows,
// unless this long passed since the last report.
constexpr auto progressInterval = std::chrono::milliseconds(100);

// The variable through which the token "$$rowIndex" reaches the row index.
const QString rowIndexVariable = QStringLiteral("$rowIndex");

using FieldLookup = QHash<QString, qint64>;

// One mapping, resolved against the fields once per run.
struct Column {
    QBImportSourceType type = QBImportSourceType::field;
    // The field's position, or -1 when no field of that name exists.
    qint64 fieldIndex = -1;
    std::optional<QString> fieldName;
    std::optional<QString> expression;
};

// The state of one run, shared by the hand-out loop, the workers and the final step.
struct Run {
    QList<QVariantList> dataRows;
    QList<Column> columns;
    // Every mapping takes the field at its own position: a full row maps to itself.
    bool identity = false;
    qint64 firstRowIndex = 0;
    FieldLookup lookup;
    ImportDataProcessor::ProgressHandler progressHandler;
    ImportDataProcessor::Completion completion;
    std::shared_ptr<ImportWorkerQueue> queue;
    QBDispatch::GroupPtr group = QBDispatch::Group::create();
    std::unique_ptr<QBDispatch::Semaphore> semaphore;

    // Sized before the first row starts; each row's entry is written by the
    // one worker that maps it, so writing needs no lock.
    QList<QVariantList> results;
    QVariantList* resultSlots = nullptr;
    std::atomic<bool> stopped{false};
    std::atomic<qint64> finished{0};
    std::atomic<qint64> lastReportedRows{0};
    std::atomic<qint64> lastReportNanoseconds{0};
    qint64 progressStep = 1;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();

    std::mutex lock; // guards error and failedRows
    std::optional<ImportError> error;
    QMap<qint64, ImportError> failedRows;
};

// Undefined (an invalid value) is stored as NULL too.
QVariant convertedResult(const QVariant& value)
{
    return value.isValid() ? value : QBNull();
}

// The row's values in mapping order, or the error of its first failing column.
std::optional<ImportError> mapRow(const Run& run, const QVariantList& row, qint64 rowIndex, QVariantList* values)
{
    if (run.identity && row.size() == run.columns.size()) {
        *values = row;
        return std::nullopt;
    }
    std::optional<QVariantMap> variables;
    values->reserve(run.columns.size());
    for (const Column& column : run.columns) {
        if (column.type == QBImportSourceType::field) {
            if (column.fieldIndex < 0)
                return ImportError::missingColumn(column.fieldName.value_or(QStringLiteral("<unknown>")));
            if (column.fieldIndex >= row.size())
                return ImportError::invalidColumnIndex(*column.fieldName, column.fieldIndex, rowIndex);
            values->append(row.at(column.fieldIndex));
            continue;
        }
        if (!column.expression) {
            values->append(QBNull());
            continue;
        }
        if (!variables) {
            variables.emplace();
            for (auto it = run.lookup.cbegin(); it != run.lookup.cend(); ++it) {
                if (it.value() < row.size())
                    variables->insert(it.key(), row.at(it.value()));
            }
            variables->insert(rowIndexVariable, rowIndex);
        }
        ImportEvaluator& evaluator = ImportWorkerQueue::currentEvaluator();
        const QVariant result = evaluator.evaluateWithExpression(*column.expression, *variables);
        if (evaluator.hasException())
            return ImportError::evaluationFailed(*column.expression, rowIndex, evaluator.exceptionMessage());
        values->append(convertedResult(result));
    }
    return std::nullopt;
}

// Counts mapped rows and posts progress when a step of rows or the interval has passed.
void countFinished(const std::shared_ptr<Run>& run, qint64 rows)
{
    if (rows == 0)
        return;
    const qint64 done = run->finished.fetch_add(rows, std::memory_order_relaxed) + rows;
    if (!run->progressHandler)
        return;
    const qint64 now = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - run->started).count();
    qint64 reported = run->lastReportedRows.load(std::memory_order_relaxed);
    const bool due = done == run->dataRows.size() || done - reported >= run->progressStep
                     || now - run->lastReportNanoseconds.load(std::memory_order_relaxed)
                            >= std::chrono::nanoseconds(progressInterval).count();
    if (!due)
        return;
    // One report per step, whichever worker crosses it first.
    do {
        if (reported >= done)
            return;
    } while (!run->lastReportedRows.compare_exchange_weak(reported, done, std::memory_order_relaxed));
    run->lastReportNanoseconds.store(now, std::memory_order_relaxed);
    const double progress = double(done) / double(run->dataRows.size());
    QBDispatch::mainQueue()->async([handler = run->progressHandler, progress] { handler(progress); });
}

void mapRowsOfRun(const std::shared_ptr<Run>& run, qint64 first, qint64 end)
{
    qint64 mapped = 0;
    for (qint64 rowIndex = first; rowIndex < end; ++rowIndex) {
        if (run->stopped.load(std::memory_order_relaxed))
            break;
        QVariantList values;
        std::optional<ImportError> failure = mapRow(*run, run->dataRows.at(rowIndex), run->firstRowIndex + rowIndex, &values);
        if (!failure) {
            run->resultSlots[rowIndex] = std::move(values);
            ++mapped;
            continue;
        }
        std::lock_guard lock(run->lock);
        if (failure->code == ImportErrorCode::evaluationFailed) {
            run->failedRows.insert(rowIndex, std::move(*failure));
        } else {
            // The error recorded last is the one reported. Moved, so no
            // string of it stays shared with this thread after the lock.
            run->error = std::move(failure);
            run->stopped.store(true, std::memory_order_relaxed);
        }
    }
    countFinished(run, mapped);
}

void finishRun(const std::shared_ptr<Run>& run)
{
    // Every row is done: the workers end here, each destroying its engine.
    if (run->queue)
        run->queue->shutdown();
    std::optional<QList<QVariantList>> rows;
    QBError error;
    {
        std::lock_guard lock(run->lock);
        if (run->error) {
            error = run->error->nsError();
        } else if (!run->failedRows.isEmpty()) {
            const QBError first = run->failedRows.first().nsError();
            QVariantMap userInfo = first.userInfo();
            QStringList messages;
            messages.reserve(run->failedRows.size());
            for (const ImportError& failure : std::as_const(run->failedRows)) {
                messages.append(failure.failureReason.isEmpty()
                                    ? failure.message
                                    : failure.message + QLatin1Char(' ') + failure.failureReason);
            }
            userInfo.insert(ImportFailedRowCountKey, qint64(run->failedRows.size()));
            userInfo.insert(ImportRowErrorsKey, messages);
            error = QBError(first.domain(), first.code(), userInfo);
        } else {
            run->resultSlots = nullptr;
            rows = std::move(run->results);
        }
    }
    run->completion(std::move(rows), error);
}

} // namespace

ImportDataProcessor::ImportDataProcessor(QList<QVariantList> dataRows,
                                         const QList<QBImportColumnMappingPtr>& columnMappings, QStringList fields)
    : m_dataRows(std::move(dataRows))
    , m_fields(std::move(fields))
{
    for (const QBImportColumnMappingPtr& mapping : columnMappings) {
        if (!mapping->isSkipped())
            m_columnMappings.append(mapping);
    }
}

void ImportDataProcessor::processWithConcurrency(qint64 concurrency, ProgressHandler progressHandler,
                                                 Completion completion)
{
    const qint64 rowCount = m_dataRows.size();
    // Callers pass the processor count; anything below 1 runs one row at a time.
    concurrency = std::max<qint64>(1, concurrency);

    auto run = std::make_shared<Run>();
    run->dataRows = m_dataRows;
    run->firstRowIndex = m_firstRowIndex;
    run->progressHandler = std::move(progressHandler);
    run->completion = std::move(completion);
    run->semaphore = std::make_unique<QBDispatch::Semaphore>(concurrency);
    run->results = QList<QVariantList>(rowCount);
    run->resultSlots = run->results.data();
    run->progressStep = std::max<qint64>(1, rowCount / 100);
    // A name that occurs twice maps to its last position.
    for (qint64 i = 0; i < m_fields.size(); ++i)
        run->lookup.insert(m_fields.at(i), i);
    run->identity = !m_columnMappings.isEmpty();
    for (const QBImportColumnMappingPtr& mapping : m_columnMappings) {
        const QBImportSourceInfoPtr& source = mapping->source();
        Column column;
        column.type = source->sourceType();
        if (column.type == QBImportSourceType::field) {
            column.fieldName = source->targetField();
            column.fieldIndex = column.fieldName ? run->lookup.value(*column.fieldName, -1) : -1;
        } else {
            column.expression = source->expression();
        }
        run->identity = run->identity && column.type == QBImportSourceType::field
                        && column.fieldIndex == run->columns.size();
        run->columns.append(std::move(column));
    }

    qint64 chunkRows = 1;
    if (rowCount > 0) {
        const int threads = int(std::min<qint64>({concurrency, rowCount, maximumWorkerThreads}));
        run->queue = std::make_shared<ImportWorkerQueue>(QStringLiteral("com.import.data.processor"), threads, m_timeLimit);
        chunkRows = std::clamp<qint64>(rowCount / (qint64(threads) * 16), 1, maximumChunkRows);
    }

    for (qint64 first = 0; first < rowCount; first += chunkRows) {
        if (run->stopped.load(std::memory_order_relaxed))
            break;
        const qint64 end = std::min(rowCount, first + chunkRows);
        run->semaphore->wait(QBDispatchTimeForever);
        run->group->enter();
        run->queue->async([run, first, end] {
            mapRowsOfRun(run, first, end);
            run->semaphore->signal();
            run->group->leave();
        });
    }
    // Not on the workers' queue: the final step waits for its threads to end.
    run->group->notify(QBDispatch::globalQueue(), [run] { finishRun(run); });
}
