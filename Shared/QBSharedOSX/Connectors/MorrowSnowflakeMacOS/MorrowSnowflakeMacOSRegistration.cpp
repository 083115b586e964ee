/*
 * Connects Snowflake's windows and tree to the shared interface. A table of factory lambdas, keyed
 * by operation, is filled in and then registered for the Snowflake connection details; the lambdas
 * run later, when a window, a tree root or a helper is asked for, and make a new object at each
 * call. The connection-type entry is built separately and does not depend on that table.
 */
#include "MorrowSnowflakeMacOSRegistration.h"

#include "ConnectionWindow/SnowflakeConnectionWindowController.h"
#include "Designer/SnowflakeCreateTableWindowController.h"
#include "Designer/SnowflakeTableDesignerViewController.h"
#include "Designer/SnowflakeTableDesignerWindowController.h"
#include "Tree/SnowflakeDatabaseTreeContextHelper.h"
#include "Registration/SnowflakeRecentConnection_macos.h"
#include "Tree/SnowflakeDatabaseTreeEntryServer.h"
#include <MorrowSnowflakeCore/Connection/SnowflakeDatabaseConnectionDetails.h>
#include <MorrowSnowflakeCore/Samples/SnowflakeSampleHelper.h>
#include <QBSharedOSX/ConnectionWindow/MorrowServerConnectorRegistration.h>
#include <QBSharedOSX/Designer/QBTableDesignerViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Windows/MorrowCreateTableWindowController.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

void registerMorrowSnowflakeUI()
{
    // The initialiser of a static local runs once, at the first call, even with several threads;
    // further calls change nothing.
    static const bool registered = [] {
        MorrowDBCInterfaceFactories factories = MorrowServerConnectorRegistration::factories<SnowflakeConnectionWindowController>();
        SnowflakeDatabaseTree::registerClasses();
        factories.factory<MorrowInterfaceOperation::TreeRoot>() = [](MorrowDBC&) -> QBDatabaseTreeEntryPointer {
            return QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryServer>();
        };
        // The panel is passed twice, as the tree controller and as the QObject parent, so it
        // deletes the helper with itself.
        factories.factory<MorrowInterfaceOperation::TreeContextHelper>() =
            [](MorrowDBC&, QBDatabaseTreeViewController* panel) -> QBDatabaseTreeContextHelper* {
            return new SnowflakeDatabaseTreeContextHelper(panel, panel);
        };
        // The import's new table: its columns, created at once.
        factories.factory<MorrowInterfaceOperation::CreateTableWindow>() =
            [](MorrowDBC& dbc, const MorrowCreateTableWindowController::ColumnList& columns) -> MorrowCreateTableWindowController* {
            auto* window = new SnowflakeCreateTableWindowController;
            window->setDefaultColumns(columns);
            // The window shares ownership of the connection. shared_from_this requires that a
            // shared_ptr already owns it.
            window->setDbc(dbc.shared_from_this());
            return window;
        };
        // A new table exists before the designer opens: both alter one.
        factories.factory<MorrowInterfaceOperation::TableDesignerWindow>() =
            [](MorrowDBC& dbc, const QStringList& tablePath, bool, const QVariantMap&) -> QBWindowController* {
            // The flag and the options map are not used. No parent is given, so the caller has to
            // take charge of the window.
            return new SnowflakeTableDesignerWindowController(tablePath, dbc.shared_from_this());
        };
        factories.factory<MorrowInterfaceOperation::TableDesignerView>() = [](MorrowDBC&) -> QBTableDesignerViewController* {
            return new SnowflakeTableDesignerViewController();
        };
        // Comes after the entries above are set, so the table is complete when it is registered.
        factories.registerOn<SnowflakeDatabaseConnectionDetails>();
        return true;
    }();
    // The value exists just to trigger the initialiser; the macro silences the warning about an
    // unused variable.
    Q_UNUSED(registered)
}

// Returns the entry without adding it to a registry itself; that is left to the caller.
std::shared_ptr<MorrowConnectionRegistrationObjectProtocol> snowflakeConnectionRegistration()
{
    return MorrowServerConnectorRegistration::registration<SnowflakeConnectionWindowController>(
        QStringLiteral("SnowflakeConnectionWindowController"), SnowflakeRecentConnection_macos::recentConnectionClassReference(),
        QStringLiteral("Snowflake"), SnowflakeSampleHelper::sampleHelperClass());
}
