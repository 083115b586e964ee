/*
 * Answers for a whole MySQL export or copy what lies outside single objects: the fixed texts on
 * what is left out, the notes on what this very database holds beyond that, and the snapshot the
 * rows are read from. Both kinds of notes run through notesFor, and both ways to open a snapshot
 * run through openSnapshotOf, which picks the tables large enough to be read by several sessions.
 * The queries go through the connection given to the constructor. The factories of the view,
 * function and procedure exporters are defined at the end.
 */
#include "Export/MySQLExportLogic.h"
#include "Export/MySQLExportRoutineLogic.h"
#include "Export/MySQLExportSchemaCreationLogic.h"
#include "Export/MySQLExportSnapshot.h"
#include "Export/MySQLExportViewLogic.h"
#include "Export/MySQLExportFunctionLogic.h"
#include "Export/MySQLExportProcedureLogic.h"

#include "Escaping/MySQLEscaper.h"

#include "Scripts/MySQLScriptObjectQueryLoaders.h"
#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Export/MorrowExportScriptWriter.h>
#include <QBCore/Platform/QBError.h>

#include <QIODevice>

#include <algorithm>

MySQLExportLogic::MySQLExportLogic(std::shared_ptr<MorrowDBC> dbc) : MorrowExportLogic(std::move(dbc)) {}

std::shared_ptr<MorrowExportSchemaCreationLogic> MySQLExportLogic::getSchemaCreationLogic()
{
    return std::make_shared<MySQLExportSchemaCreationLogic>(dbc());
}

// Fixed text that needs no query; what a given database in fact leaves out is told by exportNotes.
// It must stay true to what the exporters write, DEFINER clauses included.
QString MySQLExportLogic::exportLimitations() const
{
    return QStringLiteral(
        "The script holds the chosen tables (columns, keys, indexes and triggers), their rows, and the chosen views, "
        "functions and procedures. Triggers, views and routines keep their DEFINER, as the dump tool writes it: "
        "loading them as another account needs the right to name another definer (SET USER or SUPER), and the "
        "definer's account must exist on the target. It leaves out events, users and privileges, the history of "
        "system-versioned tables (their current rows are written), and the objects of other databases: a view using "
        "one of those is made only where they exist. It is no full backup of the server.");
}

QString MySQLExportLogic::copyLimitations() const
{
    return QStringLiteral(
        "The copy holds every table (columns, keys, indexes and triggers), their rows, and the views, functions and "
        "procedures, with their DEFINER: making them needs the right to name another definer (SET USER or SUPER). It "
        "leaves out events, users and privileges, the history of system-versioned tables (their current rows are "
        "copied), and the objects of other databases: a view using one of those is made only where they exist; when it "
        "is done it names each event it left out.");
}

QString MySQLExportLogic::exportNotes(QBError* error)
{
    return notesFor(QStringLiteral("the script"), error);
}

QString MySQLExportLogic::copyNotes(QBError* error)
{
    return notesFor(QStringLiteral("the copy"), error);
}

// What the database holds that the script or copy (the carrier) does not.
QString MySQLExportLogic::notesFor(const QString& carrier, QBError* error)
{
    // Each of the four lookups adds its own sentence and none stops the others, so the result may
    // be partly filled even when an error is set. With nothing to tell it is an empty string.
    QStringList notes;
    QStringList lines;
    for (const MySQLExportRoutineLogic::ForeignUse& use : MySQLExportRoutineLogic::viewsUsingOtherDatabases(dbc(), error)) {
        QStringList objects;
        for (const QStringList& object : use.objects)
            objects.append(object.join(u'.'));
        // Both values go in with one arg call, which does not look at inserted text again, so a
        // view name containing %2 stays as it is.
        lines.append(QStringLiteral("%1 (uses %2)").arg(use.view.join(u'.'), objects.join(QStringLiteral(", "))));
    }
    if (!lines.isEmpty())
        notes.append(QStringLiteral("These views use objects of other databases, which %1 does not carry, and are made "
                                    "only where those exist: %2.")
                         .arg(carrier, lines.join(QStringLiteral("; "))));
    // A default naming a sequence of this database names the copy's own
    // (the table's script leaves the database out); one of another
    // database still takes its values from there.
    QStringList defaults;
    // Each later query fills an error of its own, so one failing lookup does not overwrite what
    // another reported; they are weighed at the end.
    QBError defaultsError;
    MySQLScript::forEachRowOfNamedQuery(
        dbc(), QStringLiteral("Export_SequenceDefaults"), {}, QStringLiteral("MySQLExportLogic:sequenceDefaults"),
        [&](DatabaseResultSet& rows) {
            const QString table = rows.stringForColumnIndex(0).value_or(QString());
            const QString column = rows.stringForColumnIndex(1).value_or(QString());
            QStringList others;
            for (const QStringList& name : MySQLExportRoutineLogic::qualifiedNames(rows.stringForColumnIndex(2).value_or(QString()))) {
                // With shop as the connection's database, a default nextval(`crm`.`ids`) on
                // orders.id is listed as orders.id (crm.ids), while nextval(`shop`.`ids`) is
                // passed over.
                if (name.at(0) != dbc()->database())
                    others.append(name.join(u'.'));
            }
            if (!others.isEmpty())
                defaults.append(QStringLiteral("%1.%2 (%3)").arg(table, column, others.join(QStringLiteral(", "))));
        },
        &defaultsError);
    if (!defaults.isEmpty())
        notes.append(QStringLiteral("These columns take their defaults from sequences of other databases, which %1 "
                                    "does not carry, so a copy goes on taking its ids from there: %2.")
                         .arg(carrier, defaults.join(QStringLiteral("; "))));
    QStringList versioned;
    QBError versionedError;
    MySQLScript::forEachRowOfNamedQuery(
        dbc(), QStringLiteral("Export_VersionedTables"), {}, QStringLiteral("MySQLExportLogic:versionedTables"),
        [&](DatabaseResultSet& rows) { versioned.append(rows.stringForColumnIndex(0).value_or(QString())); }, &versionedError);
    if (!versioned.isEmpty())
        notes.append(QStringLiteral("These system-versioned tables are in %1 with their current rows only, without "
                                    "their history: %2.")
                         .arg(carrier, versioned.join(QStringLiteral(", "))));
    QStringList events;
    QBError eventsError;
    MySQLScript::forEachRowOfNamedQuery(
        dbc(), QStringLiteral("Export_Events"), {}, QStringLiteral("MySQLExportLogic:events"),
        [&](DatabaseResultSet& rows) { events.append(rows.stringForColumnIndex(0).value_or(QString())); }, &eventsError);
    if (!events.isEmpty())
        notes.append(QStringLiteral("These events are not in %1: %2.").arg(carrier, events.join(QStringLiteral(", "))));
    // The views' lookup writes straight to the caller's error and so comes first; after it the
    // first failure among defaults, versioned tables and events is reported. A caller passing null
    // gets the notes without any error.
    if (error && error->isNull())
        QBSetError(error, !defaultsError.isNull() ? defaultsError : !versionedError.isNull() ? versionedError : eventsError);
    return notes.join(u' ');
}

std::shared_ptr<MorrowExportSnapshot> MySQLExportLogic::openSnapshot(QBError* error)
{
    // Null means no choice of tables, so any large table of the database may be split. An empty
    // list would mean that none may.
    return openSnapshotOf(nullptr, error);
}

std::shared_ptr<MorrowExportSnapshot> MySQLExportLogic::openSnapshotFor(const QList<MorrowExportableEntryPtr>& entries,
                                                                        QBError* error)
{
    QList<QStringList> tables;
    for (const MorrowExportableEntryPtr& entry : entries) {
        const QStringList path = entry ? entry->path() : QStringList();
        // The type as the exporters are picked by: "Table" or "Tables".
        if (!path.isEmpty() && entry->type().startsWith(QStringLiteral("Table"), Qt::CaseInsensitive))
            tables.append({MySQLScript::databaseOfPath(path, dbc()), path.constLast()});
    }
    // Passed even when empty: an export of views alone then has no table to split.
    return openSnapshotOf(&tables, error);
}

// The run reads every table of the database, or the tables ({database,
// table}) named.
std::shared_ptr<MorrowExportSnapshot> MySQLExportLogic::openSnapshotOf(const QList<QStringList>* tables, QBError* error)
{
    // Sessions to read beside the first are opened with the snapshot when
    // the run holds a table large enough to be read in parts; only those
    // tables are locked while the sessions start.
    QList<QStringList> candidates;
    // A first choice by the estimated row count. Its error is dropped: when the query fails, the
    // candidates found so far are all there is, and opening the snapshot is still tried, at worst
    // with no table to split.
    MySQLScript::forEachRowOfNamedQuery(
        dbc(), QStringLiteral("Export_SplitTables"), {}, QStringLiteral("MySQLExportLogic:splitTables"),
        [&](DatabaseResultSet& rows) {
            // The order {database, table} must match the lists built in openSnapshotFor, as
            // contains compares whole lists.
            const QStringList table{rows.stringForColumnIndex(0).value_or(QString()), rows.stringForColumnIndex(1).value_or(QString())};
            const qint64 estimate = rows.stringForColumnIndex(2).value_or(QString()).toLongLong();
            if (MySQLExportSnapshot::sessionsForRows(estimate) >= 2 && (!tables || tables->contains(table)))
                candidates.append(table);
        },
        nullptr);
    // The few large tables, each asked whether its key can be read in ranges.
    QList<QStringList> split;
    qint64 largest = 0;
    for (const QStringList& table : std::as_const(candidates)) {
        // The count is tested again with the rows that splitKey gives, which may differ from the
        // estimate. A table without such a key stays out of the split list.
        const std::optional<MySQLExportSnapshot::SplitKey> key = MySQLExportSnapshot::splitKey(dbc(), table);
        if (!key || MySQLExportSnapshot::sessionsForRows(key->rows) < 2)
            continue;
        split.append(table);
        // The largest table alone sets the number of sessions, not the sum: for tables of 3 and 5
        // million rows it is sessionsForRows of 5 million. With none to split it is asked for 0
        // rows.
        largest = std::max(largest, key->rows);
    }
    return MySQLExportSnapshot::open(dbc(), error, MySQLExportSnapshot::sessionsForRows(largest), split);
}

// Defines factory() for one exporter class. The lambda accepts the object settings as part of the
// Factory signature and drops them, since these constructors take none. A further exporter fits
// the macro only if its constructor takes path, progress block and connection in this order.
#define MYSQL_EXPORT_FACTORY(Class)                                                                                 \
    MorrowExportObjectLogic::Factory Class::factory()                                                              \
    {                                                                                                              \
        return [](const QStringList& path, const std::shared_ptr<MorrowExportObjectSettings>&,                     \
                  const ProgressBlock& progressBlock, const std::shared_ptr<MorrowDBC>& dbc) {                     \
            return std::make_shared<Class>(path, progressBlock, dbc);                                              \
        };                                                                                                         \
    }
MYSQL_EXPORT_FACTORY(MySQLExportViewLogic)
MYSQL_EXPORT_FACTORY(MySQLExportFunctionLogic)
MYSQL_EXPORT_FACTORY(MySQLExportProcedureLogic)
#undef MYSQL_EXPORT_FACTORY
