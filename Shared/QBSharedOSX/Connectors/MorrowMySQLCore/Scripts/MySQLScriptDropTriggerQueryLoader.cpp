/*
 * Composes a DROP TRIGGER statement qualified with the database of the trigger's table.
 */
#include "Scripts/MySQLScriptDropTriggerQueryLoader.h"

#include "Client/MySQLClient.h"
#include "Designer/MySQLAlterTriggersLogic.h"
#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

MySQLScriptDropTriggerQueryLoader::MySQLScriptDropTriggerQueryLoader(const QString& triggerName,
                                                                     const QStringList& tablePath,
                                                                     const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_triggerName(triggerName)
    , m_tablePath(tablePath)
{
}

std::optional<QString> MySQLScriptDropTriggerQueryLoader::loadQuery(QBError*)
{
    const auto escaper = dbc()->escaper();
    // A MySQL trigger lives in the same database as its table, so the table's path decides the
    // qualifier and the table's own name is not written. For the path {shop, orders} and trigger
    // t1, the statement names t1 in shop.
    return QStringLiteral("DROP TRIGGER IF EXISTS %1.%2;")
        .arg(escaper->escapeObject(MySQLScript::databaseOfPath(m_tablePath, dbc())), escaper->escapeObject(m_triggerName));
}
