#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Tree/QBCatalogColumn.h>
#include <QBSharedOSX/Tree/QBCatalogDatabase.h>
#include <QBSharedOSX/Tree/QBCatalogFolder.h>
#include <QBSharedOSX/Tree/QBCatalogSchema.h>
#include <QBSharedOSX/Tree/QBCatalogServerRoot.h>
#include <QBSharedOSX/Tree/QBCatalogTable.h>

#include <QString>

class MorrowDBC;

// The tree of a connection whose connector brings no tree entries of its
// own, built from the connector's catalogue queries.
//
// A server whose queries name schemas ("DatabaseTree_ListSchemas" and
// "DatabaseTree_ListTablesInSchema", with "DatabaseTree_ListDatabases" when
// it has several databases) shows its levels: each database, its schemas,
// each schema's "Tables" folder and the tables, whose columns load when the
// table opens ("DatabaseTree_ColumnsInSchemaTable", else
// "DatabaseTree_ColumnsInTable"). The connection's own database loads with
// the root; another database loads when it opens, on details of its own.
//
// Otherwise the root holds one "Tables" folder of the tables
// ("DatabaseTree_ListTables"), listed with their columns
// ("DatabaseTree_ColumnsInTable") in one run; a refreshed table lists its
// columns again.
class MorrowDBCInterfaceFactories;

namespace QBCatalogTreeEntries {
// Adds the classes to the tree-state class table; later calls do nothing.
QBSHARED_EXPORT void registerClasses();
// Registers the classes and gives a connector's factories this tree's root
// and its context menu, for connectors without a tree of their own.
QBSHARED_EXPORT void addTreeToFactories(MorrowDBCInterfaceFactories& factories);
// The root's title: the file's name for a file-based connection, else its alias, else its description.
QBSHARED_EXPORT QString titleForConnection(const MorrowDBC& dbc);
} // namespace QBCatalogTreeEntries
