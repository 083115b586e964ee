/*
 * Adds a foreign key, or replaces an edited one, with a single ALTER TABLE whose ADD CONSTRAINT
 * part comes from MySQLAlterForeignKeysLogic.
 */
#include "Designer/MySQLAlterTableAlterForeignKeyAction.h"

#include "Designer/MySQLAlterForeignKeysLogic.h"
#include "Version/MySQLVersionHelper.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

QStringList MySQLAlterTableAlterForeignKeyAction::queriesForAction() const
{
    const auto& key = foreignKeyModel();
    const auto edited = key->modifiedKey();
    if (!edited && !key->isNewKey)
        return {};
    // edited is not null here, because a loaded key without a copy has already returned.
    if (!key->isNewKey && *key == *edited)
        return {};
    const auto escaper = dbc()->escaper();
    const QString path = escaper->escapeObjectPath(tablePath());
    // The drop uses the loaded name, as the edit may have renamed the key.
    const QString head = !key->isNewKey ? QStringLiteral("ALTER TABLE %1\r\n\tDROP FOREIGN KEY %2, ")
                                              .arg(path, escaper->escapeObject(key->keyName))
                                        : QStringLiteral("ALTER TABLE %1 ").arg(path);
    return {head + QStringLiteral("\r\n\t") +
            MySQLAlterForeignKeysLogic::creationQueryForForeignKey(edited ? *edited : *key, tablePath(), dbc())};
}
