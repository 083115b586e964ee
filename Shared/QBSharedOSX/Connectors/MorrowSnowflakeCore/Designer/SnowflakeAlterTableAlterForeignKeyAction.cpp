/*
 * Turns a designed foreign key into SQL: a new key gives one ALTER TABLE statement, an edited key
 * its drop and then its creation.
 */
#include "Designer/SnowflakeAlterTableAlterForeignKeyAction.h"

#include "Designer/SnowflakeAlterForeignKeysLogic.h"
#include "Designer/SnowflakeForeignKeyModel.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

#include <memory>

QStringList SnowflakeAlterTableAlterForeignKeyAction::queriesForAction(bool) const
{
    const SnowflakeForeignKeyModel& loaded = *foreignKeyModel();
    const std::shared_ptr<SnowflakeForeignKeyModel> modified = loaded.isNewKey ? foreignKeyModel() : loaded.modifiedKey;
    // A loaded key with no edit, or with an edit that equals it again, needs no SQL.
    if (!modified || (!loaded.isNewKey && loaded == *modified))
        return {};
    QStringList statements;
    // The drop names the loaded key, so it still finds a renamed constraint.
    if (!loaded.isNewKey)
        statements.append(dropStatement());
    statements.append(QStringLiteral("ALTER TABLE %1 %2")
                          .arg(dbc()->escaper()->escapeObjectPath(tablePath()),
                               SnowflakeAlterForeignKeysLogic::creationQueryForForeignKey(*modified, dbc())));
    return statements;
}
