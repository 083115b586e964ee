#pragma once

#include "QBSharedExport.h"

#include <QBCore/Platform/QBError.h>
#include <QBCore/Timing/MachTimer.h>

#include <QChar>
#include <QList>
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
class QBResultSetExportHelper;

// A whole table's export, or a document store's collection's, to a CSV or
// JSON file the user chose. On a shared worker it counts the rows for the
// progress, reads them with the statements of the details' export loaders
// (a document store: its count command and a document filter) and writes
// the file. It reads nothing of a window: it is handed what it needs at its
// start and reports through the callbacks it was given, the outcome at its
// end, all on the main thread.
//
// A table's CSV rows are written while they are fetched, into a file put in
// place only once it is whole; a cancel stops the loading statement and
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
    // The formats a table is exported in: a table's Export submenu offers
    // each, in this order (QBDatabaseTreeEntry::makeTableExportMenu).
    enum class Format { CSV, JSON };
    static const QList<Format>& formats();
    // The submenu item's title ("CSV...").
    static QString menuTitle(Format format);

    // How the export tells whoever started it how far it got, each on the
    // main thread; an empty one is not called.
    struct Reports {
        // The rows were counted (a CSV export whose count found some): the
        // label to show, with the progress back at 0.
        std::function<void(const QString& label)> rowsCounted;
        // How far the load or the write is, in percent, and the text to show.
        std::function<void(double percent, const QString& text)> progress;
    };

    // What the export is handed, taken on the main thread.
    struct Request {
        QStringList tablePath;
        std::shared_ptr<MorrowDBC> dbc;
        QString file;
        Format format = Format::CSV;
        // Read by a CSV export.
        CSVOptions options;
        // Who asked, by class name: the pool names a JSON load after it
        // ("<requester>:exportTableAsJSON:"); when empty, the tree's context
        // helper.
        QString requester;
        Reports reports;
    };

    // How an export ended.
    struct Outcome {
        enum class Result {
            Exported,
            // Cancelled: nothing was written.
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

    // The label a progress shows before the export has counted anything.
    static QString startingLabel(const QStringList& tablePath);

    // Starts the export on a shared worker; finished gets its outcome on the
    // main thread, once. The export returned is what cancel reaches.
    static std::shared_ptr<MorrowTableExport> start(const Request& request, FinishedBlock finished);

    // Stops the loading client's statement or the job streaming the rows;
    // the export then ends Cancelled. Main thread.
    void cancel();

    // Made by start.
    MorrowTableExport(const Request& request, FinishedBlock finished);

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
    // The reports, on the main thread.
    void reportRowsCounted(const QString& label) const;
    void reportProgress(double percent, const QString& text) const;
    void writeProgress(double percent) const;
    // The outcome to the finished block, on the main thread.
    void finish(const Outcome& outcome);

    const QStringList m_tablePath;
    const std::shared_ptr<MorrowDBC> m_dbc;
    const QString m_file;
    const CSVOptions m_options;
    const Reports m_reports;
    const FinishedBlock m_finished;
    // Started when the export is made; its log lines say how long it took.
    const MachTimer m_timer;

    std::atomic<bool> m_cancelled{false};
    // What Cancel reaches: the loading client of a document store (never
    // kept alive from here), or the job streaming a table's rows into the
    // file, held here until it ends.
    std::mutex m_runMutex;
    std::weak_ptr<MorrowDatabaseClient> m_client;
    std::shared_ptr<QBResultSetExportHelper> m_job;
};
