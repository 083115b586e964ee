/*
 * Carries out the export commands of an SQLite document: a MySQL script, one CSV, XML or JSON file
 * per table, or a copy of the database. A command shows a save or folder panel, whose completion
 * reads the options and hands them to a run step. The run step takes what it needs from the source
 * on the main thread, does the work on the global queue and comes back to the main thread to end
 * the progress sheet, show files and report errors. Paths that end a command emit exportFinished,
 * on which exportForDocument relies to delete the exporter it made.
 */
#include "Conversion/SQLiteDocumentExporter.h"

#include "Document/SQLiteBackup.h"
#include "Document/SQLiteDocument.h"
#include "DocumentWindow/SQLiteDocumentWindowController.h"
#include "Outline/MorrowSQLiteDatabaseTreeEntry.h"

#include <MorrowSQLite/Files/SQLiteDeferredCopy.h>
#include <MorrowCore/Export/CSVExporter.h>
#include <MorrowCore/Export/JSONExporter.h>
#include <MorrowCore/Export/XMLExporter.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Conversion/MySQLExporter.h>
#include <MorrowSQLite/Export/SQLiteDocumentExportHelper.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBMinimumDelay.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Export/ExportImportViewController.h>
#include <QBSharedOSX/Dialogs/QBGridFileServices.h>
#include <QBSharedOSX/Export/QBTableExportProgressWindowController.h>
#include <QBSharedOSX/Export/ExportPanelCSVViewController.h>
#include <QBSharedOSX/Export/ExportPanelMySQLViewController.h>
#include <QBSharedOSX/Export/ExportPanelObjectiveCViewController.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>

#include <atomic>

namespace {

const QString ErrorDomain = QStringLiteral("SQLiteDocumentExporter");

// Callers pass int(Format), so the cases must agree with the values of that enum; any number but 0
// and 1 counts as JSON. The text is both the title of the progress sheet and the label of each
// progress step.
QString labelFor(int format)
{
    switch (format) {
    case 0:
        return QStringLiteral("Exporting CSV");
    case 1:
        return QStringLiteral("Exporting XML");
    default:
        return QStringLiteral("Exporting JSON");
    }
}

// Numbered like labelFor, and the two must change together. The extension has no leading dot.
QString extensionFor(int format)
{
    switch (format) {
    case 0:
        return QStringLiteral("csv");
    case 1:
        return QStringLiteral("xml");
    default:
        return QStringLiteral("json");
    }
}

// The document itself, held weakly: a closed document gives nothing.
class DocumentSource : public SQLiteDocumentExporter::Source {
public:
    explicit DocumentSource(SQLiteDocument* document) : m_document(document) {}

    // After the document is gone this gives null and the other getters an empty value. The
    // exporter calls them on the main thread and hands the results to its workers, so no worker
    // reaches the document through this object.
    SQLiteDocumentExporter::Dbc dbc() const override { return m_document ? m_document->dbcSQLite() : nullptr; }
    QList<SQLiteDocumentExporter::Table> tables() const override
    {
        return m_document ? m_document->tables() : QList<SQLiteDocumentExporter::Table>();
    }
    QWidget* windowForSheet() const override { return m_document ? m_document->windowForSheet() : nullptr; }
    void setProgressWindowController(QBProgressWindowController* controller) override
    {
        if (m_document)
            m_document->setProgressWindowController(controller);
    }
    // The working copy, which is what the SQLite 3 export reads; filePath below is the user's own
    // file and serves here just to suggest a name for the export.
    QString tempDatabasePath() const override { return m_document ? m_document->tempDatabasePath() : QString(); }
    QString filePath() const override { return m_document ? m_document->fileURL().toLocalFile() : QString(); }

private:
    // Clears itself when the document is destroyed, which is why each method above tests it first.
    QPointer<SQLiteDocument> m_document;
};

// The table selected in the document's outline, when a table is.
SQLiteDocumentExporter::Table selectedTableOf(SQLiteDocument* document)
{
    // A null document becomes a null window, the cast then gives null, and the function falls
    // through to "no table".
    if (auto* window = qobject_cast<SQLiteDocumentWindowController*>(document ? document->window() : nullptr)) {
        if (const auto entry = window->currentSelectedTreeEntry()) {
            // An entry can hold other kinds of objects; get_if gives null for those. A null table
            // or one without a name also counts as no selection.
            if (const auto* table = std::get_if<std::shared_ptr<SQLiteTable>>(&entry->data()))
                return *table && !(*table)->name().isEmpty() ? *table : nullptr;
        }
    }
    return nullptr;
}

} // namespace

SQLiteDocumentExporter::Source::~Source() = default;

// Wraps the document in a DocumentSource, so that the export steps ask the source and need not
// know whether a real document stands behind it.
SQLiteDocumentExporter::SQLiteDocumentExporter(SQLiteDocument* document, QObject* parent)
    : QObject(parent), m_document(document), m_source(std::make_shared<DocumentSource>(document))
{
}

// Leaves m_document unset: document() returns null here, while tables, connection details, paths
// and the sheet's window come from the given source.
SQLiteDocumentExporter::SQLiteDocumentExporter(std::shared_ptr<Source> source, QObject* parent)
    : QObject(parent), m_source(std::move(source))
{
}

SQLiteDocumentExporter::~SQLiteDocumentExporter() = default;

// Makes a new exporter for each command, with the document as its parent, so it goes with the
// document at the latest. A null document or an unknown action does nothing.
void SQLiteDocumentExporter::exportForDocument(SQLiteDocument* document, const QByteArray& action)
{
    if (!document)
        return;
    using Operation = void (SQLiteDocumentExporter::*)();
    // The keys are the exact action names, case included: "onExportJson" is found, "onExportJSON"
    // is not. A new export command needs an entry here to be reachable by name.
    static const QHash<QByteArray, Operation> operations{
        {"onExportMySQL", &SQLiteDocumentExporter::onExportMySQL},
        {"onExportCSV", &SQLiteDocumentExporter::onExportCSV},
        {"onExportXML", &SQLiteDocumentExporter::onExportXML},
        {"onExportJson", &SQLiteDocumentExporter::onExportJson},
        {"onExportSQLite3", &SQLiteDocumentExporter::onExportSQLite3},
        {"onExportSQLite2", &SQLiteDocumentExporter::onExportSQLite2},
    };
    // value() returns a null member pointer for a name that is not in the table, which the next
    // test catches.
    const Operation operation = operations.value(action);
    if (!operation)
        return;
    // Kept until its last step ran: a later command must not cut off a
    // running export, whose sheet would then never end.
    auto* exporter = new SQLiteDocumentExporter(document, document);
    // Must be set before the operation runs, because filling the panel's checkboxes reads it.
    exporter->setSelectedTable(selectedTableOf(document));
    // Connected before the operation starts, so that no early finish is missed. deleteLater and
    // not delete, since the signal is emitted from the exporter's own methods, which still have to
    // return.
    connect(exporter, &SQLiteDocumentExporter::exportFinished, exporter, &QObject::deleteLater);
    (exporter->*operation)();
}

SQLiteDocument* SQLiteDocumentExporter::document() const
{
    return m_document;
}

// Call it on the main thread, as the run steps do before they start their worker: the source may
// look the document up through a weak pointer.
std::shared_ptr<SQLiteDatabaseConnectionDetails> SQLiteDocumentExporter::dbc() const
{
    return m_source ? m_source->dbc() : nullptr;
}

QList<SQLiteDocumentExporter::Table> SQLiteDocumentExporter::tables() const
{
    return m_source ? m_source->tables() : QList<Table>();
}

QWidget* SQLiteDocumentExporter::windowForSheet() const
{
    return m_source ? m_source->windowForSheet() : nullptr;
}

QBProgressWindowController* SQLiteDocumentExporter::progressWindowController() const
{
    return m_progressWindowController;
}

// Keeps the window for endProgress and passes it on to the source, which for a document hands it
// to the document as well.
void SQLiteDocumentExporter::setProgressWindowController(QBProgressWindowController* controller)
{
    m_progressWindowController = controller;
    if (m_source)
        m_source->setProgressWindowController(controller);
}

ExportPanelCSVViewController* SQLiteDocumentExporter::exportPanelCSVViewController() const
{
    return m_exportPanelCSVViewController;
}

ExportPanelMySQLViewController* SQLiteDocumentExporter::exportPanelMySQLViewController() const
{
    return m_exportPanelMySQLViewController;
}

ExportPanelObjectiveCViewController* SQLiteDocumentExporter::exportPanelObjectiveCViewController() const
{
    return m_exportPanelObjectiveCViewController;
}

// Fills the panel with the names and ticks of all tables. Both lists follow the order of tables(),
// because tickedTables later finds the chosen tables by position alone.
void SQLiteDocumentExporter::prepareExportCheckboxs(ExportImportViewController* panel) const
{
    if (!panel)
        return;
    QStringList names;
    // A null table still adds an empty name: leaving it out would shift each later tick to the
    // wrong table.
    for (const Table& table : tables())
        names.append(table ? table->name() : QString());
    const QString selected = m_selectedTable ? m_selectedTable->name() : QString();
    QList<int> checks;
    checks.reserve(names.size());
    // The panel takes its ticks as integers, 1 or 0; tickedTables reads any value other than 0 as
    // ticked.
    for (const bool checked : SQLiteDocumentExportHelper::initialCheckStates(names, selected))
        checks.append(checked ? 1 : 0);
    panel->setTableNames(names);
    panel->setExportCheckItems(checks);
}

// Gives the rows and headers of one table as lists held in memory. The folder export does not come
// through here; it streams each table with exportTable.
bool SQLiteDocumentExporter::dataForTableExport(const Table& table, QList<QVariantList>* rows, QStringList* headers,
                                                QBError* error) const
{
    return SQLiteDocumentExportHelper::dataForTableExport(dbc(), table, rows, headers, error);
}

// Turns the panel's ticks back into tables, index by index: with tables a, b, c and states 1, 0, 1
// the result is a and c. The order of tables() must not have changed since prepareExportCheckboxs
// ran.
QList<SQLiteDocumentExporter::Table> SQLiteDocumentExporter::tickedTables(const QList<int>& states) const
{
    const QList<Table> all = tables();
    QList<Table> ticked;
    for (qsizetype i = 0; i < all.size(); ++i) {
        // value() gives 0 beyond the end of the list, so a table without a state counts as not
        // ticked.
        if (states.value(i) != 0)
            ticked.append(all.at(i));
    }
    return ticked;
}

// ---- MySQL ----

void SQLiteDocumentExporter::onExportMySQL()
{
    auto* panel = new ExportPanelMySQLViewController();
    // Its options are read after the panel closed, shown or not.
    panel->loadViewIfNeeded();
    m_exportPanelMySQLViewController = panel;
    prepareExportCheckboxs(panel);
    // The completion may run after the document closed and took the exporter with it, so it holds
    // both the exporter and the panel weakly.
    const QPointer<SQLiteDocumentExporter> self(this);
    const QPointer<ExportPanelMySQLViewController> weakPanel(panel);
    // Drops the last suffix alone: "shop.v2.sqlite" suggests "shop.v2.sql". A document without a
    // file path gives an empty name, and "export.sql" is suggested.
    const QString baseName = m_source ? QFileInfo(m_source->filePath()).completeBaseName() : QString();
    QBGridFileServices::shared().beginSavePanel(
        windowForSheet(), QStringLiteral("Export tables to MySQL"),
        (baseName.isEmpty() ? QStringLiteral("export") : baseName) + QStringLiteral(".sql"),
        {QStringLiteral("SQL scripts (*.sql)"), QStringLiteral("All files (*)")}, panel,
        [self, weakPanel](const QString& path) {
            if (!self)
                return;
            // A cancelled panel comes back as an empty path. The command still has to report its
            // end, or the exporter would stay until the document closes.
            if (path.isEmpty() || !weakPanel) {
                Q_EMIT self->exportFinished();
                return;
            }
            // The panel goes with its window: everything is read now.
            const QList<Table> tables = self->tickedTables(weakPanel->exportCheckItems());
            const bool drop = weakPanel->includeDropStatement()->isChecked();
            const bool create = weakPanel->includeCreateStatement()->isChecked();
            const bool insert = weakPanel->includeInsertStatement()->isChecked();
            QString target = path;
            // Adds the extension just where there is none: "dump" becomes "dump.sql", "dump.txt"
            // stays as typed, and so does "dump.v2", whose suffix is "v2".
            if (QFileInfo(target).suffix().isEmpty())
                target += QStringLiteral(".sql");
            self->runMySQLExport(target, tables, drop, create, insert);
        });
}

void SQLiteDocumentExporter::runMySQLExport(const QString& path, const QList<Table>& tables, bool drop, bool create,
                                            bool insert)
{
    // The sheet opens before the work is queued, because the worker needs its cancel flag.
    QBTableExportProgressWindowController* progress = beginProgress(QStringLiteral("Exporting MySQL"));
    // Shared ownership: the worker can go on reading the flag after the progress window is gone.
    const std::shared_ptr<std::atomic<bool>> cancelled = progress->cancelled();
    // Taken here, on the main thread, and only read there.
    const QPointer<QObject> progressContext(progress);
    const QPointer<QObject> context(this);
    // Taken now, as the source must not be asked from the worker.
    const auto dbc = this->dbc();
    // Reading every row blocks: the script is built on a worker, not in the panel's completion.
    QBDispatch::globalQueue()->async([context, progressContext, cancelled, dbc, path, tables, drop, create, insert] {
        QBError error;
        // Runs on the worker and calls back with a fraction, which is shown as a percentage: 0.25
        // becomes 25.
        const bool written = MySQLExporter::exportTables(
            tables, QUrl::fromLocalFile(path), drop, create, insert, dbc, &error,
            [progressContext, cancelled](double fraction, const QString&, bool* stop) {
                // Cancelling is a request: the flag is looked at when the exporter reports
                // progress, and the work goes on between two reports.
                if (cancelled->load() && stop)
                    *stop = true;
                fc_executeOnMainThread(progressContext, [progressContext, fraction] {
                    static_cast<QBProgressWindowController*>(progressContext.data())
                        ->setProgress(fraction * 100.0, QStringLiteral("Exporting MySQL"));
                });
            });
        fc_executeOnMainThread(context, [context, written, error, path, cancelled] {
            auto* self = static_cast<SQLiteDocumentExporter*>(context.data());
            // The progress sheet ends first, since the error alert goes on the same window.
            self->endProgress();
            // Three outcomes: a written script is shown in its folder, a failure is reported, and
            // a failure after the user cancelled stays silent, as it is the expected result of
            // cancelling.
            if (written)
                revealFiles({path});
            else if (!cancelled->load())
                self->showError(error);
            // Last, because it lets the exporter be deleted. An alert from showError may still be
            // open then; it has no completion that would need the exporter.
            Q_EMIT self->exportFinished();
        });
    });
}

// ---- CSV, XML, JSON ----

void SQLiteDocumentExporter::onExportCSV()
{
    exportFolder(Format::CSV);
}

void SQLiteDocumentExporter::onExportXML()
{
    exportFolder(Format::XML);
}

void SQLiteDocumentExporter::onExportJson()
{
    exportFolder(Format::JSON);
}

// CSV has a panel with options of its own; XML and JSON share one from which just the table ticks
// are read. The chosen format travels through the completion to runFolderExport.
void SQLiteDocumentExporter::exportFolder(Format format)
{
    ExportImportViewController* panel = nullptr;
    if (format == Format::CSV) {
        auto* csv = new ExportPanelCSVViewController();
        m_exportPanelCSVViewController = csv;
        panel = csv;
    } else {
        auto* tablesOnly = new ExportPanelObjectiveCViewController();
        m_exportPanelObjectiveCViewController = tablesOnly;
        panel = tablesOnly;
    }
    // Its options are read after the panel closed, shown or not.
    panel->loadViewIfNeeded();
    prepareExportCheckboxs(panel);

    QBOpenPanelOptions options;
    options.title = QStringLiteral("Choose a location to export files.");
    options.prompt = QStringLiteral("Export");
    // A folder is asked for and not a file, because each ticked table is written to a file of its
    // own inside it.
    options.canChooseFiles = false;
    options.canChooseDirectories = true;
    options.allowsMultipleSelection = false;
    options.canCreateDirectories = true;
    options.accessoryView = panel;

    const QPointer<SQLiteDocumentExporter> self(this);
    const QPointer<ExportImportViewController> weakPanel(panel);
    QBDialogProvider::shared().beginOpenPanel(
        windowForSheet(), options, [self, weakPanel, format](const QStringList& paths) {
            if (!self)
                return;
            if (paths.isEmpty() || !weakPanel) {
                Q_EMIT self->exportFinished();
                return;
            }
            // XML and JSON keep the default options: the cast below gives null for their panel,
            // and their exporters are not handed these values.
            CSVOptions csv;
            if (auto* csvPanel = qobject_cast<ExportPanelCSVViewController*>(weakPanel.data())) {
                csv.separator = SQLiteDocumentExportHelper::separatorForText(csvPanel->csvSeperatorComboBox()->currentText());
                csv.headers = csvPanel->exportCSVHeaders()->isChecked();
                csv.nullAsEmpty = csvPanel->exportNullAsEmptyString();
            }
            // The panel allows a single choice, so the first path is the folder. The ticks are
            // read here, while the panel still exists.
            self->runFolderExport(format, paths.first(), self->tickedTables(weakPanel->exportCheckItems()), csv);
        });
}

// Writes the tables one after another on a worker. A table that fails does not stop those after
// it. With no table ticked the loop is skipped and the command still ends through
// finishFolderExport.
void SQLiteDocumentExporter::runFolderExport(Format format, const QString& folder, const QList<Table>& tables,
                                             const CSVOptions& options)
{
    QBTableExportProgressWindowController* progress = beginProgress(labelFor(int(format)));
    // XML has no minimum: its sheet may go as soon as the work is done.
    auto minimumDelay = std::make_shared<QBMinimumDelay>(format == Format::XML ? 0.0 : 1.0);
    const std::shared_ptr<std::atomic<bool>> cancelled = progress->cancelled();
    // Taken here, on the main thread, and only read there.
    const QPointer<QObject> progressContext(progress);
    const QPointer<QObject> context(this);
    const auto dbc = this->dbc();

    QBDispatch::globalQueue()->async([context, progressContext, cancelled, minimumDelay, dbc, format, folder, tables,
                                      options] {
        // Each path is added before its table is written, so failed tables are listed too;
        // revealFiles passes over files that do not exist.
        QStringList files;
        // CSV and JSON show each failure as it happens; XML keeps the last for the end.
        QBError lastError;
        // The cancel flag is read between tables and not handed to exportTable, so a table already
        // begun runs to its end or its failure.
        for (qsizetype i = 0; i < tables.size() && !cancelled->load(); ++i) {
            const Table& table = tables.at(i);
            const QString name = table ? table->name() : QString();
            const QString path = SQLiteDocumentExportHelper::filePathForTable(folder, name, extensionFor(int(format)));
            files.append(path);
            // Reports the tables done before this one: with four tables the bar shows 0, 25, 50
            // and 75, and the sheet closes after the last. The division is sound because the loop
            // body needs at least one table.
            fc_executeOnMainThread(progressContext, [progressContext, format, i, count = tables.size()] {
                static_cast<QBProgressWindowController*>(progressContext.data())
                    ->setProgress(100.0 * double(i) / double(count), labelFor(int(format)));
            });

            // Streamed batch by batch: a large table is never held whole.
            QBError error;
            // Each table gets a new exporter; the branches differ in its kind and settings, and
            // the call after them is the same for all three formats.
            std::unique_ptr<QBExporter> exporter;
            if (format == Format::CSV) {
                auto csv = std::make_unique<CSVExporter>();
                csv->setSeparator(options.separator);
                csv->setNullString(options.nullAsEmpty ? QStringLiteral("") : QStringLiteral("NULL"));
                // The names still say how many columns a row has; the box says whether they are written.
                csv->setIncludeHeaders(options.headers);
                exporter = std::move(csv);
            } else if (format == Format::JSON) {
                exporter = std::make_unique<JSONExporter>();
            } else {
                exporter = std::make_unique<XMLExporter>();
            }
            const bool exported = SQLiteDocumentExportHelper::exportTable(dbc, table, *exporter, QUrl::fromLocalFile(path), &error);
            if (exported)
                continue;
            // Each failure is logged, also those of XML that a later one replaces below.
            QBLog(
                QStringLiteral("Unable to export table. Error: %1").arg(error.localizedDescription()));
            // If the second and the fifth table fail, XML shows one alert at the end, for the
            // fifth; CSV and JSON put up one for each.
            if (format == Format::XML)
                lastError = error;
            else
                fc_executeOnMainThread(context, [context, error] {
                    static_cast<SQLiteDocumentExporter*>(context.data())->showError(error);
                });
        }
        // Waits on the worker, so the main thread stays free while the sheet is held open for its
        // minimum time.
        minimumDelay->waitIfNeeded();
        fc_executeOnMainThread(context, [context, files, lastError] {
            static_cast<SQLiteDocumentExporter*>(context.data())
                ->finishFolderExport(files, lastError.isNull() ? QList<QBError>() : QList<QBError>{lastError});
        });
    });
}

// The common end of the three folder formats, on the main thread, after cancelling too: files
// finished by then are still shown. The errors hold at most the last one of an XML export, as CSV
// and JSON reported theirs on the way.
void SQLiteDocumentExporter::finishFolderExport(const QStringList& files, const QList<QBError>& errors)
{
    endProgress();
    revealFiles(files);
    for (const QBError& error : errors)
        showError(error);
    Q_EMIT exportFinished();
}

// ---- SQLite 3 copy ----

void SQLiteDocumentExporter::onExportSQLite3()
{
    QBSavePanelOptions options;
    options.title = QStringLiteral("Choose a location to export file.");
    options.allowedExtensions = {QStringLiteral("sqlite3")};
    options.allowsOtherFileTypes = false;
    // The document "shop.db" suggests "shop.sqlite3".
    if (m_source)
        options.nameFieldValue = QFileInfo(m_source->filePath()).completeBaseName() + QStringLiteral(".sqlite3");
    const QPointer<SQLiteDocumentExporter> self(this);
    QBDialogProvider::shared().beginSavePanel(windowForSheet(), options, [self](const QString& path) {
        if (!self)
            return;
        if (path.isEmpty()) {
            Q_EMIT self->exportFinished();
            return;
        }
        self->runSQLite3Copy(path);
    });
}

// Has neither a progress sheet nor a cancel flag, so its last step does not call endProgress. The
// path must name where the user wants the copy, not the working copy itself.
void SQLiteDocumentExporter::runSQLite3Copy(const QString& path)
{
    // Without a source there is nothing to copy, but the command must still report its end.
    if (!m_source) {
        Q_EMIT exportFinished();
        return;
    }
    // A snapshot through SQLite's backup on a worker: it reads what the
    // working copy's connections committed, log included, without the main
    // thread waiting for any of them; the file appears whole or not at all.
    const QString source = m_source->tempDatabasePath();
    // The worker carries this weak pointer along and follows it back on the main thread, where the
    // exporter lives.
    const QPointer<QObject> context(this);
    QBDispatch::globalQueue()->async([context, source, path] {
        QBError error;
        // Before the first change the user's file holds the same data.
        const bool copied = SQLiteBackup::exportDatabase(SQLiteDeferredCopy::pathToRead(source), path, &error);
        fc_executeOnMainThread(context, [context, copied, error, path] {
            auto* self = static_cast<SQLiteDocumentExporter*>(context.data());
            revealFiles({path});
            if (!copied)
                self->showError(error);
            Q_EMIT self->exportFinished();
        });
    });
}

// ---- SQLite 2 ----

void SQLiteDocumentExporter::onExportSQLite2()
{
    // No export is attempted: the command logs the reason and shows it in an alert.
    const QString reason = QStringLiteral("No SQLite 2 library is available on this system.");
    QBLog(QStringLiteral("Unable to export database to sqlite2. Error: %1").arg(reason));
    QBAlert alert;
    alert.messageText = QStringLiteral("Failed to export as SQLite2");
    alert.informativeText = QStringLiteral("Failed with error:\r\n%1").arg(reason);
    alert.buttons = {QStringLiteral("OK")};
    alert.style = QBAlert::Style::Warning;
    const QPointer<SQLiteDocumentExporter> self(this);
    // The end is reported when the alert is closed, so the exporter stays until then.
    QBDialogProvider::shared().beginAlert(windowForSheet(), alert, [self](int) {
        if (self)
            Q_EMIT self->exportFinished();
    });
}

// ---- Shared steps ----

QBTableExportProgressWindowController* SQLiteDocumentExporter::beginProgress(const QString& label)
{
    // Registered with the exporter and the source before the sheet opens; endProgress finds the
    // window through that member. Call this on the main thread.
    auto* progress = new QBTableExportProgressWindowController(label);
    setProgressWindowController(progress);
    // No completion is given: the run steps decide when the sheet ends, by calling endProgress.
    progress->beginSheetModalForWindow(windowForSheet(), nullptr);
    return progress;
}

void SQLiteDocumentExporter::endProgress()
{
    // Does nothing when no progress window is set, so a second call has no effect.
    if (QBProgressWindowController* progress = m_progressWindowController) {
        progress->endSheetWithReturnCode(QBModalResponseCancel);
        // Deleted later, once control is back in the event loop. Progress steps still queued hold
        // the window through a QPointer, which becomes null with it.
        progress->deleteLater();
    }
    m_progressWindowController = nullptr;
}

// Shows the error without waiting for an answer; the caller goes on at once and may emit
// exportFinished while the alert is open.
void SQLiteDocumentExporter::showError(const QBError& error)
{
    QBAlert alert;
    alert.messageText = error.localizedDescription();
    alert.buttons = {QStringLiteral("OK")};
    alert.style = QBAlert::Style::Warning;
    QBDialogProvider::shared().beginAlert(windowForSheet(), alert, nullptr);
}

void SQLiteDocumentExporter::revealFiles(const QStringList& files)
{
    // The desktop shows folders, not files: each folder once, when anything is in it.
    QSet<QString> shown;
    for (const QString& file : files) {
        const QFileInfo info(file);
        // Compares folders, not files: for "/out/a.csv" and "/out/b.csv" the first is revealed and
        // the second skipped. A missing file does not mark its folder as shown, so a later file
        // that exists there still opens it.
        if (!info.exists() || shown.contains(info.absolutePath()))
            continue;
        shown.insert(info.absolutePath());
        QBGridFileServices::shared().revealInFileViewer(file);
    }
}

#include "moc_SQLiteDocumentExporter.cpp"
