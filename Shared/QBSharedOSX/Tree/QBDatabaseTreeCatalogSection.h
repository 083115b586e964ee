#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeFolderEntry.h>

#include <memory>

// A folder listing one kind of catalogue object through the loading cycle:
// one load at a time on a worker (`load`, with the section's details), the
// children made on the main thread by the section's finisher.
class QBSHARED_EXPORT QBDatabaseTreeCatalogSection : public QBDatabaseTreeFolderEntry {
public:
    bool loadEntriesAsync(bool force) override;
    // On the loading thread.
    virtual QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) = 0;
    // How the list and the error become the children, one of the finishers
    // of QBDatabaseTreeLoading; by default a failed first load shows one
    // error entry and a failed reload what it read.
    virtual QBDatabaseTreeLoading::Finish finisher() const { return QBDatabaseTreeLoading::errorWhenNothingShown; }
};
