/*
 * Hands out paths for working copies, remembers which are in use, and deletes the rest. One
 * mutex-guarded registry holds the paths, the locked instance folder and the copies to keep. The
 * first use makes the folder and sweeps once: unused files of this instance go, then the folders
 * of instances whose lock can be taken, after copies with an interrupted write-back were moved to
 * the recovery folder. Termination moves the kept copies out, removes the others and gives up the
 * lock and folder. Helpers whose names end in "Locked" expect the caller to hold the mutex, which
 * is not recursive.
 */
#include "SQLiteTempDatabaseHandler.h"

#include "SQLiteChangeMerge.h"

#include <MorrowSQLite/Files/SQLiteDeferredCopy.h>
#include <MorrowSQLite/Wrapper/SQLiteChosenKeys.h>
#include <MorrowSQLite/Wrapper/SQLitePageBase.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBTemporaryDirectory.h>

#include <QHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

namespace {

// The first entry adds nothing to the path, so a loop over the suffixes handles the database file
// itself before its log and shared-memory files.
const QStringList companionSuffixes{QString(), QStringLiteral("-wal"), QStringLiteral("-shm")};
// A working copy's files: its companions, the base its write-backs start
// from, and the mark of a write-back under way.
const QStringList workingCopySuffixes =
    companionSuffixes + SQLiteChangeMerge::baseSuffixes() + QStringList{SQLiteTempDatabaseHandler::writeBackMarkSuffix};
// A folder another instance has just made may not hold its lock file yet.
constexpr qint64 unlockedFolderGraceSeconds = 60;

// The state shared by all threads; the mutex guards every other member. The instance folder and
// its lock are set together, and an empty folder means that none has been made yet or that the
// last try failed.
struct Registry {
    // Not recursive: code that holds it must not call a public method that takes it again.
    std::mutex mutex;
    QSet<QString> paths;
    QString rootOverride;
    QString instanceFolder;
    std::unique_ptr<QLockFile> lock;
    // Working copies to move to the recovery folder at termination.
    QHash<QString, QString> kept;
    // Copies of ended instances whose write-back did not finish.
    QList<SQLiteTempDatabaseHandler::UnfinishedWriteBack> unfinished;
    // Set before the first sweep runs, so a second thread does not begin another; cleanedUp tells
    // when that sweep is over.
    bool started = false;
    // Set once the first clean-up after the start has ended.
    bool cleanedUp = false;
    std::condition_variable cleanedUpChanged;
    // Once set, ensureStarted() does nothing and no new working-copy path is handed out.
    bool terminated = false;
};

// A function-local static is built on first use, and the language makes that safe when several
// threads arrive at once.
Registry& registry()
{
    static Registry shared;
    return shared;
}

QString rootFolderLocked(const Registry& r)
{
    if (!r.rootOverride.isEmpty())
        return r.rootOverride;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("databases"));
}

// Makes and locks this instance's folder; the caller holds the mutex.
QString instanceFolderLocked(Registry& r)
{
    // After a failure the folder stays empty, so the next call tries again with a new UUID.
    if (!r.instanceFolder.isEmpty())
        return r.instanceFolder;
    const QString root = rootFolderLocked(r);
    QBError error;
    if (!QBTemporaryDirectory::makePrivateFolder(root, &error)) {
        QBLog(QStringLiteral("Failed to create databases directory: %1").arg(error.localizedDescription()));
        return QString();
    }
    const QString folder = QDir(root).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    if (!QBTemporaryDirectory::makePrivateFolder(folder, &error)) {
        QBLog(QStringLiteral("Failed to create databases directory: %1").arg(error.localizedDescription()));
        return QString();
    }
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(SQLiteTempDatabaseHandler::lockFileName));
    // Held for the life of the process: only a dead owner makes it stale.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        QBLog(QStringLiteral("Failed to create databases directory: %1").arg(folder));
        // Without its lock the folder would look abandoned to other instances, so it is not used.
        QDir(folder).removeRecursively();
        return QString();
    }
    // The lock object must live as long as the folder is in use, since destroying a QLockFile
    // releases it.
    r.lock = std::move(lock);
    r.instanceFolder = folder;
    return folder;
}

// Lists what a sweep of the instance folder must leave alone. A copy "A.sqlite" in use protects
// "A.sqlite", "A.sqlite-wal", "A.sqlite-shm", its base files and "A.sqlite-writing". The
// comparison is on the path text, so entries must be spelled as QDir::filePath() gives them.
QSet<QString> skipListLocked(const Registry& r)
{
    QSet<QString> skip;
    for (const QString& path : r.paths) {
        for (const QString& suffix : workingCopySuffixes)
            skip.insert(path + suffix);
    }
    if (!r.instanceFolder.isEmpty())
        skip.insert(QDir(r.instanceFolder).filePath(SQLiteTempDatabaseHandler::lockFileName));
    return skip;
}

// Deletes a file or a whole folder, and sets the reason only on failure.
bool removeEntry(const QString& path, QString* reason)
{
    const QFileInfo info(path);
    // isDir() follows links, so a link to a folder is sorted out here: the link itself is removed
    // as a file and its target stays untouched.
    if (info.isDir() && !info.isSymLink()) {
        if (QDir(path).removeRecursively())
            return true;
        *reason = QStringLiteral("the folder could not be removed");
        return false;
    }
    QFile file(path);
    if (file.remove())
        return true;
    *reason = file.errorString();
    return false;
}

bool moveKeptCopy(const QString& from, const QString& to);

// A new name in the recovery folder for the work on the named file.
QString keptCopyPath(const QString& name)
{
    // Dots separate the time parts because colons are troublesome in file names. The first eight
    // digits of a UUID keep two copies of the same name apart within one second.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    return QDir(SQLiteTempDatabaseHandler::recoveryFolder())
        .filePath(QStringLiteral("%1 %2 %3.sqlite")
                      .arg(name.isEmpty() ? QStringLiteral("Database") : name, stamp,
                           QUuid::createUuid().toString(QUuid::WithoutBraces).left(8)));
}

// An ended instance's copies whose write-back did not finish hold changes
// the user's file may lack (a crash rolls the file back whole): they go to
// the recovery folder with their base, and the next window says so.
void rescueUnfinishedWriteBacks(const QString& folder)
{
    const QFileInfoList marks = QDir(folder).entryInfoList(
        {QStringLiteral("*.sqlite") + SQLiteTempDatabaseHandler::writeBackMarkSuffix}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& mark : marks) {
        // Cutting the suffix off the mark's path gives the copy: "A.sqlite-writing" belongs to
        // "A.sqlite".
        const QString copy = mark.absoluteFilePath().chopped(SQLiteTempDatabaseHandler::writeBackMarkSuffix.size());
        QFile file(mark.absoluteFilePath());
        if (!QFileInfo::exists(copy) || !file.open(QIODevice::ReadOnly))
            continue;
        // The mark's content is the path of the user's file, as beginWriteBack() wrote it in
        // UTF-8.
        const QString userFile = QString::fromUtf8(file.read(4096)).trimmed();
        file.close();
        QBError error;
        if (!QBTemporaryDirectory::makePrivateFolder(SQLiteTempDatabaseHandler::recoveryFolder(), &error)) {
            QBLog(QStringLiteral("Failed to keep %1: %2").arg(copy, error.localizedDescription()));
            continue;
        }
        const QString kept = keptCopyPath(QFileInfo(userFile).completeBaseName());
        // The base is moved under the name that basePath() derives from the kept copy, so later
        // code finds it from the copy's path alone. A copy without a base is kept as well.
        const QString base = SQLiteChangeMerge::basePath(copy);
        if (!moveKeptCopy(copy, kept) || (QFileInfo::exists(base) && !moveKeptCopy(base, SQLiteChangeMerge::basePath(kept)))) {
            QBLog(QStringLiteral("Failed to keep %1 at %2").arg(copy, kept));
            continue;
        }
        const bool holds = SQLiteChangeMerge::fileHoldsChanges(userFile, kept);
        QBLog(QStringLiteral("A write-back of %1 did not finish%2; its working copy is kept at %3.")
                  .arg(userFile, holds ? QStringLiteral(" after its commit") : QString(), kept));
        Registry& r = registry();
        // The mutex is taken only for the append, so the file work above does not hold up other
        // threads. The sweep must therefore reach this point without holding it.
        std::lock_guard guard(r.mutex);
        r.unfinished.append({userFile, kept, holds});
    }
}

// The folders of other instances: removed when their lock is stale (the
// owner is no longer running), or when they never got a lock and are old.
void sweepOtherInstances(const QString& root, const QString& ownFolder)
{
    const QDir dir(root);
    if (!dir.exists())
        return;
    const QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        const QString folder = entry.absoluteFilePath();
        // A link is skipped, so a sweep cannot empty a folder elsewhere through it.
        if (folder == ownFolder || entry.isSymLink())
            continue;
        const QString lockPath = QDir(folder).filePath(SQLiteTempDatabaseHandler::lockFileName);
        if (!QFileInfo::exists(lockPath)) {
            const QDateTime created = entry.birthTime().isValid() ? entry.birthTime() : entry.lastModified();
            // The folder is made before its lock file, so a folder without one may belong to an
            // instance just starting. One that is 20 seconds old is left alone; one that is 90
            // seconds old goes on to the lock attempt.
            if (created.secsTo(QDateTime::currentDateTimeUtc()) < unlockedFolderGraceSeconds)
                continue;
        }
        QLockFile lock(lockPath);
        // With zero, age alone does not make a lock stale, so an instance that has run for days
        // keeps its folder.
        lock.setStaleLockTime(0);
        // Failing at once means the owner is running or another instance is sweeping this folder.
        // Success keeps others out while the contents are rescued and removed.
        if (!lock.tryLock(0))
            continue;
        // Must come before the removal below, which would delete the marked copies too.
        rescueUnfinishedWriteBacks(folder);
        // Everything but the lock, then the lock (ours now), then the folder.
        bool removed = true;
        QString reason;
        const QFileInfoList contents =
            QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo& item : contents) {
            if (item.absoluteFilePath() != lockPath && !removeEntry(item.absoluteFilePath(), &reason))
                removed = false;
        }
        // unlock() deletes the lock file, which leaves the folder empty; rmdir() removes only an
        // empty folder.
        lock.unlock();
        removed = removed && QDir().rmdir(folder);
        if (removed)
            QBLog(QStringLiteral("Removed file %1 (reason: %2)").arg(folder, QStringLiteral("TempDatabase")));
        else
            QBLog(QStringLiteral("Failed to remove file %1 (reason: %2): %3")
                      .arg(folder, QString::number(long(SQLiteTempDatabaseHandler::TempDatabase)),
                           reason.isEmpty() ? QStringLiteral("the folder could not be removed") : reason));
    }
}

// Moves a kept working copy with its companions; copied when the move
// cannot cross file systems.
bool moveKeptCopy(const QString& from, const QString& to)
{
    bool moved = true;
    // The log may hold commits that are not yet in the main file, so it has to travel along under
    // the matching name. A missing companion is no failure.
    for (const QString& suffix : companionSuffixes) {
        if (!QFileInfo::exists(from + suffix))
            continue;
        // Neither rename() nor copy() of QFile overwrites an existing target, so the target is
        // cleared first.
        QFile::remove(to + suffix);
        if (!QFile::rename(from + suffix, to + suffix)
            && !(QFile::copy(from + suffix, to + suffix) && QFile::remove(from + suffix)))
            moved = false;
    }
    return moved;
}

// First use: the folder and one sweep of leftovers. The application calls
// the termination clean-up once its documents settled.
void ensureStarted()
{
    Registry& r = registry();
    {
        std::lock_guard guard(r.mutex);
        if (r.started || r.terminated)
            return;
        r.started = true;
        instanceFolderLocked(r);
    }
    // Runs with the mutex released, because the clean-up locks it again. Other threads that call
    // ensureStarted() meanwhile return at once and do not wait for the sweep.
    SQLiteTempDatabaseHandler::cleanUpUnusedTemporaryFiles();
    {
        std::lock_guard guard(r.mutex);
        r.cleanedUp = true;
    }
    r.cleanedUpChanged.notify_all();
}

} // namespace

QString SQLiteTempDatabaseHandler::rootFolder()
{
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    return rootFolderLocked(r);
}

void SQLiteTempDatabaseHandler::start()
{
    ensureStarted();
    // Begun on another thread, the clean-up is waited for too.
    Registry& r = registry();
    std::unique_lock guard(r.mutex);
    // Termination and a reset registry also satisfy the condition, since no sweep may be coming
    // then. The wait releases the mutex, which the sweep needs.
    r.cleanedUpChanged.wait(guard, [&r] { return r.cleanedUp || r.terminated || !r.started; });
}

QString SQLiteTempDatabaseHandler::instanceFolder()
{
    ensureStarted();
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    return instanceFolderLocked(r);
}

QString SQLiteTempDatabaseHandler::generateUniqueTempDatabasePath(QBError* error)
{
    ensureStarted();
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    // Here the path is empty but the error is left unset, unlike the failure below.
    if (r.terminated)
        return QString();
    QString folder = instanceFolderLocked(r);
    if (folder.isEmpty()) {
        // Still private: the per-user temporary folder.
        QBError folderError;
        folder = QBTemporaryDirectory::path(&folderError);
        if (folder.isEmpty()) {
            // Never a name relative to the current folder: the copy holds the user's data.
            QBLog(QStringLiteral("No private folder for a working copy: %1").arg(folderError.localizedDescription()));
            QBSetError(error, QBError::withDescription(
                                  QStringLiteral("SQLiteTempDatabaseHandler"), EACCES,
                                  QStringLiteral("No private folder could be made for the working copy: %1")
                                      .arg(folderError.localizedDescription())));
            return QString();
        }
    }
    const QString name = QStringLiteral("%1.sqlite").arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    const QString path = QDir(folder).filePath(name);
    // Entered before a file exists there: a sweep deletes "*.sqlite" files at whatever age unless
    // their path is in the set.
    r.paths.insert(path);
    return path;
}

void SQLiteTempDatabaseHandler::addActiveTempPath(const QString& path)
{
    if (path.isEmpty())
        return;
    ensureStarted();
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    // The set ignores a path it already holds, so adding one twice is harmless and a single
    // removal drops it.
    r.paths.insert(path);
}

void SQLiteTempDatabaseHandler::removeTempDatabaseAtPath(const QString& path)
{
    if (path.isEmpty())
        return;
    // The records tied to this path are wound up before its files are deleted, and outside the
    // mutex.
    SQLiteChangeMerge::settleBase(path);
    SQLitePageBase::discard(path);
    SQLiteDeferredCopy::forget(path);
    SQLiteChosenKeys::forget(path);
    for (const QString& suffix : workingCopySuffixes) {
        const QFileInfo info(path + suffix);
        if (info.exists() && !info.isDir())
            QFile::remove(path + suffix);
    }
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    // The path leaves the set last, so a sweep that reads the set during the deletion still skips
    // these files.
    r.paths.remove(path);
}

QSet<QString> SQLiteTempDatabaseHandler::activeTempPaths()
{
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    return r.paths;
}

void SQLiteTempDatabaseHandler::cleanUpUnusedTemporaryFiles()
{
    Registry& r = registry();
    QSet<QString> skip;
    QString folder;
    QString root;
    {
        // Only a snapshot is taken under the mutex. Holding it through the sweep would block
        // rescueUnfinishedWriteBacks(), which locks it again on the same thread.
        std::lock_guard guard(r.mutex);
        skip = skipListLocked(r);
        folder = r.instanceFolder;
        root = rootFolderLocked(r);
    }
    // Without an instance folder there is nothing of our own to clean, but the folders of other
    // instances are still swept.
    if (!folder.isEmpty())
        removeTempFilesInPath(folder, skip);
    sweepOtherInstances(root, folder);
}

void SQLiteTempDatabaseHandler::removeTempFilesInPath(const QString& folder, const QSet<QString>& skipFiles)
{
    const QDir dir(folder);
    if (!dir.exists()) {
        QBLog(QStringLiteral("Failed to list contents of temp directory: %1").arg(QStringLiteral("%1 does not exist").arg(folder)));
        return;
    }
    // The cutoff is 172800 seconds back, two days, and is fixed once so that all entries are
    // judged against the same moment.
    const QDateTime cutoff = QDateTime::currentDateTimeUtc().addSecs(-oldFileSeconds);
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        if (skipFiles.contains(path))
            continue;
        const Reason reason = shouldRemoveFile(name, path, cutoff);
        if (reason == Keep)
            continue;
        QString failure;
        if (removeEntry(path, &failure))
            QBLog(QStringLiteral("Removed file %1 (reason: %2)")
                      .arg(path, reason == TempDatabase ? QStringLiteral("TempDatabase") : QStringLiteral("OldFile")));
        else
            QBLog(QStringLiteral("Failed to remove file %1 (reason: %2): %3").arg(path, QString::number(long(reason)), failure));
    }
}

// Decides by name first, then by age. Database files and their companions go whatever their age,
// so the caller must have skipped those in use. Other entries go only when created before the
// cutoff: with a two-day cutoff, a file three days old is OldFile and one from an hour ago is
// Keep.
SQLiteTempDatabaseHandler::Reason SQLiteTempDatabaseHandler::shouldRemoveFile(const QString& name,
                                                                              const QString& path,
                                                                              const QDateTime& cutoffDate)
{
    if (name.endsWith(QStringLiteral(".sqlite")) || name.endsWith(QStringLiteral(".sqlite-wal")) ||
        name.endsWith(QStringLiteral(".sqlite-shm")))
        return TempDatabase;
    const QFileInfo info(path);
    // exists() follows links, so the second test lets a link with a missing target go on to the
    // age check.
    if (!info.exists() && !info.isSymLink()) {
        QBLog(QStringLiteral("Failed to get attributes for %1: %2").arg(path, QStringLiteral("no such file")));
        return Keep;
    }
    // Not every file system records a creation time; the last metadata change stands in for it.
    const QDateTime created = info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime();
    if (created.isValid() && created < cutoffDate)
        return OldFile;
    return Keep;
}

QString SQLiteTempDatabaseHandler::recoveryFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("Recovered Databases"));
}

QString SQLiteTempDatabaseHandler::keepTempDatabaseAtPath(const QString& path, const QString& name)
{
    if (path.isEmpty())
        return QString();
    const QString target = keptCopyPath(name);
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    // Only the intent is recorded: the copy stays where it is, and usable, until
    // applicationWillTerminate() moves it. A second call for the same path replaces the earlier
    // target.
    r.kept.insert(path, target);
    return target;
}

void SQLiteTempDatabaseHandler::beginWriteBack(const QString& path, const QString& userFile)
{
    if (path.isEmpty())
        return;
    // QSaveFile puts the finished file in place only on commit(), so a crash cannot leave a mark
    // with half a path. A failure is logged and not reported to the caller.
    QSaveFile mark(path + writeBackMarkSuffix);
    if (!mark.open(QIODevice::WriteOnly) || mark.write(userFile.toUtf8()) < 0 || !mark.commit())
        QBLog(QStringLiteral("Failed to mark the write-back of %1: %2").arg(path, mark.errorString()));
}

void SQLiteTempDatabaseHandler::endWriteBack(const QString& path)
{
    // Without the mark, a later sweep by another instance treats the copy as an ordinary leftover
    // and does not rescue it.
    if (!path.isEmpty())
        QFile::remove(path + writeBackMarkSuffix);
}

QList<SQLiteTempDatabaseHandler::UnfinishedWriteBack> SQLiteTempDatabaseHandler::takeUnfinishedWriteBacks()
{
    // On first use this runs the sweep that fills the list; exchanging it for an empty one under
    // the mutex gives each entry to a single caller.
    ensureStarted();
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    return std::exchange(r.unfinished, {});
}

void SQLiteTempDatabaseHandler::applicationWillTerminate()
{
    QBLog(QStringLiteral("Application terminating - cleaning up temp databases"));
    QHash<QString, QString> kept;
    {
        Registry& r = registry();
        std::lock_guard guard(r.mutex);
        // Nothing new is made from here on.
        r.terminated = true;
        // Taken out under the mutex and worked through without it, because moving files can be
        // slow.
        kept = std::exchange(r.kept, {});
    }
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        // No connection of the record may hold the copy while it moves.
        SQLiteChangeMerge::settleBase(it.key());
        SQLitePageBase::discard(it.key());
        SQLiteChosenKeys::forget(it.key());
        QBError error;
        if (QBTemporaryDirectory::makePrivateFolder(recoveryFolder(), &error) && moveKeptCopy(it.key(), it.value()))
            QBLog(QStringLiteral("Unsaved changes kept in %1").arg(it.value()));
        else
            QBLog(QStringLiteral("Failed to keep unsaved changes of %1 in %2: %3")
                    .arg(it.key(), it.value(), error.localizedDescription()));
    }
    // Moved copies are still in this set. Removing them here clears what the move left behind,
    // such as the base and the mark, and drops their entries.
    const QSet<QString> paths = activeTempPaths();
    if (!paths.isEmpty())
        QBLog(QStringLiteral("Cleaning up %1 temp databases").arg(paths.size()));
    // Iterates over a copy of the set, since each call erases its path from the registry's own.
    for (const QString& path : paths)
        removeTempDatabaseAtPath(path);
    cleanUpUnusedTemporaryFiles();
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    if (r.lock) {
        // unlock() deletes the lock file, so it runs while the folder still exists.
        r.lock->unlock();
        r.lock.reset();
    }
    if (!r.instanceFolder.isEmpty()) {
        QDir(r.instanceFolder).removeRecursively();
        r.instanceFolder.clear();
    }
    // A later use (tests) starts afresh.
    r.started = false;
}

// Lets go of the current folder without deleting it or the copies in it, and forgets the paths in
// use and the copies to keep. Clearing the three flags makes the next use create a folder under
// the new root and sweep there, even after a termination.
void SQLiteTempDatabaseHandler::setRootFolderForTesting(const QString& folder)
{
    Registry& r = registry();
    std::lock_guard guard(r.mutex);
    if (r.lock) {
        r.lock->unlock();
        r.lock.reset();
    }
    r.instanceFolder.clear();
    r.paths.clear();
    r.kept.clear();
    r.rootOverride = folder;
    r.started = false;
    r.cleanedUp = false;
    r.terminated = false;
}
