/*
 * Lists packages through the shared listObjects routine and turns each row into a package node
 * that can later load its own procedures.
 */
#include "Tree/OracleDatabaseTreeEntrySectionPackages.h"

#include "Tree/OracleDatabaseTreeSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowOracle/Tree/OracleDatabaseTreeEntrySectionPackage.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

QBDatabaseTreeEntryList OracleDatabaseTreeEntrySectionPackages::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    return listObjects(
        dbc, QStringLiteral("DatabaseTree_ListPackages"), QStringLiteral("OWNER"), QStringLiteral("loadPackages:error:"),
        QStringLiteral("oracle.databaseTree.loadPackages"),
        [&](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            // Column 0 is the owner and column 1 the package name. The node needs both, as its own
            // load filters on them and its script items build their path from them. The connection
            // is set here too, because the node's menu hands dbc() to its script loaders.
            auto package = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntrySectionPackage>();
            package->setOwner(OracleDatabaseTree::text(row, 0));
            package->setDisplayName(OracleDatabaseTree::text(row, 1));
            package->setDbc(QBDatabaseTreeLoading::copyOf(dbc));
            return package;
        },
        error);
}
