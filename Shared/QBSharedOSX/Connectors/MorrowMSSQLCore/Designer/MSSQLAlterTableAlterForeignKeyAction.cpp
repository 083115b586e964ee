#include "Designer/MSSQLAlterTableAlterForeignKeyAction.h"

#include "Designer/MSSQLDesignerTexts.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

#include <QStringList>

#include <memory>

QStringList MSSQLAlterTableAlterForeignKeyAction::queriesForAction(bool, const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto& key = *foreignKeyModel();
    const auto edited = key.modifiedKey();
    if (!edited || (!key.isNewKey && key == *edited))
        return {};
    QStringList queries;
    if (!key.isNewKey)
        queries.append(MSSQLDesignerTexts::queryForDropConstraint(key.keyName, tablePath(), dbc));
    queries.append(QStringLiteral("ALTER TABLE %1 %2")
                       .arg(dbc->escaper()->escapeObjectPath(tablePath()),
                            MSSQLDesignerTexts::creationQueryForForeignKey(*edited, tablePath(), dbc)));
    return queries;
}
