/*
 * Stores what a foreign-key action works on and decides whether two actions concern the same key.
 */
#include "Designer/MySQLAlterTableForeignKeyAction.h"

#include "Designer/MySQLDesignerLoaders.h"
#include "Version/MySQLVersionHelper.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

// Foreign keys.

MySQLAlterTableForeignKeyAction::MySQLAlterTableForeignKeyAction(const QStringList& tablePath,
                                                                 std::shared_ptr<MySQLForeignKeyModel> key,
                                                                 std::shared_ptr<MorrowDBC> dbc)
    : m_tablePath(tablePath)
    , m_key(std::move(key))
    , m_dbc(std::move(dbc))
{
}

// Any foreign-key action matches, whatever its subclass, so a drop can find the edit it replaces.
// Keys are compared by the model's own equality, not by address; another kind of action gives
// false.
bool MySQLAlterTableForeignKeyAction::representsSameObject(const MorrowMySQLAlterTableAction& other) const
{
    const auto* key = dynamic_cast<const MySQLAlterTableForeignKeyAction*>(&other);
    return key && *key->m_key == *m_key;
}
