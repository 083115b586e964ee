/*
 * Copies the server's lists of databases and tables into a metadata store. loadMetadataFor reads
 * both lists through firstColumn on one pooled client, holds them in locals and writes to the
 * store after the pool call has succeeded. Two names run through it: the details' own database
 * keys the rows, while the effective database picks the tables and is written into their rows.
 */
#include "Autocomplete/ClickHouseMetadataLoader.h"

#include "Queries/ClickHouseSystemDatabaseQueries.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Metadata/MorrowMetadataStore.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QDateTime>

QStringList ClickHouseMetadataLoader::firstColumn(MorrowDatabaseClient& client, const QString& query, QBError* error)
{
    // The loop ends at a null result set, at the last row or at a read error, so names read before
    // a failure are returned as well. A caller that needs the whole list has to check error too.
    QStringList names;
    const auto rows = client.executeQuery(query, error);
    while (rows && rows->next(error)) {
        // NULL and empty text are both skipped: the rows "a", NULL, "", "b" give a and b.
        const QString name = rows->stringForColumnIndex(0).value_or(QString());
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

bool ClickHouseMetadataLoader::loadMetadataFor(const std::shared_ptr<MorrowDBC>& dbc, MorrowMetadataStore& store, QBError* error)
{
    if (!dbc)
        return false;
    const QString current = ClickHouseSystemDatabaseQueries::effectiveDatabase(*dbc);
    // Filed under the details' own database, empty or not: completion builds
    // its cache from that key.
    const QString key = dbc->database();
    const QString databasesQuery = ClickHouseSystemDatabaseQueries::filledQuery(dbc, QStringLiteral("General_ListDatabases"));
    const QString tablesQuery = ClickHouseSystemDatabaseQueries::filledQuery(dbc, QStringLiteral("DatabaseTree_ListTables"), current);
    QStringList databases;
    QStringList tables;
    // Stays false when the block never ran or left early, which an empty runError alone would not
    // show.
    bool answered = false;
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // A retry on a fresh client reads everything again.
            answered = false;
            databases = firstColumn(*client, databasesQuery, blockError);
            if (blockError && !blockError->isNull())
                return;
            tables = firstColumn(*client, tablesQuery, blockError);
            answered = !blockError || blockError->isNull();
        },
        QStringLiteral("ClickHouseMetadataLoader"), dbc, &runError, MorrowPoolRunOptions{.retryOnError = true});
    if (!runError.isNull() || !answered) {
        // The pool's own error goes first; the general text serves a run that ended unanswered
        // without one.
        QBSetError(error, runError.isNull() ? QBError::withDescription(QStringLiteral("ClickHouseMetadataLoader"), -1,
                                                                        QStringLiteral("The catalogue could not be read."))
                                            : runError);
        return false;
    }
    // Clearing has to come before the inserts, which use the same key. It also drops names that
    // have since gone from the server.
    store.performBatch([&] {
        store.clearDatabase(key);
        for (const QString& database : std::as_const(databases))
            store.insertObjectWithDatabaseName(key, std::nullopt, kSchemaObjectType, database, database, std::nullopt,
                                               QStringLiteral("Database"), false, 0);
        for (const QString& table : std::as_const(tables))
            store.insertObjectWithDatabaseName(key, std::nullopt, kTableObjectType, table, current, table,
                                               QStringLiteral("Table"), false, 0);
    });
    // Seconds since the epoch with the milliseconds as the fraction: 1500 ms is written as
    // "1.500000".
    store.setCacheMetaWithDatabaseName(key, QStringLiteral("last_loaded"),
                                       QString::asprintf("%f", double(QDateTime::currentMSecsSinceEpoch()) / 1000.0));
    QBLog(QStringLiteral("[ClickHouseMetadataLoader] Loaded %1 objects for database %2").arg(store.objectCountForDatabase(key)).arg(current));
    return true;
}
