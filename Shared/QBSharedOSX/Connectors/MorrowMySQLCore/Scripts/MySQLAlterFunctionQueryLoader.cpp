/*
 * Builds two different scripts for a stored function, both by handing the "Function" keyword and a
 * path to the shared routine helpers. The instance route, loadQuery, asks for the modify script,
 * while the static creationQueryForObject asks for the create script alone and strips its DEFINER.
 */
#include "Scripts/MySQLAlterFunctionQueryLoader.h"

#include "Scripts/MySQLScriptObjectQueryLoaders.h"

#include "Client/MySQLClient.h"
#include "Designer/MySQLAlterTriggersLogic.h"
#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

MySQLAlterFunctionQueryLoader::MySQLAlterFunctionQueryLoader(const QString& functionName,
                                                             const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_functionName(functionName)
{
}

std::optional<QString> MySQLAlterFunctionQueryLoader::loadQuery(QBError* error)
{
    // A local error is needed since the caller's pointer may be null, as it is by default, while
    // routineLoadResult takes the outcome of the load to settle the returned value.
    QBError loadError;
    const QString script = MySQLScriptObjectQueryLoaders::routineModifyScript(QStringLiteral("Function"), {m_functionName}, dbc(),
                                               QStringLiteral("MySQLAlterFunctionQueryLoader:creationQueryForObject"),
                                               &loadError);
    return MySQLScriptObjectQueryLoaders::routineLoadResult(script, loadError, error);
}

QString MySQLAlterFunctionQueryLoader::creationQueryForObject(const QStringList& path,
                                                              const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    return MySQLClient::removeDefinerFromStatement(MySQLScriptObjectQueryLoaders::routineCreateScript(
        QStringLiteral("Function"), path, dbc, QStringLiteral("MySQLAlterFunctionQueryLoader:creationQueryForObject"), error));
}
