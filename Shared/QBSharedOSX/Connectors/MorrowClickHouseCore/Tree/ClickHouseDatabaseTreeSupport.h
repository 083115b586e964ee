#pragma once

#include "MorrowClickHouseCoreExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

class DatabaseResultSet;
class MorrowDBC;
class QBError;

// The database tree of a ClickHouse connection: the server with its
// databases (sorted ignoring case), each with a Tables and a Views folder,
// tables and views with their columns. Every load runs on a pooled client of
// the node's details, whose database is the node's; a failed listing shows
// nothing, as the server reports no partial catalogue worth keeping.
// Database, folder and table nodes keep their database in the tree state
// ("databaseName"); a restored node without one lists nothing. The tree
// takes no part in the tree's search.
namespace ClickHouseDatabaseTree {
// Adds the entry classes to the tree-state class table; later calls do nothing.
MORROWCLICKHOUSECORE_EXPORT void registerClasses();

// The tree-state key of a node's database.
extern const QString kDatabaseNameKey;
// The details in the database (a copy; none stays none).
std::shared_ptr<MorrowDBC> detailsIn(const std::shared_ptr<MorrowDBC>& dbc, const QString& database);
// A column's text, empty for NULL.
QString text(DatabaseResultSet& rows, qint32 column);
} // namespace ClickHouseDatabaseTree
