/*
 * Copies designer triggers and writes the statements that create or replace one. The result is a
 * list to be run in order, because MySQL cannot alter a trigger in place and a replacement takes a
 * drop and a create.
 */
#include "Designer/MySQLTriggerModel.h"

#include "Designer/MySQLAlterTriggersLogic.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

std::shared_ptr<MySQLTriggerModel> MySQLTriggerModel::copy() const
{
    auto copy = std::make_shared<MySQLTriggerModel>();
    copy->triggerName = triggerName;
    copy->timing = timing;
    copy->event = event;
    copy->statement = statement;
    copy->definer = definer;
    copy->isNewTrigger = isNewTrigger;
    m_modified.copyInto(copy->m_modified);
    return copy;
}

QStringList MySQLTriggerModel::creationQueryForTable(const QStringList& tablePath,
                                                     const std::shared_ptr<MorrowDBC>& dbc) const
{
    return creationQueryForTable(tablePath, QString(), dbc);
}

QStringList MySQLTriggerModel::creationQueryForTable(const QStringList& tablePath, const QString& oldTriggerName,
                                                     const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto escaper = dbc->escaper();
    QStringList statements;
    // The drop comes first because the new trigger may keep the old name, which must be free by
    // then.
    if (!oldTriggerName.isEmpty())
        statements.append(MySQLAlterTriggersLogic::queryForDropTrigger(oldTriggerName, dbc));
    // One arg() call fills all the markers together, so a "%1" inside the trigger body is left
    // alone. Chained calls would replace it.
    QString create = QStringLiteral("CREATE TRIGGER %1\r\n%2 %3 ON %4\t\nFOR EACH ROW\r\n%5")
                         .arg(escaper->escapeObject(triggerName), timing, event, escaper->escapeObjectPath(tablePath),
                              statement.trimmed());
    // A body ending in "END" gets a semicolon, and one ending in "END;" is not given a second.
    if (!create.endsWith(u';'))
        create += u';';
    statements.append(create);
    return statements;
}
