#include "Tree/QBDatabaseTreeCatalogSection.h"

bool QBDatabaseTreeCatalogSection::loadEntriesAsync(bool force)
{
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &QBDatabaseTreeCatalogSection::load, finisher());
}
