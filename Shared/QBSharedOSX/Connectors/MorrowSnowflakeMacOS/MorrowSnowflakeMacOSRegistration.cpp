#include "MorrowSnowflakeMacOSRegistration.h"

#include "ConnectionWindow/SnowflakeConnectionWindowController.h"
#include "Registration/SnowflakeRecentConnection_macos.h"
#include "Tree/SnowflakeDatabaseTreeEntries.h"
#include <MorrowSnowflakeCore/Connection/SnowflakeDatabaseConnectionDetails.h>
#include <MorrowSnowflakeCore/Samples/SnowflakeSampleHelper.h>
#include <QBSharedOSX/ConnectionWindow/MorrowServerConnectorRegistration.h>

void registerMorrowSnowflakeUI()
{
    static const bool registered = [] {
        MorrowDBCInterfaceFactories factories = MorrowServerConnectorRegistration::factories<SnowflakeConnectionWindowController>();
        SnowflakeDatabaseTree::registerClasses();
        factories.factory<MorrowInterfaceOperation::TreeRoot>() = [](MorrowDBC&) -> QBDatabaseTreeEntryPointer {
            return QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryServer>();
        };
        factories.registerOn<SnowflakeDatabaseConnectionDetails>();
        return true;
    }();
    Q_UNUSED(registered)
}

std::shared_ptr<MorrowConnectionRegistrationObjectProtocol> snowflakeConnectionRegistration()
{
    return MorrowServerConnectorRegistration::registration<SnowflakeConnectionWindowController>(
        QStringLiteral("SnowflakeConnectionWindowController"), SnowflakeRecentConnection_macos::recentConnectionClassReference(),
        QStringLiteral("Snowflake"), SnowflakeSampleHelper::sampleHelperClass());
}
