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

std::shared_ptr<MorrowExportSchemaCreationLogic> PostgresExportLogic::getSchemaCreationLogic()
{
    return std::make_shared<PostgresExportSchemaCreationLogic>(dbc());
}

QString PostgresExportLogic::exportLimitations() const
{
    return QStringLiteral(
        "The script holds the chosen tables (columns with their collations, defaults, generated and identity columns, "
        "named primary and foreign keys, unique, check and exclusion constraints, indexes, partitions with the keys "
        "and indexes made on one of them, inheritance, row-level security with its policies, storage parameters, "
        "their sequences and the types their columns use), their rows, the chosen sequences with their values, "
        "the chosen views and, with the rows of a table that has a column of type oid, every large object of the "
        "database with its bytes, under its own oid. A child table is made after its parents and INHERITS them: a parent not chosen must be "
        "on the target. A policy names its roles: the target must have them. Every extension of the database is "
        "created if the target lacks it (CREATE EXTENSION IF NOT EXISTS): the target server must have them "
        "installed. It leaves out triggers, functions, aggregates, procedures, rules, materialized views, foreign "
        "tables, statistics objects, privileges and comments: it is no full backup of the database.");
}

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
    // The list offers no foreign table: each is named, so none is missing without a word.
    const QStringList foreignTables = objectsLeftOut(QStringLiteral("foreign table"), error);
    if (!foreignTables.isEmpty())
        notes.append(QStringLiteral("These foreign tables are not in the list and the script does not carry them: %1.")
                         .arg(foreignTables.join(QStringLiteral("; "))));
    return notes.join(u' ');
}

QStringList PostgresExportLogic::objectsLeftOut(const QString& kind, QBError* error) const
{
    const auto details = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(dbc());
    if (!details || details->isRedshift())
        return {};
    QStringList objects;
    QBError readError;
    if (const auto sql = MorrowNamedQuery::filledQuery(dbc(), QStringLiteral("Export_ObjectsLeftOut"), {}, &readError)) {
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                const auto rows = PostgresScript::run(*client, *sql, blockError);
                while (rows && rows->next(blockError)) {
                    const QString rowKind = rows->stringForColumnIndex(0).value_or(QString());
                    if (kind.isEmpty())
                        objects.append(rowKind + u' ' + rows->stringForColumnIndex(1).value_or(QString()));
                    else if (rowKind == kind)
                        objects.append(rows->stringForColumnIndex(1).value_or(QString()));
                }
            },
            QStringLiteral("PostgresExportLogic:objectsLeftOut"), dbc(), &readError);
    }
    QBSetError(error, readError);
    return objects;
}

QString PostgresExportLogic::copyLimitations() const
{
    return QStringLiteral(
        "The copy holds every table (columns with their collations, defaults, generated and identity columns, named "
        "keys, constraints, indexes, partitions with what was made on one of them, inheritance, row-level security "
        "with its policies, storage parameters, sequences and the types their columns use), their rows, the "
        "sequences, the views, every extension of the database and, where a table has a column of type oid, every "
        "large object with its bytes. It leaves out triggers, functions, aggregates, "
        "procedures, rules, materialized views, statistics objects, foreign tables, privileges and comments, and the "
        "views that need any of them; when it is done it names each object it left out.");
}

QString PostgresExportLogic::copyNotes(QBError* error)
{
    const auto details = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(dbc());
    if (!details || details->isRedshift())
        return QString();
    QStringList objects = objectsLeftOut(QString(), error);
    for (const PostgresExportViewLogic::LeftOut& view : PostgresExportViewLogic::leftOutViews(dbc(), error))
        objects.append(QStringLiteral("view %1 (needs %2)").arg(view.path.join(u'.'), view.needs));
    if (objects.isEmpty())
        return QString();
    return QStringLiteral("The copy leaves out: %1.").arg(objects.join(QStringLiteral("; ")));
}

std::shared_ptr<MorrowExportSnapshot> PostgresExportLogic::openSnapshot(QBError* error)
{
    const auto details = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(dbc());
    if (!details || details->isRedshift())
        return nullptr;
    QBError openError;
    if (std::shared_ptr<PostgresExportSnapshot> snapshot = PostgresExportSnapshot::open(dbc(), &openError))
        return snapshot;
    // Said in every table's place, and the run fails: no script of tables read as of different moments.
    QBSetError(error, openError);
    return PostgresExportSnapshot::failed(openError);
}
