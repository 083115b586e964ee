/*
 * Turns a load request on the placeholder into a reload of the server entry above it, since the
 * placeholder has no children of its own to fetch.
 */
#include "Tree/MySQLDatabaseTreeEntryNoDatabases.h"

#include "Tree/MySQLDatabaseTreeEntryDatabaseTable.h"
#include "Tree/MySQLDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/MySQLTreeEntrySectionTableIndexes.h"
#include "Tree/MySQLTreeEntryTableIndex.h"
#include "Tree/MySQLDatabaseTreeLeaves.h"
#include "Tree/MySQLDatabaseTreeSections.h"

#include <MorrowMySQLCore/Client/MySQLClient.h>
#include <MorrowMySQLCore/Version/MySQLVersionHelper.h>

#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <MorrowCore/Metadata/MorrowSearchDatabaseHelper.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Extensions/DateQBNX.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>

// The placeholder of a server without a database shown.

bool MySQLDatabaseTreeEntryNoDatabases::loadEntriesAsync(bool)
{
    // The local shared pointer keeps the server entry alive during the call. The reload is forced
    // whatever this method was asked for, and without a parent nothing happens.
    if (const QBDatabaseTreeEntryPointer server = parent())
        server->loadEntriesAsync(true);
    // Reports true in either case, even when there was no server entry to reload.
    return true;
}
