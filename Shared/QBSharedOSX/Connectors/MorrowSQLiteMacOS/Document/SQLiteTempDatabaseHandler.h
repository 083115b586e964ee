#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

class QBError;

// The process-wide registry of the SQLite documents' working copies. They
// live in a private (0700) folder of this running instance under the
// application's cache folder ("databases/<instance>"), guarded by a lock
// file held for the life of the process, so a sweep removes only what this
// instance no longer uses and the folders of instances that are no longer
// running. Thread-safe.
class MORROWSQLITEMACOS_EXPORT SQLiteTempDatabaseHandler {
public:
    // Removal reasons of a sweep.
    enum Reason { Keep = 0, TempDatabase = 1, OldFile = 2 };
    static constexpr qint64 oldFileSeconds = 172800;
    static inline const QString lockFileName = QStringLiteral("instance.lock");

    SQLiteTempDatabaseHandler() = delete;

    // "<cache>/databases": one folder per running instance inside.
    static QString rootFolder();
    // This instance's folder, made (0700) and locked on first use; empty
    // when it cannot be made private.
    static QString instanceFolder();
    // Makes and locks this instance's folder and clears what ended instances
    // left, once; nothing after the termination clean-up. Blocks on the disk,
    // until that first clean-up has ended whichever thread began it.
    static void start();

    // A new working-copy path, entered in the set in use; empty once the
    // termination clean-up ran (nothing new is made after it), and empty
    // with the error when neither this instance's folder nor the per-user
    // temporary folder can be made private.
    static QString generateUniqueTempDatabasePath(QBError* error = nullptr);
    // A working copy made elsewhere (a converted Access file) is in use too.
    static void addActiveTempPath(const QString& path);
    // Removes the copy with its "-wal" and "-shm" and drops it from the set.
    static void removeTempDatabaseAtPath(const QString& path);
    static QSet<QString> activeTempPaths();

    // This instance's unused copies and old files, then the folders of
    // instances that no longer run.
    static void cleanUpUnusedTemporaryFiles();
    static void removeTempFilesInPath(const QString& folder, const QSet<QString>& skipFiles);
    static Reason shouldRemoveFile(const QString& name, const QString& path, const QDateTime& cutoffDate);
    // Where the work of documents that could not write it back is kept:
    // "<data>/Recovered Databases" (private).
    static QString recoveryFolder();
    // The copy at the path holds work its document could not write back: at
    // termination it is moved to the recovery folder instead of removed.
    // Answers the path it will have there.
    static QString keepTempDatabaseAtPath(const QString& path, const QString& name);
    // A write-back of the copy at the path into the user's file starts: a
    // mark beside the copy names the file until endWriteBack, so that an
    // instance that died meanwhile leaves its change to the next one.
    static void beginWriteBack(const QString& path, const QString& userFile);
    // The file holds everything the copy changed: the mark goes.
    static void endWriteBack(const QString& path);
    // Copies of ended instances whose write-back did not finish, moved to
    // the recovery folder by a sweep (with their base, so their change can
    // still be told from the file's rows); each is answered once.
    struct UnfinishedWriteBack {
        QString userFile;
        QString keptCopy;
        // The write-back had committed: the file holds the copy's changes.
        bool fileHoldsChanges = false;
    };
    static QList<UnfinishedWriteBack> takeUnfinishedWriteBacks();
    static inline const QString writeBackMarkSuffix = QStringLiteral("-writing");

    // Removes every copy in use (moving the kept ones aside), sweeps, and
    // gives the instance folder up. Called by the application once its
    // documents settled and the pool drained.
    static void applicationWillTerminate();

    // Tests point the registry at a folder of their own (empty: the cache).
    static void setRootFolderForTesting(const QString& folder);
};
