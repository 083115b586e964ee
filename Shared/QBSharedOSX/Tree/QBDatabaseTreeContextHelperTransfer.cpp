// The tree's context helper's table export (its panels and the outcome;
// the work is MorrowTableExport's) and its imports into a connection.
#include "QBDatabaseTreeContextHelper.h"

#include "MorrowDatabaseTreeStandardEntries.h"
#include "QBDatabaseTreeViewController.h"

#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Export/MorrowTransferNotice.h>
#include <QBSharedOSX/Export/QBExportCSVViewController.h>
#include <QBSharedOSX/Export/QBTableExportProgressWindowController.h>
#include <QBSharedOSX/Dialogs/QBGridFileServices.h>
#include <QBSharedOSX/Sheets/QBProgressWindowController.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryTable.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Client/MorrowStringModeClient.h>
#include <MorrowCore/QueryLoaders/MorrowFileQueryLoader.h>
#include <MorrowCore/SQL/QBScriptFileReader.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBMinimumDelay.h>
#include <QBCore/Concurrency/QBPowerManagementHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>

#include <QApplication>
#include <QFileInfo>

namespace {

// How a background action of the helper ends, from its worker: on the main
// thread the progress sheet closes, then, while the helper lives, the block
// runs and the action is reported finished.
std::function<void(std::function<void(QBDatabaseTreeContextHelper*)>)> finishOnMainThread(
    const QPointer<QObject>& helper, const QPointer<QBProgressWindowController>& sheet, const QString& action)
{
    // The returned function may be called from a worker. It captures by value, and the two weak
    // pointers are tested inside the main-thread block, where the objects they watch are deleted.
    return [helper, sheet, action](std::function<void(QBDatabaseTreeContextHelper*)> block) {
        fc_executeOnMainThread([helper, sheet, action, block] {
            // The sheet is ended before the helper is tested, so it does not stay open when the
            // helper has gone in the meantime.
            if (sheet) {
                sheet->endSheetWithReturnCode(QBModalResponseCancel);
                sheet->deleteLater();
            }
            if (!helper)
                return;
            // The pointer arrives as a plain QObject, so this cast holds only as long as callers
            // pass a QBDatabaseTreeContextHelper.
            auto* self = static_cast<QBDatabaseTreeContextHelper*>(helper.data());
            block(self);
            Q_EMIT self->backgroundActionFinished(action);
        });
    };
}

} // namespace

// Gives the member function that a menu item for the format calls. The return after the switch
// answers for a value outside the enumeration, which is then exported as CSV.
QBDatabaseTreeContextHelper::MenuHandler QBDatabaseTreeContextHelper::exportHandler(MorrowTableExport::Format format)
{
    switch (format) {
    case MorrowTableExport::Format::CSV:
        return &QBDatabaseTreeContextHelper::exportTableAsCSV;
    case MorrowTableExport::Format::JSON:
        return &QBDatabaseTreeContextHelper::exportTableAsJSON;
    }
    return &QBDatabaseTreeContextHelper::exportTableAsCSV;
}

// Takes the table's path from the menu item's data and the connection from the selected entry. The
// last part of the path names the file: a path of "public" and "users" suggests "users.csv".
void QBDatabaseTreeContextHelper::exportTableAsCSV(const QVariant& sender)
{
    const QBDatabaseTreeEntryPointer entry = selectedEntry();
    const QStringList path = sender.toStringList();
    if (!entry || !entry->dbc() || path.isEmpty())
        return;
    // The callback holds the connection itself, so the export goes to the one selected when the
    // panel opened, even if the selection changes before a file is chosen.
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    auto* options = new QBExportCSVViewController;
    m_exportCSVViewController = options;
    QPointer<QBDatabaseTreeContextHelper> weakSelf(this);
    QPointer<QBExportCSVViewController> weakOptions(options);
    QBGridFileServices::shared().beginSavePanel(
        targetWindow(), QStringLiteral("Export to CSV"), QStringLiteral("%1.csv").arg(path.last()),
        {QStringLiteral("CSV files (*.csv)"), QStringLiteral("All files (*)")}, options,
        [weakSelf, weakOptions, path, dbc](const QString& file) {
            // An empty name means that no file was chosen. Nothing is exported then, and the
            // settings in the options view are not stored either.
            if (file.isEmpty() || !weakSelf)
                return;
            CSVOptions chosen;
            // If the options view has gone by now, the export still runs, with the defaults of
            // CSVOptions.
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
    // The sheet deletes itself when it closes.
    auto* sheet = new QBTableExportProgressWindowController(MorrowTableExport::startingLabel(path));
    // As the sheet can vanish on close while the export still reports, the callbacks below reach
    // it through the weak pointer and not through the raw one.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_exportProgressWindowController = sheet;
    const QPointer<QBTableExportProgressWindowController> shown(sheet);
    // The fields are filled by position, so their order here has to follow the declaration of
    // Request. The reports come last and are filled in below, before start is given the request.
    MorrowTableExport::Request request{path, dbc, file, MorrowTableExport::Format::CSV, options, QString(), {}};
    // Once the rows are counted the label changes and the bar goes back to zero, so that the
    // percentages that follow begin from there.
    request.reports.rowsCounted = [shown](const QString& label) {
        if (!shown)
            return;
        shown->setLabelString(label, false);
        shown->setProgress(0);
    };
    request.reports.progress = [shown](double percent, const QString& text) {
        if (shown)
            shown->setProgress(percent, text);
    };
    // The sheet opens before the work starts, so an outcome that arrives quickly finds an open
    // sheet to end.
    sheet->beginSheetModalForWindow(targetWindow(), nullptr);
    const QPointer<QBDatabaseTreeContextHelper> self(this);
    const auto run = MorrowTableExport::start(request, [self, shown](const MorrowTableExport::Outcome& outcome) {
        // The sheet ends, and the outcome shows, while the helper lives.
        if (!self)
            return;
        if (shown)
            shown->endSheetWithReturnCode(QBModalResponseCancel);
        self->showTableExportOutcome(outcome);
        Q_EMIT self->backgroundActionFinished(QStringLiteral("exportTableAsCSV:"));
    });
    // The run exists only once start has returned, so the cancel block is set last. It just asks
    // the run to cancel; the outcome callback above is what ends the sheet and reports the action
    // finished.
    sheet->setCancelBlock([run] { run->cancel(); });
}

// Works as the CSV export does, but passes no options view to the save panel, so the file name is
// all that the callback needs.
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

// Unlike the CSV sheet, this one has no delete-on-close attribute and gets no cancel block here,
// so the outcome callback has to both end and delete it.
void QBDatabaseTreeContextHelper::beginExportTableAsJSON(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                                                         const QString& file)
{
    auto* sheet = new QBProgressWindowController;
    m_progressWindowController = sheet;
    const QPointer<QBProgressWindowController> shown(sheet);
    sheet->setLabelString(MorrowTableExport::startingLabel(path));
    sheet->beginSheetModalForWindow(targetWindow(), nullptr);
    MorrowTableExport::Request request{path, dbc, file, MorrowTableExport::Format::JSON, {},
                                       QString::fromLatin1(metaObject()->className()), {}};
    request.reports.progress = [shown](double percent, const QString& text) {
        if (shown)
            shown->setProgress(percent, text);
    };
    const QPointer<QBDatabaseTreeContextHelper> self(this);
    MorrowTableExport::start(request, [self, shown](const MorrowTableExport::Outcome& outcome) {
        // The sheet ends, and is deleted, whether or not the helper lives.
        if (shown) {
            shown->endSheetWithReturnCode(QBModalResponseCancel);
            shown->deleteLater();
        }
        if (!self)
            return;
        self->showTableExportOutcome(outcome);
        Q_EMIT self->backgroundActionFinished(QStringLiteral("exportTableAsJSON:"));
    });
}

// Expects the main thread, as it opens alerts and notices. A cancelled export is silent, a failed
// load shows its description under a title of its own, and a failed write shows the error as it
// stands.
void QBDatabaseTreeContextHelper::showTableExportOutcome(const MorrowTableExport::Outcome& outcome)
{
    switch (outcome.result) {
    case MorrowTableExport::Outcome::Result::Exported:
        MorrowTransferNotice::showExported(targetWindow(), outcome.rows, outcome.file);
        QBGridFileServices::shared().revealInFileViewer(outcome.file);
        return;
    case MorrowTableExport::Outcome::Result::Cancelled:
        return;
    case MorrowTableExport::Outcome::Result::LoadFailed:
        showAlert(QStringLiteral("Failed to export"), outcome.error.localizedDescription());
        return;
    case MorrowTableExport::Outcome::Result::WriteFailed:
        showErrorAlert(outcome.error);
        return;
    }
}

// Gives null for XML, so a menu must not make an item from that format without testing the result
// first.
QBDatabaseTreeContextHelper::MenuHandler QBDatabaseTreeContextHelper::importHandler(QBCSVImportHelper::Format format)
{
    switch (format) {
    case QBCSVImportHelper::Format::CSV:
        return &QBDatabaseTreeContextHelper::importFromCSV;
    case QBCSVImportHelper::Format::JSON:
        return &QBDatabaseTreeContextHelper::importFromJSON;
    case QBCSVImportHelper::Format::XML:
        break;
    }
    // The tree offers no other format (QBCSVImportHelper::formats).
    return nullptr;
}

void QBDatabaseTreeContextHelper::importFromCSV(const QVariant&)
{
    const QBDatabaseTreeEntryPointer entry = selectedEntry();
    if (!entry || !entry->dbc())
        return;
    runImportDialog(entry, QBCSVImportHelper::Format::CSV);
}

// The shared end of the CSV and JSON imports. Callers have already checked that the entry and its
// connection exist; neither is tested again before entry->dbc() is used.
void QBDatabaseTreeContextHelper::runImportDialog(const QBDatabaseTreeEntryPointer& entry, QBCSVImportHelper::Format format)
{
    const ImportDialogRunner runner = importDialogRunner();
    if (!runner) {
        QBLog(QStringLiteral("DatabaseTreeConext - the import dialog is not available."));
        QApplication::beep();
        return;
    }
    // Stays unset when the selected entry is not a table, which lets the dialog tell "no table
    // given" from a path.
    std::optional<QStringList> tablePath;
    if (auto* table = dynamic_cast<MorrowDatabaseTreeEntryTable*>(entry.get()))
        tablePath = table->tablePath();
    QPointer<QBDatabaseTreeContextHelper> weakSelf(this);
    runner(entry->dbc(), targetWindow(), format, tablePath,
           [weakSelf](bool success, const QUrl& scriptURL, const QUrl& importedURL, const QBError&) {
               // An import that went straight into the table has no script to open, so there is
               // nothing more to do here. The error argument is left unnamed because this callback
               // does not use it.
               if (!success || !scriptURL.isValid() || scriptURL.isEmpty() || !weakSelf)
                   return;
               // The import wrote an insert script in place of importing: it opens in a tab.
               auto model = std::make_shared<QBDatabaseTreeNewTableQueryLoaderModel>();
               model->queryLoader = std::make_shared<MorrowFileQueryLoader>(scriptURL);
               // An imported file "/tmp/users.csv" gives the tab title "Import: users.csv". With
               // no URL, or one that yields no file name, the title is just "Import".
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
    runImportDialog(entry, QBCSVImportHelper::Format::JSON);
}

// Asks for one script file and hands its path on. The connection is captured before the panel
// opens, so a later change of selection does not redirect the script.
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
    // The worker uses the raw pointer on purpose. Testing a QPointer off the main thread would
    // prove nothing, as the object could be deleted between the test and the call.
    QBProgressWindowController* progress = sheet;
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([=] {
        // Each way out of the worker calls finish once. A new early return without it would leave
        // the sheet open and backgroundActionFinished unsent.
        const auto finish = finishOnMainThread(weakSelf, weakSheet, QStringLiteral("importFromSQL:"));
        // Started before the reading, and waited for before each finish, so the sheet of a very
        // short script does not just flash by.
        const QBMinimumDelay minimumDelay(1.0);
        // The server gets what the engine's own client sends it (a dump's
        // DELIMITER lines are the client's, not SQL), read a piece at a time.
        // A first reading counts the statements for the progress and finds
        // bytes that are no text before any statement runs: a dump's raw
        // BLOB bytes read as text would reach the server changed.
        // The sheet lives until finish ends it, so its any-thread setters are safe to call here.
        progress->setProgress(0, QStringLiteral("Splitting queries"));
        QBError runError;
        qint64 statementCount = 0;
        {
            // The counting reader has a scope of its own and is gone before a second one reads the
            // file again from its beginning.
            QBScriptFileReader counter(file, dbc);
            QStringList statements;
            // Statements come in batches, and the end of the file shows as an empty batch: batches
            // of 3, 3 and 1 followed by an empty one count 7.
            while (counter.nextToRun(&statements, &runError) && !statements.isEmpty())
                statementCount += statements.size();
        }
        // A reading error ends the import here, before a connection is asked for. Domain and code
        // are kept, and the text is extended to say that the database was not touched.
        if (!runError.isNull()) {
            minimumDelay.waitIfNeeded();
            const QBError notRun = QBError::withDescription(
                runError.domain(), runError.code(), runError.localizedDescription() + QStringLiteral(" Nothing of it was run."));
            finish([notRun](QBDatabaseTreeContextHelper* self) { self->showErrorAlert(notRun); });
            return;
        }
        progress->setProgress(0, QStringLiteral("Running script"));
        QBScriptFileReader reader(file, dbc);
        // A session of its own, closed after: what the script leaves in it
        // (its modes, a table lock where it stopped) goes with it, never to
        // the pool's next user.
        MorrowPoolRunOptions ownSession;
        ownSession.allowPooled = false;
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error) {
                // Paired with decrease below. A failing statement returns from the inner lambda
                // and from runScriptStatements, not from this block, so the decrease is still
                // reached.
                QBPowerManagementHelper::sharedInstance().increase();
                qint64 ran = 0;
                runScriptStatements(reader, *client, [&](const QString& statement, quint64 line, QBError* statementError) {
                    // As a query tab runs it: a dump's lines of its client's
                    // own (psql's \restrict, a COPY's data) are the
                    // connector's to follow, and an error names the file's line.
                    auto results = std::make_shared<QBDatabaseResultSetHelper>();
                    client->executeQueryDetails({std::make_shared<QBQueryDetails>(statement, line, QBRange{0, statement.size()})},
                                                results, {}, statementError);
                    // Returning false stops the script at the first failed statement. The ones
                    // before it have already run and are not undone here.
                    if (!statementError->isNull())
                        return false;
                    // Reports every tenth statement: with 40 counted, the tenth gives 10 / 40 *
                    // 100 = 25 percent. The max keeps the divisor at 1 or more if the count came
                    // out as zero.
                    if (++ran % 10 == 0)
                        progress->setProgress(double(ran) / double(std::max<qint64>(statementCount, 1)) * 100.0,
                                              QStringLiteral("Running script"));
                    return true;
                }, error);
                QBPowerManagementHelper::sharedInstance().decrease();
            },
            QStringLiteral("QBDatabaseTreeContextHelper:importFromSQL:..."), dbc, &runError, ownSession);
        minimumDelay.waitIfNeeded();
        // The error is captured by value, since the block runs on the main thread when the
        // worker's own variables may be gone.
        finish([runError](QBDatabaseTreeContextHelper* self) {
            if (!runError.isNull()) {
                self->showErrorAlert(runError);
                return;
            }
            self->showAlert(QStringLiteral("Import success"), QStringLiteral("The import has completed successfully."), 1);
        });
    });
}

// Feeds the reader's statements to run one by one, in file order, and stops at the first that
// returns false. The error pointer must not be null: it carries failures of both the reader and
// run, and the result is taken from it.
bool QBDatabaseTreeContextHelper::runScriptStatements(QBScriptFileReader& reader, MorrowDatabaseClient& client,
                                                      const std::function<bool(const QString&, quint64, QBError*)>& run,
                                                      QBError* error)
{
    // A session whose statement switched how it reads strings (the script's
    // own SET of the mode) reads the rest so.
    auto* stringMode = dynamic_cast<MorrowStringModeClient*>(&client);
    QStringList statements;
    while (reader.nextToRun(&statements, error) && !statements.isEmpty()) {
        for (qsizetype index = 0; index < statements.size(); ++index) {
            if (!run(statements.at(index), reader.lineOfRun(index), error))
                return false;
            // Asked again after each statement, since any of them may have switched the mode. A
            // client without MorrowStringModeClient leaves the reader in the mode it started with.
            const bool backslashes = stringMode && stringMode->sessionReadsBackslashEscapes();
            if (stringMode && backslashes != reader.backslashEscapes()) {
                // The rest of this batch was split under the old mode, so it is dropped and read
                // again. If statement 1 of a batch of 5 switches the mode, statements 2 to 4 are
                // not run from this list; the outer loop fetches them anew from just after
                // statement 1.
                reader.readOnAfter(index, backslashes);
                break;
            }
        }
    }
    // The loop ends alike at the end of the file and on a reading error; only the error tells the
    // two apart.
    return error->isNull();
}
