#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowSQLite/Diff/MorrowTextDiff.h>

#include <QBCore/Platform/QBError.h>

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class SQLiteDatabaseConnectionDetails;

// Compares the schemas (never the rows) of two SQLite databases: each side
// is the CREATE text stored for its tables and views. The whole scripts get
// one character diff, from which the merged text and the coloured ranges of
// the three views follow; besides, every table or view that was added,
// removed or changed gets its own diff.
class MORROWSQLITE_EXPORT SQLiteSchemaComparison {
public:
    using Dbc = std::shared_ptr<SQLiteDatabaseConnectionDetails>;

    struct ObjectDifference {
        enum Kind { Added, Removed, Changed };
        Kind kind = Changed;
        QString name;
        // "table" or "view".
        QString type;
        QString sourceSQL;
        QString targetSQL;
        QList<MorrowDiffEntry> diff;
    };

    // A stretch of one view's text to colour: Delete red, Insert green.
    struct Highlight {
        qint64 location = 0;
        qint64 length = 0;
        MorrowDiffEntry::Operation operation = MorrowDiffEntry::Delete;
        bool operator==(const Highlight& other) const = default;
    };

    struct Result {
        QString sourceScript;
        QString targetScript;
        QList<MorrowDiffEntry> diffArray;
        QString mergedText;
        QList<ObjectDifference> objects;
        QList<Highlight> mergedHighlights;
        QList<Highlight> leftHighlights;
        QList<Highlight> rightHighlights;
        // Why a side could not be read; then nothing was compared (an
        // unreadable side is no empty schema).
        QBError error;
    };

    SQLiteSchemaComparison() = delete;

    // Details for the file chosen to compare with: read directly (no
    // working copy) and opened read-only, so the comparison never writes it.
    static Dbc detailsForComparedFile(const QUrl& fileURL);

    // Blocks while both schemas are read (at the same time, each through the
    // pool on its own details) and diffed: call it off the main thread. A
    // database that cannot be read gives the result's error and no differences.
    static Result compare(const Dbc& source, const Dbc& target);
    // The same on a global queue; the completion runs on the main thread.
    static void compareInBackground(const Dbc& source, const Dbc& target, std::function<void(Result)> completion);

    // Tables, then views, by name (SQLite's ordering), without the
    // catalogue's own sqlite_ objects: each CREATE text, ";", "\r\n", and
    // "\r\n\r\n" after every object. Empty, with the error, when the database cannot be read.
    static QString schemaScript(const Dbc& dbc, QBError* error = nullptr);

    // The merged view: each deleted entry red, each inserted green, at its
    // place in the merged text.
    static QList<Highlight> mergedHighlights(const QList<MorrowDiffEntry>& entries);
    // The two side views: deletions at their place in the left text,
    // insertions in the right. Nothing at all when the right text is empty.
    static void sideHighlights(const QList<MorrowDiffEntry>& entries, const QString& rightText,
                               QList<Highlight>* left, QList<Highlight>* right);
};
