/*
 * Feeds SQL completion for ClickHouse in two ways: it hands out a metadata loader that fills the
 * store, and it can query the server over a pooled connection and build the cache itself. Both
 * ways share the catalogue queries and the column reader of ClickHouseMetadataLoader, so names are
 * filed under the same object types. The direct load ends in its callback, whether or not a cache
 * was built.
 */
#include "Autocomplete/ClickHouseAutocompleteHelper.h"

#include "Autocomplete/ClickHouseMetadataLoader.h"
#include "Queries/ClickHouseSystemDatabaseQueries.h"

#include <MorrowCore/Autocomplete/QBAutocompleteEntryCache.h>
#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QDateTime>

std::shared_ptr<MorrowMetadataLoader> ClickHouseAutocompleteHelper::metadataLoaderForDBC(const std::shared_ptr<MorrowDBC>&)
{
    return std::make_shared<ClickHouseMetadataLoader>();
}

void ClickHouseAutocompleteHelper::doLoadAutocompleteDetails(const std::shared_ptr<MorrowDBC>& dbc, LoadFinishedBlock onFinished)
{
    QBAutocompleteEntryCachePtr cache;
    if (dbc) {
        const QString current = ClickHouseSystemDatabaseQueries::effectiveDatabase(*dbc);
        const QString databasesQuery = ClickHouseSystemDatabaseQueries::filledQuery(dbc, QStringLiteral("General_ListDatabases"));
        const QString tablesQuery = ClickHouseSystemDatabaseQueries::filledQuery(dbc, QStringLiteral("DatabaseTree_ListTables"), current);
        QBError error;
        // The block works on locals by reference and the cache is read after the call, so this
        // relies on the block having run by the time executeQuery returns.
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError*) {
                cache = std::make_shared<QBAutocompleteEntryCache>(dbc->sqlKeywords(), dbc->sqlFunctions());
                cache->setCacheTimestamp(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
                cache->setCacheType(1);
                // A failed query only leaves its list empty.
                QBDatabaseAutocompleteEntryList schemas;
                // The null error slot drops a failure, so the table query still runs after a
                // failed database query.
                for (const QString& name : ClickHouseMetadataLoader::firstColumn(*client, databasesQuery, nullptr))
                    schemas.append(createEntryNamed(name, QString(), ClickHouseMetadataLoader::kSchemaObjectType));
                QBDatabaseAutocompleteEntryList tables;
                for (const QString& name : ClickHouseMetadataLoader::firstColumn(*client, tablesQuery, nullptr))
                    tables.append(createEntryNamed(name, QString(), ClickHouseMetadataLoader::kTableObjectType));
                QBLog(QStringLiteral("ClickHouseAutocompleteHelper loaded %1 schemas, %2 tables").arg(schemas.size()).arg(tables.size()));
                cache->setSchemas(schemas);
                cache->setTables(tables);
                cache->setColumns({});
            },
            QStringLiteral("ClickHouse:autocomplete"), dbc, &error);
    }
    // The callback gets the details' own name, not the effective one: details naming "sales" give
    // a list of that one name, details naming none give an empty list even though tables were
    // read.
    const QString database = dbc ? dbc->database() : QString();
    if (onFinished)
        onFinished(dbc, database.isEmpty() ? QStringList() : QStringList{database}, cache);
}
