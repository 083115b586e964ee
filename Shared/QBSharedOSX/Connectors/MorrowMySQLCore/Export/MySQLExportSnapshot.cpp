#include "Export/MySQLExportSnapshot.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Platform/QBError.h>

#include <QString>

std::shared_ptr<MySQLExportSnapshot> MySQLExportSnapshot::open(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QBError connectError;
    std::shared_ptr<MorrowDatabaseClient> client =
        MorrowDatabaseConnectionPool::connectionWithDetails(dbc, &connectError, nullptr);
    if (!client || !connectError.isNull()) {
        QBSetError(error, connectError.isNull() ? QBError::withDescription(QStringLiteral("MySQLExportSnapshot"), 1,
                                                                           QStringLiteral("No connection could be made."))
                                                : connectError);
        if (client)
            client->disconnect();
        return nullptr;
    }
    for (const QString& statement : {QStringLiteral("SET SESSION time_zone = '+00:00'"),
                                     QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ"),
                                     QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY")}) {
        if (!client->executeNonQuery(statement, error)) {
            client->disconnect();
            return nullptr;
        }
    }
    return std::shared_ptr<MySQLExportSnapshot>(new MySQLExportSnapshot(std::move(client)));
}

MySQLExportSnapshot::MySQLExportSnapshot(std::shared_ptr<MorrowDatabaseClient> client) : m_client(std::move(client)) {}

MySQLExportSnapshot::~MySQLExportSnapshot()
{
    // Read only: ending the transaction loses nothing.
    m_client->executeNonQuery(QStringLiteral("COMMIT"), nullptr);
    m_client->disconnect();
}

bool MySQLExportSnapshot::read(const ReadBlock& block, const QString&, QBError* error)
{
    const std::lock_guard lock(m_mutex);
    QBError blockError;
    block(m_client, &blockError);
    QBSetError(error, blockError);
    return blockError.isNull();
}
