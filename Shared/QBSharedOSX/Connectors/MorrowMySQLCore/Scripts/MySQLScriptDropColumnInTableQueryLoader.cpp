/*
 * Composes an ALTER TABLE statement that drops one column, from two names and the connection's
 * escaper.
 */
#include "Scripts/MySQLScriptDropColumnInTableQueryLoader.h"

#include "Client/MySQLClient.h"
#include "Designer/MySQLAlterColumnsLogic.h"
#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

MySQLScriptDropColumnInTableQueryLoader::MySQLScriptDropColumnInTableQueryLoader(const QString& columnName,
                                                                                 const QString& tableName,
                                                                                 const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_columnName(columnName)
    , m_tableName(tableName)
{
}

// The error pointer is never written.
std::optional<QString> MySQLScriptDropColumnInTableQueryLoader::loadQuery(QBError*)
{
    const auto escaper = dbc()->escaper();
    // MySQL takes DROP without COLUMN as a column drop. The table is a single name, not a path, so
    // it is looked up in the session's current database.
    return QStringLiteral("ALTER TABLE %1 DROP %2").arg(escaper->escapeObject(m_tableName), escaper->escapeObject(m_columnName));
}
