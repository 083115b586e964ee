/*
 * A leaf in the database tree that stays empty: it reports no children and no menu, and a load
 * request returns false without starting anything, forced or not.
 */
#pragma once

#include "MorrowMongoDBMacOSExport.h"
#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeFolderEntry.h>

#include <optional>

// Made only when a stored tree names it: an empty folder.
class MORROWMONGODBMACOS_EXPORT MongoDBDatabaseTreeEnteryCollectionIndexes : public QBDatabaseTreeFolderEntry {
public:
    // Stored trees name the entry by this string, so its spelling has to stay as it is.
    QString className() const override { return QStringLiteral("MongoDBDatabaseTreeEnteryCollectionIndexes"); }
    void customInit() override;
    std::optional<QString> dragDropString() const override { return QStringLiteral("Indexes"); }
    bool canHaveChildren() const override { return false; }
    bool hasMenu() override { return false; }
    bool loadEntriesAsync(bool) override { return false; }
};
