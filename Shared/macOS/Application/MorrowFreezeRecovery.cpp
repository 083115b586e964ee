/*
 * Holds a copy of the edited scripts' texts and writes it to disk on request. capture() walks each
 * window's tabs, builds a new list and swaps it in; writeCaptured() takes its own copy of that
 * list and saves file by file. The mutex guards the list alone, so neither encoding text nor
 * writing to disk happens while it is held.
 */
#include "Application/MorrowFreezeRecovery.h"

#include <QBCore/Logging/QBLogHelper.h>
#include <QBSharedOSX/Documents/Document.h>
#include <QBSharedOSX/Documents/MainTabViewController.h>
#include <QBSharedOSX/Documents/QBDocumentController.h>
#include <QBSharedOSX/Documents/SQLDocument.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

MorrowFreezeRecovery& MorrowFreezeRecovery::sharedInstance()
{
    // Never destroyed: the watchdog may read it while the process ends.
    static auto* recovery = new MorrowFreezeRecovery;
    return *recovery;
}

void MorrowFreezeRecovery::capture(const QBDocumentController& controller)
{
    // Keyed by target path, so a script whose revision is unchanged can reuse the bytes it had.
    QHash<QString, File> previous;
    for (const File& file : captured())
        previous.insert(file.path, file);
    QList<File> files;
    // With autosaving off the list stays empty and still replaces the old one, so texts captured
    // earlier are dropped.
    if (SQLDocument::autosavesInPlace()) {
        for (QObject* object : controller.documents()) {
            auto* window = qobject_cast<Document*>(object);
            if (!window || !window->mainTabController())
                continue;
            for (TabDocument* tab : window->mainTabController()->tabDocuments()) {
                auto* script = qobject_cast<SQLDocument*>(tab);
                if (!script || !script->isDocumentEdited())
                    continue;
                // Where the next autosave would write: the file's recovery copy, else the
                // untitled copy; never the user's file.
                const QUrl target = script->fileURL().isEmpty() ? script->autosaveURL()
                                                                : QUrl::fromLocalFile(script->recoveryCopyPath());
                // An untitled script without an autosave URL has no place to be written and is
                // left out.
                if (!target.isLocalFile())
                    continue;
                const QString path = target.toLocalFile();
                const auto kept = previous.constFind(path);
                // Both the path and the revision must match: a script edited since then, or one
                // now saved under another path, is encoded anew.
                if (kept != previous.cend() && kept->revision == script->editRevision())
                    files.append(*kept);
                else
                    files.append(File{path, script->dataOfType(script->typeName()), script->editRevision()});
            }
        }
    }
    std::lock_guard lock(m_mutex);
    m_files = std::move(files);
}

QList<MorrowFreezeRecovery::File> MorrowFreezeRecovery::captured() const
{
    std::lock_guard lock(m_mutex);
    return m_files;
}

int MorrowFreezeRecovery::writeCaptured() const
{
    int written = 0;
    for (const File& file : captured()) {
        // The folder may not exist yet, and QSaveFile does not create it.
        QDir().mkpath(QFileInfo(file.path).absolutePath());
        QSaveFile out(file.path);
        // QSaveFile writes to a temporary file and replaces the target in commit(). After a short
        // write commit() is not reached, so the earlier file stays as it was; the loop goes on to
        // the next script.
        if (out.open(QIODevice::WriteOnly) && out.write(file.contents) == file.contents.size() && out.commit()) {
            ++written;
            continue;
        }
        QBLog(
            QStringLiteral("The recovery file %1 could not be written: %2").arg(file.path, out.errorString()));
    }
    return written;
}
