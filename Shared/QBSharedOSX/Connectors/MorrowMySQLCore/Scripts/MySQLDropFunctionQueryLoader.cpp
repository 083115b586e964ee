/*
 * Composes a DROP FUNCTION statement from a name or path and the connection's escaper, without
 * reading the function's definition.
 */
#include "Scripts/MySQLDropFunctionQueryLoader.h"

#include "Client/MySQLClient.h"
#include "Designer/MySQLAlterTriggersLogic.h"
#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

MySQLDropFunctionQueryLoader::MySQLDropFunctionQueryLoader(const QString& functionName,
                                                           const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_functionName(functionName)
{
}

std::optional<QString> MySQLDropFunctionQueryLoader::loadQuery(QBError*)
{
    return dropQueryForObject({m_functionName}, dbc());
}

QString MySQLDropFunctionQueryLoader::dropQueryForObject(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc)
{
    // IF EXISTS lets the script run when the function is already gone. The path {shop, total}
    // names total in database shop, while loadQuery's one-element path leaves the database to the
    // session.
    return QStringLiteral("DROP FUNCTION IF EXISTS %1;").arg(dbc->escaper()->escapeObjectPath(path));
}
