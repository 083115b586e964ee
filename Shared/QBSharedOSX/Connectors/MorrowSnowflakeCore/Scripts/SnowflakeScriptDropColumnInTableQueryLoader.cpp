/*
 * Writes the ALTER TABLE statement that removes one column, using the connection's escaper and no
 * query.
 */
#include "Scripts/SnowflakeScriptDropColumnInTableQueryLoader.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

SnowflakeScriptDropColumnInTableQueryLoader::SnowflakeScriptDropColumnInTableQueryLoader(const QString& columnName,
                                                                                         const QString& tableName,
                                                                                         const QString& schema,
                                                                                         std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc)), m_columnName(columnName), m_tableName(tableName), m_schema(schema)
{
}

std::optional<QString> SnowflakeScriptDropColumnInTableQueryLoader::loadQuery(QBError*)
{
    const auto escaper = dbc()->escaper();
    // The table is escaped as a path of two parts, the column as a single name, because DROP
    // COLUMN takes a bare column name. With column C the statement ends in DROP COLUMN and the
    // escaped C, followed by a semicolon.
    return QStringLiteral("ALTER TABLE %1 DROP COLUMN %2;")
        .arg(escaper->escapeObjectPath({m_schema, m_tableName}), escaper->escapeObject(m_columnName));
}
