/*
 * Writes the DROP FUNCTION statement for a stored path; the drop-and-create loader uses the same
 * static method, so both give the same text.
 */
#include "Scripts/OracleScriptDropFunctionQueryLoader.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptDropFunctionQueryLoader::OracleScriptDropFunctionQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_targetFunction(path)
{
}

OracleScriptDropFunctionQueryLoader::~OracleScriptDropFunctionQueryLoader() = default;

std::optional<QString> OracleScriptDropFunctionQueryLoader::loadQuery(QBError*)
{
    return scriptForDropProcedure(m_targetFunction, dbc());
}

QString OracleScriptDropFunctionQueryLoader::scriptForDropProcedure(const QStringList& function,
                                                                    const std::shared_ptr<MorrowDBC>& dbc)
{
    // The ';' belongs to the text: the drop-and-create loader joins with a bare CR LF and relies
    // on it. Despite the method's name the statement is for a function; dbc must not be null, as
    // its escaper is used.
    return QStringLiteral("DROP FUNCTION %1;").arg(dbc->escaper()->escapeObjectPath(function));
}
