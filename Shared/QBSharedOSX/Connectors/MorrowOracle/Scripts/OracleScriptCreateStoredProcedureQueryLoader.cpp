/*
 * Reads a procedure's stored source and makes a script of it, with the lookup kept in a static
 * method that the ALTER loader shares.
 */
#include "Scripts/OracleScriptCreateStoredProcedureQueryLoader.h"

#include "Scripts/OracleScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptCreateStoredProcedureQueryLoader::OracleScriptCreateStoredProcedureQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_targetStoredProcedure(path)
{
}

OracleScriptCreateStoredProcedureQueryLoader::~OracleScriptCreateStoredProcedureQueryLoader() = default;

std::optional<QString> OracleScriptCreateStoredProcedureQueryLoader::loadQuery(QBError* error)
{
    const std::optional<QString> source = queryForStoredProcedure(m_targetStoredProcedure, dbc(), error);
    // Uses OR REPLACE where the function loader writes a plain CREATE, so this script also runs
    // when the procedure exists and equals the ALTER script.
    return OracleScriptSupport::withUnitPrefix(QStringLiteral("CREATE OR REPLACE "), source);
}

// Returns the source without a prefix, because both loaders add theirs afterwards; the stored text
// starts at the word PROCEDURE.
std::optional<QString> OracleScriptCreateStoredProcedureQueryLoader::queryForStoredProcedure(
    const QStringList& procedure, const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    return OracleScriptSupport::readUnitSource(procedure, dbc, QStringLiteral("StoredProcedure_ViewSourceByName"), QStringLiteral("PROCEDURE"),
                          QStringLiteral("OracleScriptCreateStoredProcedureQueryLoader:queryForStoredProcedure:dbc:error:"),
                          error);
}
