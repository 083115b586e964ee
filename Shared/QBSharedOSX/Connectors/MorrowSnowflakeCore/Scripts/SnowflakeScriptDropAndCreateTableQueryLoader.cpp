/*
 * Joins a DROP TABLE statement and the table's current DDL into one script. The DDL comes from the
 * create-table loader, which queries the server while the text is being built.
 */
#include "Scripts/SnowflakeScriptDropAndCreateTableQueryLoader.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowSnowflakeCore/Scripts/SnowflakeScriptCreateTableQueryLoader.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

SnowflakeScriptDropAndCreateTableQueryLoader::SnowflakeScriptDropAndCreateTableQueryLoader(const QString& tableName,
                                                                                           const QString& schema,
                                                                                           std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc)), m_tableName(tableName), m_schema(schema)
{
}

std::optional<QString> SnowflakeScriptDropAndCreateTableQueryLoader::loadQuery(QBError*)
{
    // One path serves both halves, so the table dropped is the one whose DDL is read. Nothing is
    // dropped here: the statement is text, and the table has to exist when its DDL is read.
    const QStringList path{m_schema, m_tableName};
    return QStringLiteral("DROP TABLE %1;\r\n\r\n%2")
        .arg(dbc()->escaper()->escapeObjectPath(path), SnowflakeScriptCreateTableQueryLoader::creationQueryForTable(path, dbc()));
}
