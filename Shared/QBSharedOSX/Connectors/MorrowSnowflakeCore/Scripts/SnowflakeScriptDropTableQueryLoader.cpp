/*
 * Writes the DROP TABLE statement for one table, using the connection's escaper and no query.
 */
#include "Scripts/SnowflakeScriptDropTableQueryLoader.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

SnowflakeScriptDropTableQueryLoader::SnowflakeScriptDropTableQueryLoader(const QString& tableName, const QString& schema,
                                                                         std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc)), m_tableName(tableName), m_schema(schema)
{
}

std::optional<QString> SnowflakeScriptDropTableQueryLoader::loadQuery(QBError*)
{
    // Without IF EXISTS, running the script fails when the table is gone. Schema and table are
    // escaped together as one path.
    return QStringLiteral("DROP TABLE %1;").arg(dbc()->escaper()->escapeObjectPath({m_schema, m_tableName}));
}
