/*
 * Connects the PostgreSQL windows, tree and designers to the shared application by filling a table
 * of factories and registering it on the connection details class. Each factory is a small
 * function that creates its object on request, so nothing is built at registration. The entry for
 * the list of connection types is produced separately, by postgresConnectionRegistration().
 */
#include "MorrowPostgresMacOSRegistration.h"

#include "ConnectionWindow/PostgresConnectionWindowController.h"
#include "Designer/PostgresTableDesignerViewController.h"
#include "Designer/PostgresTableDesignerWindowController.h"
#include "Designer/PostgresCreateTableWindowController.h"
#include "Tree/PostgresDatabaseTreeContextHelper.h"
#include "Tree/PostgresDatabaseTreeEntryServer.h"
#include "Tree/PostgresDatabaseTreeSupport.h"
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Connection/PostgresRecentConnection.h>
#include <MorrowPostgresCore/Samples/PostgresSampleHelper.h>
#include <QBSharedOSX/ConnectionWindow/MorrowServerConnectorRegistration.h>
#include <QBSharedOSX/Designer/QBTableDesignerViewController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Windows/MorrowCreateTableWindowController.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

void registerMorrowPostgresUI()
{
    // The initialiser of a function-local static runs once, even with several threads, so repeated
    // calls to this function register nothing twice.
    static const bool registered = [] {
        MorrowDBCInterfaceFactories factories =
            MorrowServerConnectorRegistration::factories<PostgresConnectionWindowController>();
        // Done before the tree root factory is registered, so the classes are known by the time a
        // root can be created.
        PostgresDatabaseTree::registerClasses();
        factories.factory<MorrowInterfaceOperation::TreeRoot>() = [](MorrowDBC&) -> QBDatabaseTreeEntryPointer {
            return QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryServer>();
        };
        factories.factory<MorrowInterfaceOperation::TreeContextHelper>() =
            [](MorrowDBC&, QBDatabaseTreeViewController* panel) -> QBDatabaseTreeContextHelper* {
            return new PostgresDatabaseTreeContextHelper(panel);
        };
        // The import's new table: its columns, created at once.
        factories.factory<MorrowInterfaceOperation::CreateTableWindow>() =
            [](MorrowDBC& dbc, const MorrowCreateTableWindowController::ColumnList& columns) -> MorrowCreateTableWindowController* {
            auto* window = new PostgresCreateTableWindowController;
            window->setDefaultColumns(columns);
            // shared_from_this() gives the window a share in the connection; it requires that a
            // shared_ptr already owns the connection.
            window->setDbc(dbc.shared_from_this());
            return window;
        };
        // A new table was created before the designer opens: both alter one.
        factories.factory<MorrowInterfaceOperation::TableDesignerWindow>() =
            [](MorrowDBC& dbc, const QStringList& tablePath, bool, const QVariantMap&) -> QBWindowController* {
            // Only the path and the connection are used; the flag and the options make no
            // difference here.
            return new PostgresTableDesignerWindowController(tablePath, dbc.shared_from_this());
        };
        // The view is created without a connection or a table path, unlike the designer window
        // above.
        factories.factory<MorrowInterfaceOperation::TableDesignerView>() = [](MorrowDBC&) -> QBTableDesignerViewController* {
            return new PostgresTableDesignerViewController();
        };
        // Comes last, so the set of factories is complete when it is registered.
        factories.registerOn<PostgresDatabaseConnectionDetails>();
        return true;
    }();
    // The variable exists only for its initialiser, so this keeps the compiler from warning that
    // it is unused.
    Q_UNUSED(registered)
}

std::shared_ptr<MorrowConnectionRegistrationObjectProtocol> postgresConnectionRegistration()
{
    return MorrowServerConnectorRegistration::registration<PostgresConnectionWindowController>(
        QStringLiteral("PostgresConnectionWindowController"), PostgresRecentConnection::recentConnectionClassReference(),
        QStringLiteral("PostgreSQL / Redshift"), PostgresSampleHelper::sampleHelperClass());
}
