#include "Tree/OracleDatabaseTreeEntryTableForeignKey.h"

#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>

#include <QMenu>

QIcon OracleDatabaseTreeEntryTableForeignKey::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-FK"));
}

QMenu* OracleDatabaseTreeEntryTableForeignKey::menu(QWidget* parent)
{
    return objectMenu(parent, QObject::tr("Drop key"), "confirmDropForeignKey", !key().isEmpty() && !tablePath().isEmpty(), std::nullopt);
}
