/*
 * Builds the CREATE script of an Oracle type in two steps: queryForType reads the stored source,
 * and scriptForCreateType hands the result, present or not, to
 * OracleScriptSupport::typeCreateScript. Both steps are static, so the drop-and-create loader can
 * read the source itself and test it before it wraps it.
 */
#include "Scripts/OracleScriptCreateTypeQueryLoader.h"

#include "Scripts/OracleScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptCreateTypeQueryLoader::OracleScriptCreateTypeQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_typePath(path)
{
}

OracleScriptCreateTypeQueryLoader::~OracleScriptCreateTypeQueryLoader() = default;

std::optional<QString> OracleScriptCreateTypeQueryLoader::loadQuery(QBError* error)
{
    // The plain QString fills the optional, so the result holds a value even after a failed read;
    // a caller learns of the failure from error, not from nullopt.
    return scriptForCreateType(m_typePath, dbc(), error);
}

std::optional<QString> OracleScriptCreateTypeQueryLoader::queryForType(const QStringList& type,
                                                                       const std::shared_ptr<MorrowDBC>& dbc,
                                                                       QBError* error)
{
    return OracleScriptSupport::readUnitSource(type, dbc, QStringLiteral("Type_ViewSourceByName"), QStringLiteral("TYPE"),
                          QStringLiteral("OracleScriptCreateTypeQueryLoader:scriptForCreateType:dbc:error:"), error);
}

QString OracleScriptCreateTypeQueryLoader::scriptForCreateType(const QStringList& type,
                                                               const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    return OracleScriptSupport::typeCreateScript(type, queryForType(type, dbc, error));
}
