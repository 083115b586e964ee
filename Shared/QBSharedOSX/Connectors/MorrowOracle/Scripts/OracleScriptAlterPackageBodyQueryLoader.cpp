/*
 * Reads a package body's stored source and turns it into a replace script.
 */
#include "Scripts/OracleScriptAlterPackageBodyQueryLoader.h"

#include "Scripts/OracleScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptAlterPackageBodyQueryLoader::OracleScriptAlterPackageBodyQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_targetPackageName(path)
{
}

OracleScriptAlterPackageBodyQueryLoader::~OracleScriptAlterPackageBodyQueryLoader() = default;

std::optional<QString> OracleScriptAlterPackageBodyQueryLoader::loadQuery(QBError* error)
{
    // The query title selects the body; the specification loader passes the same "PACKAGE"
    // argument, so mixing up the titles would script the wrong half.
    const std::optional<QString> source = OracleScriptSupport::readUnitSource(
        m_targetPackageName, dbc(), QStringLiteral("PackageBody_ViewSourceByName"), QStringLiteral("PACKAGE"),
        QStringLiteral("OracleScriptAlterPackageBodyQueryLoader:loadQuery:"), error);
    // The stored text already starts with PACKAGE BODY, so the prefix stops before it.
    return OracleScriptSupport::withUnitPrefix(QStringLiteral("CREATE OR REPLACE "), source);
}
