/*
 * Lists the database types of a schema through the shared listObjects routine, making one type
 * node from each row.
 */
#include "Tree/OracleDatabaseTreeEntrySectionTypes.h"

#include "Tree/OracleDatabaseTreeSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowOracle/Tree/OracleDatabaseTreeEntryDatabaseType.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

QBDatabaseTreeEntryList OracleDatabaseTreeEntrySectionTypes::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    return listObjects(dbc, QStringLiteral("DatabaseTree_ListTypes"), QStringLiteral("OWNER"), QStringLiteral("loadTypes:error:"),
                       QStringLiteral("oracle.databaseTree.loadTypes"),
                       [&](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
                           auto type = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryDatabaseType>();
                           // Columns 0 and 1 become the two parts of the type's path, in that
                           // order. No label is set here, so whatever the node shows has to follow
                           // from this path.
                           type->initWithTypePath({OracleDatabaseTree::text(row, 0), OracleDatabaseTree::text(row, 1)});
                           // The node receives the very connection object used for the listing.
                           type->setDbc(dbc);
                           return type;
                       },
                       error);
}
