#include "Export/MySQLExportSnapshot.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Logging/QBLogHelper.h>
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
    // As the dump tool's single transaction does: a savepoint before the
    // read and a rollback to it after let go of the locks on the definitions
    // of what the block read, so a table already read can be altered while
    // the next is read; the snapshot stays.
    QBError blockError;
    if (!m_client->executeNonQuery(QStringLiteral("SAVEPOINT morrow_export"), &blockError)) {
        QBSetError(error, blockError);
        return false;
    }
    block(m_client, &blockError);
    QBError releaseError;
    if (!m_client->executeNonQuery(QStringLiteral("ROLLBACK TO SAVEPOINT morrow_export"), &releaseError) && blockError.isNull())
        QBLog(QStringLiteral("MySQLExportSnapshot - The locks of a read table were kept: %1").arg(releaseError.logSummary()));
    QBSetError(error, blockError);
    return blockError.isNull();
}
