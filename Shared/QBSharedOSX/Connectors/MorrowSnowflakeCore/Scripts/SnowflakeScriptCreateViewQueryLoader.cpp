/*
 * Answers a view's creation script by delegating to the alter-view loader.
 */
#include "Scripts/SnowflakeScriptCreateViewQueryLoader.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowSnowflakeCore/Scripts/SnowflakeScriptAlterViewQueryLoader.h>
#include <QBCore/Platform/QBError.h>

SnowflakeScriptCreateViewQueryLoader::SnowflakeScriptCreateViewQueryLoader(const QString& viewName, const QString& schema,
                                                                           std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc)), m_viewName(viewName), m_schema(schema)
{
}

std::optional<QString> SnowflakeScriptCreateViewQueryLoader::loadQuery(QBError*)
{
    // View comes before schema in this call, the reverse of an object path. If the DDL cannot be
    // read, the result is the failure comment, not nullopt.
    return SnowflakeScriptAlterViewQueryLoader::creationQueryForView(m_viewName, m_schema, dbc());
}
