/*
 * Supplies the drop statement of a view by asking the view's create loader for it, so both share
 * one wording of the DROP.
 */
#include "Scripts/OracleScriptDropViewQueryLoader.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowOracle/Scripts/OracleScriptCreateViewQueryLoader.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptDropViewQueryLoader::OracleScriptDropViewQueryLoader(const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_path(path)
{
}

OracleScriptDropViewQueryLoader::~OracleScriptDropViewQueryLoader() = default;

std::optional<QString> OracleScriptDropViewQueryLoader::loadQuery(QBError*)
{
    // Trimming removes white space around the shared text, so the statement stands alone here.
    return OracleScriptCreateViewQueryLoader::dropQueryForPath(m_path, dbc()).trimmed();
}
