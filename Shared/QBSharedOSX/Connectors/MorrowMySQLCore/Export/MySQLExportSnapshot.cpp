#include "Export/MySQLExportSnapshot.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Platform/QBError.h>

#include <QString>

#include <map>

namespace {

// The open run sessions by the details they serve. Weak: the run owns them.
std::mutex& exportSnapshotsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<const MorrowDBC*, std::weak_ptr<MySQLExportSnapshot>>& exportSnapshots()
{
    static std::map<const MorrowDBC*, std::weak_ptr<MySQLExportSnapshot>> sessions;
    return sessions;
}

} // namespace

std::shared_ptr<MySQLExportSnapshot> MySQLExportSnapshot::open(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QBError connectError;
    std::shared_ptr<MorrowDatabaseClient> client =
        MorrowDatabaseConnectionPool::connectionWithDetails(dbc, &connectError, nullptr);
    if (!client || !connectError.isNull()) {
        QBSetError(error, connectError);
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
    return std::make_shared<MySQLExportSnapshot>(std::move(client));
}

std::shared_ptr<MySQLExportSnapshot> MySQLExportSnapshot::forRun(const MorrowDBC& dbc)
{
    const std::lock_guard lock(exportSnapshotsMutex());
    const auto found = exportSnapshots().find(&dbc);
    return found == exportSnapshots().end() ? nullptr : found->second.lock();
}

void MySQLExportSnapshot::serveRunsOf(const MorrowDBC& dbc)
{
    const std::lock_guard lock(exportSnapshotsMutex());
    exportSnapshots()[&dbc] = weak_from_this();
    m_served = &dbc;
}

MySQLExportSnapshot::MySQLExportSnapshot(std::shared_ptr<MorrowDatabaseClient> client) : m_client(std::move(client)) {}

MySQLExportSnapshot::~MySQLExportSnapshot()
{
    if (m_served) {
        const std::lock_guard lock(exportSnapshotsMutex());
        const auto found = exportSnapshots().find(m_served);
        if (found != exportSnapshots().end() && found->second.expired())
            exportSnapshots().erase(found);
    }
    // Read only: ending the transaction loses nothing, and the connection
    // goes with it rather than back to the pool in its UTC session.
    m_client->executeNonQuery(QStringLiteral("COMMIT"), nullptr);
    m_client->disconnect();
}

bool MySQLExportSnapshot::run(const Block& block, QBError* error)
{
    const std::lock_guard lock(m_mutex);
    QBError blockError;
    block(m_client, &blockError);
    QBSetError(error, blockError);
    return blockError.isNull();
}
