#include "Tree/QBDatabaseTreeCatalogSection.h"

bool QBDatabaseTreeCatalogSection::loadEntriesAsync(bool force)
{
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &QBDatabaseTreeCatalogSection::load,
                                           [](const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded,
                                              const QBError& error) {
                                               return static_cast<QBDatabaseTreeCatalogSection&>(*entry).finishLoad(entry, loaded,
                                                                                                                    error);
                                           });
}

QBDatabaseTreeEntryList QBDatabaseTreeCatalogSection::finishLoad(const QBDatabaseTreeEntryPointer& entry,
                                                                 const QBDatabaseTreeEntryList& loaded, const QBError& error)
{
    return QBDatabaseTreeLoading::errorWhenNothingShown(entry, loaded, error);
}
