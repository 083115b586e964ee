/*
 * Connects the SQL Server interface to its connection details by filling a table of factories, one
 * slot per operation, and registering that table on MSSQLDatabaseConnectionDetails. Each factory
 * is a lambda that runs only when its operation is asked for, so registration itself opens no
 * window and builds no tree. The windows that need a connection take it as a shared pointer
 * obtained from the MorrowDBC passed in. A second function supplies the connector's entry for the
 * list of connection types.
 */
#include "MorrowMSSQLMacOSRegistration.h"

#include "ConnectionWindow/MSSQLConnectionWindowController.h"
#include "Designer/MSSQLCreateTableWindowController.h"
#include "Designer/MSSQLTableDesignerViewController.h"
#include "Designer/MSSQLTableDesignerWindowController.h"
#include "Registration/MSSQLRecentConnection_macos.h"
#include "Tree/MSSQLDatabaseTreeContextHelper.h"
#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <MorrowMSSQLCore/Connection/MSSQLDatabaseConnectionDetails.h>
#include <MorrowMSSQLCore/Samples/MSSQLSampleHelper.h>
#include <QBSharedOSX/ConnectionWindow/MorrowServerConnectorRegistration.h>
#include <QBSharedOSX/Tree/MorrowDBCTreeDisplay.h>
#include <QBSharedOSX/Designer/QBTableDesignerViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>
#include <QBSharedOSX/Windows/MorrowCreateTableWindowController.h>
#include <QBSharedOSX/Windows/QBWindowController.h>
#include <MorrowHelpers/Controls/DatabasePicker/SQLDatabaseGroup.h>

void registerMorrowMSSQLUI()
{
    // The initialiser of a function-local static runs once, even when threads race, so a repeated
    // call registers nothing again.
    static const bool registered = [] {
        MorrowDBCInterfaceFactories factories = MorrowServerConnectorRegistration::factories<MSSQLConnectionWindowController>();
        // One group per connection, named as its tree is; no entry per database.
        factories.factory<MorrowInterfaceOperation::PickerEntries>() = [](MorrowDBC& dbc,
                                                                          QList<std::shared_ptr<SQLDatabaseItem>>& entries) {
            // Appends to the caller's list and leaves entries that are already there in place.
            entries.append(MorrowDBCUI::generateRootEntry(dbc));
        };
        MSSQLDatabaseTree::registerClasses();
        factories.factory<MorrowInterfaceOperation::TreeRoot>() = [](MorrowDBC&) -> QBDatabaseTreeEntryPointer {
            return QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryServer>();
        };
        factories.factory<MorrowInterfaceOperation::TreeContextHelper>() = [](MorrowDBC&, QBDatabaseTreeViewController* panel) {
            return static_cast<QBDatabaseTreeContextHelper*>(new MSSQLDatabaseTreeContextHelper(panel, panel));
        };
        factories.factory<MorrowInterfaceOperation::TableDesignerWindow>() =
            [](MorrowDBC& dbc, const QStringList& tablePath, bool isNewTable, const QVariantMap&) -> QBWindowController* {
            // shared_from_this() needs a connection that a shared_ptr already owns; one on the
            // stack would fail here.
            return new MSSQLTableDesignerWindowController(tablePath, isNewTable, dbc.shared_from_this());
        };
        factories.factory<MorrowInterfaceOperation::TableDesignerView>() = [](MorrowDBC&) -> QBTableDesignerViewController* {
            return new MSSQLTableDesignerViewController();
        };
        factories.factory<MorrowInterfaceOperation::CreateTableWindow>() =
            [](MorrowDBC& dbc, const MorrowCreateTableWindowController::ColumnList& columns) -> MorrowCreateTableWindowController* {
            // Columns and connection are both set before the window is handed back. It is made
            // without a parent, so no parent deletes it.
            auto* window = new MSSQLCreateTableWindowController;
            window->setDefaultColumns(columns);
            window->setDbc(dbc.shared_from_this());
            return window;
        };
        // Comes after every slot is filled, so the details receive the complete set.
        factories.registerOn<MSSQLDatabaseConnectionDetails>();
        return true;
    }();
    Q_UNUSED(registered)
}

std::shared_ptr<MorrowConnectionRegistrationObjectProtocol> mssqlConnectionRegistration()
{
    // The window class is named twice, as template argument and as text; a rename has to look at
    // both.
    return MorrowServerConnectorRegistration::registration<MSSQLConnectionWindowController>(
        QStringLiteral("MSSQLConnectionWindowController"), MSSQLRecentConnection_macos::recentConnectionClassReference(),
        QStringLiteral("Microsoft SQL Server"), MSSQLSampleHelper::sampleHelperClass());
}
