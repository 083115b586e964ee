/*
 * Supplies SQL recipes for a table whose index is kept up by triggers, and builds a database file
 * from one of them. make() sends the schema and one insert to the sqlite3 shell in a single run,
 * so the first row already reaches the index through its trigger. The shell has to be found on the
 * search path.
 */
#include "SQLiteKeptIndexFiles.h"

#include <QProcess>

namespace SQLiteKeptIndexFiles {

// The triggers differ in how an old entry goes. FTS5 with outside content keeps no copy of the
// text, so it needs a 'delete' row carrying the old body; FTS4 and the R*Tree find the entry by id
// alone.
QList<Kind> kinds()
{
    // group_concat gives NULL when nothing matches. The R*Tree stores x as both minimum and
    // maximum, so a row with x = 5 meets minx <= 5 and maxx >= 5 but not the test for 9.
    return {
        {"FTS5",
         "CREATE TABLE items (id INTEGER PRIMARY KEY, body TEXT, x REAL);"
         "CREATE VIRTUAL TABLE items_fts USING fts5(body, content='items', content_rowid='id');"
         "CREATE TRIGGER items_ai AFTER INSERT ON items BEGIN "
         "INSERT INTO items_fts (rowid, body) VALUES (new.id, new.body); END;"
         "CREATE TRIGGER items_ad AFTER DELETE ON items BEGIN "
         "INSERT INTO items_fts (items_fts, rowid, body) VALUES ('delete', old.id, old.body); END;"
         "CREATE TRIGGER items_au AFTER UPDATE ON items BEGIN "
         "INSERT INTO items_fts (items_fts, rowid, body) VALUES ('delete', old.id, old.body); "
         "INSERT INTO items_fts (rowid, body) VALUES (new.id, new.body); END;",
         "SELECT group_concat(rowid) FROM items_fts WHERE items_fts MATCH 'kiwi'",
         "SELECT group_concat(rowid) FROM items_fts WHERE items_fts MATCH 'plum'"},
        {"FTS4",
         "CREATE TABLE items (id INTEGER PRIMARY KEY, body TEXT, x REAL);"
         "CREATE VIRTUAL TABLE items_fts USING fts4(body);"
         "CREATE TRIGGER items_ai AFTER INSERT ON items BEGIN "
         "INSERT INTO items_fts (docid, body) VALUES (new.id, new.body); END;"
         "CREATE TRIGGER items_ad AFTER DELETE ON items BEGIN DELETE FROM items_fts WHERE docid = old.id; END;"
         "CREATE TRIGGER items_au AFTER UPDATE ON items BEGIN "
         "UPDATE items_fts SET body = new.body WHERE docid = old.id; END;",
         "SELECT group_concat(docid) FROM items_fts WHERE items_fts MATCH 'kiwi'",
         "SELECT group_concat(docid) FROM items_fts WHERE items_fts MATCH 'plum'"},
        {"RTree",
         "CREATE TABLE items (id INTEGER PRIMARY KEY, body TEXT, x REAL);"
         "CREATE VIRTUAL TABLE items_rt USING rtree(id, minx, maxx);"
         "CREATE TRIGGER items_ai AFTER INSERT ON items BEGIN INSERT INTO items_rt VALUES (new.id, new.x, new.x); END;"
         "CREATE TRIGGER items_ad AFTER DELETE ON items BEGIN DELETE FROM items_rt WHERE id = old.id; END;"
         "CREATE TRIGGER items_au AFTER UPDATE ON items BEGIN "
         "UPDATE items_rt SET minx = new.x, maxx = new.x WHERE id = old.id; END;",
         "SELECT group_concat(id) FROM items_rt WHERE minx <= 5 AND maxx >= 5",
         "SELECT group_concat(id) FROM items_rt WHERE minx <= 9 AND maxx >= 9"},
    };
}

QString make(const QString& path, const Kind& kind)
{
    QProcess shell;
    // The arguments go to the program as a list, so a path with spaces needs no quoting. The
    // schema must end with a semicolon, because the insert is appended directly.
    shell.start(QStringLiteral("sqlite3"),
                {QStringLiteral("-batch"), path,
                 QString::fromUtf8(kind.schema) + QStringLiteral("INSERT INTO items VALUES (1, 'apple', 1);")});
    // This is also false when the program could not be started, so a missing sqlite3 gives the
    // same answer as running past 30 seconds.
    if (!shell.waitForFinished(30000))
        return QStringLiteral("sqlite3 did not finish");
    const QString errors = QString::fromUtf8(shell.readAllStandardError());
    // Only the exit code decides. The added exit number keeps the answer non-empty for a failure
    // that printed nothing.
    return shell.exitCode() == 0 ? QString() : errors + QStringLiteral(" (exit %1)").arg(shell.exitCode());
}

} // namespace SQLiteKeptIndexFiles
