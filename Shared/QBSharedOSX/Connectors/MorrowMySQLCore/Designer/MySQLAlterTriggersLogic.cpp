/*
 * Reads a table's triggers into models through the shared designer loader, and builds the
 * statement that drops one by name.
 */
#include "Designer/MySQLAlterTriggersLogic.h"

#include "Designer/MySQLDesignerLoaders.h"

#include "Version/MySQLVersionHelper.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/QBCoreConstants.h>

// Triggers.

MySQLAlterTriggersLogic::MySQLAlterTriggersLogic(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc)
    : m_tablePath(tablePath)
    , m_dbc(dbc)
{
}

// The list is returned whether or not loading failed and may then be incomplete, so a caller has
// to look at error to tell a failure from a table without triggers.
QList<std::shared_ptr<MySQLTriggerModel>> MySQLAlterTriggersLogic::loadTriggers(QBError* error) const
{
    QList<std::shared_ptr<MySQLTriggerModel>> triggers;
    MySQLDesignerLoaders::designerLoadRows(
        m_dbc, QStringLiteral("List_TriggersForTable"), MySQLDesignerLoaders::designerQueryValues(m_tablePath, m_dbc),
        QStringLiteral("MySQLAlterTriggersLogic:loadTriggers"),
        [&](MorrowDatabaseClient&, DatabaseResultSet& rows, QBError* rowError) {
            // Starting empty keeps rows from doubling if the callback is run more than once.
            triggers.clear();
            while (rows.next(rowError)) {
                auto trigger = std::make_shared<MySQLTriggerModel>();
                trigger->triggerName = MySQLDesignerLoaders::designerString(rows, QStringLiteral("TRIGGER_NAME"));
                trigger->timing = MySQLDesignerLoaders::designerString(rows, QStringLiteral("ACTION_TIMING"));
                trigger->event = MySQLDesignerLoaders::designerString(rows, QStringLiteral("EVENT_MANIPULATION"));
                trigger->statement = MySQLDesignerLoaders::designerString(rows, QStringLiteral("ACTION_STATEMENT"));
                trigger->definer = MySQLDesignerLoaders::designerString(rows, QStringLiteral("DEFINER"));
                triggers.append(trigger);
            }
        },
        error);
    // With an empty path, value gives an empty name where at would be out of range.
    QBLog(QStringLiteral("Loaded %1 triggers for table %2").arg(triggers.size()).arg(m_tablePath.value(m_tablePath.size() - 1)));
    return triggers;
}

// The name carries no schema, so the server looks for the trigger in the connection's default
// database. Without IF EXISTS, a missing trigger is an error.
QString MySQLAlterTriggersLogic::queryForDropTrigger(const QString& triggerName, const std::shared_ptr<MorrowDBC>& dbc)
{
    return QStringLiteral("DROP TRIGGER %1;").arg(dbc->escaper()->escapeObject(triggerName));
}
