/*
 * Joins a DROP VIEW statement and the view's creation text, which the alter-view loader reads from
 * the server while the script is built.
 */
#include "Scripts/SnowflakeScriptDropAndCreateViewQueryLoader.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowSnowflakeCore/Scripts/SnowflakeScriptAlterViewQueryLoader.h>
#include <QBCore/Platform/QBError.h>

SnowflakeScriptDropAndCreateViewQueryLoader::SnowflakeScriptDropAndCreateViewQueryLoader(const QString& viewName,
                                                                                         const QString& schema,
                                                                                         std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc)), m_viewName(viewName), m_schema(schema)
{
}

std::optional<QString> SnowflakeScriptDropAndCreateViewQueryLoader::loadQuery(QBError*)
{
    // Both inserts go through a single arg call, so a percent marker inside the escaped path or
    // the DDL is not taken for a placeholder. Chained calls would search the first insert again.
    return QStringLiteral("DROP VIEW %1;\r\n\r\n%2")
        .arg(dbc()->escaper()->escapeObjectPath({m_schema, m_viewName}),
             SnowflakeScriptAlterViewQueryLoader::creationQueryForView(m_viewName, m_schema, dbc()));
}
