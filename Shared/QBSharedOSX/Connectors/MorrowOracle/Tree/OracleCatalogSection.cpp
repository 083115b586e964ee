/*
 * Leaves the folder's menu to the tree helper, passing itself as its subject.
 */
#include "Tree/OracleCatalogSection.h"

#include "Tree/OracleDatabaseTreeEntryDatabaseTable.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <QMenu>

QMenu* OracleCatalogSection::menu(QWidget* parent)
{
    return QBDatabaseTreeLoading::queryAndRefreshMenu(*this, parent);
}
