/*
 * Writes the DROP INDEX statement for a stored path; loadQuery and the drop-and-create loader
 * share the static method that builds it.
 */
#include "Scripts/OracleScriptDropIndexQueryLoader.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptDropIndexQueryLoader::OracleScriptDropIndexQueryLoader(const QStringList& indexPath,
                                                                   std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_indexName(indexPath)
{
}

OracleScriptDropIndexQueryLoader::~OracleScriptDropIndexQueryLoader() = default;

std::optional<QString> OracleScriptDropIndexQueryLoader::loadQuery(QBError*)
{
    return scriptForDropIndex(m_indexName, dbc());
}

QString OracleScriptDropIndexQueryLoader::scriptForDropIndex(const QStringList& indexPath,
                                                            const std::shared_ptr<MorrowDBC>& dbc)
{
    // No ';' at the end, unlike the function and procedure drops: the drop-and-create loader's
    // separator starts with one, so adding it here would give "DROP INDEX path;;".
    return QStringLiteral("DROP INDEX %1").arg(dbc->escaper()->escapeObjectPath(indexPath));
}
