/*
 * Plugs the Oracle classes into the application's registries. registerMorrowOracle records the
 * connection details, saved-connection and sample classes, then builds a set of interface
 * factories, replaces or adds the Oracle ones and registers the set on the details class.
 * oracleConnectionRegistration separately builds the entry for the list of connection types and
 * does not trigger that registration.
 */
#include "MorrowOracleRegistration.h"

#include "Connection/OracleDatabaseConnectionDetails.h"
#include "Connection/OracleRecentConnection.h"
#include "ConnectionWindow/OracleConnectionWindowController.h"
#include "Designer/OracleCreateTableWindowController.h"
#include "Samples/OracleSampleHelper.h"
#include "Tree/OracleDatabaseTreeSupport.h"

#include <MorrowCore/Client/MorrowClassExtensions.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Connections/MorrowLoadedClasses.h>
#include <QBSharedOSX/ConnectionWindow/MorrowServerConnectorRegistration.h>
#include <QBSharedOSX/Windows/MorrowCreateTableWindowController.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

void registerMorrowOracle()
{
    // The initialiser of a function-local static runs once, so later calls of the function do
    // nothing. The variable exists for that effect alone, hence the Q_UNUSED below.
    static const bool registered = [] {
        MorrowClassExtensions::registerSubclass<OracleDatabaseConnectionDetails, MorrowDBC>();
        OracleRecentConnection::registerRecentConnectionClass();
        MorrowLoadedClasses::registerSampleHelperClass(OracleSampleHelper::sampleHelperClass());

        MorrowDBCInterfaceFactories factories =
            MorrowServerConnectorRegistration::factories<OracleConnectionWindowController>();
        // The import's new table, created at once with the import's columns.
        factories.factory<MorrowInterfaceOperation::CreateTableWindow>() =
            [](MorrowDBC& dbc, const MorrowCreateTableWindowController::ColumnList& columns) -> MorrowCreateTableWindowController* {
            // The window is returned as a plain pointer and nothing here keeps it, so its lifetime
            // is up to the caller. shared_from_this needs details that a shared_ptr already owns;
            // otherwise it throws.
            auto* window = new OracleCreateTableWindowController;
            window->setDefaultColumns(columns);
            window->setDbc(dbc.shared_from_this());
            return window;
        };
        // Oracle has no table designer: the callers say so to the user.
        factories.factory<MorrowInterfaceOperation::TableDesignerWindow>() =
            [](MorrowDBC&, const QStringList&, bool, const QVariantMap&) -> QBWindowController* { return nullptr; };
        // The tree's root and context helper.
        OracleDatabaseTree::addTreeToFactories(factories);
        // Comes last, once the create-table, designer and tree entries are in the set.
        factories.registerOn<OracleDatabaseConnectionDetails>();
        return true;
    }();
    Q_UNUSED(registered)
}

std::shared_ptr<MorrowConnectionRegistrationObjectProtocol> oracleConnectionRegistration()
{
    // The controller is given twice, as a type and as a string; the compiler checks just the type,
    // so a rename must change both.
    return MorrowServerConnectorRegistration::registration<OracleConnectionWindowController>(
        QStringLiteral("OracleConnectionWindowController"), OracleRecentConnection::recentConnectionClassReference(),
        QStringLiteral("Oracle"), OracleSampleHelper::sampleHelperClass());
}
