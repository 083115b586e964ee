/*
 * Builds the replace script from the source that the CREATE loader's static query reads, so both
 * scripts share one lookup and differ in their prefix.
 */
#include "Scripts/OracleScriptAlterFunctionQueryLoader.h"

#include "Scripts/OracleScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowOracle/Scripts/OracleScriptCreateFunctionQueryLoader.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptAlterFunctionQueryLoader::OracleScriptAlterFunctionQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_targetFunction(path)
{
}

OracleScriptAlterFunctionQueryLoader::~OracleScriptAlterFunctionQueryLoader() = default;

std::optional<QString> OracleScriptAlterFunctionQueryLoader::loadQuery(QBError* error)
{
    const std::optional<QString> source =
        OracleScriptCreateFunctionQueryLoader::queryForFunction(m_targetFunction, dbc(), error);
    // ALL_SOURCE stores the text from the word FUNCTION on, without CREATE, so the prefix
    // completes the statement.
    return OracleScriptSupport::withUnitPrefix(QStringLiteral("CREATE OR REPLACE "), source);
}
