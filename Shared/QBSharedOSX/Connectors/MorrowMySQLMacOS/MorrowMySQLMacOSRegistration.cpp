/*
 * Connects the MySQL user interface to the connector's connection details, so that shared code can
 * open MySQL windows and trees without naming their classes. registerMorrowMySQLUI() fills a table
 * of factories, one slot per interface operation, and registers it on
 * MySQLDatabaseConnectionDetails. The factories run later, each time such a window, view or tree
 * is asked for. mySQLConnectionRegistration() separately supplies the entry for the connection
 * type.
 */
#include "MorrowMySQLMacOSRegistration.h"

#include "ConnectionWindow/MySQLConnectionWindowController.h"
#include "Designer/MySQLCreateTableWindowController.h"
#include "Designer/MySQLTableDesignerViewController.h"
#include "Designer/MySQLTableDesignerWindowController.h"
#include "Registration/MySQLRecentConnection_macos.h"
#include "Tree/MySQLDatabaseTreeContextHelper.h"
#include "Tree/MySQLDatabaseTreeEntryServer.h"
#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/Samples/MySQLSampleHelper.h>
#include <QBSharedOSX/ConnectionWindow/MorrowServerConnectorRegistration.h>
#include <QBSharedOSX/Designer/QBTableDesignerViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Windows/MorrowCreateTableWindowController.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

void registerMorrowMySQLUI()
{
    // The static's initialiser does the work, so it runs once even if several threads arrive
    // together; later calls do nothing.
    static const bool registered = [] {
        MorrowDBCInterfaceFactories factories = MorrowServerConnectorRegistration::factories<MySQLConnectionWindowController>();
        MySQLDatabaseTree::registerClasses();
        factories.factory<MorrowInterfaceOperation::TreeRoot>() = [](MorrowDBC&) -> QBDatabaseTreeEntryPointer {
            return QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntryServer>();
        };
        factories.factory<MorrowInterfaceOperation::TreeContextHelper>() =
            [](MorrowDBC&, QBDatabaseTreeViewController* panel) -> QBDatabaseTreeContextHelper* {
            return new MySQLDatabaseTreeContextHelper(panel);
        };
        factories.factory<MorrowInterfaceOperation::TableDesignerWindow>() =
            [](MorrowDBC& dbc, const QStringList& table, bool isNewTable, const QVariantMap& parameters) -> QBWindowController* {
            // The designer window works on its own copy of the connection, unlike the create-table
            // window below, which shares the caller's.
            return new MySQLTableDesignerWindowController(table, isNewTable, MySQLCreateTableParameters::fromMap(parameters),
                                                          dbc.copyWithZone());
        };
        factories.factory<MorrowInterfaceOperation::CreateTableWindow>() =
            [](MorrowDBC& dbc, const MorrowCreateTableWindowController::ColumnList& columns) -> MorrowCreateTableWindowController* {
            auto* window = new MySQLCreateTableWindowController;
            window->setDefaultColumns(columns);
            // shared_from_this() requires that the connection is already owned by a shared
            // pointer; it throws otherwise.
            window->setDbc(dbc.shared_from_this());
            return window;
        };
        factories.factory<MorrowInterfaceOperation::TableDesignerView>() = [](MorrowDBC&) -> QBTableDesignerViewController* {
            return new MySQLTableDesignerViewController();
        };
        // Registration comes last, when every slot above has been filled.
        factories.registerOn<MySQLDatabaseConnectionDetails>();
        return true;
    }();
    Q_UNUSED(registered)
}

std::shared_ptr<MorrowConnectionRegistrationObjectProtocol> mySQLConnectionRegistration()
{
    // The template argument ties the entry to the connection window; the arguments add its class
    // name, recent-connection class, display name and sample helper.
    return MorrowServerConnectorRegistration::registration<MySQLConnectionWindowController>(
        QStringLiteral("MySQLConnectionWindowController"), MySQLRecentConnection_macos::recentConnectionClassReference(),
        QStringLiteral("MySQL / MariaDB"), MySQLSampleHelper::sampleHelperClass());
}
