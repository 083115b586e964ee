/*
 * Supplies the folder icon that the tree's folder entries share.
 */
#include "QBDatabaseTreeFolderEntry.h"

#include <QAction>
#include <QMenu>

QIcon QBDatabaseTreeFolderEntry::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Folder"));
}
