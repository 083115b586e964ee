/*
 * Supplies the PostgreSQL parts of an object export: the logic for schemas and types, the texts
 * that tell the user what is carried, and the snapshot the rows are read in. The limitation texts
 * are fixed, while the notes are built from what the connected database holds. Both kinds of notes
 * draw on the same two reads, the views left out and the objects left out, and differ in how much
 * they name. Redshift connections get no list of left-out objects and no snapshot.
 */
#include "Export/PostgresExportLogic.h"
#include "Export/PostgresExportSchemaCreationLogic.h"
#include "Export/PostgresExportSnapshot.h"
#include "Export/PostgresExportViewLogic.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Scripts/PostgresScriptObjectQueryLoaders.h"
#include "Scripts/PostgresScriptSupport.h"
#include "Scripts/PostgresScriptTableQueryLoaders.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Export/MorrowExportObjectSettings.h>
#include <MorrowCore/Export/MorrowExportScriptWriter.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QIODevice>

#include <algorithm>

PostgresExportLogic::PostgresExportLogic(std::shared_ptr<MorrowDBC> dbc) : MorrowExportLogic(std::move(dbc)) {}

// Each call makes a new object over the same connection. The prologue and the epilogue work out
// their settings from that connection alone, so they match even when they come from different
// instances.
std::shared_ptr<MorrowExportSchemaCreationLogic> PostgresExportLogic::getSchemaCreationLogic()
{
    return std::make_shared<PostgresExportSchemaCreationLogic>(dbc());
}

// Fixed text that asks the database nothing: whoever changes what the script carries must change
// this wording too, and copyLimitations with it where the copy changes.
QString PostgresExportLogic::exportLimitations() const
{
    return QStringLiteral(
        "The script holds the chosen tables (columns with their collations, defaults, generated and identity columns, "
        "named primary and foreign keys, unique, check and exclusion constraints, indexes, partitions with the keys "
        "and indexes made on one of them, inheritance, row-level security with its policies, storage parameters, "
        "the columns' storage, compression and statistics targets, "
        "their sequences and the types their columns use), their rows, the chosen sequences with their values, "
        "the chosen views and, with the rows of a table that has a column of type oid, every large object of the "
        "database with its bytes, under its own oid. A child table is made after its parents and INHERITS them: a parent not chosen must be "
        "on the target. A policy names its roles: the target must have them. Every extension of the database is "
        "created if the target lacks it (CREATE EXTENSION IF NOT EXISTS): the target server must have them "
        "installed. It leaves out triggers, functions, aggregates, procedures, rules, materialized views, foreign "
        "tables, statistics objects, publications, event triggers, owners, privileges and comments: every object it "
        "makes belongs to the role that loads it. It is no full backup of the database.");
}

// Builds up to four sentences, one for the views and one for each kind in the table below, and
// joins them with spaces; with nothing to report the result is empty.
QString PostgresExportLogic::exportNotes(QBError* error)
{
    const QList<PostgresExportViewLogic::LeftOut> views = PostgresExportViewLogic::leftOutViews(dbc(), error);
    QStringList notes;
    if (!views.isEmpty()) {
        QStringList lines;
        for (const PostgresExportViewLogic::LeftOut& view : views)
            lines.append(QStringLiteral("%1 (needs %2)").arg(view.path.join(u'.'), view.needs));
        notes.append(QStringLiteral("These views need what the script does not carry and are written as comments: %1.")
                         .arg(lines.join(QStringLiteral("; "))));
    }
    // The list offers none of these: each is named, so none is missing without a word.
    const QList<QPair<QString, QString>> objects = objectsLeftOut(error);
    // The first text of each pair is compared exactly with the kind that Export_ObjectsLeftOut
    // returns, so a kind renamed in one place only would drop out of the notes silently. Kinds not
    // listed here are passed over; copyNotes names them all.
    const QList<QPair<QString, QString>> unlisted{
        {QStringLiteral("foreign table"), QStringLiteral("These foreign tables are not in the list and the script does not carry them: %1.")},
        {QStringLiteral("publication"), QStringLiteral("These publications are not in the list and the script does not carry them: %1.")},
        {QStringLiteral("event trigger"),
         QStringLiteral("These event triggers are not in the list and the script does not carry them: %1.")}};
    // The outer loop runs over the sentences, so the notes keep this order whatever the order of
    // the rows, and a kind with two objects still gives one sentence with both names.
    for (const auto& [kind, sentence] : unlisted) {
        QStringList names;
        for (const auto& [objectKind, name] : objects)
            if (objectKind == kind)
                names.append(name);
        if (!names.isEmpty())
            notes.append(sentence.arg(names.join(QStringLiteral("; "))));
    }
    return notes.join(u' ');
}

// Returns pairs of kind and name in the order of the query; exportNotes filters them by kind and
// copyNotes takes them whole.
QList<QPair<QString, QString>> PostgresExportLogic::objectsLeftOut(QBError* error) const
{
    const auto details = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(dbc());
    // A connection of another type and Redshift give an empty list with no query run and the error
    // left untouched.
    if (!details || details->isRedshift())
        return {};
    QList<QPair<QString, QString>> objects;
    QBError readError;
    // When the query text cannot be filled in, nothing is run; the reason goes out through the
    // same readError as a failure of the run.
    if (const auto sql = MorrowNamedQuery::filledQuery(dbc(), QStringLiteral("Export_ObjectsLeftOut"), {}, &readError)) {
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                const auto rows = PostgresScript::run(*client, *sql, blockError);
                while (rows && rows->next(blockError))
                    objects.append({rows->stringForColumnIndex(0).value_or(QString()), rows->stringForColumnIndex(1).value_or(QString())});
            },
            QStringLiteral("PostgresExportLogic:objectsLeftOut"), dbc(), &readError);
    }
    // The rows read before a failure are returned along with the error, so the list may be
    // incomplete when an error is set.
    QBSetError(error, readError);
    return objects;
}

// Speaks of every table where exportLimitations speaks of the chosen ones, and ends by promising
// the list that copyNotes builds.
QString PostgresExportLogic::copyLimitations() const
{
    return QStringLiteral(
        "The copy holds every table (columns with their collations, defaults, generated and identity columns, named "
        "keys, constraints, indexes, partitions with what was made on one of them, inheritance, row-level security "
        "with its policies, storage parameters, the columns' storage, compression and statistics targets, sequences "
        "and the types their columns use), their rows, the "
        "sequences, the views, every extension of the database and, where a table has a column of type oid, every "
        "large object with its bytes. It leaves out triggers, functions, aggregates, "
        "procedures, rules, materialized views, statistics objects, foreign tables, publications, event triggers, "
        "owners, privileges and comments, and the views that need any of them: every object of the copy belongs to "
        "the role that copies it. When it is done it names each object it left out.");
}

// Unlike exportNotes, puts all kinds in a single sentence, with the objects first and the views
// after them. A foreign table f and a view s.v that needs it would read "The copy leaves out:
// foreign table f; view s.v (needs ...)."
QString PostgresExportLogic::copyNotes(QBError* error)
{
    const auto details = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(dbc());
    // Leaves before either read, so on Redshift the views are not looked up here, though
    // exportNotes does ask for them.
    if (!details || details->isRedshift())
        return QString();
    QStringList objects;
    for (const auto& [kind, name] : objectsLeftOut(error))
        objects.append(kind + u' ' + name);
    for (const PostgresExportViewLogic::LeftOut& view : PostgresExportViewLogic::leftOutViews(dbc(), error))
        objects.append(QStringLiteral("view %1 (needs %2)").arg(view.path.join(u'.'), view.needs));
    if (objects.isEmpty())
        return QString();
    return QStringLiteral("The copy leaves out: %1.").arg(objects.join(QStringLiteral("; ")));
}

// Has three outcomes: null without an error where no shared snapshot is used, an open snapshot, or
// a failed one that carries the error. Null is therefore no sign of failure.
std::shared_ptr<MorrowExportSnapshot> PostgresExportLogic::openSnapshot(QBError* error)
{
    const auto details = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(dbc());
    // The same test decides in the schema creation logic whether the script empties the search
    // path. The two must stay in step, since the names read in the snapshot are written with their
    // schema for that empty path.
    if (!details || details->isRedshift())
        return nullptr;
    QBError openError;
    if (std::shared_ptr<PostgresExportSnapshot> snapshot = PostgresExportSnapshot::open(dbc(), &openError))
        return snapshot;
    // Said in every table's place, and the run fails: no script of tables read as of different moments.
    QBSetError(error, openError);
    // A failed snapshot is returned rather than null, because null is the answer for connections
    // that read each table alone.
    return PostgresExportSnapshot::failed(openError);
}
