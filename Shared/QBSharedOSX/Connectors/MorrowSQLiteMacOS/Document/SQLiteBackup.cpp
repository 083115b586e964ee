#include "SQLiteBackup.h"

#include <MorrowSQLite/Wrapper/SQLitePageBase.h>

#include <MorrowHelpers/Utilities/MorrowHeldFiles.h>
#include <MorrowSQLite/Wrapper/SQLiteStandInCollations.h>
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
#include <algorithm>
#include <cstring>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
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

// A new database's pages that hold only zeros, written past the file's end,
// make the file longer instead (a hole, which reads as zeros): a backup of
// a sparse file keeps its holes, and costs neither their disk nor their
// writes. Every other write, and every other call, is the default VFS's.
struct SparseCopyFile {
    sqlite3_file file;
    sqlite3_file* own;
    bool mainDatabase;
};

sqlite3_vfs* sparseCopyOwnVfs(sqlite3_vfs* vfs)
{
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

sqlite3_file* sparseCopyOwn(sqlite3_file* file)
{
    return reinterpret_cast<SparseCopyFile*>(file)->own;
}

bool sparseCopyAllZero(const void* bytes, int amount)
{
    const auto* at = static_cast<const unsigned char*>(bytes);
    return amount > 0 && at[0] == 0 && std::memcmp(at, at + 1, size_t(amount) - 1) == 0;
}

const sqlite3_io_methods* sparseCopyMethods(int version)
{
    static const auto table = [](int iVersion) {
        sqlite3_io_methods methods = {};
        methods.iVersion = iVersion;
        methods.xClose = [](sqlite3_file* file) {
            sqlite3_file* own = sparseCopyOwn(file);
            return own->pMethods ? own->pMethods->xClose(own) : SQLITE_OK;
        };
        methods.xRead = [](sqlite3_file* file, void* bytes, int amount, sqlite3_int64 offset) {
            sqlite3_file* own = sparseCopyOwn(file);
            return own->pMethods->xRead(own, bytes, amount, offset);
        };
        methods.xWrite = [](sqlite3_file* file, const void* bytes, int amount, sqlite3_int64 offset) {
            auto* copy = reinterpret_cast<SparseCopyFile*>(file);
            sqlite3_file* own = copy->own;
            sqlite3_int64 size = 0;
            if (copy->mainDatabase && sparseCopyAllZero(bytes, amount) && own->pMethods->xFileSize(own, &size) == SQLITE_OK
                && offset >= size)
                return own->pMethods->xTruncate(own, offset + amount);
            return own->pMethods->xWrite(own, bytes, amount, offset);
        };
        methods.xTruncate = [](sqlite3_file* file, sqlite3_int64 size) {
            sqlite3_file* own = sparseCopyOwn(file);
            return own->pMethods->xTruncate(own, size);
        };
        methods.xSync = [](sqlite3_file* file, int flags) {
            sqlite3_file* own = sparseCopyOwn(file);
            return own->pMethods->xSync(own, flags);
        };
        methods.xFileSize = [](sqlite3_file* file, sqlite3_int64* size) {
            sqlite3_file* own = sparseCopyOwn(file);
            return own->pMethods->xFileSize(own, size);
        };
        methods.xLock = [](sqlite3_file* file, int level) {
            sqlite3_file* own = sparseCopyOwn(file);
            return own->pMethods->xLock(own, level);
        };
        methods.xUnlock = [](sqlite3_file* file, int level) {
            sqlite3_file* own = sparseCopyOwn(file);
            return own->pMethods->xUnlock(own, level);
        };
        methods.xCheckReservedLock = [](sqlite3_file* file, int* out) {
            sqlite3_file* own = sparseCopyOwn(file);
            return own->pMethods->xCheckReservedLock(own, out);
        };
        methods.xFileControl = [](sqlite3_file* file, int op, void* argument) {
            sqlite3_file* own = sparseCopyOwn(file);
            return own->pMethods->xFileControl(own, op, argument);
        };
        methods.xSectorSize = [](sqlite3_file* file) {
            sqlite3_file* own = sparseCopyOwn(file);
            return own->pMethods->xSectorSize(own);
        };
        methods.xDeviceCharacteristics = [](sqlite3_file* file) {
            sqlite3_file* own = sparseCopyOwn(file);
            return own->pMethods->xDeviceCharacteristics(own);
        };
        if (iVersion >= 2) {
            methods.xShmMap = [](sqlite3_file* file, int region, int size, int extend, void volatile** mapped) {
                sqlite3_file* own = sparseCopyOwn(file);
                return own->pMethods->xShmMap(own, region, size, extend, mapped);
            };
            methods.xShmLock = [](sqlite3_file* file, int offset, int count, int flags) {
                sqlite3_file* own = sparseCopyOwn(file);
                return own->pMethods->xShmLock(own, offset, count, flags);
            };
            methods.xShmBarrier = [](sqlite3_file* file) {
                sqlite3_file* own = sparseCopyOwn(file);
                own->pMethods->xShmBarrier(own);
            };
            methods.xShmUnmap = [](sqlite3_file* file, int deleteFlag) {
                sqlite3_file* own = sparseCopyOwn(file);
                return own->pMethods->xShmUnmap(own, deleteFlag);
            };
        }
        // No memory-mapped pages: every write comes through xWrite.
        return methods;
    };
    static const sqlite3_io_methods tables[2] = {table(1), table(2)};
    return &tables[version >= 2 ? 1 : 0];
}

int sparseCopyOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    sqlite3_vfs* own = sparseCopyOwnVfs(vfs);
    auto* copy = reinterpret_cast<SparseCopyFile*>(file);
    copy->file.pMethods = nullptr;
    copy->own = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + ((sizeof(SparseCopyFile) + 15) & ~size_t(15)));
    copy->mainDatabase = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    const int rc = own->xOpen(own, name, copy->own, flags, outFlags);
    if (rc != SQLITE_OK) {
        // SQLite closes a file whose open failed only through its methods.
        if (copy->own->pMethods)
            copy->own->pMethods->xClose(copy->own);
        return rc;
    }
    copy->file.pMethods = sparseCopyMethods(copy->own->pMethods->iVersion);
    return SQLITE_OK;
}

// The VFS a new copy is written through, in front of the default one (this
// program's own, SQLitePageBase's, once installed); its name, or null.
const char* sparseCopyVfs()
{
    static const char* const name = [] () -> const char* {
        SQLitePageBase::install();
        sqlite3_vfs* own = sqlite3_vfs_find(nullptr);
        if (!own || own->iVersion < 1)
            return nullptr;
        static sqlite3_vfs vfs = {};
        vfs.iVersion = 1;
        vfs.szOsFile = int(((sizeof(SparseCopyFile) + 15) & ~size_t(15)) + size_t(own->szOsFile));
        vfs.mxPathname = own->mxPathname;
        vfs.zName = "morrow-sparse-copy";
        vfs.pAppData = own;
        vfs.xOpen = sparseCopyOpen;
        vfs.xDelete = [](sqlite3_vfs* self, const char* path, int syncFolder) {
            sqlite3_vfs* under = sparseCopyOwnVfs(self);
            return under->xDelete(under, path, syncFolder);
        };
        vfs.xAccess = [](sqlite3_vfs* self, const char* path, int flags, int* out) {
            sqlite3_vfs* under = sparseCopyOwnVfs(self);
            return under->xAccess(under, path, flags, out);
        };
        vfs.xFullPathname = [](sqlite3_vfs* self, const char* path, int size, char* out) {
            sqlite3_vfs* under = sparseCopyOwnVfs(self);
            return under->xFullPathname(under, path, size, out);
        };
        vfs.xDlOpen = [](sqlite3_vfs* self, const char* path) {
            sqlite3_vfs* under = sparseCopyOwnVfs(self);
            return under->xDlOpen(under, path);
        };
        vfs.xDlError = [](sqlite3_vfs* self, int size, char* out) {
            sqlite3_vfs* under = sparseCopyOwnVfs(self);
            under->xDlError(under, size, out);
        };
        vfs.xDlSym = [](sqlite3_vfs* self, void* handle, const char* symbol) {
            sqlite3_vfs* under = sparseCopyOwnVfs(self);
            return under->xDlSym(under, handle, symbol);
        };
        vfs.xDlClose = [](sqlite3_vfs* self, void* handle) {
            sqlite3_vfs* under = sparseCopyOwnVfs(self);
            under->xDlClose(under, handle);
        };
        vfs.xRandomness = [](sqlite3_vfs* self, int size, char* out) {
            sqlite3_vfs* under = sparseCopyOwnVfs(self);
            return under->xRandomness(under, size, out);
        };
        vfs.xSleep = [](sqlite3_vfs* self, int microseconds) {
            sqlite3_vfs* under = sparseCopyOwnVfs(self);
            return under->xSleep(under, microseconds);
        };
        vfs.xCurrentTime = [](sqlite3_vfs* self, double* now) {
            sqlite3_vfs* under = sparseCopyOwnVfs(self);
            return under->xCurrentTime(under, now);
        };
        vfs.xGetLastError = [](sqlite3_vfs* self, int size, char* out) {
            sqlite3_vfs* under = sparseCopyOwnVfs(self);
            return under->xGetLastError ? under->xGetLastError(under, size, out) : 0;
        };
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK ? vfs.zName : nullptr;
    }();
    return name;
}

bool openDatabase(const QString& path, int flags, Connection& connection, QBError* error, const char* vfs = nullptr)
{
    SQLitePageBase::install();
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &connection.db, flags, vfs);
    if (rc != SQLITE_OK) {
        QBSetError(error, makeError(rc, QStringLiteral("The database “%1” could not be opened: %2")
                                            .arg(path, sqliteMessage(connection.db, rc))));
        return false;
    }
    sqlite3_extended_result_codes(connection.db, 1);
    sqlite3_busy_timeout(connection.db, SQLiteBackup::busyTimeoutMs);
    // The file's CHECK constraints run here too, as rows are merged: none
    // installs a tokenizer by its address (Debian's SQLite allows that by default).
    sqlite3_db_config(connection.db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, static_cast<int*>(nullptr));
    // A table ordered by a collation this program lacks must not stop the
    // others' changes: the merge refuses changes to that table only.
    SQLiteStandInCollations::registerStandIns(connection.db);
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

// The descriptor SQLite's own unix file of the connection's main database
// reads through, or -1. SQLite has no call that gives it: the opening of its
// unix file object is read (method table, VFS, inode, descriptor, unchanged
// in its source for many years), and the descriptor counts only where it
// is the file's (the same device and inode), so a change of that object
// falls back to the backup.
int sqliteOwnDescriptor(sqlite3* db, const QByteArray& path)
{
    char* vfs = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_VFSNAME, &vfs) != SQLITE_OK || !vfs)
        return -1;
    // This program's own VFS stands in front of SQLite's: its name comes first.
    const char* vfsName = std::strncmp(vfs, "morrow/", 7) == 0 ? vfs + 7 : vfs;
    const bool unix = std::strncmp(vfsName, "unix", 4) == 0;
    sqlite3_free(vfs);
    sqlite3_file* file = unix ? SQLitePageBase::ownFile(db, "main") : nullptr;
    if (!file)
        return -1;
    struct UnixFileOpening {
        const sqlite3_io_methods* methods;
        sqlite3_vfs* vfs;
        void* inode;
        int descriptor;
    };
    const int descriptor = reinterpret_cast<const UnixFileOpening*>(file)->descriptor;
    struct stat own = {};
    struct stat named = {};
    if (descriptor < 0 || ::fstat(descriptor, &own) != 0 || ::stat(path.constData(), &named) != 0 || own.st_dev != named.st_dev
        || own.st_ino != named.st_ino)
        return -1;
    return descriptor;
}

// Whether the connection's main file holds exactly the state its open read
// transaction sees, and holds still until it ends: in rollback-journal mode
// its shared lock keeps every writer out of the file; in WAL mode only with
// an empty log, where the transaction reads the file itself and keeps any
// checkpoint from writing into it.
bool fileIsTheSnapshot(sqlite3* source, QByteArray* path)
{
    if (sqlite3_txn_state(source, "main") != SQLITE_TXN_READ)
        return false;
    const char* name = sqlite3_db_filename(source, "main");
    if (!name || !*name)
        return false;
    *path = name;
    // Read through a descriptor of this process's own (which it then
    // closes), never: closing any descriptor of a file ends every lock this
    // process holds on it, SQLite's included.
    const int descriptor = sqliteOwnDescriptor(source, *path);
    char bytes[20];
    if (descriptor < 0 || ::pread(descriptor, bytes, sizeof bytes, 0) != ssize_t(sizeof bytes))
        return false;
    const QByteArray header(bytes, sizeof bytes);
    if (!header.startsWith(QByteArray("SQLite format 3", 16)))
        return false;
    // The file format's write version: 1 rollback journal, 2 WAL.
    if (header.at(18) == 1)
        return true;
    if (header.at(18) != 2)
        return false;
    struct stat log = {};
    const QByteArray logPath = *path + "-wal";
    return ::stat(logPath.constData(), &log) != 0 ? errno == ENOENT : log.st_size == 0;
}

// The file's bytes into a new file as the kernel copies them: a clone of
// its blocks where the file system shares them (btrfs, XFS), else an
// in-kernel copy of its data, else reads and writes; either way its holes
// stay holes (an in-kernel copy of the whole file writes them out as zeros,
// and a sparse file of gigabytes would take as much disk and time). The
// source descriptor is SQLite's and stays open, at its position.
bool copyFileBytes(int in, const QString& destinationPath, QBError* error)
{
    const auto fail = [&](int code) {
        QBSetError(error, makeError(code, QStringLiteral("The database “%1” could not be written: %2")
                                              .arg(destinationPath, QString::fromLocal8Bit(std::strerror(code)))));
        return false;
    };
    const int out = ::open(QFile::encodeName(destinationPath).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
        return fail(errno);
    const off_t position = ::lseek(in, 0, SEEK_CUR);
    const auto finish = [&](int code) {
        if (position >= 0)
            ::lseek(in, position, SEEK_SET);
        if (::close(out) != 0 && code == 0)
            code = errno;
        return code == 0 ? true : fail(code);
    };
    struct stat info = {};
    if (::fstat(in, &info) != 0)
        return finish(errno);
    if (::ioctl(out, FICLONE, in) == 0)
        return finish(0);
    bool inKernel = true;
    // One run of data, at its own offsets in both files.
    const auto copyRun = [&](off_t start, off_t end) -> int {
        while (start < end && inKernel) {
            off_t from = start;
            off_t to = start;
            const ssize_t step = ::copy_file_range(in, &from, out, &to, size_t(end - start), 0);
            if (step > 0)
                start += step;
            else if (step == 0)
                return EIO;
            else if (errno == EINTR)
                continue;
            else if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)
                inKernel = false; // not between these files: the rest is read
            else
                return errno;
        }
        QByteArray buffer(1 << 20, Qt::Uninitialized);
        while (start < end) {
            const ssize_t read = ::pread(in, buffer.data(), size_t(std::min<off_t>(buffer.size(), end - start)), start);
            if (read < 0 && errno == EINTR)
                continue;
            if (read <= 0)
                return read < 0 ? errno : EIO;
            for (ssize_t written = 0; written < read;) {
                const ssize_t step = ::pwrite(out, buffer.constData() + written, size_t(read - written), start + written);
                if (step < 0 && errno == EINTR)
                    continue;
                if (step <= 0)
                    return step < 0 ? errno : EIO;
                written += step;
            }
            start += read;
        }
        return 0;
    };
    for (off_t at = 0; at < info.st_size;) {
        off_t data = ::lseek(in, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO)
            break; // a hole to the end
        if (data < 0)
            data = at; // no holes known here: all of it is data
        off_t hole = data < info.st_size ? ::lseek(in, data, SEEK_HOLE) : info.st_size;
        if (hole < 0 || hole > info.st_size)
            hole = info.st_size;
        if (const int code = copyRun(data, hole); code != 0)
            return finish(code);
        at = hole;
    }
    // A hole at the end is the file's size.
    return finish(::ftruncate(out, info.st_size) == 0 ? 0 : errno);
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
    // Inside one read transaction, so the file may be copied as it is.
    sqlite3_exec(source.db, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    const bool copied = copyDatabase(source.db, destinationPath, error);
    sqlite3_exec(source.db, "COMMIT", nullptr, nullptr, nullptr);
    return copied;
}

bool SQLiteBackup::copyDatabase(sqlite3* source, const QString& destinationPath, QBError* error)
{
    // A stale copy at the path (and its log) must not mix with the new one.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(destinationPath + QLatin1String(suffix));
    // A file that holds just what the source's transaction reads is copied
    // whole, as fast as the file system copies files.
    QByteArray sourceFile;
    if (fileIsTheSnapshot(source, &sourceFile)) {
        if (const int descriptor = sqliteOwnDescriptor(source, sourceFile); descriptor >= 0) {
            if (copyFileBytes(descriptor, destinationPath, error))
                return true;
            QFile::remove(destinationPath);
            return false;
        }
    }
    // A new file: its pages of zeros stay holes, as the source's did.
    Connection destination;
    if (!openDatabase(destinationPath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, destination, error, sparseCopyVfs()))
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
