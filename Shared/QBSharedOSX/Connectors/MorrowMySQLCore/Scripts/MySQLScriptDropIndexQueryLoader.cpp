/*
 * Composes a DROP INDEX statement from the stored index name and table path.
 */
#include "Scripts/MySQLScriptDropIndexQueryLoader.h"

#include "Client/MySQLClient.h"
#include "Designer/MySQLAlterColumnsLogic.h"
#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

MySQLScriptDropIndexQueryLoader::MySQLScriptDropIndexQueryLoader(const QString& indexName, const QStringList& tablePath,
                                                                 const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_indexName(indexName)
    , m_tablePath(tablePath)
{
}

std::optional<QString> MySQLScriptDropIndexQueryLoader::loadQuery(QBError*)
{
    const auto escaper = dbc()->escaper();
    // In MySQL an index is named within its table, so only the table takes a path. The path {shop,
    // orders} drops the index on orders in database shop.
    return QStringLiteral("DROP INDEX %1 ON %2;").arg(escaper->escapeObject(m_indexName), escaper->escapeObjectPath(m_tablePath));
}
