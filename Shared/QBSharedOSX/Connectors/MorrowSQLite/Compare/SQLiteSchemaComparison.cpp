/*
 * Compares the schemas of two SQLite databases, as whole scripts and object by object. Both sides
 * are read at the same time on background threads, and comparing starts only when both are done
 * and free of errors. The script diff then feeds the merged text and the highlight ranges, while
 * the list of objects comes from a separate pairing by name. Throughout, the source is the old or
 * left side and the target the new or right one, so a Delete is text found only in the source.
 */
#include "Compare/SQLiteSchemaComparison.h"

#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include "Schema/SQLiteTableManager.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>

#include <QHash>

namespace {

struct StoredObject {
    QString type;
    QString name;
    QString sql;
};

// Same selection and order as the whole-database script.
QList<StoredObject> storedObjects(const SQLiteSchemaComparison::Dbc& dbc, QBError& error)
{
    // Filled inside the pool's block, while the connection is in use, and returned as plain copies
    // that need no connection.
    QList<StoredObject> objects;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // In LIKE a bare underscore matches any character, so without the ESCAPE a user's
            // table named sqliteXlog would be left out along with SQLite's own sqlite_ tables.
            const auto cursor = client->executeQuery(
                QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE type IN ('table', 'view') AND name "
                               "NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY type, name"),
                blockError);
            if (!cursor)
                return;
            while (cursor->next(blockError))
                objects.append({cursor->stringForColumnIndex(0).value_or(QString()),
                                cursor->stringForColumnIndex(1).value_or(QString()),
                                cursor->stringForColumnIndex(2).value_or(QString())});
        },
        QStringLiteral("SQLiteSchemaComparison:storedObjects"), dbc, &error);
    // Reading can fail after some rows; a partial list would make the objects not reached look
    // removed or added, so it is dropped.
    if (!error.isNull())
        objects.clear();
    return objects;
}

// What one background task produces. The script and the objects count only while error is null.
struct Side {
    QString script;
    QList<StoredObject> objects;
    QBError error;
};

// Does not throw or log a failure but leaves it in the side, because it runs on a queue with no
// caller to return to; compare() looks at it after the wait.
Side readSide(const SQLiteSchemaComparison::Dbc& dbc, const QString& which)
{
    Side side;
    if (!dbc) {
        side.error = QBError::withDescription(QStringLiteral("SQLiteSchemaComparison"), 1,
                                              QStringLiteral("The %1 database is not open.").arg(which));
        return side;
    }
    side.script = SQLiteSchemaComparison::schemaScript(dbc, &side.error);
    // The second read is skipped after a failed first one, so the first error is the one reported.
    if (side.error.isNull())
        side.objects = storedObjects(dbc, side.error);
    if (!side.error.isNull()) {
        const QString file = dbc->databaseURL().isLocalFile() ? dbc->databaseURL().toLocalFile() : dbc->databaseURL().toString();
        // Domain and code are kept for callers that test them; only the text is extended, to tell
        // which of the two files failed.
        side.error = QBError::withDescription(side.error.domain(), side.error.code(),
                                              QStringLiteral("The schema of the %1 database %2 could not be read: %3")
                                                  .arg(which, file, side.error.localizedDescription()));
    }
    return side;
}

QString statementText(const StoredObject& object)
{
    return object.sql + QStringLiteral(";\r\n");
}

// SQLite names match without regard to letter case.
QList<SQLiteSchemaComparison::ObjectDifference> objectDifferences(const QList<StoredObject>& source,
                                                                  const QList<StoredObject>& target)
{
    // Both tables hold pointers into the lists passed in, which must stay unchanged while the
    // pairing runs.
    QHash<QString, const StoredObject*> targetByName;
    for (const StoredObject& object : target)
        targetByName.insert(object.name.toLower(), &object);
    QHash<QString, const StoredObject*> sourceByName;
    for (const StoredObject& object : source)
        sourceByName.insert(object.name.toLower(), &object);

    QList<SQLiteSchemaComparison::ObjectDifference> differences;
    // The first pass covers the source's objects, in their order: missing in the target means
    // Removed, different means Changed, equal ones are left out.
    for (const StoredObject& object : source) {
        const StoredObject* other = targetByName.value(object.name.toLower());
        SQLiteSchemaComparison::ObjectDifference difference;
        difference.name = object.name;
        difference.type = object.type;
        difference.sourceSQL = statementText(object);
        if (!other) {
            difference.kind = SQLiteSchemaComparison::ObjectDifference::Removed;
            difference.targetSQL = QStringLiteral("");
        } else {
            difference.targetSQL = statementText(*other);
            // Names pair without regard to case, but the SQL must match to the letter: Users and
            // users are one object, reported as Changed if their CREATE texts differ even in case
            // or spacing.
            if (difference.sourceSQL == difference.targetSQL && object.type == other->type)
                continue;
            difference.kind = SQLiteSchemaComparison::ObjectDifference::Changed;
        }
        difference.diff = MorrowTextDiff::diff(difference.sourceSQL, difference.targetSQL).value_or(QList<MorrowDiffEntry>());
        differences.append(difference);
    }
    // Pairs were settled above, so only objects unknown to the source remain; they follow the
    // others as Added.
    for (const StoredObject& object : target) {
        if (sourceByName.contains(object.name.toLower()))
            continue;
        SQLiteSchemaComparison::ObjectDifference difference;
        difference.kind = SQLiteSchemaComparison::ObjectDifference::Added;
        difference.name = object.name;
        difference.type = object.type;
        difference.sourceSQL = QStringLiteral("");
        difference.targetSQL = statementText(object);
        difference.diff = MorrowTextDiff::diff(difference.sourceSQL, difference.targetSQL).value_or(QList<MorrowDiffEntry>());
        differences.append(difference);
    }
    return differences;
}

} // namespace

SQLiteSchemaComparison::Dbc SQLiteSchemaComparison::detailsForComparedFile(const QUrl& fileURL)
{
    // Plain construction: make() would bring the table cache up to date
    // through a read-write open before the read-only switch is on.
    auto details = std::make_shared<SQLiteDatabaseConnectionDetails>(fileURL, fileURL);
    details->setReadOnly(1);
    return details;
}

QString SQLiteSchemaComparison::schemaScript(const Dbc& dbc, QBError* error)
{
    // A local error shows a failure even when the caller passed no slot, and keeps a half-built
    // script from being returned.
    QBError readError;
    const QString script = SQLiteTableManager::queryForDatabase(dbc, true, &readError);
    if (!readError.isNull()) {
        QBSetError(error, readError);
        return QStringLiteral("");
    }
    return script.isNull() ? QStringLiteral("") : script;
}

// Blocks the calling thread until both files are read and compared; compareInBackground() is the
// form for the main thread.
SQLiteSchemaComparison::Result SQLiteSchemaComparison::compare(const Dbc& source, const Dbc& target)
{
    // Each task writes its own side, so they need no lock. The tasks hold references to these
    // locals, so the wait must have no time limit: returning early would leave them writing into a
    // dead stack frame.
    Side sourceSide;
    Side targetSide;
    const auto group = QBDispatch::Group::create();
    const auto queue = QBDispatch::globalQueue();
    group->async(queue, [&] {
        QBLog(QStringLiteral("Started item 1"));
        sourceSide = readSide(source, QStringLiteral("first"));
        QBLog(QStringLiteral("Finished item 1"));
    });
    group->async(queue, [&] {
        QBLog(QStringLiteral("Started item 2"));
        targetSide = readSide(target, QStringLiteral("second"));
        QBLog(QStringLiteral("Finished item 2"));
    });
    group->wait(QBDispatchTimeForever);

    Result result;
    if (!sourceSide.error.isNull() || !targetSide.error.isNull()) {
        // If both sides failed, the first one's error is given. Scripts, diff and objects stay
        // empty then.
        result.error = !sourceSide.error.isNull() ? sourceSide.error : targetSide.error;
        QBLog(QStringLiteral("Compare stopped: a side could not be read."));
        return result;
    }
    result.sourceScript = sourceSide.script;
    result.targetScript = targetSide.script;
    // mergedText and all highlight ranges are derived from this one list, which keeps their
    // positions in step.
    result.diffArray = MorrowTextDiff::diff(result.sourceScript, result.targetScript).value_or(QList<MorrowDiffEntry>());
    QBLog(QStringLiteral("Finished compare"));
    result.mergedText = MorrowTextDiff::mergedText(result.diffArray);
    result.objects = objectDifferences(sourceSide.objects, targetSide.objects);
    result.mergedHighlights = mergedHighlights(result.diffArray);
    sideHighlights(result.diffArray, result.targetScript, &result.leftHighlights, &result.rightHighlights);
    return result;
}

void SQLiteSchemaComparison::compareInBackground(const Dbc& source, const Dbc& target,
                                                 std::function<void(Result)> completion)
{
    // The diff has no time limit, so it runs here too, off the main thread.
    QBDispatch::globalQueue()->async([source, target, completion = std::move(completion)] {
        // Shared, so the main thread's block can move the result out without copying the scripts
        // and lists. An empty completion is allowed and the result is then dropped.
        auto result = std::make_shared<Result>(compare(source, target));
        QBDispatch::mainQueue()->async([result, completion] {
            if (completion)
                completion(std::move(*result));
        });
    });
}

// Positions count in the merged text, where deleted and inserted parts both appear, so every entry
// moves the position on. Equal "ab", Delete "c", Insert "de" gives a Delete at 2 of length 1 and
// an Insert at 3 of length 2.
QList<SQLiteSchemaComparison::Highlight> SQLiteSchemaComparison::mergedHighlights(const QList<MorrowDiffEntry>& entries)
{
    QList<Highlight> highlights;
    qint64 position = 0;
    for (const MorrowDiffEntry& entry : entries) {
        if (entry.operation != MorrowDiffEntry::Equal)
            highlights.append({position, entry.text.size(), entry.operation});
        position += entry.text.size();
    }
    return highlights;
}

// Here each side has its own position, since a deleted part exists only on the left and an
// inserted one only on the right. With the same three entries both ranges start at 2, and both
// positions begin at 2 before moving to 3 and 4. Either list may be null.
void SQLiteSchemaComparison::sideHighlights(const QList<MorrowDiffEntry>& entries, const QString& rightText,
                                            QList<Highlight>* left, QList<Highlight>* right)
{
    // Cleared before the early return, so a reused list keeps no ranges of an earlier comparison.
    if (left)
        left->clear();
    if (right)
        right->clear();
    if (rightText.isEmpty())
        return;
    qint64 leftPosition = 0;
    qint64 rightPosition = 0;
    for (const MorrowDiffEntry& entry : entries) {
        const qint64 length = entry.text.size();
        switch (entry.operation) {
        case MorrowDiffEntry::Equal:
            leftPosition += length;
            rightPosition += length;
            break;
        case MorrowDiffEntry::Delete:
            if (left)
                left->append({leftPosition, length, MorrowDiffEntry::Delete});
            // Moves on even without a left list, and the right position stays, as this text is not
            // on that side.
            leftPosition += length;
            break;
        case MorrowDiffEntry::Insert:
            if (right)
                right->append({rightPosition, length, MorrowDiffEntry::Insert});
            rightPosition += length;
            break;
        }
    }
    QBLog(QStringLiteral("Highlighter finished"));
}
