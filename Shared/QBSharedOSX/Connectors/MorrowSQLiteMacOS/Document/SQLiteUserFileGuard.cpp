#include "SQLiteUserFileGuard.h"

#include "SQLiteBackup.h"

#include <MorrowSQLite/Files/SQLiteOwnWrites.h>
#include <MorrowSQLite/Wrapper/SQLiteChosenKeys.h>
#include <QBCore/Platform/QBError.h>

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

SQLiteUserFileGuard::SQLiteUserFileGuard(const QString& path)
    : m_path(path)
    , m_ownWritesWatcher(SQLiteOwnWrites::addWatcher(path, [this] { adoptOwnWrite(); }))
{
}

SQLiteUserFileGuard::~SQLiteUserFileGuard()
{
    SQLiteOwnWrites::removeWatcher(m_ownWritesWatcher);
    closeConnection(m_db, m_path);
}

void SQLiteUserFileGuard::closeConnection(sqlite3* db, const QString& path)
{
    if (!db)
        return;
    // The last connection to close checkpoints its log into the file; a log
    // another program deleted holds pages of an older state of the file.
    if (SQLiteBackup::holdsDetachedLog(path))
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db);
}

void SQLiteUserFileGuard::adoptOwnWrite()
{
    std::lock_guard guard(m_mutex);
    if (!m_taken || m_copyTaken || !m_db)
        return;
    Identity now;
    qint64 version = 0;
    if (identityOf(&now, nullptr) && dataVersionLocked(&version, nullptr)) {
        m_identity = now;
        m_dataVersion = version;
    }
}

QDateTime SQLiteUserFileGuard::copyTime() const
{
    const qint64 msecs = m_copyTime.load();
    return msecs == 0 ? QDateTime() : QDateTime::fromMSecsSinceEpoch(msecs);
}

bool SQLiteUserFileGuard::openLocked(QBError* error)
{
    if (m_db)
        return true;
    // Read-only files are watched too; their write-backs fail with a clear error.
    m_db = SQLiteBackup::openConnection(m_path, SQLiteBackup::isWritableFile(m_path), error);
    return m_db != nullptr;
}

bool SQLiteUserFileGuard::dataVersionLocked(qint64* version, QBError* error)
{
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA data_version", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            *version = sqlite3_column_int64(statement, 0);
    }
    sqlite3_finalize(statement);
    if (rc == SQLITE_ROW)
        return true;
    QBSetError(error, QBError::withDescription(SQLiteBackup::errorDomain, rc,
                                               QStringLiteral("The database “%1” could not be read: %2")
                                                   .arg(m_path, QString::fromUtf8(sqlite3_errmsg(m_db)))));
    return false;
}

bool SQLiteUserFileGuard::identityOf(Identity* identity, QBError* error) const
{
    struct stat info = {};
    if (::stat(QFile::encodeName(m_path).constData(), &info) != 0) {
        const int code = errno;
        QBSetError(error, QBError::withDescription(SQLiteBackup::errorDomain, code,
                                                   QStringLiteral("The file “%1” couldn’t be read: %2")
                                                       .arg(QFileInfo(m_path).fileName(),
                                                            QString::fromLocal8Bit(std::strerror(code)))));
        return false;
    }
    identity->device = quint64(info.st_dev);
    identity->inode = quint64(info.st_ino);
    return true;
}

bool SQLiteUserFileGuard::rememberState(QBError* error)
{
    std::lock_guard guard(m_mutex);
    if (!openLocked(error) || !identityOf(&m_identity, error))
        return false;
    // Reading the schema tells a database from any other file.
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master", -1, &statement, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW) {
        QBSetError(error, QBError::withDescription(SQLiteBackup::errorDomain, rc,
                                                   QStringLiteral("The database “%1” could not be read: %2")
                                                       .arg(m_path, QString::fromUtf8(sqlite3_errmsg(m_db)))));
        return false;
    }
    if (!dataVersionLocked(&m_dataVersion, error))
        return false;
    m_taken = true;
    return true;
}

bool SQLiteUserFileGuard::takeCopy(const QString& copyPath, QBError* error)
{
    std::lock_guard guard(m_mutex);
    if (!openLocked(error) || !identityOf(&m_identity, error))
        return false;
    // One read transaction of this connection: the version and the copy
    // (the backup reads inside the transaction it finds open) are of the
    // same state, however often another program commits meanwhile; its
    // later commits are what the next write-back finds new.
    const auto fail = [this, error](int rc) {
        QBSetError(error, QBError::withDescription(SQLiteBackup::errorDomain, rc,
                                                   QStringLiteral("The database “%1” could not be read: %2")
                                                       .arg(QFileInfo(m_path).fileName(), QString::fromUtf8(sqlite3_errmsg(m_db)))));
        return false;
    };
    int rc = sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc);
    const auto end = [this] { sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr); };
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master", -1, &statement, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW) {
        fail(rc);
        end();
        return false;
    }
    qint64 version = 0;
    // From here on, the program's connections on the copy record which new
    // keys SQLite chose there: only those may move at a write-back.
    SQLiteChosenKeys::watch(copyPath);
    const bool copied = dataVersionLocked(&version, error) && SQLiteBackup::copyDatabase(m_db, copyPath, error);
    end();
    // Nobody uses the copy yet: its base is the same state.
    if (!copied || !SQLiteChangeMerge::resetBase(copyPath, error))
        return false;
    m_dataVersion = version;
    m_taken = true;
    m_copyTaken = true;
    m_copyTime = QDateTime::currentMSecsSinceEpoch();
    return true;
}

bool SQLiteUserFileGuard::unchangedLocked(QBError* error)
{
    if (!m_taken || !m_db)
        return false;
    Identity now;
    if (!identityOf(&now, error))
        return false;
    if (now != m_identity)
        return false;
    qint64 version = 0;
    return dataVersionLocked(&version, error) && version == m_dataVersion;
}

bool SQLiteUserFileGuard::unchangedSinceTaken(QBError* error)
{
    std::lock_guard guard(m_mutex);
    return unchangedLocked(error);
}

SQLiteUserFileGuard::WriteResult SQLiteUserFileGuard::writeBack(const QString& workingCopyPath, bool overwriteOthers,
                                                                WriteReport* report, QBError* error)
{
    std::lock_guard guard(m_mutex);
    WriteReport ignored;
    WriteReport& out = report ? *report : ignored;
    out = WriteReport();
    if (!m_taken || !m_db) {
        QBSetError(error, QBError::withDescription(SQLiteBackup::errorDomain, ENOENT,
                                                   QStringLiteral("The database “%1” is not open.").arg(m_path)));
        return WriteResult::Failed;
    }
    Identity now;
    if (!identityOf(&now, error))
        return WriteResult::Failed;
    const bool replaced = now != m_identity;
    if (replaced && !overwriteOthers) {
        out.conflicts.append({SQLiteWriteConflict::Kind::FileReplaced, QString(), QString()});
        return WriteResult::ChangedByOthers;
    }
    if (!SQLiteBackup::isWritableFile(m_path)) {
        QBSetError(error, QBError::withDescription(SQLiteBackup::errorDomain, EACCES,
                                                   QStringLiteral("You don’t have permission to save the file “%1”.")
                                                       .arg(QFileInfo(m_path).fileName())));
        return WriteResult::Failed;
    }
    // A replaced file is written whole under the name; a file made
    // writable since it was opened needs a writable connection, and one
    // whose log another program deleted under it a new one.
    if (replaced || sqlite3_db_readonly(m_db, "main") == 1 || SQLiteBackup::holdsDetachedLog(m_path)) {
        closeConnection(m_db, m_path);
        m_db = nullptr;
        if (!openLocked(error) || !identityOf(&m_identity, error))
            return WriteResult::Failed;
    }
    SQLiteChangeMerge::Outcome outcome = SQLiteChangeMerge::Outcome::NeedsWhole;
    if (!replaced)
        outcome = SQLiteChangeMerge::apply(m_db, workingCopyPath, overwriteOthers, &out.conflicts, &out.movedRows, error);
    const auto takeVersion = [&] {
        qint64 version = 0;
        if (!dataVersionLocked(&version, error))
            return false;
        // Our own commits leave it as it was: a new value is another writer's.
        out.othersKept = version != m_dataVersion;
        m_dataVersion = version;
        m_copyTime = QDateTime::currentMSecsSinceEpoch();
        return true;
    };
    switch (outcome) {
    case SQLiteChangeMerge::Outcome::Unchanged:
    case SQLiteChangeMerge::Outcome::Applied:
        return takeVersion() ? WriteResult::Written : WriteResult::Failed;
    case SQLiteChangeMerge::Outcome::Conflicts:
        if (std::any_of(out.conflicts.cbegin(), out.conflicts.cend(), [](const SQLiteWriteConflict& conflict) {
                return conflict.kind == SQLiteWriteConflict::Kind::Schema;
            }))
            out.othersLost = SQLiteChangeMerge::othersChanges(m_db, workingCopyPath);
        return WriteResult::ChangedByOthers;
    case SQLiteChangeMerge::Outcome::Failed:
        return WriteResult::Failed;
    case SQLiteChangeMerge::Outcome::NeedsWhole:
        break;
    }
    // The changes cannot travel as rows: the whole copy replaces the file,
    // which only loses nothing while nobody else wrote it since.
    if (!replaced && !overwriteOthers) {
        QBError checkError;
        const bool unchanged = unchangedLocked(&checkError);
        if (!unchanged && !checkError.isNull()) {
            QBSetError(error, checkError);
            return WriteResult::Failed;
        }
        if (!unchanged) {
            if (out.conflicts.isEmpty())
                out.conflicts.append({SQLiteWriteConflict::Kind::Schema, QString(), QString()});
            out.othersLost = SQLiteChangeMerge::othersChanges(m_db, workingCopyPath);
            return WriteResult::ChangedByOthers;
        }
        // Nobody else's to overwrite.
        out.conflicts.clear();
    }
    // The base takes the copy's state first and is what is written, so the
    // file and the base hold the same state whatever the copy does meanwhile.
    const QString basePath = SQLiteChangeMerge::basePath(workingCopyPath);
    if (!SQLiteChangeMerge::resetBase(workingCopyPath, error))
        return WriteResult::Failed;
    sqlite3* source = SQLiteBackup::openConnection(basePath, false, error);
    if (!source)
        return WriteResult::Failed;
    // Written through this connection, so its own commit leaves data_version as it is.
    const bool written = SQLiteBackup::backup(source, m_db, m_path, error);
    sqlite3_close_v2(source);
    if (!written)
        return WriteResult::Failed;
    if (!takeVersion())
        return WriteResult::Failed;
    // Whatever the file held of others is gone with the whole copy.
    out.othersKept = false;
    m_taken = true;
    return WriteResult::Written;
}
