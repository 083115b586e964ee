/*
 * Builds a script that drops a function and creates it again from its present source. The source
 * is read from the server first, then joined to the DROP FUNCTION text, so the script carries the
 * definition that the drop removes.
 */
#include "Scripts/OracleScriptDropAndCreateFunctionQueryLoader.h"

#include "Scripts/OracleScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowOracle/Scripts/OracleScriptCreateFunctionQueryLoader.h>
#include <MorrowOracle/Scripts/OracleScriptDropFunctionQueryLoader.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptDropAndCreateFunctionQueryLoader::OracleScriptDropAndCreateFunctionQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_targetFunction(path)
{
}

OracleScriptDropAndCreateFunctionQueryLoader::~OracleScriptDropAndCreateFunctionQueryLoader() = default;

std::optional<QString> OracleScriptDropAndCreateFunctionQueryLoader::loadQuery(QBError* error)
{
    const std::optional<QString> source =
        OracleScriptCreateFunctionQueryLoader::queryForFunction(m_targetFunction, dbc(), error);
    // The separator is a bare CR LF because the DROP text already ends with ';'. Plain CREATE is
    // enough as prefix, since the DROP runs before it.
    return OracleScriptSupport::dropThenCreate(OracleScriptDropFunctionQueryLoader::scriptForDropProcedure(m_targetFunction, dbc()),
                     OracleScriptSupport::withUnitPrefix(QStringLiteral("CREATE "), source), QStringLiteral("\r\n"));
}
