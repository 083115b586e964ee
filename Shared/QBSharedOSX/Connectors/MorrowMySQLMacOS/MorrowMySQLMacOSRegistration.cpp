#include "MorrowMySQLMacOSRegistration.h"

#include "ConnectionWindow/MySQLConnectionWindowController.h"
#include "Registration/MySQLRecentConnection_macos.h"
#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/Samples/MySQLSampleHelper.h>
#include <QBSharedOSX/ConnectionWindow/MorrowServerConnectorRegistration.h>

void registerMorrowMySQLUI()
{
    static const bool registered = [] {
        MorrowServerConnectorRegistration::factories<MySQLConnectionWindowController>().registerOn<MySQLDatabaseConnectionDetails>();
        return true;
    }();
    Q_UNUSED(registered)
}

std::shared_ptr<MorrowConnectionRegistrationObjectProtocol> mySQLConnectionRegistration()
{
    return MorrowServerConnectorRegistration::registration<MySQLConnectionWindowController>(
        QStringLiteral("MySQLConnectionWindowController"), MySQLRecentConnection_macos::recentConnectionClassReference(),
        QStringLiteral("MySQL / MariaDB"), MySQLSampleHelper::sampleHelperClass());
}
