/*
 * Lets the "No databases" placeholder act as a retry: asking it to load reloads its parent, the
 * server entry, since the placeholder has no children of its own.
 */
#include "Tree/MongoDBDatabaseTreeEntryNoDatabases.h"

#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>

#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseEntry.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <MorrowMongoDBCore/Client/NewMongoDBClient.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Extensions/DateQBNX.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

// The placeholder and the stored indexes folder.

QIcon MongoDBDatabaseTreeEntryNoDatabases::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database"));
}

bool MongoDBDatabaseTreeEntryNoDatabases::loadEntriesAsync(bool)
{
    // The closures hold the parent weakly and do not touch this, because the reload replaces the
    // server's children and the placeholder may be gone by then. If the server has gone too,
    // nothing happens.
    const std::weak_ptr<QBDatabaseTreeEntry> weakParent = parent();
    QBDispatch::globalQueue()->async([weakParent] {
        // The reload changes the tree, which lives on the main thread.
        fc_executeOnMainThread([weakParent] {
            if (const QBDatabaseTreeEntryPointer server = weakParent.lock())
                server->loadEntriesAsync(true);
        });
    });
    // The reload is still pending at this point.
    return true;
}
