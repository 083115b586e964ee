#include "MorrowMySQLMacOSRegistration.h"

#include "ConnectionWindow/MySQLConnectionWindowController.h"
#include "Registration/MySQLRecentConnection_macos.h"
#include <MorrowHelpers/Registration/MorrowConnectionRegistrationObject.h>
#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/Samples/MySQLSampleHelper.h>
#include <QBSharedOSX/Tree/QBCatalogTreeEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Windows/MorrowDBCInterfaceFactories.h>

void registerMorrowMySQLUI()
{
    static const bool registered = [] {
        QBCatalogTreeEntries::registerClasses();
        MorrowDBCInterfaceFactories factories;
        factories.factory<MorrowInterfaceOperation::TreeRoot>() = [](MorrowDBC&) { return QBDatabaseTreeEntry::create<QBCatalogServerRoot>(); };
        factories.factory<MorrowInterfaceOperation::TreeContextHelper>() = [](MorrowDBC&, QBDatabaseTreeViewController* panel) {
            return new QBDatabaseTreeContextHelper(panel, panel);
        };
        factories.factory<MorrowInterfaceOperation::ConnectionWindow>() = [](MorrowDBC&) -> ConnectionWindowController* {
            return new MySQLConnectionWindowController();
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
