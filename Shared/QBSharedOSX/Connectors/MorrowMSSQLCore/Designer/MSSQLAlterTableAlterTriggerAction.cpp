#include "Designer/MSSQLAlterTableAlterTriggerAction.h"

#include "Designer/MSSQLDesignerTexts.h"
#include <MorrowCore/Client/MorrowDBC.h>

#include <QStringList>

#include <memory>

QStringList MSSQLAlterTableAlterTriggerAction::queriesForAction(bool, const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto edited = triggerModel()->modifiedTrigger();
    if (!edited)
        return {};
    QStringList queries;
    if (!edited->isNewTrigger)
        queries.append(MSSQLDesignerTexts::queryForDropTrigger(triggerModel()->triggerName, tablePath(), dbc));
    queries.append(QString(edited->statement).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    return queries;
}
