/*
 * Composes a DROP PROCEDURE statement, for a bare name through loadQuery or for a longer path
 * through the static method that loadQuery itself calls.
 */
#include "Scripts/MySQLDropStoredProcedureQueryLoader.h"

#include "Client/MySQLClient.h"
#include "Designer/MySQLAlterTriggersLogic.h"
#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

MySQLDropStoredProcedureQueryLoader::MySQLDropStoredProcedureQueryLoader(const QString& procedureName,
                                                                         const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_procedureName(procedureName)
{
}

// The error parameter is unnamed because nothing is loaded here; the pointer is never written, and
// the result always holds a text.
std::optional<QString> MySQLDropStoredProcedureQueryLoader::loadQuery(QBError*)
{
    return dropQueryForObject({m_procedureName}, dbc());
}

QString MySQLDropStoredProcedureQueryLoader::dropQueryForObject(const QStringList& path,
                                                                const std::shared_ptr<MorrowDBC>& dbc)
{
    return QStringLiteral("DROP PROCEDURE IF EXISTS %1;").arg(dbc->escaper()->escapeObjectPath(path));
}
