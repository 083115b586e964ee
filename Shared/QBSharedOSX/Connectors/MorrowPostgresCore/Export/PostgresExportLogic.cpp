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
#include <MorrowCore/Grid/MorrowExportObjectSettings.h>
#include <MorrowCore/Grid/MorrowExportScriptWriter.h>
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
        "and indexes made on one of them, storage parameters, their sequences and the types their columns use), "
        "their rows, the chosen sequences with their values and the chosen views. The extensions their types come "
        "from are created if the target lacks them (CREATE EXTENSION IF NOT EXISTS): the target server must have "
        "them installed. It leaves out triggers, functions, aggregates, procedures, rules, policies, materialized "
        "views, table inheritance, statistics objects, publications, privileges and comments: it is no full backup "
        "of the database.");
}

QString PostgresExportLogic::exportNotes(QBError* error)
{
    const QList<PostgresExportViewLogic::LeftOut> views = PostgresExportViewLogic::leftOutViews(dbc(), error);
    if (views.isEmpty())
        return QString();
    QStringList lines;
    for (const PostgresExportViewLogic::LeftOut& view : views)
        lines.append(QStringLiteral("%1 (needs %2)").arg(view.path.join(u'.'), view.needs));
    return QStringLiteral("These views need what the script does not carry and are written as comments: %1.")
        .arg(lines.join(QStringLiteral("; ")));
}

QString PostgresExportLogic::copyLimitations() const
{
    return QStringLiteral(
        "The copy holds every table (columns with their collations, defaults, generated and identity columns, named "
        "keys, constraints, indexes, partitions with what was made on one of them, storage parameters, sequences, the "
        "types and the extensions their columns use), their rows, the sequences and the views. It leaves out "
        "triggers, functions, aggregates, procedures, rules, policies, materialized views, table inheritance, "
        "statistics objects, foreign tables, privileges and comments, and the views that need any of them; when it "
        "is done it names each object it left out.");
}

QString PostgresExportLogic::copyNotes(QBError* error)
{
    const auto details = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(dbc());
    if (!details || details->isRedshift())
        return QString();
    QStringList objects;
    QBError readError;
    if (const auto sql = MorrowNamedQuery::filledQuery(dbc(), QStringLiteral("Export_ObjectsLeftOut"), {}, &readError)) {
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                const auto rows = PostgresScript::run(*client, *sql, blockError);
                while (rows && rows->next(blockError))
                    objects.append(rows->stringForColumnIndex(0).value_or(QString()) + u' '
                                   + rows->stringForColumnIndex(1).value_or(QString()));
            },
            QStringLiteral("PostgresExportLogic:copyNotes"), dbc(), &readError);
    }
    QBSetError(error, readError);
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
