/*
 * Writes the DROP PROCEDURE statement for a stored path. The static method does the work, for
 * loadQuery and for the drop-and-create loader alike.
 */
#include "Scripts/OracleScriptDropStoredProcedureQueryLoader.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptDropStoredProcedureQueryLoader::OracleScriptDropStoredProcedureQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_targetStoredProcedure(path)
{
}

OracleScriptDropStoredProcedureQueryLoader::~OracleScriptDropStoredProcedureQueryLoader() = default;

std::optional<QString> OracleScriptDropStoredProcedureQueryLoader::loadQuery(QBError*)
{
    return scriptForDropProcedure(m_targetStoredProcedure, dbc());
}

QString OracleScriptDropStoredProcedureQueryLoader::scriptForDropProcedure(const QStringList& procedure,
                                                                           const std::shared_ptr<MorrowDBC>& dbc)
{
    // The closing ';' is part of the text, since the drop-and-create loader puts just CR LF after
    // it; without it the DROP would run into the CREATE.
    return QStringLiteral("DROP PROCEDURE %1;").arg(dbc->escaper()->escapeObjectPath(procedure));
}
