#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <QBSharedOSX/Windows/MorrowCreateTableWindowController.h>

#include <QStringList>

#include <memory>

class ConnectionWindowController;
class QBWindowController;
class MorrowDBC;
class QBDatabaseTreeViewController;
class QBDatabaseTreeContextHelper;
class QObject;
class SQLiteDatabaseConnectionDetails;
class QBDatabaseTreeEntry;

class SQLiteTable;

// The interface objects the shared windows ask SQLite connection details
// for. Each call makes a fresh object the caller owns.
namespace SQLiteDatabaseConnectionDetailsMacOS {
// Puts the factories on SQLiteDatabaseConnectionDetails; repeating changes nothing.
MORROWSQLITEMACOS_EXPORT void registerFactories();

// The file root, already expanded.
MORROWSQLITEMACOS_EXPORT std::shared_ptr<QBDatabaseTreeEntry> createRootDatabaseTreeNode(MorrowDBC& dbc);
// The target of the entries' menus; the panel is its parent.
MORROWSQLITEMACOS_EXPORT QBDatabaseTreeContextHelper* createDatabaseTreeContextHelper(MorrowDBC& dbc, QBDatabaseTreeViewController* panel);
MORROWSQLITEMACOS_EXPORT ConnectionWindowController* createConnectionWindowController(MorrowDBC& dbc);
// The create-table sheet with the default columns and a copy of the details.
MORROWSQLITEMACOS_EXPORT MorrowCreateTableWindowController*
createTableWindowController(MorrowDBC& dbc, const MorrowCreateTableWindowController::ColumnList& columns);
// The table designer over the details themselves, for the table or view the
// path's first element names; the flag and parameters are not used (a new
// table is made by the create-table sheet first).
MORROWSQLITEMACOS_EXPORT QBWindowController* createTableDesignerWindowController(MorrowDBC& dbc,
                                                                                const QStringList& tablePath,
                                                                                bool isNewTable,
                                                                                const QVariantMap& parameters);
// The table or view a table designer edits: the first whose name equals
// the path's first element exactly (letter case included), among those the
// database lists, system tables left out. Null, logged, when there is none
// (a failed read lists what was read before it).
MORROWSQLITEMACOS_EXPORT std::shared_ptr<SQLiteTable> tableToAlter(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                                                                  const QStringList& tablePath);
} // namespace SQLiteDatabaseConnectionDetailsMacOS
