#pragma once

#include "QBSharedExport.h"

#include <QBCore/Platform/QBError.h>
#include <QBCore/Timing/MachTimer.h>

#include <QChar>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class CSVExporter;
class MorrowDBC;
class MorrowDatabaseClient;
class QBDatabaseResultSetHelper;
class QBNumberFormatter;
class QBProgressWindowController;
class QBResultSetExportHelper;
class QBTableExportProgressWindowController;
class QWidget;

// A whole table's export, or a document store's collection's, to a CSV or
// JSON file the user chose, behind its progress sheet. On a shared worker it
// counts the rows for the progress, reads them with the statements of the
// details' export loaders (a document store: its count command and a
// document filter) and writes the file; the outcome goes to the finished
// block on the main thread, after the sheet ended, while the context lives.
//
// A table's CSV rows are written while they are fetched, into a file put in
// place only once it is whole; Cancel stops the loading statement and
// nothing is written. A collection's documents are gathered before they are
// written (their fields may differ from one document to the next), and so
// are the rows of a JSON export.
class QBSHARED_EXPORT MorrowTableExport : public std::enable_shared_from_this<MorrowTableExport> {
public:
    struct CSVOptions {
        QChar qualifier = QLatin1Char('"');
        QChar separator = QLatin1Char(',');
        bool includeColumnNames = true;
        bool nullAsBlankString = false;
        std::shared_ptr<QBNumberFormatter> numberFormatter;
    };
    // How an export ended.
    struct Outcome {
        enum class Result {
            Exported,
            // Cancelled by the user: nothing was written.
            Cancelled,
            // Reading the rows failed.
            LoadFailed,
            // Writing the file failed (logged already).
            WriteFailed,
        };
        Result result = Result::Cancelled;
        // Exported: how many rows the file holds, and where it is.
        qint64 rows = 0;
        QString file;
        // LoadFailed and WriteFailed.
        QBError error;
    };
    using FinishedBlock = std::function<void(const Outcome& outcome)>;

    // Both show their sheet on the window and start the worker; main
    // thread. The CSV sheet deletes itself when it closes; the JSON sheet,
    // which the worker reports to directly, is deleted once the worker is
    // done with it.
    static QBTableExportProgressWindowController* beginCSV(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc,
                                                           const QString& file, const CSVOptions& options, QWidget* window,
                                                           QObject* context, FinishedBlock finished);
    static QBProgressWindowController* beginJSON(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc,
                                                 const QString& file, QWidget* window, QObject* context, FinishedBlock finished);

    // Made by beginCSV and beginJSON.
    MorrowTableExport(const QStringList& tablePath, std::shared_ptr<MorrowDBC> dbc, const QString& file, QObject* context,
                      FinishedBlock finished);

private:
    // The steps on the worker.
    void runCSV();
    void runJSON(const QString& queryIdentifier);
    // The rows, for the progress only: 0 when the count fails.
    quint64 countRows();
    void exportGatheredDocumentsAsCSV(quint64 count, CSVExporter& exporter);
    void exportStreamedRowsAsCSV(quint64 count, const std::shared_ptr<CSVExporter>& exporter);
    // Every row of the table (or every document of the collection) into the
    // holder, inside the power assertion; logPrefix (when not empty) leads
    // the log lines of each step.
    void loadAllRows(const std::shared_ptr<MorrowDatabaseClient>& client, std::shared_ptr<QBDatabaseResultSetHelper>& holder,
                     const std::function<void()>& rowsBlock, const QString& logPrefix, QBError* error);
    void writeProgress(double percent) const;
    // The CSV sheet ends with the context, the JSON sheet without it.
    void finishCSV(const Outcome& outcome);
    void finishJSON(const Outcome& outcome);
    // Cancel from the sheet: the loading client's statement or the
    // streaming job. Main thread.
    void cancel();

    const QStringList m_tablePath;
    const std::shared_ptr<MorrowDBC> m_dbc;
    const QString m_file;
    const QPointer<QObject> m_context;
    const FinishedBlock m_finished;
    CSVOptions m_options;
    // Started when the export is made; its log lines say how long it took.
    const MachTimer m_timer;

    // Made on the main thread: the context of the blocks that update the sheet.
    QPointer<QBTableExportProgressWindowController> m_csvSheet;
    QPointer<QObject> m_csvSheetContext;
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
    // What Cancel reaches: the loading client of a document store (never
    // kept alive from here), or the job streaming a table's rows into the
    // file, held here until it ends.
    std::mutex m_runMutex;
    std::weak_ptr<MorrowDatabaseClient> m_client;
    std::shared_ptr<QBResultSetExportHelper> m_job;

    QPointer<QBProgressWindowController> m_jsonSheet;
    // The JSON sheet outlives the worker (finishJSON deletes it on the main
    // thread) and its setters accept any thread: no guard is read for it.
    QBProgressWindowController* m_jsonProgress = nullptr;
};
