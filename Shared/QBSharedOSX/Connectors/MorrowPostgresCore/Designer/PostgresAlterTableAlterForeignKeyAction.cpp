/*
 * Turns the state of a foreign key and its modified copy into creation statements, or into none
 * when an existing key is unchanged.
 */
#include "Designer/PostgresAlterTableAlterForeignKeyAction.h"

#include "Designer/PostgresDesignerLoaders.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

QStringList PostgresAlterTableAlterForeignKeyAction::queriesForAction() const
{
    const auto& key = foreignKeyModel();
    const auto modified = key->modifiedKey();
    // Compared by value, so a key edited and then set back yields nothing. A new key skips this
    // test, since it must still be created.
    if (!key->isNewKey && modified && *key == *modified)
        return {};
    if (!key->isNewKey && modified)
        return modified->creationQuery(tablePath(), key.get(), dbc());
    return (modified ? modified : key)->creationQuery(tablePath(), nullptr, dbc());
}
