// Duplicate database: the sheet, then the copy made by the connector's
// object exporters into a script that runs against the new database.
#include "QBDatabaseTreeContextHelper.h"

#include "QBDatabaseTreeViewController.h"
#include "QBDuplicateDatabaseWindowController.h"

#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Sheets/QBProgressWindowController.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Export/MorrowExportLogic.h>
#include <MorrowCore/Export/MorrowExportObjectSettings.h>
#include <MorrowCore/Export/MorrowExportSchemaCreationLogic.h>
#include <MorrowCore/Export/MorrowExportSnapshot.h>
#include <MorrowCore/Export/MorrowExportableEntry.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <MorrowCore/SQL/QBScriptFileReader.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBPowerManagementHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBTemporaryDirectory.h>

#include <QApplication>
#include <QDir>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <algorithm>
#include <thread>

namespace {

// After a script stopped part-way, the session goes back to the pool as it
// came: the script's own undoing of its session settings (its epilogue) runs
// on it, and a session where that fails is closed, never pooled.
void duplicateRestoreSession(MorrowDatabaseClient& client, const std::shared_ptr<MorrowDBC>& target,
                             const QString& epilogue)
{
    // A blank epilogue means the script brought no settings to undo, so the session goes back as
    // it is, neither touched nor closed. It stays blank when the connection has no export logic or
    // no schema creation logic.
    if (epilogue.trimmed().isEmpty())
        return;
    // False until a splitter exists, so a target that gives none ends in the disconnect below
    // rather than in a session assumed restored.
    bool restored = false;
    if (const std::shared_ptr<QBQuerySplitter> splitter = target->createQuerySplitter(true)) {
        splitter->setQueryToSplit(epilogue);
        restored = true;
        // The undoing statements run in order and stop at the first that fails. Either a false
        // return or a filled error counts as failure, and one failure is enough to give up the
        // session.
        for (const QBQueryDetailsPointer& statement : splitter->splitQueries()) {
            QBError error;
            if (!client.executeNonQuery(statement->targetQuery(), &error) || !error.isNull()) {
                QBLog(QStringLiteral("Duplicate could not give its session its settings back: %1").arg(error.logSummary()));
                restored = false;
                break;
            }
        }
    }
    if (!restored)
        client.disconnect();
}

} // namespace

// Returns a pointer into the caller's list, so the list must outlive the use of the result. With
// the mapping "TABLE" and the type "table_x" the length is min(5, 7) = 5, and "TABLE" against
// "table" matches. Since a prefix is enough, order decides: a short type listed first wins over a
// longer one that starts the same. An empty string on either side gives length 0, which matches at
// once.
const MorrowExportObjectMapping* QBDatabaseTreeContextHelper::mappingForObjectType(const QList<MorrowExportObjectMapping>& mappings,
                                                                                   const QString& type)
{
    for (const MorrowExportObjectMapping& mapping : mappings) {
        const qsizetype length = std::min(mapping.objectType.size(), type.size());
        if (QStringView(mapping.objectType).left(length).compare(QStringView(type).left(length), Qt::CaseInsensitive) == 0)
            return &mapping;
    }
    return nullptr;
}

void QBDatabaseTreeContextHelper::confirmDuplicateDatabase(const QVariant& sender)
{
    // A variant holding something other than a tree entry yields a null pointer here, so a wrong
    // sender ends quietly in the check below.
    const QBDatabaseTreeEntryPointer entry = sender.value<QBDatabaseTreeEntryPointer>();
    if (!entry || !entry->dbc())
        return;
    const std::shared_ptr<MorrowDBC> dbc = entry->dbc();
    // A sheet still around from an earlier call is scheduled for deletion before the member is
    // pointed at the new one; otherwise nothing here would refer to it any more.
    if (m_duplicateDatabaseWindowController)
        m_duplicateDatabaseWindowController->deleteLater();
    auto* sheet = new QBDuplicateDatabaseWindowController(dbc->database());
    m_duplicateDatabaseWindowController = sheet;
    // What the engine cannot copy is set on the sheet before it is shown, so the user reads it
    // before agreeing. A connection without export logic shows no notice.
    if (const std::shared_ptr<MorrowExportLogic> logic = MorrowExportLogic::forConnection(*dbc))
        sheet->setNotice(logic->copyLimitations());
    // The sheet may be answered after the helper has gone, so both are held weakly; the connection
    // details are captured by value and stay alive until the answer.
    QPointer<QBDatabaseTreeContextHelper> weakSelf(this);
    QPointer<QBDuplicateDatabaseWindowController> weakSheet(sheet);
    sheet->beginSheetModalForWindow(targetWindow(), [weakSelf, weakSheet, dbc](int returnCode) {
        if (!weakSheet)
            return;
        // deleteLater only queues the deletion for the event loop, so the name and the data choice
        // can still be read from the sheet just below. It comes before the check of the answer so
        // that a cancelled sheet, or one whose helper is gone, is cleaned up too.
        weakSheet->deleteLater();
        if (returnCode == QBModalResponseOK && weakSelf)
            weakSelf->performDuplicateDatabase(dbc, weakSheet->userEnteredDatabaseName(), weakSheet->includeData());
    });
}

// Main-thread end of a copy, reached through the worker's finish. An error without a message gets
// the plain error alert; a message gets its own alert, whether or not an error comes with it; with
// neither, only the signal is sent. The refresh is tied to the message alert, so refreshTree has
// no effect without a message.
void QBDatabaseTreeContextHelper::finishDuplicateDatabase(const QString& newName, const QBError& error, const QString& message,
                                                          const QString& information, bool refreshTree)
{
    Q_UNUSED(newName)
    if (!error.isNull() && message.isEmpty()) {
        showErrorAlert(error);
    } else if (!message.isEmpty()) {
        QPointer<QBDatabaseTreeContextHelper> weakSelf(this);
        // The tree is refreshed when the alert is dismissed, by which time the helper or its panel
        // may be gone, hence the weak pointer and the checks.
        showAlert(message, information, error.isNull() ? 1 : 0, [weakSelf, refreshTree] {
            if (!refreshTree || !weakSelf || !weakSelf->m_databaseTreeViewController)
                return;
            QBDatabaseTreeViewController* panel = weakSelf->m_databaseTreeViewController;
            // The selection is read at dismissal, not when the copy began. Reloading the parent of
            // the selected entry brings in its new sibling; with nothing selected, or a root
            // entry, nothing is reloaded.
            const QBDatabaseTreeEntryPointer selected = panel->currentlySelectedDatabaseTreeEntry();
            if (selected && selected->parent())
                panel->doRefreshDatabaseTreeEntry(selected->parent());
        });
    }
    Q_EMIT backgroundActionFinished(QStringLiteral("performDuplicateDatabase:"));
}

// The main thread gathers what needs the helper (mappings, create statement, progress sheet), then
// one worker does the copy: create the database, list the objects, write the script, run it. The
// worker calls only static members of this class and reaches the helper itself through a weak
// pointer on the main thread, so closing the tree does not pull anything from under it.
void QBDatabaseTreeContextHelper::performDuplicateDatabase(const std::shared_ptr<MorrowDBC>& dbc, const QString& newName,
                                                           bool includeData)
{
    // Asked for before any sheet or database is made, so an engine without exporters leaves
    // nothing behind. This way out does not send backgroundActionFinished. The worker's lambda
    // copies the list, which keeps the pointers from mappingForObjectType valid there.
    const QList<MorrowExportObjectMapping> mappings = exportMappersForDuplicateDatabase();
    if (mappings.isEmpty()) {
        QBLog(QStringLiteral("No export mappers available for duplicate database."));
        QApplication::beep();
        return;
    }
    auto* sheet = new QBProgressWindowController;
    m_progressWindowController = sheet;
    sheet->setLabelString(QStringLiteral("Creating database '%1'...").arg(newName), true);
    sheet->beginSheetModalForWindow(targetWindow(), nullptr);
    // The progress sheet is deleted only by finishDuplicateDatabase, after the worker is done with it.
    QBProgressWindowController* progress = sheet;
    // Built here because it is a virtual call on the helper, which the worker must not make.
    const QString createSQL = createDatabaseQueryForNewName(newName, *dbc);
    QPointer<QObject> weakSelf(this);
    QPointer<QBProgressWindowController> weakSheet(sheet);

    QBDispatch::globalQueue(QBDispatch::QualityOfService::UserInitiated)->async([=] {
        const auto finish = [weakSelf, weakSheet, newName](const QBError& error, const QString& message,
                                                           const QString& information, bool refresh) {
            // The result is captured by value, since the worker's own variables may be gone when
            // this runs. The progress sheet is closed first, even if the helper no longer exists;
            // the result is shown only if it does.
            fc_executeOnMainThread([weakSelf, weakSheet, newName, error, message, information, refresh] {
                if (weakSheet) {
                    weakSheet->endSheetWithReturnCode(QBModalResponseCancel);
                    weakSheet->deleteLater();
                }
                if (!weakSelf)
                    return;
                static_cast<QBDatabaseTreeContextHelper*>(weakSelf.data())
                    ->finishDuplicateDatabase(newName, error, message, information, refresh);
            });
        };
        // Each increase needs exactly one decrease, so every way out of the worker calls lower()
        // once, either itself or through created() when that returns false.
        QBPowerManagementHelper::sharedInstance().increase();
        const auto lower = [] { QBPowerManagementHelper::sharedInstance().decrease(); };

        // 1. The new database, created without a database selected, on a
        // thread of its own while the source is read: the server copies its
        // template meanwhile. Nothing is said of the copy, nor loaded into
        // it, before it is there.
        const std::shared_ptr<MorrowDBC> serverDetails = dbc->copyWithZone();
        // Only the copy loses its database; dbc still names the source, which the steps below
        // read.
        serverDetails->setDatabase(QString());
        QBError error;
        QBError createError;
        std::thread creating([&] {
            MorrowDatabaseConnectionPool::executeQuery(
                [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* poolError) {
                    client->executeNonQuery(createSQL, poolError);
                },
                QStringLiteral("duplicateDatabase:create"), serverDetails, &createError);
        });
        // The thread uses local variables by reference, and destroying a std::thread that is still
        // joinable ends the process. This guard is declared after them, so it joins before they
        // are destroyed, whichever return is taken.
        const auto createDone = qScopeGuard([&] {
            if (creating.joinable())
                creating.join();
        });
        // Whether the new database is there; when not, the run ends saying why.
        const auto created = [&] {
            // The join is also what makes createError readable: the other thread may still be
            // writing it until then. Later calls find nothing to join and just test the error. On
            // false the counter is already lowered and the failure already reported, so a caller
            // must return without doing either again.
            if (creating.joinable())
                creating.join();
            if (createError.isNull())
                return true;
            lower();
            finish(createError, QString(), QString(), false);
            return false;
        };

        // 2. The objects of the source, in the query's order.
        progress->setLabelString(QStringLiteral("Discovering objects..."), true);
        QList<MorrowExportableEntryPtr> entries;
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* poolError) {
                const std::shared_ptr<QBSystemDatabaseQueryHelper> queries = dbc->queryLoader();
                const std::optional<QString> sql =
                    queries ? queries->queryByTitle(QStringLiteral("List_ExportableDatabaseEntries"), poolError) : std::nullopt;
                if (!sql) {
                    // A missing query that came with no error gets one here. Without it the empty
                    // list would be taken for a source database with no objects and reported as a
                    // complete copy.
                    if (poolError->isNull())
                        *poolError = QBError::withDescription(QStringLiteral("com.morrow.bench"), 0,
                                                              QStringLiteral("The connection cannot list its objects."));
                    return;
                }
                const std::shared_ptr<DatabaseResultSet> rows = client->executeQuery(*sql, poolError);
                quint64 index = 0;
                // The loop ends at the last row or at a failed read. A failed read leaves its
                // error in poolError, and the entries gathered so far are then dropped by the
                // check after this call.
                while (rows && rows->next(poolError))
                    entries.append(MorrowExportableEntry::fromRow(*rows, index++));
            },
            QStringLiteral("duplicateDatabase:discover"), dbc, &error);
        // Before either outcome is told, created() waits for the new database, because both texts
        // depend on it. If creating failed as well, that failure is the one reported.
        if (!error.isNull() || entries.isEmpty()) {
            if (!created())
                return;
            lower();
            if (!error.isNull())
                finish(error, QString(), QString(), false);
            else
                finish(QBError(), QStringLiteral("Duplicate complete"),
                       QStringLiteral("Database '%1' was created but the source database had no objects to copy.").arg(newName),
                       false);
            return;
        }
        // Entries with equal indexes keep the query's order: a(2), b(1), c(2) becomes b, a, c. An
        // unstable sort could swap a and c.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const MorrowExportableEntryPtr& a, const MorrowExportableEntryPtr& b) { return a->sortIndex() < b->sortIndex(); });

        // 3. The script, in a private file (0600 in the 0700 temporary folder)
        // removed when the copy ends: a table of any size never sits in memory.
        QBError folderError;
        const QString folder = QBTemporaryDirectory::path(&folderError);
        QTemporaryFile script(QDir(folder).filePath(QStringLiteral("duplicate-XXXXXX.sql")));
        // An empty folder is tested first, so the script is not opened at a path relative to the
        // working directory.
        if (folder.isEmpty() || !script.open()) {
            if (!created())
                return;
            lower();
            const QString reason = folder.isEmpty() ? folderError.localizedDescription() : script.errorString();
            finish(QBError(), QStringLiteral("Duplicate failed"),
                   QStringLiteral("The database '%1' was created but the copy could not be written: %2").arg(newName, reason),
                   false);
            return;
        }
        // Held while the copy is written and loaded: with them, every table is read as of one moment.
        auto settings = std::make_shared<MorrowExportObjectSettings>(false, true, includeData, includeData);
        std::shared_ptr<MorrowExportSnapshot> straight;
        // Used twice: written as the script's last part, and run by duplicateRestoreSession if the
        // script stops before reaching it.
        QString epilogue;
        // What the copy leaves out of this database beyond the kinds it never carries.
        QString notes;
        if (const std::shared_ptr<MorrowExportLogic> logic = MorrowExportLogic::forConnection(*dbc)) {
            QBError notesError;
            notes = logic->copyNotes(&notesError);
            if (!notesError.isNull())
                QBLog(QStringLiteral("Duplicate could not read what it leaves out: %1").arg(notesError.localizedDescription()));
            // This may hand back different settings, among them the snapshot, so it must come
            // before the exporters are given theirs. A straight copy is begun only when data is
            // wanted and a snapshot exists; from then on a non-null straight marks that mode.
            settings = logic->settingsForRun(settings, entries);
            // Where the connector can, rows go from the snapshot into the new
            // database as it loads, in the engine's own bulk form.
            if (includeData && settings->snapshot() && settings->snapshot()->beginStraightCopies())
                straight = settings->snapshot();
            if (const std::shared_ptr<MorrowExportSchemaCreationLogic> schemas = logic->getSchemaCreationLogic()) {
                // The session settings come before any statement that depends on them.
                script.write(schemas->scriptPrologue().toUtf8());
                schemas->schemaCreationStringFromEntries(entries, &script, QStringConverter::Utf8);
                epilogue = schemas->scriptEpilogue();
            }
        }
        QStringList postScriptStatements;
        const qsizetype total = entries.size();
        for (qsizetype index = 0; index < total; ++index) {
            const MorrowExportableEntryPtr& entry = entries.at(index);
            // Set before the object is written, so it counts finished ones: the third of four
            // shows 50 percent.
            progress->setProgress(double(index) / double(total) * 100.0,
                                  QStringLiteral("Exporting '%1' (%2 of %3)...")
                                      .arg(entry->name(), QString::number(index + 1), QString::number(total)));
            // An object whose type has no mapping, or a mapping without an exporter, is passed
            // over without an error, though it still counts in the total.
            const MorrowExportObjectMapping* mapping = mappingForObjectType(mappings, entry->type());
            if (!mapping || !mapping->exporter)
                continue;
            const std::shared_ptr<MorrowExportObjectLogic> exporter =
                mapping->exporter(entry->path(), settings, [](double, const QString&, bool*) {}, dbc);
            QBError exportError;
            // Exporters write to the script at once but may leave statements in
            // postScriptStatements, which are written only after the last object, when the objects
            // they refer to are already in the script.
            if (exporter && !exporter->doExport(&script, QStringConverter::Utf8, postScriptStatements, &exportError)) {
                // A copy missing an object is no duplicate: nothing runs against the new database.
                if (!created())
                    return;
                lower();
                finish(exportError, QStringLiteral("Duplicate failed"),
                       QStringLiteral("The database '%1' was created but '%2' could not be exported. Error: %3")
                           .arg(newName, entry->name(), exportError.localizedDescription()),
                       false);
                return;
            }
        }
        // Taken by value because the ending is added to it. A statement without a final newline
        // gets one and a blank line, so it does not run into the next; one that has a newline is
        // written as it stands.
        for (QString statement : postScriptStatements) {
            if (!statement.endsWith(u'\n'))
                statement += QStringLiteral("\r\n\r\n");
            script.write(statement.toUtf8());
        }
        script.write(epilogue.toUtf8());
        // The snapshot stays for the rows it moves as the script loads.
        if (!straight)
            settings.reset();
        // The readers below open the file again by name, so buffered text must reach it first or
        // they would see a script cut short.
        if (!script.flush() || script.error() != QFileDevice::NoError) {
            if (!created())
                return;
            lower();
            finish(QBError(), QStringLiteral("Duplicate failed"),
                   QStringLiteral("The database '%1' was created but the copy could not be written: %2")
                       .arg(newName, script.errorString()),
                   false);
            return;
        }

        // 4. The script against the new database, read a piece at a time.
        if (!created())
            return;
        progress->setLabelString(QStringLiteral("Importing into '%1'...").arg(newName), true);
        if (script.size() == 0) {
            lower();
            finish(QBError(), QStringLiteral("Export produced no output"), QStringLiteral("The source database export was empty."),
                   false);
            return;
        }
        // A second copy of the details, so that the import goes to the new database while dbc goes
        // on naming the source.
        const std::shared_ptr<MorrowDBC> target = dbc->copyWithZone();
        target->setDatabase(newName);
        // A first reading counts the statements, for the progress the user
        // sees. The server gets what the engine's own client would send it:
        // no DELIMITER line is SQL.
        qint64 statementCount = 0;
        {
            // Reads the whole script once and runs nothing; an empty list of statements marks the
            // end. A failure here fills error, which skips the import below and is reported as a
            // failed copy with 0 statements run. The second reader starts again from the top.
            QBScriptFileReader counter(script.fileName(), target);
            QStringList statements;
            while (counter.nextToRun(&statements, &error) && !statements.isEmpty())
                statementCount += statements.size();
        }
        QBScriptFileReader reader(script.fileName(), target);
        // Kept outside the pool call so that the failure text can still say how far the import
        // got.
        qint64 ran = 0;
        if (error.isNull()) {
            MorrowDatabaseConnectionPool::executeQuery(
                [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* poolError) {
                    qint64& done = ran;
                    const auto runOne = [&](const QString& statement, quint64, QBError* statementError) {
                        // The sheet is updated at 0, 10, 20 and so on, not for each statement.
                        // With 40 statements, done = 10 shows 25 percent. The max with 1 avoids
                        // dividing by zero.
                        if (done % 10 == 0)
                            progress->setProgress(double(done) / double(std::max<qint64>(statementCount, 1)) * 100.0,
                                                  QStringLiteral("Importing into '%1' (%2 of %3)...")
                                                      .arg(newName, QString::number(done), QString::number(statementCount)));
                        // Three answers: no value means the statement is not a straight copy and
                        // is run as SQL; true means its rows were moved; false means the move
                        // failed, and the statement is not tried again as SQL.
                        const std::optional<bool> copied =
                            straight ? straight->runStraightCopy(statement, *client, statementError) : std::nullopt;
                        if (!(copied ? *copied : client->executeNonQuery(statement, statementError)))
                            return false;
                        // Reached only after success, so the failing statement is not counted
                        // among those that ran.
                        ++done;
                        return true;
                    };
                    // A script that could not be read on stopped part-way too.
                    if (!runScriptStatements(reader, *client, runOne, poolError))
                        duplicateRestoreSession(*client, target, epilogue);
                },
                QStringLiteral("duplicateDatabase:import"), target, &error);
        }
        // Both pointers can hold the same snapshot, so both are let go once the load is over;
        // dropping one would keep it open.
        straight.reset();
        settings.reset();
        lower();
        // Covers a failed count, a failed connection and a refused statement alike.
        if (!error.isNull()) {
            // The database stays, as far as it got, for the user to look at or drop.
            finish(error, QStringLiteral("Duplicate failed"),
                   QStringLiteral("The database '%1' was created and partially imported. Error: %2\n\n"
                                  "%3 of %4 statements of the copy ran; the database is left as they made it.")
                       .arg(newName, error.localizedDescription(), QString::number(ran), QString::number(statementCount)),
                   false);
            return;
        }
        QString done = QStringLiteral("Database '%1' has been created successfully.").arg(newName);
        if (!notes.isEmpty())
            done += u' ' + notes;
        // The only outcome that asks for the tree to be refreshed.
        finish(QBError(), QStringLiteral("Duplicate complete"), done, true);
    });
}
