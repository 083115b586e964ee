#include "SQLiteBackup.h"

#include <QBCore/Platform/QBError.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <cerrno>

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

bool runBackup(Connection& source, Connection& destination, const QString& destinationPath, QBError* error)
{
    sqlite3_backup* backup = sqlite3_backup_init(destination.db, "main", source.db, "main");
    if (!backup) {
        const int rc = sqlite3_errcode(destination.db);
        QBSetError(error, makeError(rc, QStringLiteral("The database “%1” could not be written: %2")
                                            .arg(destinationPath, sqliteMessage(destination.db, rc))));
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

} // namespace

bool SQLiteBackup::copyDatabase(const QString& sourcePath, const QString& destinationPath, QBError* error)
{
    if (!checkSource(sourcePath, error))
        return false;
    Connection source;
    if (!openDatabase(sourcePath, SQLITE_OPEN_READONLY, source, error))
        return false;
    // A stale copy at the path (and its log) must not mix with the new one.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(destinationPath + QLatin1String(suffix));
    Connection destination;
    if (!openDatabase(destinationPath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, destination, error))
        return false;
    if (!runBackup(source, destination, destinationPath, error)) {
        destination.close();
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(destinationPath + QLatin1String(suffix));
        return false;
    }
    return true;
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
    return runBackup(source, destination, destinationPath, error);
}

bool SQLiteBackup::isWritableFile(const QString& path)
{
    const QFileInfo info(path);
    // Not WriteUser: that follows access(2), which a superuser always passes.
    constexpr auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.isWritable() && (info.permissions() & writeBits);
}
