#include "SQLiteBackup.h"

#include <MorrowHelpers/Utilities/MorrowHeldFiles.h>
#include <QBCore/Platform/QBError.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QUuid>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <unistd.h>

namespace {

struct Connection {
    sqlite3* db = nullptr;
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { close(); }
    void close()
    {
        if (db)
            sqlite3_close_v2(db);
        db = nullptr;
    }
};

QBError makeError(qint64 code, const QString& description)
{
    return QBError::withDescription(SQLiteBackup::errorDomain, code, description);
}

QString sqliteMessage(sqlite3* db, int code)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
}

bool openDatabase(const QString& path, int flags, Connection& connection, QBError* error)
{
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &connection.db, flags, nullptr);
    if (rc != SQLITE_OK) {
        QBSetError(error, makeError(rc, QStringLiteral("The database “%1” could not be opened: %2")
                                            .arg(path, sqliteMessage(connection.db, rc))));
        return false;
    }
    sqlite3_extended_result_codes(connection.db, 1);
    sqlite3_busy_timeout(connection.db, SQLiteBackup::busyTimeoutMs);
    return true;
}

bool checkSource(const QString& path, QBError* error)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        QBSetError(error, makeError(ENOENT, QStringLiteral("The file “%1” couldn’t be opened because there is no such file.")
                                                .arg(info.fileName())));
        return false;
    }
    if (info.isDir()) {
        QBSetError(error, makeError(EISDIR, QStringLiteral("The file “%1” couldn’t be opened because it is a folder.")
                                                .arg(info.fileName())));
        return false;
    }
    return true;
}

bool runBackup(sqlite3* source, sqlite3* destination, const QString& destinationPath, QBError* error)
{
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", source, "main");
    if (!backup) {
        const int rc = sqlite3_errcode(destination);
        QBSetError(error, makeError(rc, QStringLiteral("The database “%1” could not be written: %2")
                                            .arg(destinationPath, sqliteMessage(destination, rc))));
        return false;
    }
    // The busy handler is not consulted for every lock the backup meets;
    // retry until the same deadline.
    const QDeadlineTimer deadline(SQLiteBackup::busyTimeoutMs);
    int rc = SQLITE_OK;
    do {
        rc = sqlite3_backup_step(backup, -1);
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && !deadline.hasExpired())
            QThread::msleep(20);
        else
            break;
    } while (true);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        QBSetError(error, makeError(rc, QStringLiteral("The database “%1” could not be written: %2")
                                            .arg(destinationPath, QString::fromUtf8(sqlite3_errstr(rc)))));
        return false;
    }
    return true;
}

// An SQLite file, or one SQLite may be about to make one of (empty, or
// with a log beside it). Only for a file this process does not hold open.
bool looksLikeDatabase(const QString& path)
{
    if (QFileInfo::exists(path + QStringLiteral("-wal")) || QFileInfo::exists(path + QStringLiteral("-journal")))
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(16);
    return header.isEmpty() || header == QByteArray("SQLite format 3", 16);
}

} // namespace

bool SQLiteBackup::copyDatabase(const QString& sourcePath, const QString& destinationPath, QBError* error)
{
    if (!checkSource(sourcePath, error))
        return false;
    Connection source;
    if (!openDatabase(sourcePath, SQLITE_OPEN_READONLY, source, error))
        return false;
    return copyDatabase(source.db, destinationPath, error);
}

bool SQLiteBackup::copyDatabase(sqlite3* source, const QString& destinationPath, QBError* error)
{
    // A stale copy at the path (and its log) must not mix with the new one.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(destinationPath + QLatin1String(suffix));
    Connection destination;
    if (!openDatabase(destinationPath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, destination, error))
        return false;
    if (!backup(source, destination.db, destinationPath, error)) {
        destination.close();
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(destinationPath + QLatin1String(suffix));
        return false;
    }
    return true;
}

bool SQLiteBackup::exportDatabase(const QString& sourcePath, const QString& destinationPath, QBError* error)
{
    const QFileInfo target(destinationPath);
    // A database this process holds (the file the copy came from above all):
    // SQLite's locks on it would end with any other descriptor of it.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (MorrowHeldFiles::isHeldOpen(destinationPath + QLatin1String(suffix))) {
            QBSetError(error, makeError(EBUSY, MorrowHeldFiles::refusalText(destinationPath)));
            return false;
        }
    }
    // Another program may hold an existing database open: a new file renamed
    // over it would leave that program writing into a log beside a file it
    // no longer has. Its content is replaced through SQLite, under its locks.
    if (target.exists() && !target.isDir() && looksLikeDatabase(destinationPath))
        return writeDatabase(sourcePath, destinationPath, error);
    const QString temporary = target.dir().filePath(
        QStringLiteral(".%1.%2.partial").arg(target.fileName(), QUuid::createUuid().toString(QUuid::WithoutBraces)));
    if (!copyDatabase(sourcePath, temporary, error))
        return false;
    // rename(2) replaces the target in one step.
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(destinationPath).constData()) != 0) {
        const int code = errno;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(temporary + QLatin1String(suffix));
        QBSetError(error, makeError(code, QStringLiteral("Unable to write \"%1\": %2")
                                              .arg(target.fileName(), QString::fromLocal8Bit(std::strerror(code)))));
        return false;
    }
    return true;
}

sqlite3* SQLiteBackup::openConnection(const QString& path, bool writable, QBError* error)
{
    if (!checkSource(path, error))
        return nullptr;
    Connection connection;
    if (!openDatabase(path, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, connection, error))
        return nullptr;
    return std::exchange(connection.db, nullptr);
}

bool SQLiteBackup::backup(sqlite3* source, sqlite3* destination, const QString& destinationPath, QBError* error)
{
    return runBackup(source, destination, destinationPath, error);
}

bool SQLiteBackup::writeDatabase(const QString& sourcePath, const QString& destinationPath, QBError* error)
{
    if (!checkSource(sourcePath, error) || !checkSource(destinationPath, error))
        return false;
    const QFileInfo target(destinationPath);
    if (!isWritableFile(destinationPath)) {
        QBSetError(error, makeError(EACCES, QStringLiteral("You don’t have permission to save the file “%1”.")
                                                .arg(target.fileName())));
        return false;
    }
    Connection source;
    if (!openDatabase(sourcePath, SQLITE_OPEN_READONLY, source, error))
        return false;
    Connection destination;
    if (!openDatabase(destinationPath, SQLITE_OPEN_READWRITE, destination, error))
        return false;
    return runBackup(source.db, destination.db, destinationPath, error);
}

bool SQLiteBackup::isWritableFile(const QString& path)
{
    const QFileInfo info(path);
    // Not WriteUser: that follows access(2), which a superuser always passes.
    constexpr auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.isWritable() && (info.permissions() & writeBits);
}

bool SQLiteBackup::holdsDetachedLog(const QString& databasePath)
{
    const QByteArray canonical = QFile::encodeName(QFileInfo(databasePath).canonicalFilePath());
    if (canonical.isEmpty())
        return false;
    const QByteArrayList detached{canonical + "-wal (deleted)", canonical + "-shm (deleted)"};
    DIR* descriptors = ::opendir("/proc/self/fd");
    if (!descriptors)
        return false;
    bool found = false;
    char target[4096];
    while (const dirent* entry = ::readdir(descriptors)) {
        const QByteArray link = QByteArray("/proc/self/fd/") + entry->d_name;
        const ssize_t length = ::readlink(link.constData(), target, sizeof(target));
        if (length > 0 && detached.contains(QByteArray(target, qsizetype(length)))) {
            found = true;
            break;
        }
    }
    ::closedir(descriptors);
    return found;
}
