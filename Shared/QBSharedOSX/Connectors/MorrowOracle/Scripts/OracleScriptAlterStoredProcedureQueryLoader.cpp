/*
 * Builds the replace script from the source that the CREATE loader's static query reads, so a
 * change to that query affects both loaders.
 */
#include "Scripts/OracleScriptAlterStoredProcedureQueryLoader.h"

#include "Scripts/OracleScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowOracle/Scripts/OracleScriptCreateStoredProcedureQueryLoader.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptAlterStoredProcedureQueryLoader::OracleScriptAlterStoredProcedureQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_targetStoredProcedure(path)
{
}

OracleScriptAlterStoredProcedureQueryLoader::~OracleScriptAlterStoredProcedureQueryLoader() = default;

std::optional<QString> OracleScriptAlterStoredProcedureQueryLoader::loadQuery(QBError* error)
{
    const std::optional<QString> source =
        OracleScriptCreateStoredProcedureQueryLoader::queryForStoredProcedure(m_targetStoredProcedure, dbc(), error);
    // The stored source starts at the word PROCEDURE; the prefix supplies what precedes it, and OR
    // REPLACE lets the script run over the existing procedure.
    return OracleScriptSupport::withUnitPrefix(QStringLiteral("CREATE OR REPLACE "), source);
}
