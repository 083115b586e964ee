/*
 * Writes the DROP VIEW statement for one view, using the connection's escaper and no query.
 */
#include "Scripts/SnowflakeScriptDropViewQueryLoader.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

SnowflakeScriptDropViewQueryLoader::SnowflakeScriptDropViewQueryLoader(const QString& viewName, const QString& schema,
                                                                       std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc)), m_viewName(viewName), m_schema(schema)
{
}

std::optional<QString> SnowflakeScriptDropViewQueryLoader::loadQuery(QBError*)
{
    // The keyword has to be VIEW: Snowflake does not drop a view through DROP TABLE. The path runs
    // from schema to view.
    return QStringLiteral("DROP VIEW %1;").arg(dbc()->escaper()->escapeObjectPath({m_schema, m_viewName}));
}
