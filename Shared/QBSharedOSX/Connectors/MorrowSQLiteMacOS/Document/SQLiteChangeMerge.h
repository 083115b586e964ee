#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QList>
#include <QString>
#include <QStringList>

class QBError;
struct sqlite3;

// One place where this window's changes and another writer's meet.
struct MORROWSQLITEMACOS_EXPORT SQLiteWriteConflict {
    enum class Kind {
        BothChanged,       // both changed the row (a column both wrote, or a row this side deleted)
        DeletedByOthers,   // this side changed a row the other writer deleted
        BothAdded,         // both added a row with the same key (one the user gave)
        Constraint,        // this side's row breaks a constraint of the file as it is now (a unique value: see other)
        BrokenReference,   // a row would refer to one the other side deleted (see other)
        Schema,            // a table's definition changed on either side (no table: the database's)
        FileReplaced,      // another file was put in its place
    };
    Kind kind = Kind::BothChanged;
    QString table;
    // The row's key as the user reads it ("id = 3"); empty for a table.
    QString key;
    // The other row it meets: the row of the same table holding the same
    // unique value ("id = 9"), or the row it refers to ("parent (id = 1)").
    QString other = {};
    bool operator==(const SQLiteWriteConflict&) const = default;
};

// Carries a working copy's changes into the user's file as changes of rows,
// through SQLite's session extension: the changes are the difference between
// the copy as it was taken (its base, a second file beside it) and the copy
// now, applied to the file in one of its own transactions. Another writer's
// rows that this side did not touch are kept, and only rows both changed
// count as conflicts. A change of the schema, or of a table without a
// primary key (whose rows have no identity to merge by), cannot travel as
// rows: that needs the whole copy. Every call blocks on SQLite's locks.
class MORROWSQLITEMACOS_EXPORT SQLiteChangeMerge {
public:
    static inline const QString errorDomain = QStringLiteral("SQLiteChangeMerge");

    enum class Outcome {
        Unchanged,   // the copy holds no change since its base
        Applied,     // the changes are in the file (and the base follows them)
        Conflicts,   // nothing was written; see the conflicts
        NeedsWhole,  // the changes cannot travel as rows
        Failed,
    };

    SQLiteChangeMerge() = delete;

    // The base of the working copy at workingCopyPath.
    static QString basePath(const QString& workingCopyPath);
    // The companions of a base, for the removal of a working copy.
    static QStringList baseSuffixes();

    // Applies the working copy's changes since its base to the file open on
    // userFile, in one transaction. With overwriteOthers, rows both changed
    // take this side's values and rows the other writer deleted come back;
    // without, any conflict writes nothing. The conflicts list what met
    // (Conflicts), what took this side's (Applied with overwriteOthers), or
    // the tables that need the whole copy (NeedsWhole). A row this side
    // added under the next key SQLite chose (as SQLiteChosenKeys recorded
    // it; a key the user gave is asked about), which the other writer's new
    // row took meanwhile, is added with the file's next key instead, in the
    // file, the working copy and its base alike, and so are this side's rows
    // that refer to it through a declared foreign key; the rows so moved are
    // listed in movedRows ("users (id 3 → 5)"). Rows that would break a
    // unique value or a reference of the file are conflicts whatever
    // overwriteOthers says: overwriting cannot settle them.
    static Outcome apply(sqlite3* userFile, const QString& workingCopyPath, bool overwriteOthers,
                         QList<SQLiteWriteConflict>* conflicts, QStringList* movedRows, QBError* error = nullptr);

    // What another writer changed in the file since the working copy's base,
    // table by table, in the words of a question: "“orders” (3 rows added,
    // 1 changed)", "“audit” (a new table, 12 rows)". Overwriting the whole
    // file with the copy loses all of it.
    static QStringList othersChanges(sqlite3* userFile, const QString& workingCopyPath);

    // Whether the file at userFilePath holds every change the working copy
    // made since its base (a write-back that was cut short after its commit);
    // false when one is missing or it cannot tell. Never for a file this
    // process holds open: closing the connection would end SQLite's locks.
    static bool fileHoldsChanges(const QString& userFilePath, const QString& workingCopyPath);

    // The rows this side deleted take their children under a reference ON
    // DELETE CASCADE in copyPath too (a copy of the working copy saved
    // elsewhere), as the write-back takes them in the file.
    static bool cascadeDeletesInto(const QString& copyPath, const QString& workingCopyPath, QBError* error = nullptr);

    // Waits until the base of the working copy has taken the last
    // write-back's changes, which it takes after apply() returned. Whatever
    // reads, replaces, moves or removes a base waits so first.
    static void settleBase(const QString& workingCopyPath);

    // The base becomes the working copy as it is now (after the copy was
    // written whole).
    static bool resetBase(const QString& workingCopyPath, QBError* error = nullptr);
    // A conflict in the words of a question: "users (id = 3)".
    static QString describe(const SQLiteWriteConflict& conflict);
};
