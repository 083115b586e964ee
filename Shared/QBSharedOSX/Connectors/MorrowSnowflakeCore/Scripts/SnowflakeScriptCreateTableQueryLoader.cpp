/*
 * Fetches a table's DDL by running a GET_DDL query over the connection. loadQuery passes schema
 * and table as a path to creationQueryForTable, which other loaders can call without an instance.
 */
#include "Scripts/SnowflakeScriptCreateTableQueryLoader.h"

#include "Queries/SnowflakeScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

SnowflakeScriptCreateTableQueryLoader::SnowflakeScriptCreateTableQueryLoader(const QString& tableName,
                                                                             const QString& schema,
                                                                             std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc)), m_tableName(tableName), m_schema(schema)
{
}

QString SnowflakeScriptCreateTableQueryLoader::creationQueryForTable(const QStringList& tablePath,
                                                                     const std::shared_ptr<MorrowDBC>& dbc)
{
    const QString query = SnowflakeScript::ddlQuery(QStringLiteral("table"), tablePath, dbc);
    QBError error;
    // The read is run with retry on, as the true argument asks; error is a local object because
    // the report below needs it.
    const std::optional<QString> ddl =
        SnowflakeScript::readDDL(dbc, query, QStringLiteral("SnowflakeScriptCreateTableQueryLoader:creationQueryForTable..."), true, &error);
    if (!ddl) {
        SnowflakeScript::reportFailure(QStringLiteral("snowflake.queryLoader.createTableQuery"), error, query);
        return QString(QLatin1String(""));
    }
    return *ddl;
}

std::optional<QString> SnowflakeScriptCreateTableQueryLoader::loadQuery(QBError*)
{
    // Schema comes before table, since the path is written from the outer name to the inner one.
    // The error parameter is left unset, as a failure has been reported by then.
    return creationQueryForTable({m_schema, m_tableName}, dbc());
}
