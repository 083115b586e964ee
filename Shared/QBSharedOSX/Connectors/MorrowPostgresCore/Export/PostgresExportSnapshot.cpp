#include "Export/PostgresExportSnapshot.h"

#include "Scripts/PostgresScriptSupport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Platform/QBError.h>

#include <QScopeGuard>

namespace {

const QString kBegin = QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");

} // namespace

PostgresExportSnapshot::PostgresExportSnapshot(std::shared_ptr<MorrowDBC> dbc, std::shared_ptr<MorrowDatabaseClient> holder,
                                               QString snapshotId)
    : m_dbc(std::move(dbc)), m_holder(std::move(holder)), m_snapshotId(std::move(snapshotId))
{
}

std::shared_ptr<PostgresExportSnapshot> PostgresExportSnapshot::open(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QBError openError;
    const std::shared_ptr<MorrowDatabaseClient> holder =
        MorrowDatabaseConnectionPool::connectionWithDetails(dbc, &openError, nullptr);
    if (!holder || !openError.isNull()) {
        QBSetError(error, openError);
        return nullptr;
    }
    auto dropHolder = qScopeGuard([&] { holder->disconnect(); });
    if (!holder->executeNonQuery(kBegin, &openError)) {
        QBSetError(error, openError);
        return nullptr;
    }
    const auto rows = PostgresScript::run(*holder, QStringLiteral("SELECT pg_catalog.pg_export_snapshot()"), &openError);
    const std::optional<QString> id = rows && rows->next(&openError) ? rows->stringForColumnIndex(0) : std::nullopt;
    if (!id || id->isEmpty()) {
        QBSetError(error, openError.isNull() ? QBError::withDescription(QStringLiteral("PostgresExportSnapshot"), 1,
                                                                        QStringLiteral("The server shared no snapshot."))
                                             : openError);
        return nullptr;
    }
    dropHolder.dismiss();
    return std::shared_ptr<PostgresExportSnapshot>(new PostgresExportSnapshot(dbc, holder, *id));
}

PostgresExportSnapshot::~PostgresExportSnapshot()
{
    m_holder->executeNonQuery(QStringLiteral("COMMIT"), nullptr);
    m_holder->disconnect();
}

bool PostgresExportSnapshot::read(const ReadBlock& block, const QString& queryIdentifier, QBError* error)
{
    return MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            if (!client->executeNonQuery(kBegin, blockError))
                return;
            const auto finish = qScopeGuard([&] { client->executeNonQuery(QStringLiteral("COMMIT"), nullptr); });
            // The identifier is the server's own text of digits and dashes.
            if (!client->executeNonQuery(QStringLiteral("SET TRANSACTION SNAPSHOT '%1'").arg(QBEscapeSqlLiteral(m_snapshotId)),
                                         blockError))
                return;
            block(client, blockError);
        },
        queryIdentifier, m_dbc, error);
}
