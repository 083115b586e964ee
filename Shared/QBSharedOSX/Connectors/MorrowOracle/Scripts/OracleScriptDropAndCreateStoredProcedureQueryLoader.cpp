/*
 * Builds a script that drops a stored procedure and creates it again from the source read through
 * the create loader. The read comes before the joining, and its failure is reported through error;
 * the DROP text itself needs no read.
 */
#include "Scripts/OracleScriptDropAndCreateStoredProcedureQueryLoader.h"

#include "Scripts/OracleScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowOracle/Scripts/OracleScriptCreateStoredProcedureQueryLoader.h>
#include <MorrowOracle/Scripts/OracleScriptDropStoredProcedureQueryLoader.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptDropAndCreateStoredProcedureQueryLoader::OracleScriptDropAndCreateStoredProcedureQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_targetStoredProcedure(path)
{
}

OracleScriptDropAndCreateStoredProcedureQueryLoader::~OracleScriptDropAndCreateStoredProcedureQueryLoader() = default;

std::optional<QString> OracleScriptDropAndCreateStoredProcedureQueryLoader::loadQuery(QBError* error)
{
    const std::optional<QString> source =
        OracleScriptCreateStoredProcedureQueryLoader::queryForStoredProcedure(m_targetStoredProcedure, dbc(), error);
    // The DROP text ends with its own ';', so CR LF alone separates the halves. The prefix here is
    // CREATE OR REPLACE, while the function loader uses plain CREATE; after the DROP either form
    // can create the unit.
    return OracleScriptSupport::dropThenCreate(OracleScriptDropStoredProcedureQueryLoader::scriptForDropProcedure(m_targetStoredProcedure, dbc()),
                     OracleScriptSupport::withUnitPrefix(QStringLiteral("CREATE OR REPLACE "), source), QStringLiteral("\r\n"));
}
