/*
 * Reads a package specification's stored source and turns it into a replace script.
 */
#include "Scripts/OracleScriptAlterPackageHeaderQueryLoader.h"

#include "Scripts/OracleScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptAlterPackageHeaderQueryLoader::OracleScriptAlterPackageHeaderQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_targetPackageName(path)
{
}

OracleScriptAlterPackageHeaderQueryLoader::~OracleScriptAlterPackageHeaderQueryLoader() = default;

std::optional<QString> OracleScriptAlterPackageHeaderQueryLoader::loadQuery(QBError* error)
{
    // The query title is what separates this from the body loader, which also passes "PACKAGE";
    // the last text names this method for error reports.
    const std::optional<QString> source = OracleScriptSupport::readUnitSource(
        m_targetPackageName, dbc(), QStringLiteral("PackageHeader_ViewSourceByName"), QStringLiteral("PACKAGE"),
        QStringLiteral("OracleScriptAlterPackageHeaderQueryLoader:loadQuery:"), error);
    // The stored text already starts with PACKAGE, so the prefix must not repeat it.
    return OracleScriptSupport::withUnitPrefix(QStringLiteral("CREATE OR REPLACE "), source);
}
