/*
 * Plugs the ClickHouse connector into the application's registries. registerMorrowClickHouseCore
 * registers the connection details, the saved connection class and the sample helper, then
 * collects factories for the connection's windows and tree and attaches them to the details class.
 * Shared code can then ask a ClickHouse connection for its interface without knowing the
 * connector. clickHouseConnectionRegistration separately builds the entry under which the
 * connection type is offered.
 */
#include "MorrowClickHouseCoreRegistration.h"

#include "Connection/ClickHouseDatabaseConnectionDetails.h"
#include "Connection/ClickHouseRecentConnection.h"
#include "ConnectionWindow/ClickHouseConnectionWindowController.h"
#include "Samples/ClickHouseSampleHelper.h"
#include "Tree/ClickHouseDatabaseTreeEntryServerRoot.h"
#include "Tree/ClickHouseDatabaseTreeSupport.h"

#include <MorrowCore/Client/MorrowClassExtensions.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Connections/MorrowLoadedClasses.h>
#include <QBSharedOSX/ConnectionWindow/MorrowServerConnectorRegistration.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Windows/MorrowCreateTableWindowController.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

void registerMorrowClickHouseCore()
{
    // The initialiser of a function-local static runs once, so later calls of the function
    // register nothing again.
    static const bool registered = [] {
        MorrowClassExtensions::registerSubclass<ClickHouseDatabaseConnectionDetails, MorrowDBC>();
        ClickHouseRecentConnection::registerRecentConnectionClass();
        MorrowLoadedClasses::registerSampleHelperClass(ClickHouseSampleHelper::sampleHelperClass());

        // Starts from the set built for the connection window; the assignments below fill in the
        // operations particular to this connector.
        MorrowDBCInterfaceFactories factories =
            MorrowServerConnectorRegistration::factories<ClickHouseConnectionWindowController>();
        ClickHouseDatabaseTree::registerClasses();
        // The connection is ignored: the root is of the same type for every ClickHouse connection.
        factories.factory<MorrowInterfaceOperation::TreeRoot>() = [](MorrowDBC&) -> QBDatabaseTreeEntryPointer {
            return QBDatabaseTreeEntry::create<ClickHouseDatabaseTreeEntryServerRoot>();
        };
        // The shared helper answers every action of the tree's menus.
        factories.factory<MorrowInterfaceOperation::TreeContextHelper>() = [](MorrowDBC&, QBDatabaseTreeViewController* panel) {
            return new QBDatabaseTreeContextHelper(panel, panel);
        };
        // No create-table window and no designer: the callers say so to the user.
        factories.factory<MorrowInterfaceOperation::CreateTableWindow>() =
            [](MorrowDBC&, const MorrowCreateTableWindowController::ColumnList&) -> MorrowCreateTableWindowController* {
            return nullptr;
        };
        // Answers null like the create-table factory, so callers must check the window before
        // using it.
        factories.factory<MorrowInterfaceOperation::TableDesignerWindow>() =
            [](MorrowDBC&, const QStringList&, bool, const QVariantMap&) -> QBWindowController* { return nullptr; };
        // Comes last because it attaches the collected factories to the details class; an entry
        // belongs above this line.
        factories.registerOn<ClickHouseDatabaseConnectionDetails>();
        return true;
    }();
    // The variable exists for its initialiser alone; this keeps the compiler from warning about
    // it.
    Q_UNUSED(registered)
}

std::shared_ptr<MorrowConnectionRegistrationObjectProtocol> clickHouseConnectionRegistration()
{
    // The window controller is named twice, as a type and as text, and renaming the class does not
    // change the text. The sample helper descriptor is the same one registered above, and both
    // lead to one shared sample list.
    return MorrowServerConnectorRegistration::registration<ClickHouseConnectionWindowController>(
        QStringLiteral("ClickHouseConnectionWindowController"), ClickHouseRecentConnection::recentConnectionClassReference(),
        QStringLiteral("ClickHouse (Beta)"), ClickHouseSampleHelper::sampleHelperClass());
}
