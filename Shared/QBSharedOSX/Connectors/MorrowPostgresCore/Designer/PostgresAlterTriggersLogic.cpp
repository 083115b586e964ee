/*
 * Reads a table's triggers from the catalog into models, and writes the statement that drops one.
 * loadTriggers() runs the named loader script and hands the result set to triggersFromRows(),
 * which folds the rows into one model per trigger. The drop statement is static and takes its own
 * table path and connection, so callers need no instance.
 */
#include "Designer/PostgresAlterTriggersLogic.h"

#include "Designer/PostgresDesignerLoaders.h"

#include "Client/PostgresDatabaseClient.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

// Triggers.

PostgresAlterTriggersLogic::PostgresAlterTriggersLogic(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc)
    : m_tablePath(tablePath)
    , m_dbc(dbc)
{
}

QList<std::shared_ptr<PostgresTriggerModel>> PostgresAlterTriggersLogic::loadTriggers(QBError* error) const
{
    QList<std::shared_ptr<PostgresTriggerModel>> triggers;
    // A local error is used so that success can be tested below even when the caller passes no
    // error object.
    QBError loadError;
    // The callback fills the list from the result set and reports row errors separately from
    // errors of the query itself.
    PostgresDesignerLoaders::designerLoaderRows(m_dbc, QStringLiteral("Table_TriggersForDesigner"), PostgresDesignerLoaders::designerLoaderValues(m_tablePath, true),
             QStringLiteral("PostgresAlterTriggersLogic:loadTriggers"), QStringLiteral("postgres.tabledesigner.loadTriggers"),
             m_tablePath, [&](DatabaseResultSet& rows, QBError* rowError) { triggers = triggersFromRows(rows, rowError); },
             &loadError);
    // The caller has to check the error: an empty list alone can also mean a table without
    // triggers.
    QBSetError(error, loadError);
    if (loadError.isNull())
        QBLog(QStringLiteral("Loaded %1 triggers for table %2").arg(triggers.size()).arg(m_tablePath.join(u'.')));
    return triggers;
}

QList<std::shared_ptr<PostgresTriggerModel>> PostgresAlterTriggersLogic::triggersFromRows(DatabaseResultSet& rows,
                                                                                          QBError* error)
{
    QList<std::shared_ptr<PostgresTriggerModel>> triggers;
    // The comment column is optional in the result, so it is looked up once before the loop;
    // without it the model's comment stays at its default.
    const bool hasComment = PostgresDesignerLoaders::designerLoaderHasColumn(rows, QStringLiteral("comment"));
    while (rows.next(error)) {
        const QString name = PostgresDesignerLoaders::designerLoaderText(rows, QStringLiteral("trigger_name"));
        const QString event = PostgresDesignerLoaders::designerLoaderText(rows, QStringLiteral("event_manipulation"));
        // Only the last trigger is compared, which is why the rows must come grouped by name. Rows
        // (audit, INSERT), (audit, UPDATE), (stamp, DELETE) give two models, audit with both
        // events. If stamp came between the audit rows, audit would appear twice.
        if (!triggers.isEmpty() && triggers.last()->triggerName == name) {
            triggers.last()->events.append(event);
            continue;
        }
        auto trigger = std::make_shared<PostgresTriggerModel>();
        trigger->triggerName = name;
        trigger->events = {event};
        // Timing, definition, level and condition are taken from the trigger's first row; later
        // rows add nothing but their event.
        trigger->timing = PostgresDesignerLoaders::designerLoaderText(rows, QStringLiteral("action_timing"));
        trigger->statement = PostgresDesignerLoaders::designerLoaderText(rows, QStringLiteral("trigger_definition"));
        // The level and condition go back into the trigger when it is re-created.
        const QString level = PostgresDesignerLoaders::designerLoaderText(rows, QStringLiteral("action_orientation"));
        // An empty orientation leaves the level the model starts with instead of blanking it.
        if (!level.isEmpty())
            trigger->level = level.toUpper();
        trigger->condition = PostgresDesignerLoaders::designerLoaderText(rows, QStringLiteral("action_condition")).trimmed();
        if (hasComment)
            trigger->comment = PostgresDesignerLoaders::designerLoaderText(rows, QStringLiteral("comment"));
        triggers.append(trigger);
    }
    return triggers;
}

QString PostgresAlterTriggersLogic::queryForDropTrigger(const QString& triggerName, const QStringList& tablePath,
                                                        const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto escaper = dbc->escaper();
    // There is no IF EXISTS, so dropping a trigger that is already gone is an error on the server.
    return QStringLiteral("DROP TRIGGER %1 ON %2;").arg(escaper->escapeObject(triggerName), escaper->escapeObjectPath(tablePath));
}
