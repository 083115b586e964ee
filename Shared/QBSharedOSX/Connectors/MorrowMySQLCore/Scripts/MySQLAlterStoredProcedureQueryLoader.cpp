/*
 * Produces the modify script of a stored procedure along one path: loadQuery wraps the name in a
 * one-element list and hands it to the static method, which delegates to the shared routine helper
 * with the "Procedure" keyword.
 */
#include "Scripts/MySQLAlterStoredProcedureQueryLoader.h"

#include "Scripts/MySQLScriptObjectQueryLoaders.h"

#include "Client/MySQLClient.h"
#include "Designer/MySQLAlterTriggersLogic.h"
#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

MySQLAlterStoredProcedureQueryLoader::MySQLAlterStoredProcedureQueryLoader(const QString& procedureName,
                                                                           const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_procedureName(procedureName)
{
}

std::optional<QString> MySQLAlterStoredProcedureQueryLoader::loadQuery(QBError* error)
{
    // The caller's error pointer goes straight through and the QString becomes an optional that
    // holds a value, so std::nullopt is never returned here, even after a failed load.
    return creationQueryForObject({m_procedureName}, dbc(), error);
}

QString MySQLAlterStoredProcedureQueryLoader::creationQueryForObject(const QStringList& path,
                                                                     const std::shared_ptr<MorrowDBC>& dbc,
                                                                     QBError* error)
{
    return MySQLScriptObjectQueryLoaders::routineModifyScript(QStringLiteral("Procedure"), path, dbc,
                               QStringLiteral("MySQLAlterStoredProcedureQueryLoader:creationQueryForObject"), error);
}
