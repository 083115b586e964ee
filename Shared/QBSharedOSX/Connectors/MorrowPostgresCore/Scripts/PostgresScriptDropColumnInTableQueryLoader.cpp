/*
 * Builds a single ALTER TABLE statement that drops one column, from names alone and without
 * querying the server.
 */
#include "Scripts/PostgresScriptDropColumnInTableQueryLoader.h"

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

PostgresScriptDropColumnInTableQueryLoader::PostgresScriptDropColumnInTableQueryLoader(
    const QString& columnName, const QString& tableName, const QString& schema, const PostgresDetailsPointer& dbc)
    : MorrowQueryLoader(dbc)
    , m_columnName(columnName)
    , m_tableName(tableName)
    , m_schema(schema)
{
}

PostgresScriptDropColumnInTableQueryLoader::~PostgresScriptDropColumnInTableQueryLoader() = default;

std::optional<QString> PostgresScriptDropColumnInTableQueryLoader::loadQuery(QBError*)
{
    const auto escaper = PostgresScript::escaper(dbc());
    // CASCADE also drops what depends on the column, such as views; without it PostgreSQL refuses
    // the drop while such objects exist. For schema shop, table orders and column note the text is
    // ALTER TABLE shop.orders DROP COLUMN note CASCADE; with each name escaped on its own.
    return QStringLiteral("ALTER TABLE %1.%2 DROP COLUMN %3 CASCADE;")
        .arg(escaper->escapeObject(m_schema), escaper->escapeObject(m_tableName), escaper->escapeObject(m_columnName));
}
