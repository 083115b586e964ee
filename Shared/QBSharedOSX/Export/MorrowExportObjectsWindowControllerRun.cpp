// The run of the object export: the script, entry by entry, under the
// progress sheet. Single-file scripts go through a save file; per-object
// files are written as hidden staging files beside their final place and
// renamed over it only when the whole run is complete, so a failed or
// cancelled run leaves nothing half-written.
#include "Export/MorrowExportObjectsWindowController.h"

#include "Dialogs/QBDialogProvider.h"
#include "Export/MorrowExportProgressWindowController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/Export/MorrowExportFileNames.h>
#include <MorrowCore/Export/MorrowExportLogic.h>
#include <MorrowCore/Export/MorrowExportObjectSettings.h>
#include <MorrowCore/Export/MorrowExportSchemaCreationLogic.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBPowerManagementHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Timing/MachTimer.h>

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace {

const QString kErrorDomain = QStringLiteral("MorrowExportObjectsWindowController");

// Code 1 is a script file that cannot be opened, 2 a folder, 3 an entry file that cannot be
// created, written or renamed, 4 an unusable name, 5 a failed commit of the script, 6 errors.txt,
// 7 a failed object and 8 an empty selection.
QBError runError(qint64 code, const QString& description)
{
    return QBError::withDescription(kErrorDomain, code, description);
}

void writeText(QIODevice* file, const QString& text)
{
    // A null file is accepted, since between two entry files, or after a failed object, the run
    // has no current file. The result of write() is not looked at here.
    if (file)
        file->write(text.toUtf8());
}

// Name for the script header: the account entry of the current user id, else the USER variable,
// which gives an empty string when it is not set. The text is copied at once because getpwuid()
// returns storage it reuses.
QString loginName()
{
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

// One per-object file of the run: written under a hidden staging name,
// renamed over the final name once the run is complete.
struct StagedFile {
    QString staging;
    QString final;
};

// What the worker and the final step on the main thread share. The worker is
// done with it before it hands over.
struct RunState {
    // A run uses singleFile or entryFile, not both: startExport opens the first before the worker
    // starts, the worker opens the second anew for each object.
    std::unique_ptr<QSaveFile> singleFile;
    std::unique_ptr<QFile> entryFile;
    // While entryFile is open, its paths are the last element here. closeEntryFile() and
    // objectFailed() rely on that when they use staged.last(), so append to the list and set
    // entryFile together.
    QList<StagedFile> staged;
    // Folders this run had to create, in order of creation; folders that existed before are not
    // listed, so a cancelled run leaves them alone.
    QStringList createdFolders;
    QList<QBError> errors;
    // Statements the exporters hand over for the end of the script. One list serves all objects;
    // in per-object mode its statements end up in the last file written.
    QStringList postScriptStatements;
    // Set when the commit of the single script fails. Problems with one object or one entry file
    // go to errors instead.
    QBError failure;
    bool cancelled = false;
    // What every script file starts and ends with.
    QString prologue;
    QString epilogue;

    QIODevice* currentFile() const
    {
        if (singleFile)
            return singleFile.get();
        return entryFile.get();
    }
    // Closes the current entry file; a write error of it is recorded and its file dropped.
    void closeEntryFile()
    {
        if (!entryFile)
            return;
        // The epilogue is written here because each per-object script has to be complete by
        // itself; the single script gets its own at the end of the run.
        writeText(entryFile.get(), epilogue);
        const bool failed = entryFile->error() != QFileDevice::NoError;
        const QString message = entryFile->errorString();
        entryFile->close();
        if (failed) {
            errors.append(runError(3, QStringLiteral("Failed to write %1: %2").arg(staged.last().final, message)));
            QFile::remove(staged.last().staging);
            staged.removeLast();
        }
        entryFile.reset();
    }
    // An object that could not be exported whole: recorded, and in per-object
    // mode its file is dropped so it never takes the place of a good one.
    void objectFailed(const QString& name, const QBError& error)
    {
        const QString reason = error.isNull() ? QStringLiteral("unknown error") : error.localizedDescription();
        errors.append(runError(7, QStringLiteral("Failed to export %1: %2").arg(name, reason)));
        // In single-file mode there is nothing to drop here: the error just recorded is enough to
        // make the worker discard the whole script later.
        if (!entryFile)
            return;
        entryFile->close();
        entryFile.reset();
        QFile::remove(staged.last().staging);
        staged.removeLast();
    }
};

} // namespace

// Writes the comment block at the top of a script. A null file is ignored, which lets the worker
// call this before its first entry file exists. The encoding has to match the rest of the script,
// which writeText() writes as UTF-8.
void MorrowExportObjectsWindowController::writeHeader(QIODevice* fileHandle, QStringConverter::Encoding encoding)
{
    if (!fileHandle)
        return;
    QString header;
    header += QStringLiteral("-- Database export via Morrow (%1)\r\n").arg(productAddress);
    // The login name stands inside a "--" comment, where a line break would end the comment and
    // turn the rest into SQL, hence commentText(). Passing both values to one arg() call keeps a
    // "%2" inside the name from being replaced.
    header += QStringLiteral("-- Exported by %1 at %2.\r\n")
                  .arg(SQLEscaper::commentText(loginName()), QDateTime::currentDateTime().toString(QStringLiteral("dd-MM-yyyy HH:mm")));
    header += QStringLiteral("-- WARNING: This file may contain destructive statements such as DROPs.\r\n");
    header += QStringLiteral("-- Please ensure that you are running the script at the proper location.\r\n");
    header += QStringLiteral("\r\n\r\n");
    QStringEncoder encoder(encoding);
    fileHandle->write(encoder.encode(header));
}

namespace {

// Finds the exporter for a type by comparing names without regard to case over the length of the
// shorter one, so "Table" matches "TABLES" on 5 characters. The first match decides, so the order
// of the mappings matters. It is a free function on copied arguments so the worker can call it
// without the window.
std::shared_ptr<MorrowExportObjectLogic> exporterFor(const QList<MorrowExportObjectMapping>& mappings,
                                                     const std::shared_ptr<MorrowDBC>& dbc, const QString& objectType,
                                                     const QStringList& objectPath,
                                                     const std::shared_ptr<MorrowExportObjectSettings>& settings,
                                                     const MorrowExportObjectLogic::ProgressBlock& progressBlock)
{
    for (const MorrowExportObjectMapping& mapping : mappings) {
        const qsizetype length = std::min(mapping.objectType.size(), objectType.size());
        // A matching mapping without a factory ends the search with null, and the run then treats
        // the type as unknown; later mappings are not tried.
        if (mapping.objectType.left(length).compare(objectType.left(length), Qt::CaseInsensitive) == 0)
            return mapping.exporter ? mapping.exporter(objectPath, settings, progressBlock, dbc) : nullptr;
    }
    return nullptr;
}

} // namespace

std::shared_ptr<MorrowExportObjectLogic> MorrowExportObjectsWindowController::exporterForObjectType(
    const QString& objectType, const QStringList& objectPath, const std::shared_ptr<MorrowExportObjectSettings>& settings,
    const MorrowExportObjectLogic::ProgressBlock& progressBlock) const
{
    return exporterFor(m_exportTypeMappers, m_dbc, objectType, objectPath, settings, progressBlock);
}

void MorrowExportObjectsWindowController::startExport(const QString& destination, bool fileForEachEntry,
                                                      std::function<void()> onFinished)
{
    // The reason depends on whether the entry list failed to load or nothing was ticked. Both are
    // settled before a file is opened or the sheet is shown.
    if (m_model->selectedEntries().empty()) {
        // A script of session settings alone is no export of the database.
        showErrorAlert(runError(8, m_entriesError.isNull()
                                       ? QStringLiteral("There is nothing to export: no object of the database is chosen.")
                                       : QStringLiteral("Nothing was exported: the objects of the database could not be read. %1")
                                             .arg(m_entriesError.localizedDescription())));
        Q_EMIT exportRunEnded(false);
        return;
    }
    auto state = std::make_shared<RunState>();
    if (!fileForEachEntry) {
        // QSaveFile writes to a temporary file and replaces the destination at commit(). Opening
        // it here on the main thread reports an unwritable destination before the sheet appears.
        state->singleFile = std::make_unique<QSaveFile>(destination);
        if (!state->singleFile->open(QIODevice::WriteOnly)) {
            showErrorAlert(runError(1, QStringLiteral("The file %1 could not be opened for writing: %2")
                                           .arg(destination, state->singleFile->errorString())));
            return;
        }
    }

    auto* progress = new MorrowExportProgressWindowController;
    // The sheet deletes itself when closed, so everything that outlives this method holds it
    // through a QPointer or holds its shared state instead.
    progress->setAttribute(Qt::WA_DeleteOnClose);
    m_exportProgressWindowController = progress;
    m_running = true;
    progress->beginCenterWindow(this, nullptr);
    progress->updateProgress(QStringLiteral("Finding objects"), MorrowExportProgressWindowController::notFound);
    // The check boxes are read here, on the main thread; the worker gets a finished settings
    // object.
    const auto chosen = std::make_shared<MorrowExportObjectSettings>(
        m_includeDropTablesButton->isChecked(), m_includeCreateTablesButton->isChecked(),
        m_includeInsertsButton->isChecked(), m_insertsAsBatchButton->isChecked());
    // The worker gets its own list, so ticking or clearing rows during the run does not change
    // what is exported.
    QList<MorrowExportableEntryPtr> entries(m_model->selectedEntries().cbegin(), m_model->selectedEntries().cend());
    const std::shared_ptr<MorrowDBC> dbc = m_dbc;
    const QList<MorrowExportObjectMapping> mappings = m_exportTypeMappers;
    const QPointer<QObject> weakSelf(this);
    const QPointer<MorrowExportProgressWindowController> weakProgress(progress);
    // The worker touches the sheet only through its shared state and queued
    // updates, and the window not at all: either may go away meanwhile.
    const std::shared_ptr<MorrowExportProgressWindowController::SharedState> sheetState = progress->sharedState();
    auto isCancelled = [sheetState]() { return sheetState->cancelled.load(); };
    const QPointer<QObject> progressContext(progress);
    // Queues a text for the main thread, used once per object. The frequent messages from inside
    // an object go through sheetState->store() instead, which posts nothing to the main thread.
    auto showNow = [progressContext](const QString& text, double value) {
        fc_executeOnMainThread(progressContext, [progressContext, text, value] {
            static_cast<MorrowExportProgressWindowController*>(progressContext.data())->updateProgress(text, value);
        });
    };
    // Everything is captured by copy, with the run's state behind a shared pointer. The lambda is
    // mutable because it sorts its own copy of the entries.
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([=]() mutable {
        QBPowerManagementHelper::sharedInstance().increase();
        QIODevice* file = state->currentFile();
        // Takes effect for the single script; in per-object mode file is still null here and each
        // entry file gets its header when it is created.
        writeHeader(file, QStringConverter::Utf8);
        const MachTimer timer = MachTimer::startTimer();
        // The entries come from a set ordered by pointer, which says nothing about dependencies;
        // sortIndex() gives the script its order. Entries with equal indexes may come out in
        // either order.
        std::sort(entries.begin(), entries.end(),
                  [](const MorrowExportableEntryPtr& a, const MorrowExportableEntryPtr& b) { return a->sortIndex() < b->sortIndex(); });

        // Held until the run ends: with them, every table is read as of one moment.
        std::shared_ptr<MorrowExportObjectSettings> settings = chosen;
        std::shared_ptr<MorrowExportSchemaCreationLogic> schemas;
        // Without a connection or an export logic for it, the run goes on with the chosen
        // settings, an empty prologue and epilogue, and no schema statements.
        if (const std::shared_ptr<MorrowExportLogic> logic = dbc ? MorrowExportLogic::forConnection(*dbc) : nullptr) {
            settings = logic->settingsForRun(chosen, entries);
            schemas = logic->getSchemaCreationLogic();
        }
        // The session settings come before any statement that depends on them.
        if (schemas) {
            state->prologue = schemas->scriptPrologue();
            state->epilogue = schemas->scriptEpilogue();
        }
        writeText(state->singleFile.get(), state->prologue);
        if (schemas)
            schemas->schemaCreationStringFromEntries(entries, state->singleFile.get(), QStringConverter::Utf8);

        const qsizetype total = entries.size();
        for (qsizetype position = 0; position < total; ++position) {
            // Checked before each object; within an object the exporter learns of a cancel through
            // the stop flag of its progress block.
            if (isCancelled())
                break;
            const MorrowExportableEntryPtr& entry = entries.at(position);
            if (fileForEachEntry) {
                const QString finalPath = MorrowExportFileNames::entryFilePath(destination, entry->type(), entry->name());
                // An object name is free text that becomes part of a path, so the result must lie
                // inside the chosen folder. An entry that fails this is recorded and skipped, and
                // the run goes on with the next.
                if (!MorrowExportFileNames::isInside(destination, finalPath)) {
                    state->errors.append(runError(4, QStringLiteral("The name %1 cannot be a file name.").arg(entry->name())));
                    continue;
                }
                const QString folder = QFileInfo(finalPath).absolutePath();
                const QFileInfo folderInfo(folder);
                if (!folderInfo.exists()) {
                    if (!QDir().mkpath(folder)) {
                        state->errors.append(runError(2, QStringLiteral("The folder %1 could not be created.").arg(folder)));
                        continue;
                    }
                    state->createdFolders.append(folder);
                } else if (!folderInfo.isDir()) {
                    state->errors.append(runError(2, QStringLiteral("%1 is not a folder.").arg(folder)));
                    continue;
                }
                // For "users.sql" this gives a name such as ".users.sql.3f9c0a1b2c4d.part", with
                // 12 hexadecimal digits from a new UUID. It lies in the folder of the final file,
                // so the later rename stays on one file system.
                const QString staging = QDir(folder).filePath(
                    QStringLiteral(".%1.%2.part").arg(QFileInfo(finalPath).fileName(),
                                                      QUuid::createUuid().toString(QUuid::Id128).left(12)));
                auto next = std::make_unique<QFile>(staging);
                // NewOnly makes the open fail if the name exists already, so no existing file is
                // overwritten.
                if (!next->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                    state->errors.append(
                        runError(3, QStringLiteral("The file %1 could not be created: %2").arg(finalPath, next->errorString())));
                    continue;
                }
                // The previous file is closed only after the new one has opened: if the open
                // fails, the previous file stays current and can still take the post-script. It
                // must be closed before the append, because closeEntryFile() works on
                // staged.last().
                state->closeEntryFile();
                state->staged.append({staging, finalPath});
                state->entryFile = std::move(next);
                file = state->entryFile.get();
                writeHeader(file, QStringConverter::Utf8);
                writeText(file, state->prologue);
            }
            const QString overall = QStringLiteral("Exporting object %1 of %2 (%3).")
                                        .arg(QString::number(position + 1), QString::number(total), entry->name());
            // Share of objects finished before this one: the third of 8 has position 2 and gives
            // 25. The bar stays there while the object is written.
            const double percent = double(position) / double(total) * 100.0;
            showNow(overall, percent);
            // Called by the exporter while it works: it passes on a cancel and stores a line for
            // the sheet. A fraction of 0.5 adds "(50.00%)" to the text but does not move the bar,
            // which counts whole objects.
            const MorrowExportObjectLogic::ProgressBlock block = [=](double fraction, const QString& message, bool* stop) {
                if (stop)
                    *stop = isCancelled();
                const QString line = fraction == MorrowExportObjectLogic::unknownProgress
                                         ? QStringLiteral("%1 %2.").arg(overall, message)
                                         : QStringLiteral("%1 %2 (%3%).")
                                               .arg(overall, message, QString::number(fraction * 100.0, 'f', 2));
                sheetState->store(line, percent);
            };
            const QStringList path = entry->path();
            if (const std::shared_ptr<MorrowExportObjectLogic> exporter =
                    exporterFor(mappings, dbc, entry->type(), path, settings, block)) {
                QBError objectError;
                // A false result after a cancel is not recorded as a failure, since the exporter
                // was asked to stop and the output is discarded anyway.
                if (!exporter->doExport(file, QStringConverter::Utf8, state->postScriptStatements, &objectError)
                    && !isCancelled()) {
                    state->objectFailed(entry->name(), objectError);
                    // objectFailed() has destroyed the entry file, so the old pointer would
                    // dangle. It becomes null in per-object mode and stays the save file
                    // otherwise.
                    file = state->currentFile();
                }
            } else {
                // An unknown type is no error: the script gets a comment in its place and the run
                // can still count as complete.
                writeText(file, QStringLiteral("-- Export skipping unknown type: %1\r\n")
                                    .arg(SQLEscaper::commentText(entry->type())));
            }
        }
        QBLog(QStringLiteral("Export main portion complete, took %1 seconds.").arg(timer.elapsedSeconds(), 0, 'f', 2));
        QBLog(QStringLiteral("Export going to start postscript append."));
        // The post-script follows the last object written, also when a later one failed.
        if (fileForEachEntry && !state->entryFile && !state->staged.isEmpty() && !state->postScriptStatements.isEmpty()) {
            auto reopened = std::make_unique<QFile>(state->staged.last().staging);
            if (reopened->open(QIODevice::WriteOnly | QIODevice::Append)) {
                state->entryFile = std::move(reopened);
                file = state->entryFile.get();
            }
        }
        for (QString statement : std::as_const(state->postScriptStatements)) {
            // A statement that already ends in a line feed is written as it is; "GRANT x;" would
            // get two line ends, which leaves an empty line after it.
            if (!statement.endsWith(u'\n'))
                statement += QStringLiteral("\r\n\r\n");
            writeText(file, statement);
        }
        writeText(state->singleFile.get(), state->epilogue);
        // Read once and kept, so that the file handling below and the final step on the main
        // thread agree even if Cancel is pressed in between.
        state->cancelled = isCancelled();
        if (state->cancelled)
            writeText(file, QStringLiteral("\r\n\r\nUser cancelled export."));

        // Only a complete run puts files in place.
        if (state->singleFile) {
            // A script missing an object is no export of the selection: the old file stays.
            if (state->cancelled || !state->errors.isEmpty()) {
                // After cancelWriting(), commit() discards the temporary file and leaves the
                // destination as it was. Its false result is expected here and not reported.
                state->singleFile->cancelWriting();
                state->singleFile->commit();
            } else if (!state->singleFile->commit()) {
                state->failure = runError(5, QStringLiteral("The script could not be written to %1: %2")
                                                 .arg(destination, state->singleFile->errorString()));
            }
            state->singleFile.reset();
        }
        // Closes the last entry file, after the post-script went into it and before the renames. A
        // write error found here still takes the file off the list.
        state->closeEntryFile();
        if (state->cancelled) {
            for (const StagedFile& staged : std::as_const(state->staged))
                QFile::remove(staged.staging);
            state->staged.clear();
            // Newest folder first, so a nested folder goes before the one around it. rmdir()
            // removes empty folders only, so one that holds other files stays.
            for (auto folder = state->createdFolders.crbegin(); folder != state->createdFolders.crend(); ++folder)
                QDir().rmdir(*folder);
        }
        for (const StagedFile& staged : std::as_const(state->staged)) {
            // std::rename() replaces an existing file on this platform, while QFile::rename()
            // refuses to. Failed objects are no longer in the list, so their older files stay,
            // while the good files of the same run are put in place.
            if (std::rename(QFile::encodeName(staged.staging).constData(), QFile::encodeName(staged.final).constData()) != 0) {
                state->errors.append(runError(3, QStringLiteral("The file %1 could not be written: %2")
                                                     .arg(staged.final, QString::fromLocal8Bit(std::strerror(errno)))));
                QFile::remove(staged.staging);
            }
        }
        // Gives up the worker's hold on the run's settings before the window hears of the end.
        settings.reset();
        QBPowerManagementHelper::sharedInstance().decrease();

        fc_executeOnMainThread(weakSelf, [=] {
            auto* self = static_cast<MorrowExportObjectsWindowController*>(weakSelf.data());
            self->m_running = false;
            if (!state->errors.isEmpty() && fileForEachEntry) {
                // Per-object runs also leave their errors in the root folder, one message per
                // line; a single-file run shows them in the alert alone.
                QSaveFile errorsFile(QDir(destination).filePath(QStringLiteral("errors.txt")));
                bool written = errorsFile.open(QIODevice::WriteOnly);
                for (const QBError& error : std::as_const(state->errors)) {
                    if (written)
                        errorsFile.write((error.localizedDescription() + u'\n').toUtf8());
                }
                if (!written || !errorsFile.commit())
                    self->showErrorAlert(runError(6, QStringLiteral("The file errors.txt could not be written: %1").arg(errorsFile.errorString())));
            }
            // The sheet goes before any of the alerts about the outcome.
            if (weakProgress)
                weakProgress->endSheetWithReturnCode(QBModalResponseOK);
            // The outcomes are tested in order: cancelled, script not committed, objects failed,
            // complete. Each of the first three returns, so onFinished is reached by a complete
            // run alone.
            if (state->cancelled) {
                self->showAlert(QStringLiteral("Export cancelled"), QStringLiteral("The export was cancelled; no file was written."));
                Q_EMIT self->exportRunEnded(false);
                return;
            }
            if (!state->failure.isNull()) {
                self->showErrorAlert(state->failure);
                Q_EMIT self->exportRunEnded(false);
                return;
            }
            if (!state->errors.isEmpty()) {
                QStringList lines;
                for (const QBError& error : std::as_const(state->errors))
                    lines.append(error.localizedDescription());
                self->showAlert(state->errors.size() == 1 ? QStringLiteral("1 object could not be exported")
                                                          : QStringLiteral("%1 objects could not be exported")
                                                                .arg(state->errors.size()),
                                lines.join(u'\n'));
                Q_EMIT self->exportRunEnded(false);
                return;
            }
            if (onFinished)
                onFinished();
            Q_EMIT self->exportRunEnded(true);
        });
    });
}
