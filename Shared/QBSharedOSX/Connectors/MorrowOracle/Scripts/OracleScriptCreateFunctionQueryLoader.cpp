/*
 * Reads a function's stored source and makes a CREATE script of it, with the lookup kept in a
 * static method that the ALTER loader also calls.
 */
#include "Scripts/OracleScriptCreateFunctionQueryLoader.h"

#include "Scripts/OracleScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptCreateFunctionQueryLoader::OracleScriptCreateFunctionQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_targetFunction(path)
{
}

OracleScriptCreateFunctionQueryLoader::~OracleScriptCreateFunctionQueryLoader() = default;

std::optional<QString> OracleScriptCreateFunctionQueryLoader::loadQuery(QBError* error)
{
    const std::optional<QString> source = queryForFunction(m_targetFunction, dbc(), error);
    // Without OR REPLACE, Oracle rejects this script while a function of that name exists, so it
    // suits a fresh schema or a preceding DROP.
    return OracleScriptSupport::withUnitPrefix(QStringLiteral("CREATE "), source);
}

// Must return the bare source: each caller adds its own prefix, and one added here would appear
// twice.
std::optional<QString> OracleScriptCreateFunctionQueryLoader::queryForFunction(const QStringList& function,
                                                                               const std::shared_ptr<MorrowDBC>& dbc,
                                                                               QBError* error)
{
    return OracleScriptSupport::readUnitSource(function, dbc, QStringLiteral("Function_ViewSourceByName"), QStringLiteral("FUNCTION"),
                          QStringLiteral("OracleScriptCreateFunctionQueryLoader:queryForFunction:dbc:error:"), error);
}
