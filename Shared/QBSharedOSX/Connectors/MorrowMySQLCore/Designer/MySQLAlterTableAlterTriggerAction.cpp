/*
 * Writes the statements for a new or edited trigger, and those that bring the loaded one back. An
 * edit drops first and creates second, since MySQL refuses two triggers of one name.
 */
#include "Designer/MySQLAlterTableAlterTriggerAction.h"

#include "Designer/MySQLAlterTriggersLogic.h"
#include "Version/MySQLVersionHelper.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

QStringList MySQLAlterTableAlterTriggerAction::queriesForAction() const
{
    const auto& trigger = triggerModel();
    const auto edited = trigger->modifiedTrigger();
    if (!edited && !trigger->isNewTrigger)
        return {};
    const auto& source = edited ? *edited : *trigger;
    const auto escaper = dbc()->escaper();
    QStringList statements;
    if (!source.isNewTrigger)
        statements.append(MySQLAlterTriggersLogic::queryForDropTrigger(trigger->triggerName, dbc()));
    QString body = source.statement;
    // The pair goes first; replacing a lone \r before it would turn each \r\n into two line
    // breaks.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // One arg call fills all the places, so a "%1" inside the body is not taken for a placeholder.
    statements.append(QStringLiteral("CREATE TRIGGER %1\r\n%2 %3 ON %4\r\nFOR EACH ROW\n%5\r\n")
                          .arg(escaper->escapeObject(source.triggerName), source.timing.toUpper(), source.event.toUpper(),
                               escaper->escapeObjectPath(tablePath()), body));
    return statements;
}

QStringList MySQLAlterTableAlterTriggerAction::restoreQueries() const
{
    const auto& trigger = triggerModel();
    // A new trigger has no earlier state to return to.
    if (trigger->isNewTrigger)
        return {};
    return trigger->creationQueryForTable(tablePath(), dbc());
}
