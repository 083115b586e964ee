#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <MorrowSQLiteMacOS/Document/SQLiteChangeMerge.h>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <mutex>

class QBError;
struct sqlite3;

// Keeps one connection on a user's database file for as long as a working
// copy of it lives. The copy is taken through it and written back through
// it, and before each write-back the file is checked to be the one the copy
// came from: PRAGMA data_version on this connection changes with every
// commit of another connection (never with its own), and the file's device
// and inode tell a file replaced under the same name. Thread-safe; its
// operations block on the file's locks, so they run on workers.
class MORROWSQLITEMACOS_EXPORT SQLiteUserFileGuard {
public:
    enum class WriteResult { Written, ChangedByOthers, Failed };
    // What a write-back met besides its own changes.
    struct WriteReport {
        // Where both sides changed the same thing (with ChangedByOthers:
        // nothing was written; after an overwrite: what took this side's).
        QList<SQLiteWriteConflict> conflicts;
        // The file holds another writer's commits the working copy lacks.
        bool othersKept = false;
        // This side's new rows that took the file's next key, because the
        // other writer's new rows took the one they had here.
        QStringList movedRows;
        // Where the changes could not travel as rows: what the other writer
        // changed since the copy, which overwriting with the whole copy loses.
        QStringList othersLost;
    };

    explicit SQLiteUserFileGuard(const QString& path);
    ~SQLiteUserFileGuard();
    SQLiteUserFileGuard(const SQLiteUserFileGuard&) = delete;
    SQLiteUserFileGuard& operator=(const SQLiteUserFileGuard&) = delete;

    QString path() const { return m_path; }

    // Remembers the state of the file as it is now (the state a document
    // reads in place until it makes its copy); false when the file is not a
    // readable database.
    bool rememberState(QBError* error = nullptr);
    // Makes a new database at copyPath from the file and remembers which
    // state of the file it holds; a second copy beside it (its base) keeps
    // that state, so later write-backs carry only what changed since.
    bool takeCopy(const QString& copyPath, QBError* error = nullptr);
    // Whether nobody else wrote or replaced the file since the state was
    // remembered, the copy taken or last written back; false (with the error) when it cannot tell.
    bool unchangedSinceTaken(QBError* error = nullptr);
    // Carries the working copy's changes since the last write-back into the
    // file as changes of rows, keeping what other writers committed
    // meanwhile. Refused (ChangedByOthers, naming the conflicts) where both
    // changed the same row, or where the changes cannot travel as rows (a
    // changed schema, a table without a primary key, a replaced file) and
    // another writer changed the file; overwriteOthers then takes this
    // side's rows, or in the second case the whole copy.
    WriteResult writeBack(const QString& workingCopyPath, bool overwriteOthers, WriteReport* report = nullptr,
                          QBError* error = nullptr);
    // One of this program's own windows changed the file. Before any copy
    // is taken the document holds nothing the change could conflict with,
    // so the file as it is now becomes the state checked against; a copy
    // already taken lacks the change, and the next write-back still asks.
    void adoptOwnWrite();
    // When the copy was taken or last written back (invalid before); never
    // waits for the file's locks.
    QDateTime copyTime() const;

private:
    struct Identity {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const Identity&) const = default;
    };
    static void closeConnection(sqlite3* db, const QString& path);
    bool openLocked(QBError* error);
    bool dataVersionLocked(qint64* version, QBError* error);
    bool identityOf(Identity* identity, QBError* error) const;
    bool unchangedLocked(QBError* error);

    const QString m_path;
    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    bool m_taken = false;
    bool m_copyTaken = false;
    std::atomic<qint64> m_copyTime{0};
    quint64 m_ownWritesWatcher = 0;
    qint64 m_dataVersion = 0;
    Identity m_identity;
};
