/*
 * Fetches a procedure's create script through the shared routine helper and passes it on as
 * returned, with no removeDefinerFromStatement step, unlike the function's create loader.
 */
#include "Scripts/MySQLCreateStoredProcedureQueryLoader.h"

#include "Scripts/MySQLScriptObjectQueryLoaders.h"

#include "Client/MySQLClient.h"
#include "Designer/MySQLAlterTriggersLogic.h"
#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

MySQLCreateStoredProcedureQueryLoader::MySQLCreateStoredProcedureQueryLoader(const QString& procedureName,
                                                                             const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_procedureName(procedureName)
{
}

std::optional<QString> MySQLCreateStoredProcedureQueryLoader::loadQuery(QBError* error)
{
    QBError loadError;
    const QString script = MySQLScriptObjectQueryLoaders::routineCreateScript(QStringLiteral("Procedure"), {m_procedureName}, dbc(),
                                               QStringLiteral("MySQLCreateStoredProcedureQueryLoader:loadQuery"), &loadError);
    // The script leaves only through routineLoadResult, which receives the load's own error next
    // to the text; returning the script directly would give an optional with a value even after a
    // failure.
    return MySQLScriptObjectQueryLoaders::routineLoadResult(script, loadError, error);
}
