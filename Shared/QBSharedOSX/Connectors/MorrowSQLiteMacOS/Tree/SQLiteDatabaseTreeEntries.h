#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

class SQLiteDatabaseConnectionDetails;

// An SQLite connection in the main window's tree: the file, its "Tables" and
// "Views" sections, their tables and views, and each one's columns. The
// sections and tables list through the connector's catalogue queries on the
// connection pool; everything else happens on the main thread.
namespace SQLiteDatabaseTreeEntries {
// Adds the four classes to the tree-state class table; later calls do nothing.
MORROWSQLITEMACOS_EXPORT void registerClasses();
// The SQLite details behind any details object; null for other connectors.
MORROWSQLITEMACOS_EXPORT std::shared_ptr<SQLiteDatabaseConnectionDetails> sqliteDetails(const std::shared_ptr<MorrowDBC>& dbc);
// A small golden key, for when neither the resources nor the theme have one.
MORROWSQLITEMACOS_EXPORT QIcon drawnKeyImage();
// For the entries' own files: whether a catalogue row's type names a view.
bool isViewType(const QString& type);
} // namespace SQLiteDatabaseTreeEntries

