/*
 * Holds what the foreign key actions share: the table, the key and the test that lets addAction()
 * find two actions on one key.
 */
#include "Designer/PostgresAlterTableForeignKeyAction.h"

#include "Designer/PostgresDesignerLoaders.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>

PostgresAlterTableForeignKeyAction::PostgresAlterTableForeignKeyAction(const QStringList& tablePath,
                                                                       std::shared_ptr<PostgresForeignKeyModel> key,
                                                                       std::shared_ptr<MorrowDBC> dbc)
    : MorrowPostgresAlterTableAction(std::move(dbc))
    , m_tablePath(tablePath)
    , m_key(std::move(key))
{
}

bool PostgresAlterTableForeignKeyAction::hasSameRepresentedObject(const MorrowPostgresAlterTableAction& other) const
{
    // The cast is to this shared base, so an alter and a drop action can match each other, while
    // an index or trigger action gives null and so false.
    const auto* key = dynamic_cast<const PostgresAlterTableForeignKeyAction*>(&other);
    return key && *key->m_key == *m_key;
}
