/*
 * Keeps the enum types of each database connection, with their labels, in one process-wide table
 * keyed by the connection's description. A request queues a load on a private thread pool, and the
 * lookup returns only what a finished load has stored, without waiting. The mutex guards the table
 * alone and is not held while a query runs, so a slow server does not block lookups.
 */
#include "Grid/PostgresEnumTypeHelper.h"

#include "Client/PostgresDatabaseClient.h"
#include "Scripts/PostgresScriptSupport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Concurrency/QBHandedOver.h>
#include <QBCore/Extensions/StringCompareToVersion.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QHash>
#include <QThreadPool>

#include <mutex>

namespace {

// The mutex must be held for every access to types, since lookups and loads run on different
// threads.
struct EnumTypeTable {
    std::mutex mutex;
    QHash<QString, QList<PostgresEnumTypeHelperDetails>> types;
};

EnumTypeTable& enumTypeTable()
{
    // Allocated once and never freed, so a load still running at process exit finds a valid table
    // and mutex.
    static auto* table = new EnumTypeTable;
    return *table;
}

} // namespace

// No value means nothing has been stored for this connection; an empty list means a load ran and
// found no enum types. The list is returned by value, so the caller can use it after the lock is
// released.
std::optional<QList<PostgresEnumTypeHelperDetails>>
PostgresEnumTypeHelper::enumTypesForDatabaseConnection(const MorrowDBC& dbc)
{
    EnumTypeTable& table = enumTypeTable();
    const std::lock_guard lock(table.mutex);
    const auto found = table.types.constFind(dbc.description());
    if (found == table.types.cend())
        return std::nullopt;
    return *found;
}

QThreadPool& PostgresEnumTypeHelper::requestOperationQueue()
{
    // Never destroyed: a load may still run while the process ends.
    static QThreadPool* pool = [] {
        auto* instance = new QThreadPool;
        instance->setMaxThreadCount(5);
        return instance;
    }();
    return *pool;
}

void PostgresEnumTypeHelper::requestEnumTypesForDatabaseConnection(const std::shared_ptr<MorrowDBC>& dbc,
                                                                   bool requiresUpdate)
{
    if (!dbc || dbc->database().isNull())
        return;
    // The task runs after this call has returned, on another thread, so it is given its own copy
    // of the connection details.
    const std::shared_ptr<MorrowDBC> details = dbc->copyWithZone();
    QBHandedOver::start(requestOperationQueue(), [details, requiresUpdate] {
        // Checked when the task starts, not when it is queued: of several waiting requests for one
        // connection, those starting after a finished load find its result and skip the query.
        if (requiresUpdate || !enumTypesForDatabaseConnection(*details))
            doGetEnumTypesForDatabaseConnection(details);
    });
}

void PostgresEnumTypeHelper::doGetEnumTypesForDatabaseConnection(const std::shared_ptr<MorrowDBC>& dbc)
{
    if (!dbc)
        return;
    // Stays empty unless the block reaches its end, which separates "not loaded" from "loaded, but
    // no types".
    std::optional<QList<PostgresEnumTypeHelperDetails>> loaded;
    QBError poolError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError*) {
            const auto* postgres = dynamic_cast<PostgresDatabaseClient*>(client.get());
            // PostgreSQL has enum types from 8.3 on, so there is nothing to query on an older
            // server.
            if (postgres && QBString::isOlderThanVersion(postgres->postgresVersion(), QStringLiteral("8.3"))) {
                QBLog(QStringLiteral("Database version is older than 8.3. Not loading enum details."));
                return;
            }
            // Query errors are logged inside the block and not handed to the pool, whose error
            // parameter is left unnamed.
            QBError error;
            const std::optional<QString> query =
                MorrowNamedQuery::filledQuery(dbc, QStringLiteral("List_EnumDetails"), {}, &error);
            const std::shared_ptr<DatabaseResultSet> rows =
                query ? PostgresScript::run(*client, *query, &error) : nullptr;
            if (!rows || !error.isNull()) {
                QBLog(QStringLiteral("List_EnumDetails had no entries. Error: %1.").arg(error.localizedDescription()));
                return;
            }
            QList<PostgresEnumTypeHelperDetails> types;
            // A type is its object id: two schemas may hold types of one name.
            while (rows->next(&error)) {
                const QString name = rows->stringForColumnIndex(0).value_or(QString());
                const qint64 typeId = rows->numberForColumnIndex(1).toLongLong();
                // A new type starts whenever the id or name differs from the previous row, so the
                // rows of one type must arrive together. Rows (mood, 100, sad), (mood, 100,
                // happy), (mood, 200, low) give two types named mood, with two labels and one.
                if (types.isEmpty() || types.last().typeId != typeId || types.last().typeName != name) {
                    PostgresEnumTypeHelperDetails type;
                    type.typeName = name;
                    type.typeId = typeId;
                    types.append(type);
                }
                const QString label = rows->stringForColumnIndex(2).value_or(QString());
                types.last().enumEntries.append({label, label});
            }
            loaded = types;
        },
        QStringLiteral("PostgresEnumTypeHelperDetails:doGetEnumTypesForDatabaseConnection"), dbc, &poolError,
        MorrowPoolRunOptions{.allowPooled = false});
    // Nothing was loaded, so an entry from an earlier load stays in place.
    if (!loaded)
        return;
    EnumTypeTable& table = enumTypeTable();
    const std::lock_guard lock(table.mutex);
    table.types.insert(dbc->description(), *loaded);
}

// Empties the table for all connections. A load already under way still stores its result
// afterwards.
void PostgresEnumTypeHelper::removeAll()
{
    EnumTypeTable& table = enumTypeTable();
    const std::lock_guard lock(table.mutex);
    table.types.clear();
}
