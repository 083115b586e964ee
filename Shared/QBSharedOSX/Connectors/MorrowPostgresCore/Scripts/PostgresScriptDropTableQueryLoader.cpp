/*
 * Builds the DROP TABLE statement, both for an instance holding a table name and schema and for
 * callers of the static builder, such as the drop-and-create loader. No query is sent to the
 * server.
 */
#include "Scripts/PostgresScriptDropTableQueryLoader.h"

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

PostgresScriptDropTableQueryLoader::PostgresScriptDropTableQueryLoader(const QString& tableName, const QString& schema,
                                                                       const PostgresDetailsPointer& dbc)
    : MorrowQueryLoader(dbc)
    , m_tableName(tableName)
    , m_schema(schema)
{
}

PostgresScriptDropTableQueryLoader::~PostgresScriptDropTableQueryLoader() = default;

std::optional<QString> PostgresScriptDropTableQueryLoader::loadQuery(QBError*)
{
    // Puts the schema first, as the builder reads the path as [schema, table].
    return queryForDropTable({m_schema, m_tableName}, std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc()));
}

QString PostgresScriptDropTableQueryLoader::queryForDropTable(const QStringList& tablePath,
                                                              const PostgresDetailsPointer& dbc)
{
    const auto escaper = PostgresScript::escaper(dbc);
    // IF EXISTS lets the script run where the table is absent, and CASCADE also removes dependents
    // such as views and foreign keys that reference it. The first and last path elements are used;
    // value() yields an empty string for an empty path where at() would assert.
    return QStringLiteral("DROP TABLE IF EXISTS %1.%2 CASCADE;")
        .arg(escaper->escapeObject(tablePath.value(0)), escaper->escapeObject(tablePath.value(tablePath.size() - 1)));
}
