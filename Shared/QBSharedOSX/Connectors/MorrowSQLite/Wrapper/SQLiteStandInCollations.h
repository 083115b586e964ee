#pragma once

#include "MorrowSQLiteExport.h"
#include <QBCore/Platform/QBError.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Collations a file's schema names that this program does not have (an
// application's own, such as a flash-card program's "unicase" or Android's
// "LOCALIZED"). Without one, SQLite refuses every statement that needs it,
// so a single table ordered by it would make the whole file unreadable in
// places and every write-back fail. A stand-in is registered when SQLite
// first asks for such a collation: it compares as NOCASE (ASCII letters
// without case) where the name says it ignores case ("unicase", "nocase",
// "icase"), and as BINARY otherwise. Reading with it is sound. Writing is
// not: an index kept in the real order would take new entries in the
// stand-in's order, and SQLite would later miss rows in it. So a statement
// that changes the rows of a table whose columns or indexes use a stand-in
// (or builds an index on one) is refused, naming the table and the collation.
class MORROWSQLITE_EXPORT SQLiteStandInCollations {
public:
    // A collation the schema names that SQLite lacks, and what depends on it.
    struct Use {
        QString collation;
        bool ignoresCase = false; // the stand-in compares as NOCASE (else BINARY)
        QStringList tables;       // tables whose columns or indexes use it, sorted
    };

    // Registers the stand-ins on the handle, as SQLite asks for them.
    static void registerStandIns(sqlite3* db);
    // Whether the stand-in for the name compares as NOCASE.
    static bool ignoresCase(const QString& collation);
    // The collations the schema's tables and indexes name that are not
    // SQLite's own (BINARY, NOCASE, RTRIM), sorted; empty when it names
    // none or cannot be read.
    static QList<Use> unknownCollations(sqlite3* db, const char* schema = "main");
    // The words for a refused change: "The rows of “tags” cannot be changed here: …".
    static QString refusalText(const QString& table, const QString& collation);

    // The guard of one handle: records, as each statement is prepared, which
    // tables of its main database it writes (SQLite's authorizer, which
    // allows everything), so that a write may be refused afterwards, and
    // which one it writes itself.
    explicit SQLiteStandInCollations(sqlite3* db);
    ~SQLiteStandInCollations();
    SQLiteStandInCollations(const SQLiteStandInCollations&) = delete;
    SQLiteStandInCollations& operator=(const SQLiteStandInCollations&) = delete;

    // Before a statement is prepared.
    void beginPrepare()
    {
        m_written.clear();
        m_statementTarget = {};
    }
    // The table or view the statement prepared last writes itself (not
    // through its triggers), with its database's name; empty names when it
    // writes none.
    struct Target {
        QByteArray database;
        QByteArray table;
    };
    const Target& statementTarget() const { return m_statementTarget; }
    // After it was: why it must not run (null when it may). Reads the schema
    // on the handle, so never while another statement of it is prepared.
    QBError refusal(sqlite3_stmt* statement);

private:
    static int authorize(void* context, int action, const char* one, const char* two, const char* database,
                         const char* trigger);

    sqlite3* m_db;
    std::vector<QString> m_written; // lower case; "*" for every table (REINDEX)
    Target m_statementTarget;
    int m_schemaVersion = -1;
    QList<Use> m_uses;
};
