/*
 * Composes a DROP TABLE statement; loadQuery is the one-name case of the static queryForDropTable.
 */
#include "Scripts/MySQLScriptDropTableQueryLoader.h"

#include "Client/MySQLClient.h"
#include "Designer/MySQLAlterColumnsLogic.h"
#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

MySQLScriptDropTableQueryLoader::MySQLScriptDropTableQueryLoader(const QString& tableName,
                                                                 const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_tableName(tableName)
{
}

std::optional<QString> MySQLScriptDropTableQueryLoader::loadQuery(QBError*)
{
    return queryForDropTable({m_tableName}, dbc());
}

QString MySQLScriptDropTableQueryLoader::queryForDropTable(const QStringList& tablePath,
                                                           const std::shared_ptr<MorrowDBC>& dbc)
{
    // In MySQL, IF EXISTS turns a missing table into a warning, so a script goes on to its next
    // statement. The trailing CR LF lets that statement start on its own line.
    return QStringLiteral("DROP TABLE IF EXISTS %1;\r\n").arg(dbc->escaper()->escapeObjectPath(tablePath));
}
