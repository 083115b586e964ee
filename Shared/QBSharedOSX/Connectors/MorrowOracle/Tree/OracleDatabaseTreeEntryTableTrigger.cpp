/*
 * Gives a table's trigger its icon and a menu with a drop action and three scripts, each built
 * from the trigger's path together with its table's path.
 */
#include "Tree/OracleDatabaseTreeEntryTableTrigger.h"

#include "Scripts/OracleScriptCreateTriggerQueryLoader.h"
#include "Scripts/OracleScriptDropAndCreateTriggerQueryLoader.h"
#include "Scripts/OracleScriptDropTriggerQueryLoader.h"
#include "Tree/OracleDatabaseTreeContextHelper.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>

#include <QMenu>

QIcon OracleDatabaseTreeEntryTableTrigger::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Trigger"));
}

QMenu* OracleDatabaseTreeEntryTableTrigger::menu(QWidget* parent)
{
    // Read once so that all three loaders get the same table path.
    const QStringList table = tablePath();
    // Only the trigger's path is tested here; an empty table path still goes to the loaders.
    return objectMenu(parent, QObject::tr("Drop trigger"), &OracleDatabaseTreeContextHelper::confirmDropTrigger, !trigger().isEmpty(),
                      Scripts{std::make_shared<OracleScriptCreateTriggerQueryLoader>(trigger(), table, dbc()),
                              std::make_shared<OracleScriptDropTriggerQueryLoader>(trigger(), table, dbc()),
                              std::make_shared<OracleScriptDropAndCreateTriggerQueryLoader>(trigger(), table, dbc())});
}
