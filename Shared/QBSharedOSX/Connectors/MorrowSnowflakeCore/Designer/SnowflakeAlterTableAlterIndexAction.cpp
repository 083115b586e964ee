/*
 * Makes the SQL for an index added or edited in the designer, with no statement when a loaded
 * index has no real change.
 */
#include "Designer/SnowflakeAlterTableAlterIndexAction.h"

#include "Designer/SnowflakeIndexModel.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

#include <memory>

QStringList SnowflakeAlterTableAlterIndexAction::queriesForAction(bool) const
{
    const SnowflakeIndexModel& loaded = *indexModel();
    const std::shared_ptr<SnowflakeIndexModel> modified = loaded.isNewIndex ? indexModel() : loaded.modifiedIndex;
    if (!modified || (!loaded.isNewIndex && loaded == *modified))
        return {};
    // Snowflake renames no index: a renamed or changed one is made again.
    QStringList statements;
    // The loaded model makes the drop, since it still describes the index as the table has it; the
    // edited one makes the creation.
    if (!loaded.isNewIndex)
        statements.append(loaded.dropQueryForTable(tablePath(), dbc()));
    statements.append(modified->creationQueryForTable(tablePath(), dbc()));
    return statements;
}
