#pragma once

#include "MorrowSQLiteExport.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Which new rowid keys of a working copy SQLite chose itself, told apart
// from keys a statement gave: the user typed the key into the grid, or the
// SQL named the key column (or named no columns, so gave them all). SQLite
// cannot tell the two apart afterwards, so the connections of this program
// record it as their statements run. Where another writer's new row took
// the same key, only a key SQLite chose may move on to the next free one; a
// key given, or one whose origin is unknown (a trigger's row, a statement
// this record does not read), belongs to the user and is asked about.
//
// The record is kept per database file, from the time it is watched (a
// working copy is made) until it is forgotten. Thread-safe.
class MORROWSQLITE_EXPORT SQLiteChosenKeys {
public:
    // Makes the process's record now, if it is not made yet. A static made
    // after it is destroyed before it when the process ends: an owner of
    // threads that read the record calls this before it is made itself, so
    // that its threads are joined before the record goes.
    static void makeRecord();
    // Starts an empty record for the file; connections opened on it from
    // now on record what their statements add.
    static void watch(const QString& databasePath);
    static void forget(const QString& databasePath);
    // Keeps a connection of the record open on the watched file (or on a
    // file beside it, heldPath) until it is forgotten or let go, so a WAL
    // file's index, which counts its commits, outlives the other
    // connections, and its log is not checkpointed whenever they end. A
    // held file is let go before anything replaces it.
    static void keepOpen(const QString& databasePath, const QString& heldPath = {});
    static void letGo(const QString& databasePath, const QString& heldPath);
    static bool isWatched(const QString& databasePath);
    // Whether SQLite chose the key of the row of the table (its rowid),
    // as far as this program's connections saw.
    static bool isChosen(const QString& databasePath, const QString& table, qint64 key);

    // The same connections record the rowids of every row they add, change
    // or delete, so that a write-back compares those rows only, not every
    // row of the file. A write-back reads them before it reads the file,
    // and once what it read is written forgets what it saw, unless a
    // connection was inside a write at that moment (whose rows it may or
    // may not have seen).
    struct Touched {
        bool known = false;      // the file is watched (else every row counts)
        bool writing = false;    // a connection was inside a write
        quint64 generation = 0;  // what forgetTouched() forgets up to
        // Commits of rows these connections made, up to this reading.
        quint64 commits = 0;
        // The file when the rows the record forgot last matched: its schema
        // version (a table dropped and made again, or a VACUUM, changes rows
        // no connection saw row by row), its own count of commits (the file
        // header's change counter, or the WAL index's), and the commits of
        // these connections then. Another commit of the file than theirs
        // means a writer the record does not see. -1: unknown.
        struct Match {
            qint64 schemaVersion = -1;
            qint64 fileCommits = -1;
            quint64 commits = 0;
        };
        Match matched;
        // By table (lower case): rowid runs first…last, sorted, apart.
        QHash<QString, std::vector<std::pair<qint64, qint64>>> runs;
        // By WITHOUT ROWID table (lower case): the primary keys of its rows
        // touched, each as bindKey() binds it; a table in wholeTables had
        // more than are kept, and counts as touched everywhere.
        QHash<QString, std::vector<QByteArray>> keys;
        QSet<QString> wholeTables;
    };
    static Touched touchedRows(const QString& databasePath);
    // Binds the values of a key of Touched::keys to the statement's
    // parameters from the first on, in the key's order; false when the key
    // cannot be read.
    static bool bindKey(sqlite3_stmt* statement, int firstParameter, const QByteArray& key);
    // The keys of a WITHOUT ROWID table kept before it counts as touched everywhere.
    static constexpr int keptKeysPerTable = 100000;
    // Forgets the rows handed over up to the generation (0: none), and
    // remembers the state of the file they matched at.
    static void forgetTouched(const QString& databasePath, quint64 generation, const Touched::Match& matched);

    // The recorder of one open connection on a watched file: SQLite's
    // pre-update hook sees every row a statement adds or gives a new key.
    SQLiteChosenKeys(sqlite3* db, const QString& databasePath);
    ~SQLiteChosenKeys();
    SQLiteChosenKeys(const SQLiteChosenKeys&) = delete;
    SQLiteChosenKeys& operator=(const SQLiteChosenKeys&) = delete;

    // Before a statement of the connection is stepped: reads what it gives
    // SQLite to choose. Rows added while no statement was begun count as given.
    void begin(sqlite3_stmt* statement);
    // After the step: hands what was seen to the file's record.
    void end();

    // An INSERT or REPLACE as far as the rowid goes: its table and the
    // columns it names, lower case. False for any other statement, and for
    // one this reading does not follow (a WITH before it, another schema).
    struct Insert {
        QString table;
        std::vector<QString> columns;
        bool named = false; // a column list, or DEFAULT VALUES
    };
    static bool readInsert(const QString& sql, Insert* insert);

private:
    // Keys first…last of a table, one after another.
    struct Seen {
        QString table; // lower case
        qint64 first = 0;
        qint64 last = 0;
        bool chosen = false;
    };
    static void preupdate(void* context, sqlite3* db, int operation, const char* database, const char* table,
                          long long oldKey, long long newKey);
    static int committing(void* context);
    QString choosingTable(sqlite3_stmt* statement);
    void touch(const QString& table, qint64 key);
    // How the pre-update hook tells a table's rows apart: by rowid, or by
    // the columns of its primary key (WITHOUT ROWID), read once per schema.
    struct Shape {
        bool withoutRowid = false;
        std::vector<int> keyColumns;
    };
    const Shape& shapeOf(const QString& table);
    void touchKey(const QString& table, const Shape& shape, bool newValues);
    const QString& tableName(const char* table);

    sqlite3* m_db;
    const QString m_path;
    const QString m_recordPath;
    sqlite3_stmt* m_statement = nullptr;
    const char* m_statementText = nullptr;
    QString m_choosing;
    bool m_stepping = false;
    std::vector<Seen> m_seen;
    // Rows changed since the last hand-over, and whether a write is under way.
    std::vector<Seen> m_touched;
    // Keys of WITHOUT ROWID rows changed since the last hand-over: table, key.
    std::vector<std::pair<QString, QByteArray>> m_touchedKeys;
    QHash<QString, Shape> m_shapes;
    int m_shapesVersion = -1;
    bool m_shapesChecked = false;
    bool m_writing = false;
    QByteArray m_tableText;
    QString m_table;
};
