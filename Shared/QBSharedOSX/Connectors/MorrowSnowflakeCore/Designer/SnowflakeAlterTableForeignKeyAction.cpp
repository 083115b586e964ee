/*
 * Holds what the foreign-key actions share: the key model, the test for two actions about one key,
 * and the DROP CONSTRAINT statement that both editing and removing use.
 */
#include "Designer/SnowflakeAlterTableForeignKeyAction.h"

#include "Designer/SnowflakeForeignKeyModel.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowSnowflakeCore/Designer/MorrowSnowflakeAlterTableAction.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

#include <memory>

SnowflakeAlterTableForeignKeyAction::SnowflakeAlterTableForeignKeyAction(const QStringList& tablePath,
                                                                         std::shared_ptr<SnowflakeForeignKeyModel> key,
                                                                         std::shared_ptr<MorrowDBC> dbc)
    : MorrowSnowflakeAlterTableAction(tablePath, std::move(dbc)), m_key(std::move(key))
{
}

bool SnowflakeAlterTableForeignKeyAction::isNewEntry() const
{
    // Together with isDeleteAction this lets addAction discard the removal of an unsaved key.
    return m_key->isNewKey;
}

bool SnowflakeAlterTableForeignKeyAction::hasSameRepresentedObject(const MorrowSnowflakeAlterTableAction& other) const
{
    // An action of another kind, such as one for a column, fails the cast and never matches.
    const auto* key = dynamic_cast<const SnowflakeAlterTableForeignKeyAction*>(&other);
    // The pointers are compared first; separate models match when they compare equal.
    return key && (key->m_key == m_key || *key->m_key == *m_key);
}

QString SnowflakeAlterTableForeignKeyAction::dropStatement() const
{
    // The name comes from the loaded model, not from its modifiedKey.
    const auto escaper = dbc()->escaper();
    return QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2")
        .arg(escaper->escapeObjectPath(tablePath()), escaper->escapeObject(m_key->keyName));
}
