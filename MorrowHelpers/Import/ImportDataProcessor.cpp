#include "ImportDataProcessor.h"

#include "Import/ImportError.h"
#include "Import/ImportWorkerQueue.h"
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QHash>
#include <QMap>

#include <mutex>

namespace {

const int maximumWorkerThreads = 64;

// The variable through which the token "$$rowIndex" reaches the row index.
const QString rowIndexVariable = QStringLiteral("$rowIndex");

using FieldLookup = QHash<QString, qint64>;

// The state of one run, shared by the hand-out loop, the workers and the final step.
struct Run {
    QList<QVariantList> dataRows;
    QList<QBImportColumnMappingPtr> mappings;
    FieldLookup lookup;
    ImportDataProcessor::ProgressHandler progressHandler;
    ImportDataProcessor::Completion completion;
    std::shared_ptr<ImportWorkerQueue> queue;
    QBDispatch::GroupPtr group = QBDispatch::Group::create();
    std::unique_ptr<QBDispatch::Semaphore> semaphore;

    std::mutex lock;
    QList<QVariantList> results;
    std::optional<ImportError> error;
    QMap<qint64, ImportError> failedRows;
    qint64 finished = 0;
};

QVariant convertedResult(const QJSValue& value)
{
    if (value.isUndefined() || value.isNull())
        return QBNull();
    if (value.isBool())
        return value.toBool();
    if (value.isNumber())
        return value.toNumber();
    return value.toString();
}

// The row's values in mapping order, or the error of its first failing column.
std::optional<ImportError> mapRow(const Run& run, const QVariantList& row, qint64 rowIndex, QVariantList* values)
{
    std::optional<QVariantMap> variables;
    values->reserve(run.mappings.size());
    for (const QBImportColumnMappingPtr& mapping : run.mappings) {
        const QBImportSourceInfoPtr& source = mapping->source();
        if (source->sourceType() == QBImportSourceType::field) {
            const std::optional<QString>& name = source->targetField();
            const auto found = name ? run.lookup.constFind(*name) : run.lookup.cend();
            if (found == run.lookup.cend())
                return ImportError::missingColumn(name.value_or(QStringLiteral("<unknown>")));
            if (*found >= row.size())
                return ImportError::invalidColumnIndex(*name, *found, rowIndex);
            values->append(row.at(*found));
            continue;
        }
        const std::optional<QString>& expression = source->expression();
        if (!expression) {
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
        const QJSValue result = evaluator.evaluateWithExpression(*expression, *variables);
        if (evaluator.hasException())
            return ImportError::evaluationFailed(*expression, rowIndex, evaluator.exceptionMessage());
        values->append(convertedResult(result));
    }
    return std::nullopt;
}

void mapRowOfRun(const std::shared_ptr<Run>& run, qint64 rowIndex)
{
    QVariantList values;
    std::optional<ImportError> failure = mapRow(*run, run->dataRows.at(rowIndex), rowIndex, &values);
    std::optional<double> progress;
    {
        std::lock_guard lock(run->lock);
        if (!failure) {
            run->results[rowIndex] = std::move(values);
            ++run->finished;
            progress = double(run->finished) / double(run->dataRows.size());
        } else if (failure->code == ImportErrorCode::evaluationFailed) {
            run->failedRows.insert(rowIndex, std::move(*failure));
        } else {
            // The error recorded last is the one reported. Moved, so no
            // string of it stays shared with this thread after the lock.
            run->error = std::move(failure);
        }
    }
    if (progress && run->progressHandler) {
        QBDispatch::mainQueue()->async([handler = run->progressHandler, value = *progress] { handler(value); });
    }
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
    run->mappings = m_columnMappings;
    run->progressHandler = std::move(progressHandler);
    run->completion = std::move(completion);
    run->semaphore = std::make_unique<QBDispatch::Semaphore>(concurrency);
    // Sized before the first row starts, so workers only replace entries.
    run->results = QList<QVariantList>(rowCount);
    // A name that occurs twice maps to its last position.
    for (qint64 i = 0; i < m_fields.size(); ++i)
        run->lookup.insert(m_fields.at(i), i);
    if (rowCount > 0) {
        const int threads = int(std::min<qint64>({concurrency, rowCount, maximumWorkerThreads}));
        run->queue = std::make_shared<ImportWorkerQueue>(QStringLiteral("com.import.data.processor"), threads, m_timeLimit);
    }

    for (qint64 i = 0; i < rowCount; ++i) {
        {
            std::lock_guard lock(run->lock);
            if (run->error)
                break;
        }
        run->semaphore->wait(QBDispatchTimeForever);
        run->group->enter();
        run->queue->async([run, i] {
            mapRowOfRun(run, i);
            run->semaphore->signal();
            run->group->leave();
        });
    }
    // Not on the workers' queue: the final step waits for its threads to end.
    run->group->notify(QBDispatch::globalQueue(), [run] { finishRun(run); });
}
