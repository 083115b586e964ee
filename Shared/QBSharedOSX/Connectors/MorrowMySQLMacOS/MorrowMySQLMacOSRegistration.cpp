#include "MorrowMySQLMacOSRegistration.h"

#include "ConnectionWindow/MySQLConnectionWindowController.h"
#include "Designer/MySQLTableDesignerViewController.h"
#include "Designer/MySQLTableDesignerWindowController.h"
#include "Registration/MySQLRecentConnection_macos.h"
#include <MorrowHelpers/Registration/MorrowConnectionRegistrationObject.h>
#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/Samples/MySQLSampleHelper.h>
#include <QBSharedOSX/Tree/QBCatalogTreeEntries.h>
#include <QBSharedOSX/Windows/MorrowDBCInterfaceFactories.h>

void registerMorrowMySQLUI()
{
    static const bool registered = [] {
        MorrowDBCInterfaceFactories factories;
        QBCatalogTreeEntries::addTreeToFactories(factories);
        factories.factory<MorrowInterfaceOperation::ConnectionWindow>() = [](MorrowDBC&) -> ConnectionWindowController* {
            return new MySQLConnectionWindowController();
        };
        factories.factory<MorrowInterfaceOperation::TableDesignerWindow>() =
            [](MorrowDBC& dbc, const QStringList& table, bool isNewTable, const QVariantMap& parameters) -> QBWindowController* {
            return new MySQLTableDesignerWindowController(table, isNewTable, MySQLCreateTableParameters::fromMap(parameters),
                                                          dbc.copyWithZone());
        };
        factories.factory<MorrowInterfaceOperation::TableDesignerView>() = [](MorrowDBC&) -> QBTableDesignerViewController* {
            return new MySQLTableDesignerViewController();
        };
        factories.registerOn<MySQLDatabaseConnectionDetails>();
        return true;
    }();
    Q_UNUSED(registered)
}

std::shared_ptr<MorrowConnectionRegistrationObjectProtocol> mySQLConnectionRegistration()
{
    const MorrowConnectionWindowControllerClass windowClass{
        QStringLiteral("MySQLConnectionWindowController"), []() -> QObject* { return new MySQLConnectionWindowController(); }};
    return std::make_shared<MorrowConnectionRegistrationObject>(MySQLRecentConnection_macos::recentConnectionClassReference(),
                                                                windowClass, QStringLiteral("MySQL / MariaDB"),
                                                                MySQLSampleHelper::sampleHelperClass());
}
