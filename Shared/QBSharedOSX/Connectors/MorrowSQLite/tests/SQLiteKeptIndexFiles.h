#pragma once

#include <QList>
#include <QString>

// Files whose table an application keeps in step with an index by triggers,
// as notes and chat stores (FTS5 over the table's own rows), mail stores
// (FTS4 with its own copy) and map stores (R*Tree) do. Each holds
// items (id INTEGER PRIMARY KEY, body TEXT, x REAL) with the row
// (1, 'apple', 1), and its index.
namespace SQLiteKeptIndexFiles {

struct Kind {
    const char* name;
    const char* schema;
    // The ids the index finds for the word "kiwi" (at x = 5) and for the
    // word "plum" (at x = 9), each list joined by ",".
    const char* findsKiwi;
    const char* findsPlum;
};

QList<Kind> kinds();
// Makes the file with the sqlite3 shell, as the application would have;
// answers the shell's error, empty when it worked.
QString make(const QString& path, const Kind& kind);

} // namespace SQLiteKeptIndexFiles
