/*
 * Reads the schema, table and column names of one database with a single named query and hands
 * them to the metadata store in one go. The rows gather in a local list while a pool client runs
 * the query, and the store is filled after the run has ended without an error, so a failed load
 * adds nothing to it.
 */
#include "Autocomplete/SnowflakeMetadataLoader.h"

#include "Queries/SnowflakeScriptSupport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Metadata/MorrowMetadataStore.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <QBCore/Platform/QBError.h>

bool SnowflakeMetadataLoader::loadMetadataFor(const std::shared_ptr<MorrowDBC>& dbc, MorrowMetadataStore& store,
                                              QBError* error)
{
    const QString database = databaseOf(dbc);
    QList<ColumnEntry> entries;
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // A retry after a lost connection reads everything again.
            entries.clear();
            // A connection whose query loader lacks this title is not an error: the list stays
            // empty, storeEntries still runs and the load returns true.
            const auto queries = dbc->queryLoader();
            const QString title = QStringLiteral("List_EntriesForAutocomplete");
            if (!queries || !queries->hasQueryByTitle(title))
                return;
            const std::optional<QString> query = SnowflakeScript::namedQuery(dbc, title, {}, blockError);
            const auto rows = query ? SnowflakeScript::run(*client, *query, blockError) : nullptr;
            while (rows && rows->next(blockError)) {
                ColumnEntry entry;
                // Columns are read by position, so the query's column order matters. A null in the
                // first three becomes an empty string, while the details keep their null.
                entry.schema = rows->stringForColumnIndex(0).value_or(QString());
                entry.table = rows->stringForColumnIndex(1).value_or(QString());
                entry.column = rows->stringForColumnIndex(2).value_or(QString());
                entry.columnDetails = rows->stringForColumnIndex(3);
                entry.tableDetails = QStringLiteral("Table");
                entries.append(std::move(entry));
            }
        },
        QStringLiteral("SnowflakeMetadataLoader"), dbc, &runError, MorrowPoolRunOptions{.retryOnError = true});
    QBSetError(error, runError);
    if (!runError.isNull())
        return false;
    storeEntries(store, database, entries, {}, QStringLiteral("SnowflakeMetadataLoader"));
    return true;
}
