// Table export to CSV and JSON, and imports into a connection, of the tree's
// context helper.
#include "QBDatabaseTreeContextHelper.h"

#include "MorrowDatabaseTreeStandardEntries.h"
#include "QBDatabaseTreeViewController.h"
#include "QBTableExportProgressWindowController.h"

#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Export/MorrowTransferNotice.h>
#include <QBSharedOSX/Export/QBExportCSVViewController.h>
#include <QBSharedOSX/Export/QBResultSetExportHelper.h>
#include <QBSharedOSX/Grid/QBGridFileServices.h>
#include <QBSharedOSX/Sheets/QBProgressWindowController.h>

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
#include <MorrowCore/QueryLoaders/MorrowFileQueryLoader.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>
#include <MorrowHelpers/ResultSet/QBNoSQLDatabaseResultSet.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBMinimumDelay.h>
#include <QBCore/Concurrency/QBPowerManagementHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Timing/MachTimer.h>

#include <QApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSaveFile>

#include <mutex>

namespace {

QString grouped(quint64 value)
{
    return QLocale().toString(qulonglong(value));
}

QVariantList rowsOf(const QBDatabaseResultSetPtr& resultSet)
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
// writes as JSON (a ClickHouse array or map, say) goes through the grid
// helper's converter, so the table's export and the grid's agree.
QVariantList jsonExportRowsOf(const QBDatabaseResultSetPtr& resultSet, const std::shared_ptr<MorrowDBC>& dbc)
{
    QVariantList rows = rowsOf(resultSet);
    if (!resultSet || !dbc)
        return rows;
    const std::shared_ptr<MorrowResultSetViewControllerHelper> gridHelper = dbc->createResultSetViewControllerHelper();
    if (!gridHelper)
        return rows;
    gridHelper->setResultSet(resultSet);
    const qint64 columns = resultSet->columnNames().size();
    std::vector<MorrowResultSetViewControllerHelper::JSONExportConverter> converters;
    bool anyConverter = false;
    for (qint64 column = 0; column < columns; ++column) {
        converters.push_back(gridHelper->jsonExportConverter(column));
        anyConverter = anyConverter || bool(converters.back());
    }
    if (!anyConverter)
        return rows;
    for (qsizetype at = 0; at < rows.size(); ++at) {
        const QBDatabaseResultSetRowPtr row = rows.at(at).value<QBDatabaseResultSetRowPtr>();
        if (!row)
            continue;
        QVariantList cells;
        cells.reserve(qsizetype(row->count()));
        for (qint64 column = 0; column < row->size(); ++column) {
            const QVariant cell = row->objectAtIndex(column);
            const QVariant value = cell.isValid() ? cell : QVariant(QBNull());
            const bool converted = column < columns && converters[size_t(column)] && !isQBNull(value);
            cells.append(converted ? converters[size_t(column)](quint64(at), value) : value);
        }
        rows[at] = QVariant(cells);
    }
    return rows;
}

// Loads every row of the table (or collection) into the holder, inside the power assertion.
void loadAllRows(const std::shared_ptr<MorrowDatabaseClient>& client, const QStringList& path,
                 std::shared_ptr<QBDatabaseResultSetHelper>& holder, const std::function<void()>& rowsBlock,
                 const QString& logPrefix, QBError* error)
{
    QBPowerManagementHelper::sharedInstance().increase();
    // A document store's client runs document filters.
    auto* documents = client->dbc()->isDocumentStore() ? dynamic_cast<MorrowNoSQLClient*>(client.get()) : nullptr;
    if (!logPrefix.isEmpty())
        QBLog(QStringLiteral("%1 Client class: %2, isNoSQL: %3").arg(logPrefix, QString::fromLatin1(typeid(*client).name())).arg(documents ? 1 : 0));
    QString errorText;
    if (documents) {
        QBNoSQLFilter filter;
        filter.setLimit(0);
        filter.setCollectionPath(path);
        if (!logPrefix.isEmpty())
            QBLog(QStringLiteral("%1 Executing NoSQL filter with limit=0, collectionPath=%2").arg(logPrefix, path.join(u'.')));
        documents->executeFilter(filter, holder, QVariantMap(), nullptr, rowsBlock, nullptr, error);
        if (!logPrefix.isEmpty())
            QBLog(QStringLiteral("%1 NoSQL filter completed. Error: %2, resultSets: %3, totalResults: %4")
                      .arg(logPrefix, error->isNull() ? QStringLiteral("none") : error->localizedDescription())
                      .arg(holder->resultSets().size())
                      .arg(holder->totalResultCount()));
    } else {
        const QString sql = QStringLiteral("SELECT * FROM %1").arg(client->dbc()->escaper()->escapeObjectPath(path));
        if (!logPrefix.isEmpty())
            QBLog(QStringLiteral("%1 Executing SQL query: %2").arg(logPrefix, sql));
        auto details = std::make_shared<QBQueryDetails>();
        details->setTargetQuery(sql);
        client->executeQueryDetails({details}, holder, {nullptr, rowsBlock, nullptr}, error);
        if (!logPrefix.isEmpty())
            QBLog(QStringLiteral("%1 SQL query completed. Error: %2, resultSets: %3, totalResults: %4")
                      .arg(logPrefix, error->isNull() ? QStringLiteral("none") : error->localizedDescription())
                      .arg(holder->resultSets().size())
                      .arg(holder->totalResultCount()));
    }
    QBPowerManagementHelper::sharedInstance().decrease();
}

// How a background action of the helper ends, from its worker: on the main
// thread the progress sheet closes, then, while the helper lives, the block
// runs and the action is reported finished.
std::function<void(std::function<void(QBDatabaseTreeContextHelper*)>)> finishOnMainThread(
    const QPointer<QObject>& helper, const QPointer<QBProgressWindowController>& sheet, const QString& action)
{
    return [helper, sheet, action](std::function<void(QBDatabaseTreeContextHelper*)> block) {
        fc_executeOnMainThread([helper, sheet, action, block] {
            if (sheet) {
                sheet->endSheetWithReturnCode(QBModalResponseCancel);
                sheet->deleteLater();
            }
            if (!helper)
                return;
            auto* self = static_cast<QBDatabaseTreeContextHelper*>(helper.data());
            block(self);
            Q_EMIT self->backgroundActionFinished(action);
        });
    };
}


// What Cancel of a table's CSV export reaches, shared by the sheet and the worker.
struct TreeTableCSVExportRun {
    std::mutex mutex;
    std::weak_ptr<MorrowDatabaseClient> client;
    // Held here until it ends.
    std::shared_ptr<QBResultSetExportHelper> job;
};

std::shared_ptr<CSVExporter> treeTableCSVExporter(const QBDatabaseTreeContextHelper::CSVOptions& options)
{
    auto exporter = std::make_shared<CSVExporter>();
    exporter->setQualifier(options.qualifier);
    exporter->setSeparator(options.separator);
    exporter->setIncludeHeaders(options.includeColumnNames);
    exporter->setNullString(options.nullAsBlankString ? QString() : QStringLiteral("NULL"));
    exporter->setNumberFormatter(options.numberFormatter);
    return exporter;
}

// How a collection's gathered CSV export ended.
struct TreeGatheredCSVOutcome {
    QBError loadError;
    bool cancelled = false;
    bool written = false;
    qint64 rows = 0;
    QBError exportError;
};

// A collection's CSV export: every document is loaded, then written.
TreeGatheredCSVOutcome exportGatheredDocumentsAsCSV(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc, const QString& file,
                                  quint64 count, CSVExporter& exporter, TreeTableCSVExportRun& run,
                                  const std::shared_ptr<std::atomic<bool>>& cancelled,
                                  const QPointer<QBTableExportProgressWindowController>& weakSheet,
                                  const QPointer<QObject>& sheetContext, const std::function<void(double)>& writeProgress,
                                  const MachTimer& timer)
{
    TreeGatheredCSVOutcome outcome;
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    QBError loadError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error) {
            {
                std::lock_guard lock(run.mutex);
                run.client = client;
            }
            // A Cancel pressed before the client was known still stops it.
            if (cancelled->load())
                client->cancelCurrentQuery();
            std::function<void()> rowsBlock;
            if (count > 0) {
                rowsBlock = [holder, count, weakSheet, sheetContext] {
                    const quint64 rows = holder->totalResultCount();
                    const double percent = double(rows) / double(count) * 100.0;
                    fc_executeOnMainThread(sheetContext, [weakSheet, rows, count, percent] {
                        weakSheet->setProgress(percent, QStringLiteral("Loading rows: %1 of %2...").arg(grouped(rows), grouped(count)));
                    });
                };
            }
            std::shared_ptr<QBDatabaseResultSetHelper> target = holder;
            loadAllRows(client, path, target, rowsBlock, QStringLiteral("[Export CSV]"), error);
            std::lock_guard lock(run.mutex);
            run.client.reset();
        },
        QStringLiteral("QBDatabaseTreeContextHelper:exportTableAsCSV:..."), dbc, &loadError);
    QBLog(QStringLiteral("[Export CSV] Connection pool returned. Took %1 seconds. Error: %2")
              .arg(timer.elapsedSeconds(), 0, 'f', 2)
              .arg(loadError.isNull() ? QStringLiteral("none") : loadError.localizedDescription()));

    outcome.loadError = loadError;
    outcome.cancelled = cancelled->load();
    // Cancelled: nothing is written.
    if (!loadError.isNull() || outcome.cancelled)
        return outcome;
    fc_executeOnMainThread(sheetContext, [weakSheet] { weakSheet->setProgress(0, QStringLiteral("Exporting to CSV. Please wait.")); });
    QBLog(QStringLiteral("Finished with %1 entries").arg(holder->totalResultCount()));

    const QBDatabaseResultSetPtr first = holder->resultSets().value(0);
    const QVariantList rows = rowsOf(first);
    outcome.rows = rows.size();
    outcome.written = exporter.exportData(
        rows, first ? first->columnNames() : QStringList(), QUrl::fromLocalFile(file),
        [&writeProgress](double percent, const std::optional<QString>&) { writeProgress(percent); }, &outcome.exportError);
    return outcome;
}

} // namespace

QString QBDatabaseTreeContextHelper::noSQLCountCommand(const QString& collectionName)
{
    // A JSON writer escapes quotes, backslashes and control characters.
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("count"), collectionName}}).toJson(QJsonDocument::Compact));
}

void QBDatabaseTreeContextHelper::exportTableAsCSV(const QVariant& sender)
{
    const QBDatabaseTreeEntryPointer entry = selectedEntry();
    const QStringList path = sender.toStringList();
    if (!entry || !entry->dbc() || path.isEmpty())
        return;
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    auto* options = new QBExportCSVViewController;
    m_exportCSVViewController = options;
    QPointer<QBDatabaseTreeContextHelper> weakSelf(this);
    QPointer<QBExportCSVViewController> weakOptions(options);
    QBGridFileServices::shared().beginSavePanel(
        targetWindow(), QStringLiteral("Export to CSV"), QStringLiteral("%1.csv").arg(path.last()),
        {QStringLiteral("CSV files (*.csv)"), QStringLiteral("All files (*)")}, options,
        [weakSelf, weakOptions, path, dbc](const QString& file) {
            if (file.isEmpty() || !weakSelf)
                return;
            CSVOptions chosen;
            if (weakOptions) {
                weakOptions->storeSettings();
                chosen.qualifier = weakOptions->qualifier();
                chosen.separator = weakOptions->seperator();
                chosen.includeColumnNames = weakOptions->includeColumnNames();
                chosen.nullAsBlankString = weakOptions->nullAsBlankString();
                chosen.numberFormatter = weakOptions->numberFormatter();
            }
            weakSelf->beginExportTableAsCSV(path, dbc, file, chosen);
        });
}

void QBDatabaseTreeContextHelper::beginExportTableAsCSV(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                                                        const QString& file, const CSVOptions& options)
{
    const QString joined = path.join(u'.');
    auto* sheet = new QBTableExportProgressWindowController(QStringLiteral("Loading data from %1. Please wait.").arg(joined));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_exportProgressWindowController = sheet;

    // What Cancel stops: the loading client of a document store (never kept
    // alive by it), or the job streaming a table's rows into the file.
    auto run = std::make_shared<TreeTableCSVExportRun>();
    const std::shared_ptr<std::atomic<bool>> cancelled = sheet->cancelled();
    sheet->setCancelBlock([run] {
        QBLog(QStringLiteral("[Export CSV] Cancelling active client query."));
        std::shared_ptr<MorrowDatabaseClient> client;
        std::shared_ptr<QBResultSetExportHelper> job;
        {
            std::lock_guard lock(run->mutex);
            client = run->client.lock();
            job = run->job;
        }
        if (client)
            client->cancelCurrentQuery();
        if (job)
            job->cancel();
    });
    sheet->beginSheetModalForWindow(targetWindow(), nullptr);

    QPointer<QObject> weakSelf(this);
    QPointer<QBTableExportProgressWindowController> weakSheet(sheet);
    const QPointer<QObject> sheetContext(sheet);
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([=] {
        const auto finish = [weakSelf](std::function<void(QBDatabaseTreeContextHelper*)> block) {
            fc_executeOnMainThread(weakSelf, [weakSelf, block] {
                auto* self = static_cast<QBDatabaseTreeContextHelper*>(weakSelf.data());
                block(self);
                Q_EMIT self->backgroundActionFinished(QStringLiteral("exportTableAsCSV:"));
            });
        };
        const auto endSheet = [weakSheet] {
            if (weakSheet)
                weakSheet->endSheetWithReturnCode(QBModalResponseCancel);
        };
        QBLog(QStringLiteral("[Export CSV] Starting data load for path: %1").arg(joined));
        const MachTimer timer;

        // The count only feeds the progress texts: its failure leaves 0 and the export goes on.
        quint64 count = 0;
        QBError countError;
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error) {
                if (client->dbc()->isDocumentStore()) {
                    const QString command = noSQLCountCommand(path.last());
                    QBLog(QStringLiteral("[Export CSV] Running NoSQL count command: %1").arg(command));
                    const std::shared_ptr<DatabaseResultSet> result = client->executeQuery(command, error);
                    if (result && result->next(error))
                        count = result->numberForColumn(QStringLiteral("n")).toULongLong();
                    QBLog(QStringLiteral("[Export CSV] NoSQL total rows: %1").arg(count));
                } else {
                    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(client->dbc()->escaper()->escapeObjectPath(path));
                    QBLog(QStringLiteral("[Export CSV] Running count query: %1").arg(sql));
                    const std::shared_ptr<DatabaseResultSet> result = client->executeQuery(sql, error);
                    if (result && result->next(error))
                        count = result->numberForColumnIndex(0).toULongLong();
                    QBLog(QStringLiteral("[Export CSV] Total rows: %1").arg(count));
                }
            },
            QStringLiteral("QBDatabaseTreeContextHelper:exportCSV:count"), dbc, &countError);
        if (!countError.isNull())
            count = 0;

        if (count > 0) {
            fc_executeOnMainThread(sheetContext, [weakSheet, count, joined] {
                weakSheet->setLabelString(QStringLiteral("Loading %1 rows from %2...").arg(grouped(count), joined), false);
                weakSheet->setProgress(0);
            });
        }
        if (cancelled->load()) {
            finish([endSheet](QBDatabaseTreeContextHelper*) { endSheet(); });
            return;
        }

        QBLog(QStringLiteral("[Export CSV] Calling connection pool executeQuery..."));
        const std::shared_ptr<CSVExporter> exporter = treeTableCSVExporter(options);
        const auto writeProgress = [weakSheet, sheetContext](double percent) {
            fc_executeOnMainThread(sheetContext, [weakSheet, percent] {
                weakSheet->setProgress(percent, QStringLiteral("Exporting to CSV. %1% complete.").arg(percent, 0, 'f', 2));
            });
        };
        // A document's fields may differ from one document to the next, so
        // its columns are known only once all are read: a collection is
        // gathered before it is written.
        if (dbc->isDocumentStore()) {
            const TreeGatheredCSVOutcome outcome = exportGatheredDocumentsAsCSV(
                path, dbc, file, count, *exporter, *run, cancelled, weakSheet, sheetContext, writeProgress, timer);
            finish([endSheet, outcome, file](QBDatabaseTreeContextHelper* self) {
                endSheet();
                if (!outcome.loadError.isNull()) {
                    self->showAlert(QStringLiteral("Failed to export"), outcome.loadError.localizedDescription());
                    return;
                }
                if (outcome.cancelled)
                    return;
                if (!outcome.written) {
                    QBLog(QStringLiteral("CSV export failed: %1").arg(outcome.exportError.localizedDescription()));
                    self->showErrorAlert(outcome.exportError);
                    return;
                }
                MorrowTransferNotice::showExported(self->targetWindow(), outcome.rows, file);
                QBGridFileServices::shared().revealInFileViewer(file);
            });
            return;
        }

        // A table's rows are written while they are fetched, into a file put
        // in place only once it is whole.
        const QString sql = QStringLiteral("SELECT * FROM %1").arg(dbc->escaper()->escapeObjectPath(path));
        QBLog(QStringLiteral("[Export CSV] Executing SQL query: %1").arg(sql));
        const auto ended = [run, timer](const QString& errorText) {
            QBPowerManagementHelper::sharedInstance().decrease();
            QBLog(QStringLiteral("[Export CSV] Connection pool returned. Took %1 seconds. Error: %2")
                      .arg(timer.elapsedSeconds(), 0, 'f', 2)
                      .arg(errorText.isEmpty() ? QStringLiteral("none") : errorText));
            // The job is running this block and stays alive until it returns.
            std::lock_guard lock(run->mutex);
            const bool fetchFailed = run->job && run->job->fetchFailed();
            run->job.reset();
            return fetchFailed;
        };
        auto job = std::make_shared<QBResultSetExportHelper>(
            file, exporter, dbc, sql, count > 0 ? qint64(count) : -1,
            [ended, finish, endSheet, run](const QString& written) {
                qint64 rows = 0;
                {
                    std::lock_guard lock(run->mutex);
                    if (run->job)
                        rows = run->job->rowsWritten();
                }
                ended(QString());
                finish([endSheet, written, rows](QBDatabaseTreeContextHelper* self) {
                    endSheet();
                    MorrowTransferNotice::showExported(self->targetWindow(), rows, written);
                    QBGridFileServices::shared().revealInFileViewer(written);
                });
            },
            [ended, finish, endSheet](const std::optional<QBError>& error) {
                const bool fetchFailed = ended(error ? error->localizedDescription() : QStringLiteral("cancelled"));
                if (!error) {
                    finish([endSheet](QBDatabaseTreeContextHelper*) { endSheet(); });
                    return;
                }
                const QBError failure = *error;
                finish([endSheet, failure, fetchFailed](QBDatabaseTreeContextHelper* self) {
                    endSheet();
                    if (fetchFailed) {
                        self->showAlert(QStringLiteral("Failed to export"), failure.localizedDescription());
                        return;
                    }
                    QBLog(QStringLiteral("CSV export failed: %1").arg(failure.localizedDescription()));
                    self->showErrorAlert(failure);
                });
            });
        job->setMinimumDuration(0);
        job->setQueryIdentifier(QStringLiteral("QBDatabaseTreeContextHelper:exportTableAsCSV:..."));
        {
            std::lock_guard lock(run->mutex);
            run->job = job;
        }
        // A Cancel pressed before the job was known still stops it.
        if (cancelled->load())
            job->cancel();
        QBPowerManagementHelper::sharedInstance().increase();
        job->beginExport([writeProgress](double percent, const QString&) { writeProgress(percent); });
    });
}

void QBDatabaseTreeContextHelper::exportTableAsJSON(const QVariant& sender)
{
    const QBDatabaseTreeEntryPointer entry = selectedEntry();
    const QStringList path = sender.toStringList();
    if (!entry || !entry->dbc() || path.isEmpty())
        return;
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    QPointer<QBDatabaseTreeContextHelper> weakSelf(this);
    QBGridFileServices::shared().beginSavePanel(
        targetWindow(), QStringLiteral("Export to JSON"), QStringLiteral("%1.json").arg(path.last()),
        {QStringLiteral("JSON files (*.json)"), QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*)")}, nullptr,
        [weakSelf, path, dbc](const QString& file) {
            if (!file.isEmpty() && weakSelf)
                weakSelf->beginExportTableAsJSON(path, dbc, file);
        });
}

void QBDatabaseTreeContextHelper::beginExportTableAsJSON(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                                                         const QString& file)
{
    // Deleted once the worker is done with it, never on close: the worker reports to it directly.
    auto* sheet = new QBProgressWindowController;
    m_progressWindowController = sheet;
    sheet->setLabelString(QStringLiteral("Loading data from %1. Please wait.").arg(path.join(u'.')));
    sheet->beginSheetModalForWindow(targetWindow(), nullptr);
    const QString identifier = QStringLiteral("%1:%2").arg(QString::fromLatin1(metaObject()->className()),
                                                           QStringLiteral("exportTableAsJSON:"));
    QPointer<QObject> weakSelf(this);
    QPointer<QBProgressWindowController> weakSheet(sheet);
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([=] {
        const auto finish = finishOnMainThread(weakSelf, weakSheet, QStringLiteral("exportTableAsJSON:"));
        auto holder = std::make_shared<QBDatabaseResultSetHelper>();
        QBError loadError;
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error) {
                std::shared_ptr<QBDatabaseResultSetHelper> target = holder;
                loadAllRows(client, path, target, nullptr, QString(), error);
            },
            identifier, dbc, &loadError);
        if (!loadError.isNull()) {
            finish([loadError](QBDatabaseTreeContextHelper* self) {
                self->showAlert(QStringLiteral("Failed to export"), loadError.localizedDescription());
            });
            return;
        }
        // The sheet outlives this worker (finish deletes it on the main
        // thread) and its setters accept any thread: no guard is read here.
        QBProgressWindowController* progress = sheet;
        progress->setProgress(0, QStringLiteral("Exporting to JSON. Please wait."));
        QBLog(QStringLiteral("Finished with %1 entries").arg(holder->totalResultCount()));
        const QBDatabaseResultSetPtr first = holder->resultSets().value(0);
        QBError exportError;
        bool written = false;
        if (const auto documents = std::dynamic_pointer_cast<QBNoSQLDatabaseResultSet>(first)) {
            // Documents in the JSON view's layout, each in its own field
            // order: nested values, absent fields and the extended forms of
            // ids and dates kept, so that they read back as they were.
            const std::optional<QString> json = documents->jsonForExport(&exportError);
            QSaveFile out(file);
            const QByteArray bytes = json ? json->toUtf8() : QByteArray();
            written = json && out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
            if (json && !written)
                exportError = QBError::withDescription(QStringLiteral("QBDatabaseTreeContextHelper"), 0, out.errorString());
        } else {
            JSONExporter exporter;
            written = exporter.exportData(
                jsonExportRowsOf(first, dbc), first ? first->columnNames() : QStringList(), QUrl::fromLocalFile(file),
                [progress](double percent, const std::optional<QString>&) {
                    progress->setProgress(percent, QStringLiteral("Exporting to JSON. %1% complete.").arg(percent, 0, 'f', 2));
                },
                &exportError);
        }
        const qint64 rows = qint64(holder->totalResultCount());
        finish([written, exportError, file, rows](QBDatabaseTreeContextHelper* self) {
            if (!written) {
                QBLog(QStringLiteral("JSON export failed: %1").arg(exportError.localizedDescription()));
                self->showErrorAlert(exportError);
                return;
            }
            MorrowTransferNotice::showExported(self->targetWindow(), rows, file);
            QBGridFileServices::shared().revealInFileViewer(file);
        });
    });
}

void QBDatabaseTreeContextHelper::importFromCSV(const QVariant&)
{
    const QBDatabaseTreeEntryPointer entry = selectedEntry();
    if (!entry || !entry->dbc())
        return;
    runImportDialog(entry, ImportKind::CSV);
}

void QBDatabaseTreeContextHelper::runImportDialog(const QBDatabaseTreeEntryPointer& entry, ImportKind kind)
{
    const ImportDialogRunner runner = importDialogRunner();
    if (!runner) {
        QBLog(QStringLiteral("DatabaseTreeConext - the import dialog is not available."));
        QApplication::beep();
        return;
    }
    std::optional<QStringList> tablePath;
    if (auto* table = dynamic_cast<MorrowDatabaseTreeEntryTable*>(entry.get()))
        tablePath = table->tablePath();
    QPointer<QBDatabaseTreeContextHelper> weakSelf(this);
    runner(entry->dbc(), targetWindow(), kind, tablePath,
           [weakSelf](bool success, const QUrl& scriptURL, const QUrl& importedURL, const QBError&) {
               if (!success || !scriptURL.isValid() || scriptURL.isEmpty() || !weakSelf)
                   return;
               // The import wrote an insert script in place of importing: it opens in a tab.
               auto model = std::make_shared<QBDatabaseTreeNewTableQueryLoaderModel>();
               model->queryLoader = std::make_shared<MorrowFileQueryLoader>(scriptURL);
               const QString name = importedURL.isEmpty() ? QString() : QFileInfo(importedURL.toLocalFile()).fileName();
               model->tabTitle = name.isEmpty() ? QStringLiteral("Import") : QStringLiteral("Import: %1").arg(name);
               weakSelf->addQueryTabWithQueryLoader(QVariant::fromValue(model));
           });
}

void QBDatabaseTreeContextHelper::importFromJSON(const QVariant&)
{
    const QBDatabaseTreeEntryPointer entry = selectedEntry();
    if (!entry || !entry->dbc())
        return;
    runImportDialog(entry, ImportKind::JSON);
}

void QBDatabaseTreeContextHelper::importFromSQL(const QVariant&)
{
    const QBDatabaseTreeEntryPointer entry = selectedEntry();
    if (!entry || !entry->dbc())
        return;
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    QBOpenPanelOptions options;
    options.title = QStringLiteral("Import from SQL");
    options.canChooseFiles = true;
    options.canChooseDirectories = false;
    options.nameFilters = {QStringLiteral("SQL files (*.sql)"), QStringLiteral("Text files (*.txt)"), QStringLiteral("All files (*)")};
    QPointer<QBDatabaseTreeContextHelper> weakSelf(this);
    QBDialogProvider::shared().beginOpenPanel(targetWindow(), options, [weakSelf, dbc](const QStringList& paths) {
        if (!paths.isEmpty() && weakSelf)
            weakSelf->beginImportFromSQL(dbc, paths.first());
    });
}

void QBDatabaseTreeContextHelper::beginImportFromSQL(const std::shared_ptr<MorrowDBC>& dbc, const QString& file)
{
    // Deleted once the worker is done with it, never on close: the worker reports to it directly.
    auto* sheet = new QBProgressWindowController;
    m_progressWindowController = sheet;
    sheet->setProgress(0, QApplication::translate("QBDatabaseTreeContextHelper", "Reading SQL file, please wait."));
    sheet->beginSheetModalForWindow(targetWindow(), nullptr);
    QPointer<QObject> weakSelf(this);
    QPointer<QBProgressWindowController> weakSheet(sheet);
    QBProgressWindowController* progress = sheet;
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([=] {
        const auto finish = finishOnMainThread(weakSelf, weakSheet, QStringLiteral("importFromSQL:"));
        QBError readError;
        const std::optional<QString> text = MorrowFileQueryLoader(QUrl::fromLocalFile(file)).loadQuery(&readError);
        if (!readError.isNull() || !text) {
            if (readError.isNull())
                readError = QBError::withDescription(QStringLiteral("com.morrow.bench"), 0,
                                                     QStringLiteral("The file could not be read."));
            finish([readError](QBDatabaseTreeContextHelper* self) { self->showErrorAlert(readError); });
            return;
        }
        const QBMinimumDelay minimumDelay(1.0);
        // The sheet lives until finish ends it, so its any-thread setters are safe to call here.
        progress->setProgress(0, QStringLiteral("Splitting queries"));
        QList<QBQueryDetailsPointer> queries;
        if (const std::shared_ptr<QBQuerySplitter> splitter = dbc->createQuerySplitter(true)) {
            splitter->setQueryToSplit(*text);
            queries = splitter->splitQueries();
        }
        progress->setProgress(0, QStringLiteral("Running script"));
        QBError runError;
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error) {
                QBPowerManagementHelper::sharedInstance().increase();
                for (const QBQueryDetailsPointer& query : queries) {
                    if (!client->executeNonQuery(query->targetQuery(), error))
                        break;
                }
                QBPowerManagementHelper::sharedInstance().decrease();
            },
            QStringLiteral("QBDatabaseTreeContextHelper:importFromSQL:..."), dbc, &runError);
        minimumDelay.waitIfNeeded();
        finish([runError](QBDatabaseTreeContextHelper* self) {
            if (!runError.isNull()) {
                self->showErrorAlert(runError);
                return;
            }
            self->showAlert(QStringLiteral("Import success"), QStringLiteral("The import has completed successfully."), 1);
        });
    });
}
