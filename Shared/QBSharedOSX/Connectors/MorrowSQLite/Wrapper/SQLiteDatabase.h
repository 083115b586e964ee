#pragma once

#include "MorrowSQLiteExport.h"
#include <QBCore/Platform/QBError.h>

#include <QString>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

struct sqlite3;
struct sqlite3_stmt;
class SQLiteChosenKeys;
class SQLiteStandInCollations;
class SQLiteCursor;

// Our thin object over one SQLite 3 database file. Made for a path without
// touching the disk; opened and closed by its owner around each piece of
// work. One thread uses it at a time, except interrupt(), which another
// thread may call while a statement runs.
class MORROWSQLITE_EXPORT SQLiteDatabase {
public:
    // SQLite's open flags, by value, so callers need not include sqlite3.h.
    static constexpr int OpenReadOnly = 0x00000001;
    static constexpr int OpenReadWrite = 0x00000002;
    static constexpr int OpenCreate = 0x00000004;
    static constexpr int OpenNoMutex = 0x00008000;
    static constexpr int OpenFullMutex = 0x00010000;
    static constexpr int OpenSharedCache = 0x00020000;
    // Storage classes of a value.
    enum StorageClass { Integer = 1, Float = 2, Text = 3, Blob = 4, Null = 5 };
    // Domain of the errors this object reports (code: SQLite's result code).
    static const QString errorDomain;

    explicit SQLiteDatabase(const QString& path);
    ~SQLiteDatabase();
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    // An empty path opens a private in-memory database.
    const QString& databasePath() const { return m_path; }

    bool open(int flags);
    // Opens another file read-only in place of databasePath() (the user's
    // file of a working copy that is not made yet). Before the first
    // statement that may write (or opens a transaction), makeOwnFile makes
    // databasePath(); the statement then runs on databasePath() opened with
    // ownFlags, after setUp has prepared that handle. Cursors of the
    // borrowed file keep reading it until close.
    using MakeOwnFile = std::function<bool(QBError* error)>;
    using SetUpHandle = std::function<void(SQLiteDatabase& db)>;
    bool openBorrowed(const QString& path, int ownFlags, MakeOwnFile makeOwnFile, SetUpHandle setUp);
    // Moves onto databasePath() now when the handle reads a borrowed file
    // (for callers that write through the raw handle); false with the error
    // when the file could not be made.
    bool prepareForWriting(QBError* error = nullptr);
    bool isOpen() const;
    // Whether the open handle still reads the borrowed file (openBorrowed).
    bool readsBorrowedFile() const { return bool(m_makeOwnFile); }
    // Moves a handle that reads its borrowed file onto its own file now, as
    // its first write would (when another connection's write made it
    // meanwhile, so that this one reads what that wrote); true when the
    // handle reads its own file.
    bool readOwnFile(QBError* error = nullptr);
    // Finalizes every open cursor first.
    bool close();
    // True while a handle is open and answers.
    bool goodConnection() const;

    // A cursor over the first statement of the text, or null (see lastError).
    // Parameters bind by name (":name", "@name" and "$name" all read "name").
    std::unique_ptr<SQLiteCursor> executeQuery(const QString& sql, const QVariantMap& parameters = {});
    // Runs the first statement of the text to its end.
    bool executeUpdate(const QString& sql, const QVariantMap& parameters = {});

    QBError lastError() const;
    QString lastErrorMessage() const;
    int lastErrorCode() const;

    bool startSavePointWithName(const QString& name, QBError* error = nullptr);
    bool releaseSavePointWithName(const QString& name, QBError* error = nullptr);
    bool rollbackToSavePointWithName(const QString& name, QBError* error = nullptr);
    bool beginTransaction();
    // Whether the handle is inside a transaction (out of autocommit mode).
    bool isInTransaction() const;
    bool commit();
    bool rollback();
    // SQLite's result code; an empty name checkpoints every attached database.
    int checkpoint(int mode, const QString& name, int* logFrameCount, int* checkpointCount);
    // Makes the running statement fail with SQLite's interruption error.
    void interrupt();
    // Loads one extension library through the C API, with extension loading
    // switched on for this call only (SQL load_extension() stays off).
    bool loadExtension(const QString& path, QBError* error = nullptr);
    // Registers a virtual-table module (an sqlite3_module) under the name.
    bool makeModule(const QString& name, const void* module, void* clientData);

    sqlite3* sqliteHandle() const { return m_db; }
    // Prepares a statement on the handle for a caller that binds and steps
    // it itself (sqlite3_prepare_v3 with the flags), refused where
    // executeQuery would refuse it; null with the error otherwise.
    sqlite3_stmt* prepareOnHandle(const QByteArray& sql, unsigned int prepareFlags, QBError* error = nullptr);
    // True while a statement of this object is being stepped.
    bool isExecutingStatement() const { return m_executing.load() > 0; }
    // Whether a statement is running right now.
    bool isBusy() const { return isExecutingStatement(); }
    // SQLite's total change count of the connection; 0 (and a logged warning)
    // while a statement is running or when closed.
    qint64 totalChanges() const;
    // The rows the last executeUpdate's statement wrote itself: neither
    // its triggers' rows nor a virtual table's writes of its own tables, and
    // for a write through a view, the view's rows its INSTEAD OF trigger ran
    // for. 0 for a statement that writes no rows; -1 after a failure.
    qint64 lastChanges() const { return m_lastChanges; }
    // The first row the last executeUpdate's statement returned (its
    // RETURNING clause's), column name to value; empty when none.
    const QVariantMap& lastReturnedRow() const { return m_lastReturnedRow; }
    qint64 lastInsertRowId() const;
    void closeOpenCursors();

private:
    friend class SQLiteCursor;
    // Counts a running statement for isExecutingStatement(). Only the thread
    // using the handle writes the count, so it takes no locked add: a read
    // marks every row's step.
    struct ExecutingMark {
        explicit ExecutingMark(std::atomic<int>& counter) : m_counter(counter) { add(1); }
        ~ExecutingMark() { add(-1); }
        ExecutingMark(const ExecutingMark&) = delete;
        ExecutingMark& operator=(const ExecutingMark&) = delete;
        void add(int value) { m_counter.store(m_counter.load(std::memory_order_relaxed) + value, std::memory_order_relaxed); }
        std::atomic<int>& m_counter;
    };
    void forgetCursor(SQLiteCursor* cursor);
    void warnInUse() const;
    void* prepare(const QString& sql, const QVariantMap& parameters);
    bool runSimple(const QString& sql, QBError* error);
    bool openHandle(const QString& path, int flags);
    bool moveToOwnFile();

    const QString m_path;
    sqlite3* m_db = nullptr;
    // Guards m_db against interrupt() from another thread during close.
    mutable std::mutex m_handleMutex;
    std::atomic<int> m_executing{0};
    QString m_failedOpenMessage;
    int m_failedOpenCode = 0;
    std::set<SQLiteCursor*> m_cursors;
    // Set while the open handle reads a borrowed file.
    MakeOwnFile m_makeOwnFile;
    SetUpHandle m_setUpOwnHandle;
    int m_ownFlags = 0;
    // Records which new keys SQLite chose, on a watched file (a working copy).
    std::unique_ptr<SQLiteChosenKeys> m_chosenKeys;
    // Around each step of a statement of m_db.
    struct KeyRecording {
        KeyRecording(SQLiteChosenKeys* keys, void* statement);
        ~KeyRecording();
        KeyRecording(const KeyRecording&) = delete;
        KeyRecording& operator=(const KeyRecording&) = delete;
        SQLiteChosenKeys* m_keys;
    };
    void watchKeys();
    // The borrowed handle after the move, kept for its cursors until close.
    sqlite3* m_borrowedDb = nullptr;
    // Why the move onto the own file failed (reported as the last error).
    QBError m_moveError;
    // Refuses writes that a stand-in collation would put out of order.
    std::unique_ptr<SQLiteStandInCollations> m_standIns;
    // Why the last statement was refused before it ran (reported as the last error).
    QBError m_refusal;
    qint64 m_lastChanges = -1;
    QVariantMap m_lastReturnedRow;
};
