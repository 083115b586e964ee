/*
 * Builds a script that drops an index and creates it again, joining the texts of the separate drop
 * and create loaders for the same path.
 */
#include "Scripts/OracleScriptDropAndCreateIndexQueryLoader.h"

#include "Scripts/OracleScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowOracle/Scripts/OracleScriptCreateIndexQueryLoader.h>
#include <MorrowOracle/Scripts/OracleScriptDropIndexQueryLoader.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptDropAndCreateIndexQueryLoader::OracleScriptDropAndCreateIndexQueryLoader(const QStringList& indexPath,
                                                                                     std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_indexName(indexPath)
{
}

OracleScriptDropAndCreateIndexQueryLoader::~OracleScriptDropAndCreateIndexQueryLoader() = default;

std::optional<QString> OracleScriptDropAndCreateIndexQueryLoader::loadQuery(QBError* error)
{
    // scriptForDropIndex leaves its statement open, so the separator brings the ';' and a blank
    // line: "DROP INDEX path" then ";", then the CREATE. Only the CREATE call receives error, so
    // the order in which the arguments are evaluated does not matter.
    return OracleScriptSupport::dropThenCreate(
        OracleScriptDropIndexQueryLoader::scriptForDropIndex(m_indexName, dbc()),
        OracleScriptCreateIndexQueryLoader::queryForCreateIndex(m_indexName, dbc(), error), QStringLiteral(";\r\n\r\n"));
}
