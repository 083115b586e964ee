/*
 * Scripts the replacement of a table: a DROP, the CREATE, then the foreign keys as separate
 * statements. The drop text comes from the drop-table loader and the rest from the create-table
 * loader, which reports foreign keys through an output list. The script is returned only when the
 * create part was built without error.
 */
#include "Scripts/PostgresScriptDropAndCreateTableQueryLoader.h"

#include "Scripts/PostgresScriptDropTableQueryLoader.h"
#include "Scripts/PostgresScriptCreateTableQueryLoader.h"
#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Designer/PostgresAlterColumnsLogic.h"
#include "Designer/PostgresAlterForeignKeysLogic.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/MorrowDeleteRowsScript.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

PostgresScriptDropAndCreateTableQueryLoader::PostgresScriptDropAndCreateTableQueryLoader(
    const QString& tableName, const QString& schema, const PostgresDetailsPointer& dbc)
    : MorrowQueryLoader(dbc)
    , m_tableName(tableName)
    , m_schema(schema)
{
}

PostgresScriptDropAndCreateTableQueryLoader::~PostgresScriptDropAndCreateTableQueryLoader() = default;

std::optional<QString> PostgresScriptDropAndCreateTableQueryLoader::loadQuery(QBError* error)
{
    const auto details = std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc());
    // The members arrive as table and schema, but both builders take the path as [schema, table].
    const QStringList path{m_schema, m_tableName};
    QString script = PostgresScriptDropTableQueryLoader::queryForDropTable(path, details) + QStringLiteral("\r\n\r\n");
    QStringList foreignKeys;
    // A separate error object lets the result be tested even when the caller passed no error
    // pointer.
    QBError createError;
    const QString create =
        PostgresScriptCreateTableQueryLoader::creationQueryForTable(path, details, &foreignKeys, &createError, {}, nullptr,
                                                                    PostgresScriptCreateTableQueryLoader::Written::AsTheTable);
    // Returning nothing also discards the DROP already in script, so the caller never receives a
    // drop without its create.
    if (!createError.isNull()) {
        QBSetError(error, createError);
        return std::nullopt;
    }
    script += create;
    // The keys follow the CREATE because the table must exist before a constraint can be added to
    // it.
    for (const QString& statement : std::as_const(foreignKeys)) {
        script += QStringLiteral("\r\n") + statement;
        // A line break is added only if the statement lacks one. Two keys without their own come
        // out with one blank line between them.
        if (!script.endsWith(u'\n'))
            script += QStringLiteral("\r\n");
    }
    return script;
}
