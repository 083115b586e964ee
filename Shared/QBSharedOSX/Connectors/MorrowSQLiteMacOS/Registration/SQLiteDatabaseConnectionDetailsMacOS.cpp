/*
 * Connects SQLite connection details to the desktop windows by filling a table with five factory
 * functions and registering it for the SQLite details class. A factory receives the connection by
 * reference; both table windows then take shared ownership through shared_from_this, so the
 * connection must already be held by a shared pointer. The create-table sheet gets its columns
 * directly, whereas the designer gets a path and loads its table afterwards.
 */
#include "SQLiteDatabaseConnectionDetailsMacOS.h"

#include "ConnectionWindow/SQLiteConnectionWindowController.h"
#include "Designer/SQLiteCreateTableWindowController.h"
#include "Designer/SQLiteTableDesignerWindowController.h"
#include "Tree/SQLiteDatabaseTreeContextHelper.h"
#include "Tree/SQLiteDatabaseTreeEntries.h"
#include "Tree/SQLiteDatabaseTreeEntryFile.h"

#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <MorrowSQLite/Schema/SQLiteTableManager.h>

#include <QBCore/Logging/QBLogHelper.h>

#include <QBSharedOSX/Registration/MorrowDBCInterfaceFactories.h>
#include <QBSharedOSX/ConnectionWindow/ConnectionWindowController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Windows/MorrowCreateTableWindowController.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

namespace SQLiteDatabaseConnectionDetailsMacOS {

std::shared_ptr<QBDatabaseTreeEntry> createRootDatabaseTreeNode(MorrowDBC&)
{
    auto root = QBDatabaseTreeEntry::create<SQLiteDatabaseTreeEntryFile>();
    root->setExpanded(true);
    return root;
}

QBDatabaseTreeContextHelper* createDatabaseTreeContextHelper(MorrowDBC&, QBDatabaseTreeViewController* panel)
{
    return new SQLiteDatabaseTreeContextHelper(panel);
}

ConnectionWindowController* createConnectionWindowController(MorrowDBC&)
{
    return new SQLiteConnectionWindowController;
}

std::shared_ptr<SQLiteTable> tableToAlter(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc, const QStringList& tablePath)
{
    // value(0) yields an empty name for an empty path, where first() would assert.
    const QString name = tablePath.value(0);
    for (const std::shared_ptr<SQLiteTable>& table : SQLiteTableManager::tablesForDatabase(dbc)) {
        if (table && table->name() == name)
            return table;
    }
    QBLog(
        QStringLiteral("SQLiteDatabaseConnectionDetails::createTableDesignerWindowController failed to get table to alter."));
    return nullptr;
}

MorrowCreateTableWindowController* createTableWindowController(MorrowDBC& dbc,
                                                                const MorrowCreateTableWindowController::ColumnList& columns)
{
    auto* window = new SQLiteCreateTableWindowController;
    window->setDefaultColumns(columns);
    // shared_from_this joins the existing owners; a new shared pointer built from the reference
    // would start a second count and delete the connection twice.
    window->setDbc(dbc.shared_from_this());
    return window;
}

QBWindowController* createTableDesignerWindowController(MorrowDBC& dbc, const QStringList& tablePath, bool,
                                                        const QVariantMap&)
{
    // The designer works on the SQLite type only. Details of another kind give null, which callers
    // must expect.
    const auto details = std::dynamic_pointer_cast<SQLiteDatabaseConnectionDetails>(dbc.shared_from_this());
    if (!details)
        return nullptr;
    auto* designer = new SQLiteTableDesignerWindowController;
    // The path does not say which database it belongs to, so the connection is set before the load
    // starts.
    designer->setSqliteDBC(details);
    // The tables are read on a worker; a path that names no table or view
    // ends the sheet with 0 once the read is back.
    designer->loadTableForPath(tablePath);
    return designer;
}

void registerFactories()
{
    // The tree's entry classes are registered in the same call, so one call prepares both them and
    // the factories.
    SQLiteDatabaseTreeEntries::registerClasses();
    using Operation = MorrowInterfaceOperation;
    MorrowDBCInterfaceFactories factories;
    factories.factory<Operation::TreeRoot>() = &createRootDatabaseTreeNode;
    factories.factory<Operation::TreeContextHelper>() = &createDatabaseTreeContextHelper;
    factories.factory<Operation::ConnectionWindow>() = &createConnectionWindowController;
    factories.factory<Operation::CreateTableWindow>() = &createTableWindowController;
    factories.factory<Operation::TableDesignerWindow>() = &createTableDesignerWindowController;
    // Registered last, once all five slots are filled.
    factories.registerOn<SQLiteDatabaseConnectionDetails>();
}

} // namespace SQLiteDatabaseConnectionDetailsMacOS
