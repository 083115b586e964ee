#pragma once

#include "MorrowSQLiteExport.h"

#include <QByteArray>
#include <QString>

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
    // Starts an empty record for the file; connections opened on it from
    // now on record what their statements add.
    static void watch(const QString& databasePath);
    static void forget(const QString& databasePath);
    static bool isWatched(const QString& databasePath);
    // Whether SQLite chose the key of the row of the table (its rowid),
    // as far as this program's connections saw.
    static bool isChosen(const QString& databasePath, const QString& table, qint64 key);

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
    QString choosingTable(sqlite3_stmt* statement);
    const QString& tableName(const char* table);

    sqlite3* m_db;
    const QString m_path;
    sqlite3_stmt* m_statement = nullptr;
    const char* m_statementText = nullptr;
    QString m_choosing;
    bool m_stepping = false;
    std::vector<Seen> m_seen;
    QByteArray m_tableText;
    QString m_table;
};
