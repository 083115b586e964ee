/*
 * Gives catalogue sections their context menu by handing the section to the shared
 * query-and-refresh builder.
 */
#include "tree/OracleCatalogSection.h"

#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include "tree/OracleDatabaseTreeEntryDatabaseTable.h"

#include <QMenu>

QMenu* OracleCatalogSection::menu(QWidget* parent)
{
    return QBDatabaseTreeLoading::queryAndRefreshMenu(*this, parent);
}
