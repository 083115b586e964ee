/*
 * Turns a set of result rows into a script of DELETE statements for one table. The constructor
 * keeps the table path, the column names and the row values, and loadQuery hands them with the
 * connection's escaper to the shared MorrowDeleteRowsScript. Nothing is run against the database
 * here.
 */
#include "Scripts/PostgresScriptDeleteDataFromTableQueryLoader.h"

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

PostgresScriptDeleteDataFromTableQueryLoader::PostgresScriptDeleteDataFromTableQueryLoader(
    const QStringList& tablePath, const QStringList& columns, const QList<QVariantList>& data,
    const PostgresDetailsPointer& dbc)
    : MorrowQueryLoader(dbc)
    , m_tablePath(tablePath)
    , m_columns(columns)
    , m_data(data)
{
}

PostgresScriptDeleteDataFromTableQueryLoader::~PostgresScriptDeleteDataFromTableQueryLoader() = default;

std::optional<QString> PostgresScriptDeleteDataFromTableQueryLoader::loadQuery(QBError*)
{
    // The statements are joined with CRLF, so three rows give three lines with no line break after
    // the last. The error argument is never set.
    return MorrowDeleteRowsScript::statements(*PostgresScript::escaper(dbc()), m_tablePath, m_columns, m_data)
        .join(QStringLiteral("\r\n"));
}
