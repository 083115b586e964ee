/*
 * Keeps favourite queries as .sql files in a folder, one file per favourite, and serves them as a
 * list held in process-wide state. The first call that needs the list runs a start-up pass, which
 * moves files from earlier locations and then reads the folder. Editing works on pairs: a
 * favourite may carry a modified instance, and saving compares the two to decide what to write,
 * rename or delete. After a save the list is rebuilt from disk, so the folder and not the caller's
 * objects decides what is current. The folder is looked up again on each load or save, with the
 * cloud one preferred over the local one.
 */
#include "QBFavoriteQuery.h"

#include <QBCore/Extensions/StringOrNil.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBCloudFolder.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBCore/QBCoreConstants.h>
#include <QBCore/Timing/MachTimer.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>

namespace {

const QString kFavoriteQueryClassName = QStringLiteral("QBFavoriteQuery");
const QString kUserDefaultsKey = QStringLiteral("FavoriteQueries");
const QString kKeychainKey = QStringLiteral("FavoriteQueries");
const QString kKeychainBackupKey = QStringLiteral("FavoriteQueriesBackup");

// Shared state with separate locks: mutex guards environment, listMutex guards list, and
// startMutex serialises start-up and a change of environment. The two logged flags limit their
// usage events to one per environment.
struct StoreState {
    std::mutex mutex;
    QBFavoriteQuery::Environment environment = QBFavoriteQuery::standardEnvironment();
    std::recursive_mutex startMutex;
    std::atomic<bool> started{false};
    std::atomic<bool> locationLogged{false};
    std::atomic<bool> migrationLogged{false};
    std::mutex listMutex;
    QBFavoriteQueryList list;
};

StoreState& store()
{
    // Built on first use, which also calls standardEnvironment(). That function must therefore not
    // call store(), as re-entering the initialisation of a local static is undefined.
    static StoreState state;
    return state;
}

// Returns a copy so that the lock is released before a caller runs the cloudFolder function or
// touches the disk.
QBFavoriteQuery::Environment environment()
{
    std::lock_guard lock(store().mutex);
    return store().environment;
}

// Runs the start-up on first use. The check before the lock keeps later calls cheap; the check
// after it stops a thread that waited for the lock from starting a second time.
void ensureStarted()
{
    StoreState& state = store();
    if (state.started.load())
        return;
    std::lock_guard lock(state.startMutex);
    if (state.started.load())
        return;
    // Set first: the start-up itself saves and loads through the store.
    state.started.store(true);
    QBFavoriteQuery::favoritesInitialization();
}

void setCurrentList(QBFavoriteQueryList list)
{
    std::lock_guard lock(store().listMutex);
    store().list = std::move(list);
}

// Label for log lines, for example "QBFavoriteQuery:migrateFavorites:".
QString prefix(const char* selector)
{
    return kFavoriteQueryClassName + u':' + QLatin1String(selector);
}

// Cuts white space at the end only, so leading indentation survives: "SELECT 1" followed by a
// space and a newline goes from 10 characters to 8.
QString trimTrailing(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

bool sameFile(const QString& first, const QString& second)
{
    if (first.isEmpty() || second.isEmpty())
        return false;
    // Canonical paths resolve links and relative parts. Both files must exist, because the
    // canonical path of a missing file is empty and two missing files would otherwise compare as
    // equal.
    const QFileInfo a(first);
    const QFileInfo b(second);
    return a.exists() && b.exists() && a.canonicalFilePath() == b.canonicalFilePath();
}

// A folder we may use: writable when it exists, else created.
enum class FolderState { Usable, NotWritable, NotCreated };

// A plain file standing at the path counts as NotWritable. The error is filled in only for
// NotCreated, so callers read it in that case alone.
FolderState prepareFolder(const QString& path, QBError* error = nullptr)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.isDir() && info.isWritable() ? FolderState::Usable : FolderState::NotWritable;
    if (QDir().mkpath(path))
        return FolderState::Usable;
    QBSetError(error, QBError::withDescription(QStringLiteral("QBFavoriteQuery"), 0,
                                               QStringLiteral("The folder “%1” could not be created.").arg(path)));
    return FolderState::NotCreated;
}

// The favourite's edited version, or the favourite itself.
const QBFavoriteQuery& current(const QBFavoriteQueryPtr& favorite)
{
    return favorite->modifiedInstance() ? *favorite->modifiedInstance() : *favorite;
}

// The mark may sit on the original or on its edited version; either one is enough.
bool markedRemoved(const QBFavoriteQueryPtr& favorite)
{
    return favorite->isRemoved() || (favorite->modifiedInstance() && favorite->modifiedInstance()->isRemoved());
}

// Whether another favourite of the same save gives up the file at `target`:
// it is removed or saved under another name, so the file may be taken.
bool vacatedByAnother(const QString& target, const QBFavoriteQueryList& favorites, const QBFavoriteQueryPtr& self)
{
    for (const QBFavoriteQueryPtr& other : favorites) {
        if (other == self || !sameFile(other->internalURL(), target))
            continue;
        if (markedRemoved(other))
            return true;
        // Built the way saveFavorites() builds it, because the file name counts and not the
        // favourite's name: "a" renamed to "a?" still maps to "a.sql" and does not give that file
        // up.
        const QString newName = QBFavoriteQuery::escapeFileName(current(other).favoriteName()) + QStringLiteral(".sql");
        if (other->isModified() && newName != QFileInfo(other->internalURL()).fileName())
            return true;
    }
    return false;
}

// Compares bare file names, which works because a save writes into a single folder. A failed
// removal is logged and does not stop the save.
void removeOldFile(const QString& path, const QSet<QString>& saved)
{
    const QString name = QFileInfo(path).fileName();
    if (saved.contains(name))
        return;
    QFile file(path);
    if (file.remove())
        QBLog(QStringLiteral("Favorite %1 is marked for removal. Has been removed from the file system.").arg(name));
    else
        QBLog(QStringLiteral("Failed to remove favorite %1. Error: %2").arg(name, file.errorString()));
}

// Copies to be written as files of their own, without replacing any.
QBFavoriteQueryList newCopies(const QBFavoriteQueryList& favorites)
{
    QBFavoriteQueryList copies;
    for (const QBFavoriteQueryPtr& favorite : favorites) {
        // copy() leaves the edited version behind, so old and new name are equal in
        // saveFavorites() and the source file is not treated as renamed and deleted. The new mark
        // makes isModified() true; without it the copy would be passed over.
        QBFavoriteQueryPtr copied = favorite->copy();
        copied->setIsNew(true);
        copies.append(copied);
    }
    return copies;
}

// The file browser's order: letter case ignored, runs of digits compared by value.
int fileBrowserCompare(const QString& first, const QString& second)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < first.size() && j < second.size()) {
        // Runs of digits are compared as a whole only when both names have one at this place.
        // "Query 2" and "query 10" match up to the space, then the runs "2" and "10" differ in
        // length, so the first sorts earlier.
        if (first[i].isDigit() && second[j].isDigit()) {
            qsizetype endI = i;
            qsizetype endJ = j;
            while (endI < first.size() && first[endI].isDigit())
                ++endI;
            while (endJ < second.size() && second[endJ].isDigit())
                ++endJ;
            // Compare by value without overflow: skip leading zeros, then length, then digits.
            QStringView a = QStringView(first).mid(i, endI - i);
            QStringView b = QStringView(second).mid(j, endJ - j);
            // The last digit is kept, so "000" becomes "0" and still compares as a number.
            while (a.size() > 1 && a.front() == u'0')
                a = a.mid(1);
            while (b.size() > 1 && b.front() == u'0')
                b = b.mid(1);
            if (a.size() != b.size())
                return a.size() < b.size() ? -1 : 1;
            if (const int order = a.compare(b); order != 0)
                return order;
            i = endI;
            j = endJ;
            continue;
        }
        const int order = QStringView(first).mid(i, 1).compare(QStringView(second).mid(j, 1), Qt::CaseInsensitive);
        if (order != 0)
            return order;
        ++i;
        ++j;
    }
    // One name is the beginning of the other, and the shorter goes first.
    if (i < first.size() || j < second.size())
        return i < first.size() ? 1 : -1;
    // Names equal so far may still differ in letter case or leading zeros, as "a01" and "a1" do.
    // The exact comparison gives them a fixed order.
    return first.compare(second, Qt::CaseSensitive);
}

} // namespace

// Does not touch the disk: the name comes from the path and the text waits for favoriteQuerySQL().
// Only the last suffix is dropped, so "a.b.sql" is named "a.b".
QBFavoriteQuery::QBFavoriteQuery(const QString& filePath)
    : m_internalURL(filePath)
    , m_requiresLoad(true)
    , m_favoriteName(QFileInfo(filePath).completeBaseName())
{
}

QBFavoriteQueryPtr QBFavoriteQuery::copy() const
{
    auto copied = std::make_shared<QBFavoriteQuery>();
    copied->m_isNew = m_isNew;
    copied->m_isRemoved = m_isRemoved;
    copied->m_favoriteName = m_favoriteName;
    // Read through the accessor, so a text still waiting on disk is loaded now instead of being
    // copied as null.
    copied->m_query = favoriteQuerySQL();
    copied->m_internalURL = m_internalURL;
    return copied;
}

bool QBFavoriteQuery::requiresLoad() const
{
    std::lock_guard lock(m_loadMutex);
    return m_requiresLoad;
}

// Loads the text on first use. The lock is held during the read, so threads asking at the same
// time wait for one read and get the same result.
QString QBFavoriteQuery::favoriteQuerySQL() const
{
    std::lock_guard lock(m_loadMutex);
    if (m_requiresLoad && !m_internalURL.isEmpty()) {
        // At most once, even when the read fails: the list is shared across threads.
        m_requiresLoad = false;
        QFile file(m_internalURL);
        if (file.open(QIODevice::ReadOnly)) {
            m_query = trimTrailing(QString::fromUtf8(file.readAll()));
        } else {
            QBLog(QStringLiteral("Failed to load query at url: %1. Error: %2").arg(m_internalURL, file.errorString()));
            // Null and not empty: isModified() tells the two apart, and saveFavorites() skips a
            // null text instead of writing an empty file.
            m_query = QString();
        }
    }
    return m_query;
}

void QBFavoriteQuery::setFavoriteQuerySQL(const QString& sql)
{
    std::lock_guard lock(m_loadMutex);
    m_query = sql;
    // Without this a later read would replace the new text with the file's content.
    m_requiresLoad = false;
}

QString QBFavoriteQuery::description() const
{
    // Both values go into one arg() call, so a "%2" inside the name is not taken for a
    // placeholder.
    return QStringLiteral("%1 - %2").arg(QBString::orNil(m_favoriteName), QBString::orNil(favoriteQuerySQL()));
}

// Compares name and text only. A removal mark does not count as a change, which is why saving
// tests it separately.
bool QBFavoriteQuery::isModified() const
{
    if (m_isNew)
        return true;
    if (!m_modifiedInstance)
        return false;
    // Tested before the text because it needs no file access; the calls below may load from disk.
    if (m_favoriteName != m_modifiedInstance->favoriteName())
        return true;
    const QString mine = favoriteQuerySQL();
    const QString theirs = m_modifiedInstance->favoriteQuerySQL();
    if (mine.isNull() && theirs.isNull())
        return false;
    // QString treats null and empty as equal, so the null state is compared on its own.
    return mine.isNull() != theirs.isNull() || mine != theirs;
}

QBFavoriteQuery::Environment QBFavoriteQuery::standardEnvironment()
{
    Environment environment;
    // A function and not a fixed path, so a container that appears or vanishes while the program
    // runs is noticed at the next call. A null result means there is no cloud folder.
    environment.cloudFolder = [] {
        const QString container = QBCloudFolder::containerPath();
        if (container.isNull())
            return QString();
        return QDir(container).filePath(QStringLiteral("Documents/Favorites"));
    };
    environment.localFolder =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("Favorites"));
    environment.localCacheFolder =
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("Favorites"));
    environment.userDefaults = &QBUserDefaults::standardUserDefaults();
    return environment;
}

void QBFavoriteQuery::setEnvironment(const Environment& environment)
{
    StoreState& state = store();
    // Held throughout, so that no start-up begins while the environment is being replaced.
    std::lock_guard startLock(state.startMutex);
    {
        std::lock_guard lock(state.mutex);
        state.environment = environment;
    }
    // The next ensureStarted() runs the start-up again, against the new folders.
    state.started.store(false);
    state.locationLogged.store(false);
    state.migrationLogged.store(false);
    setCurrentList({});
}

// May do the whole start-up, disk work included, on the first call. The returned list is a copy,
// but its elements are the same shared objects other callers get.
QBFavoriteQueryList QBFavoriteQuery::allFavorites()
{
    ensureStarted();
    std::lock_guard lock(store().listMutex);
    return store().list;
}

QString QBFavoriteQuery::rootDirectoryForFavorites_iCloud()
{
    const Environment env = environment();
    return env.cloudFolder ? env.cloudFolder() : QString();
}

QString QBFavoriteQuery::rootDirectoryForFavorites_local()
{
    const QString path = environment().localFolder;
    QDir().mkpath(path);
    return path;
}

QString QBFavoriteQuery::rootDirectoryForFavorites_localCache()
{
    return environment().localCacheFolder;
}

// Picks the cloud folder when it is usable and otherwise the local one, creating either if
// missing. Null means neither can be used; loading then yields an empty list and saving writes
// nothing.
QString QBFavoriteQuery::rootDirectoryForFavorites()
{
    QString chosen;
    bool isCloud = false;
    const QString cloud = rootDirectoryForFavorites_iCloud();
    if (!cloud.isNull()) {
        QBError failure;
        switch (prepareFolder(cloud, &failure)) {
        case FolderState::Usable:
            QBLog(QStringLiteral("rootDirectoryForFavorites - going to use iCloud."));
            chosen = cloud;
            isCloud = true;
            break;
        case FolderState::NotWritable:
            QBLog(QStringLiteral("iCloud directory exists but isn't writable, falling back to local"));
            break;
        case FolderState::NotCreated:
            QBLog(QStringLiteral("Failed to create iCloud directory, falling back to local: %1").arg(failure.localizedDescription()));
            break;
        }
    }
    if (chosen.isNull()) {
        const QString local = environment().localFolder;
        QBError failure;
        switch (prepareFolder(local, &failure)) {
        case FolderState::Usable:
            chosen = local;
            break;
        case FolderState::NotWritable:
            QBLog(QStringLiteral("Local directory exists but isn't writable"));
            return QString();
        case FolderState::NotCreated:
            QBLog(QStringLiteral("Failed to create local favorites directory: %1").arg(failure.localizedDescription()));
            return QString();
        }
    }
    // exchange() returns the old value, so a single caller logs even when several threads arrive
    // together. A call that found no folder has returned already and does not use up the event.
    if (!store().locationLogged.exchange(true)) {
        QBLogHelper::sharedInstance().logEvent(QStringLiteral("QBFavoriteQueryies-Location"),
                                               QVariantMap{{QStringLiteral("isCloud"), isCloud ? QStringLiteral("YES") : QStringLiteral("NO")}});
    }
    return chosen;
}

QBFavoriteQueryList QBFavoriteQuery::loadFavoritesFromFileSystem()
{
    const QString folder = rootDirectoryForFavorites();
    QBFavoriteQueryList favorites;
    if (folder.isNull())
        return favorites;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        // Subfolders are not searched, and a folder whose own name ends in .sql is passed over.
        if (entry.suffix() == u"sql" && !entry.isDir())
            favorites.append(std::make_shared<QBFavoriteQuery>(entry.absoluteFilePath()));
    }
    std::stable_sort(favorites.begin(), favorites.end(), [](const QBFavoriteQueryPtr& a, const QBFavoriteQueryPtr& b) {
        return fileBrowserCompare(a->favoriteName(), b->favoriteName()) < 0;
    });
    // Menus and completion never touch the disk.
    for (const QBFavoriteQueryPtr& favorite : favorites)
        favorite->favoriteQuerySQL();
    return favorites;
}

// Drops the characters instead of replacing them, so "a/b?" becomes "ab" and a name cannot point
// into another folder. Different names can end up equal; saveFavorites() settles that by
// numbering.
QString QBFavoriteQuery::escapeFileName(const QString& name)
{
    QString escaped = name;
    escaped.remove(QRegularExpression(QStringLiteral(R"([/\\?%*|"<>])")));
    return escaped;
}

// QSaveFile writes to a temporary file that takes the target's place only at commit(). If opening,
// writing or committing fails, an existing file keeps its old content.
bool QBFavoriteQuery::saveData(const QByteArray& data, const QString& filePath, QBError* error)
{
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        QBSetError(error, QBError::withDescription(QBApplicationIdentifier, file.error(), file.errorString()));
        return false;
    }
    return true;
}

// Looks into subfolders and at hidden entries too, ignores the suffix's letter case and stops at
// the first match.
bool QBFavoriteQuery::doesDirectoryHaveSQLFiles(const QString& folder)
{
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().suffix().compare(u"sql", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Writes changed favourites first, then deletes removed ones, then reloads the list. With
// allowReplace false, as in migration, an existing file is never overwritten: equal content is
// skipped and different content gets a numbered name. A favourite that fails to save is logged and
// the rest go on.
void QBFavoriteQuery::saveFavorites(const QBFavoriteQueryList& favorites, bool allowReplace)
{
    ensureStarted();
    const QString folder = rootDirectoryForFavorites();
    if (!folder.isNull()) {
        const QDir dir(folder);
        QSet<QString> saved;
        for (const QBFavoriteQueryPtr& favorite : favorites) {
            // Removed favourites wait for the second loop, when the names written by this save are
            // all known.
            if (markedRemoved(favorite) || !favorite->isModified())
                continue;
            const QBFavoriteQuery& edited = current(favorite);
            const QString sql = edited.favoriteQuerySQL();
            if (sql.isNull()) {
                QBLog(QStringLiteral("Failed to create data for favorite: %1").arg(QBString::orNil(edited.favoriteName())));
                continue;
            }
            const QByteArray data = sql.toUtf8();
            const QString baseName = escapeFileName(edited.favoriteName());
            QString name = baseName;
            qint64 count = 0;
            QString target;
            bool skip = false;
            // Ends at a free name, at a file that may be replaced, or at one that already holds
            // the same text. If "Report.sql" and "Report 1.sql" are both taken, the third round
            // tries "Report 2.sql"; the number is always added to baseName, so numbers do not pile
            // up.
            while (true) {
                target = dir.filePath(name + QStringLiteral(".sql"));
                QBLog(QStringLiteral("Attempting to save favorite '%1' to path: %2").arg(QBString::orNil(edited.favoriteName()), target));
                if (!QFileInfo::exists(target))
                    break;
                // What this save already wrote, and any other favourite's file, is never overwritten.
                const bool writtenNow = saved.contains(QFileInfo(target).fileName());
                if (!writtenNow && allowReplace
                    && (sameFile(target, favorite->internalURL()) || vacatedByAnother(target, favorites, favorite)))
                    break;
                if (!writtenNow && !allowReplace) {
                    QFile existing(target);
                    const QString existingText = existing.open(QIODevice::ReadOnly) ? QString::fromUtf8(existing.readAll()) : QString();
                    // Outer white space is ignored, since loading cuts it at the end anyway.
                    // Without this match, repeating a migration would add another numbered copy
                    // each time.
                    if (existingText.trimmed() == sql.trimmed()) {
                        QBLog(QStringLiteral("Favorite %1 exists and content matches. Skipping migration.").arg(name));
                        skip = true;
                        break;
                    }
                }
                ++count;
                name = baseName + u' ' + QString::number(count);
                QBLog(QStringLiteral("File exists, trying new name: %1").arg(name));
            }
            if (skip)
                continue;

            const QString& oldFile = favorite->internalURL();
            // On a file system that tells case apart, "report.sql" and "Report.sql" are two files.
            // The old one is moved to the new name first, because the removal further down ignores
            // changes of case only and would leave it behind.
            const bool caseOnlyRename = edited.favoriteName() != favorite->favoriteName()
                && edited.favoriteName().compare(favorite->favoriteName(), Qt::CaseInsensitive) == 0;
            if (caseOnlyRename && !oldFile.isEmpty() && !sameFile(oldFile, target)) {
                QBLog(QStringLiteral("Renaming favorite (case change only) from %1 to %2").arg(oldFile, target));
                QFile::rename(oldFile, target);
            }
            QBError error;
            if (!saveData(data, target, &error)) {
                QBLog(QStringLiteral("Error saving favorite '%1' to %2: %3").arg(QBString::orNil(edited.favoriteName()), target, error.localizedDescription()));
                continue;
            }
            QBLog(QStringLiteral("Successfully saved favorite '%1' to %2").arg(QBString::orNil(edited.favoriteName()), target));
            // Lets two favourites swap names. With A renamed to B and B to A, the first round
            // overwrites B.sql, records it and deletes A.sql; the second writes A.sql and then
            // keeps B.sql because it is recorded here.
            saved.insert(QFileInfo(target).fileName());
            // Renamed: the old file goes, unless this save wrote another favourite there.
            const bool renamed = edited.favoriteName().compare(favorite->favoriteName(), Qt::CaseInsensitive) != 0;
            // The same-file test covers a new name that leads to the same file once its forbidden
            // characters are dropped; deleting there would destroy what was just saved.
            if (renamed && !oldFile.isEmpty() && !sameFile(oldFile, target))
                removeOldFile(oldFile, saved);
        }
        // Runs after the writes so that a removed favourite's file survives when another favourite
        // has taken over its name.
        for (const QBFavoriteQueryPtr& favorite : favorites) {
            if (markedRemoved(favorite) && !favorite->internalURL().isEmpty())
                removeOldFile(favorite->internalURL(), saved);
        }
    }
    // Creates new objects from disk. The favourites passed in are not updated, so callers should
    // fetch the list again with allFavorites().
    setCurrentList(loadFavoritesFromFileSystem());
}

QBFavoriteQueryList QBFavoriteQuery::favoritesFromUserDefaults()
{
    // Older versions kept keyed archives, a format never written on this platform.
    return {};
}

QBFavoriteQueryList QBFavoriteQuery::favoritesFromKeychain(const QString& key)
{
    Q_UNUSED(key);
    return {};
}

// Brings .sql files from the cache folder to the local one without replacing any already there.
void QBFavoriteQuery::copyLocalFavoritesFromCache()
{
    QBLog(QStringLiteral("%1 - copying favorites from cache to documents.").arg(prefix("copyLocalFavoritesFromCache")));
    const QDir cache(rootDirectoryForFavorites_localCache());
    const QDir local(rootDirectoryForFavorites_local());
    const QStringList names = cache.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (QFileInfo(name).suffix().toLower() != u"sql")
            continue;
        if (!QFileInfo::exists(local.filePath(name)))
            QFile::copy(cache.filePath(name), local.filePath(name));
        // Marks the file as handled: "a.sql" becomes "a.sql.bak", whose suffix is "bak", so the
        // next start passes over it. This also happens when the local folder already had the name.
        QFile::rename(cache.filePath(name), cache.filePath(name + QStringLiteral(".bak")));
    }
}

void QBFavoriteQuery::migrateFavorites(const QBFavoriteQueryList& favorites)
{
    const QString operation = prefix("migrateFavorites:");
    if (favorites.isEmpty()) {
        QBLog(QStringLiteral("%1: no favorites to migrate.").arg(operation));
        return;
    }
    QBLog(QStringLiteral("%1: want to migrate %2 favorites.").arg(operation, QString::number(favorites.size())));
    saveFavorites(newCopies(favorites), false);
    // Read again only to report how many favourites exist after the migration.
    const QBFavoriteQueryList after = loadFavoritesFromFileSystem();
    if (!store().migrationLogged.exchange(true)) {
        QBLogHelper::sharedInstance().logEvent(QStringLiteral("QBFavoriteQueryies-Migrated"),
                                               QVariantMap{{QStringLiteral("before"), qint64(favorites.size())},
                                                           {QStringLiteral("after"), qint64(after.size())}});
    }
}

// Copies and does not move, so the local files stay. It therefore runs at each start with a cloud
// folder as long as local .sql files exist.
void QBFavoriteQuery::migrateLocalFilesIfNeeded()
{
    const QString cloud = rootDirectoryForFavorites_iCloud();
    const QString local = rootDirectoryForFavorites_local();
    if (cloud.isNull() || !doesDirectoryHaveSQLFiles(local))
        return;
    const QString operation = prefix("migrateLocalFilesIfNeeded");
    QBLog(QStringLiteral("%1 - need to migrate local favorites to iCloud").arg(operation));
    // Made here so the first start with a cloud folder copies at once.
    QDir().mkpath(cloud);
    QDirIterator it(local, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().suffix().compare(u"sql", Qt::CaseInsensitive) != 0)
            continue;
        const QString source = QDir(local).filePath(it.fileName());
        const QString target = QDir(cloud).filePath(it.fileName());
        // A file already in the cloud folder wins, which keeps later edits there from being
        // replaced by the older local copy.
        if (QFileInfo::exists(target))
            continue;
        QBLog(QStringLiteral("%1 - Going to copy %2 to %3").arg(operation, source, target));
        QFile::copy(source, target);
    }
}

// The order matters: cache files reach the local folder first, so that the step from local to
// cloud can pick them up in the same start.
void QBFavoriteQuery::favoritesInitialization()
{
    const MachTimer timer = MachTimer::startTimer();
    const QString operation = prefix("favoritesInitialization");
    QBLog(QStringLiteral("favoritesInitialization. iCloud URL: %1. Local url: %2.")
              .arg(QBString::orNil(rootDirectoryForFavorites_iCloud()), QBString::orNil(rootDirectoryForFavorites_local())));
    copyLocalFavoritesFromCache();

    QBLog(QStringLiteral("%1 - Loading favorites.").arg(operation));
    QBLog(QStringLiteral("%1 - favorites of older versions were kept in archive formats this platform never wrote; nothing is read from them.")
              .arg(operation));
    const QBFavoriteQueryList fromDefaults = favoritesFromUserDefaults();
    const QBFavoriteQueryList fromKeychain = favoritesFromKeychain(kKeychainKey);
    const QBFavoriteQueryList backup = favoritesFromKeychain(kKeychainBackupKey);
    if (!fromDefaults.isEmpty() && fromKeychain.isEmpty()) {
        saveFavorites(newCopies(fromDefaults), false);
    }
    if (!fromDefaults.isEmpty()) {
        if (QBUserDefaults* defaults = environment().userDefaults) {
            defaults->removeObjectForKey(kUserDefaultsKey);
            defaults->synchronize();
        }
    }
    QBLog(QStringLiteral("%1 - %2 favorites exist in the keychain (%3 in the backup).")
              .arg(operation, QString::number(fromKeychain.size()), QString::number(backup.size())));
    migrateFavorites(fromKeychain);
    migrateLocalFilesIfNeeded();
    // Comes last, because the steps above may have added files to the folder being read.
    setCurrentList(loadFavoritesFromFileSystem());
    QBLog(QString::asprintf("favoritesInitialization took %0.2f seconds", timer.elapsedSeconds()));
}
