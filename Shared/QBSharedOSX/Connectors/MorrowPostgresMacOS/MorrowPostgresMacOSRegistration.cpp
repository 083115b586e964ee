#include "MorrowPostgresMacOSRegistration.h"

#include "ConnectionWindow/PostgresConnectionWindowController.h"
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Connection/PostgresRecentConnection.h>
#include <MorrowPostgresCore/Samples/PostgresSampleHelper.h>
#include <QBSharedOSX/ConnectionWindow/MorrowServerConnectorRegistration.h>

void registerMorrowPostgresUI()
{
    static const bool registered = [] {
        MorrowServerConnectorRegistration::factories<PostgresConnectionWindowController>()
            .registerOn<PostgresDatabaseConnectionDetails>();
        return true;
    }();
    Q_UNUSED(registered)
}

std::shared_ptr<MorrowConnectionRegistrationObjectProtocol> postgresConnectionRegistration()
{
    return MorrowServerConnectorRegistration::registration<PostgresConnectionWindowController>(
        QStringLiteral("PostgresConnectionWindowController"), PostgresRecentConnection::recentConnectionClassReference(),
        QStringLiteral("PostgreSQL / Redshift"), PostgresSampleHelper::sampleHelperClass());
}
