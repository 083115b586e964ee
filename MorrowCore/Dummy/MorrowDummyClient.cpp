/*
 * Answers for a database client without any server: connecting fails with a fixed error, while the
 * database list is one fixed entry that can be had without connecting first.
 */
#include "Dummy/MorrowDummyClient.h"

#include "Client/MorrowDatabaseEntry.h"
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>

MorrowDummyClient::MorrowDummyClient(std::shared_ptr<MorrowDBC> dbc)
    : MorrowDatabaseClient(std::move(dbc))
{
}

MorrowDatabaseClientClass MorrowDummyClient::clientClass()
{
    // Only the name is changed, so the rest of the reference stays as the base gives it.
    auto base = MorrowDatabaseClientClass::base();
    base.className = QStringLiteral("MorrowDummyClient");
    return base;
}

bool MorrowDummyClient::connect(QBError* error)
{
    QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 0,
                                               QStringLiteral("The placeholder connection has no server to connect to.")));
    return false;
}

bool MorrowDummyClient::connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>&)
{
    // No tunnel is opened here, so the delegate goes unused and both forms fail alike.
    return connect(error);
}

std::optional<QList<MorrowDatabaseEntry>> MorrowDummyClient::listDatabases(QBError*)
{
    MorrowDatabaseEntry entry;
    entry.databaseName = QStringLiteral("Morrow");
    entry.userHasPermission = true;
    return QList<MorrowDatabaseEntry>{entry};
}
