#include "Dummy/MorrowDummyClient.h"

#include "Client/MorrowDatabaseEntry.h"

MorrowDummyClient::MorrowDummyClient(std::shared_ptr<MorrowDBC> dbc)
    : MorrowDatabaseClient(std::move(dbc))
{
}

MorrowDatabaseClientClass MorrowDummyClient::clientClass()
{
    auto base = MorrowDatabaseClientClass::base();
    base.className = QStringLiteral("MorrowDummyClient");
    return base;
}

std::optional<QList<MorrowDatabaseEntry>> MorrowDummyClient::listDatabases(QBError*)
{
    MorrowDatabaseEntry entry;
    entry.databaseName = QStringLiteral("Morrow");
    entry.userHasPermission = true;
    return QList<MorrowDatabaseEntry>{entry};
}
