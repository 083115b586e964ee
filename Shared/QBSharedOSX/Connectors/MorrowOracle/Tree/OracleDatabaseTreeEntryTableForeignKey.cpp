/*
 * Gives a table's foreign key its icon and a menu built by the shared objectMenu, with a drop
 * action but no scripts.
 */
#include "Tree/OracleDatabaseTreeEntryTableForeignKey.h"

#include "Tree/OracleDatabaseTreeContextHelper.h"

#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>

#include <QMenu>

QIcon OracleDatabaseTreeEntryTableForeignKey::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-FK"));
}

QMenu* OracleDatabaseTreeEntryTableForeignKey::menu(QWidget* parent)
{
    // Both paths must be filled for the condition to hold; std::nullopt stands in place of script
    // loaders.
    return objectMenu(parent, QObject::tr("Drop key"), &OracleDatabaseTreeContextHelper::confirmDropForeignKey,
                      !key().isEmpty() && !tablePath().isEmpty(), std::nullopt);
}
