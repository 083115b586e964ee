/*
 * Fetches a function's create script, strips its DEFINER and turns text and error into the
 * loader's result, in that order.
 */
#include "Scripts/MySQLCreateFunctionQueryLoader.h"

#include "Scripts/MySQLScriptObjectQueryLoaders.h"

#include "Client/MySQLClient.h"
#include "Designer/MySQLAlterTriggersLogic.h"
#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

MySQLCreateFunctionQueryLoader::MySQLCreateFunctionQueryLoader(const QString& functionName,
                                                               const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_functionName(functionName)
{
}

std::optional<QString> MySQLCreateFunctionQueryLoader::loadQuery(QBError* error)
{
    // Collected locally so that routineLoadResult sees a failure even when the caller passes no
    // error pointer; it gets both this error and the caller's pointer.
    QBError loadError;
    const QString script = MySQLClient::removeDefinerFromStatement(MySQLScriptObjectQueryLoaders::routineCreateScript(
        QStringLiteral("Function"), {m_functionName}, dbc(), QStringLiteral("MySQLCreateFunctionQueryLoader:loadQuery"),
        &loadError));
    return MySQLScriptObjectQueryLoaders::routineLoadResult(script, loadError, error);
}
