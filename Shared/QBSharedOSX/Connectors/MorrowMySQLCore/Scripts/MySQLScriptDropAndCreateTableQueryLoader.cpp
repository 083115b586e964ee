/*
 * Puts a DROP TABLE statement before the create script of the same table.
 */
#include "Scripts/MySQLScriptDropAndCreateTableQueryLoader.h"

#include "Scripts/MySQLScriptCreateTableQueryLoader.h"
#include "Client/MySQLClient.h"
#include "Designer/MySQLAlterColumnsLogic.h"
#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

MySQLScriptDropAndCreateTableQueryLoader::MySQLScriptDropAndCreateTableQueryLoader(
    const QString& tableName, const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_tableName(tableName)
{
}

std::optional<QString> MySQLScriptDropAndCreateTableQueryLoader::loadQuery(QBError* error)
{
    // The definition is read while the script is composed, before the DROP can run; afterwards the
    // server could no longer show it.
    const QString create = MySQLScriptCreateTableQueryLoader::creationQueryForTable({m_tableName}, dbc(), error);
    // The drop has no IF EXISTS, so running it on a missing table is an error.
    return QStringLiteral("DROP TABLE %1;\r\n%2").arg(dbc()->escaper()->escapeObject(m_tableName), create);
}
