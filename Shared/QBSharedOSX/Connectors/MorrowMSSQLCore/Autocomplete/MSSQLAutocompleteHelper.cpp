/*
 * Loads completion data for a SQL Server connection and hands it to a callback, then refreshes the
 * connection's foreign keys. The column rows come from MSSQLMetadataLoader, and the helper sorts
 * them into schema, table and column lists within a pool run that may be repeated. An error in
 * that run is logged and does not stop the callback or the foreign key step.
 */
#include "Autocomplete/MSSQLAutocompleteHelper.h"

#include "Autocomplete/MSSQLMetadataLoader.h"
#include "Designer/MSSQLDesignerLoaders.h"
#include <MorrowCore/Autocomplete/QBAutocompleteEntryCache.h>
#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Keys/MorrowForeignKeyCache.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Keys/MorrowResultsForeignKeyModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QDateTime>

MSSQLAutocompleteHelper::MSSQLAutocompleteHelper() = default;

MSSQLAutocompleteHelper::~MSSQLAutocompleteHelper() = default;

// The details are ignored here, since the same kind of loader serves every connection.
std::shared_ptr<MorrowMetadataLoader> MSSQLAutocompleteHelper::metadataLoaderForDBC(const std::shared_ptr<MorrowDBC>&)
{
    return std::make_shared<MSSQLMetadataLoader>();
}

void MSSQLAutocompleteHelper::doLoadAutocompleteDetails(const std::shared_ptr<MorrowDBC>& dbc, LoadFinishedBlock onFinished)
{
    std::shared_ptr<QBAutocompleteEntryCache> cache;
    QString defaultSchema;
    // Filled only when a shared_ptr owns the helper; an empty or expired pointer makes the block
    // return before it creates a cache.
    const std::weak_ptr<QBAutocompleteHelper> weakSelf = weak_from_this();
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            if (!weakSelf.lock())
                return;
            // Built inside the block so that each attempt starts with an empty cache.
            cache = std::make_shared<QBAutocompleteEntryCache>(dbc->sqlKeywords(), dbc->sqlFunctions());
            cache->setCacheTimestamp(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
            cache->setCacheType(1);
            defaultSchema = client->dbc() ? client->dbc()->defaultSchemas().value(0) : QString();
            QBDatabaseAutocompleteEntryList schemas;
            QBDatabaseAutocompleteEntryList tables;
            QBDatabaseAutocompleteEntryList columns;
            // Each row names its schema and table again, so one table with five columns passes
            // through appendCompletionColumn five times.
            for (const MSSQLMetadataLoader::CompletionRow& row : MSSQLMetadataLoader::completionRows(*client, dbc, blockError))
                appendCompletionColumn(schemas, tables, columns, row.schema, row.table,
                                       row.isView ? QStringLiteral("View") : QStringLiteral("Table"), row.column,
                                       row.typeDisplay);
            cache->setSchemas(schemas);
            cache->setTables(tables);
            cache->setColumns(columns);
        },
        QStringLiteral("MSSQLAutocompleteHelper:doLoadAutocompleteDetails:onFinished:"), dbc, &error,
        MorrowPoolRunOptions{.retryOnError = true});
    if (!error.isNull())
        QBLog(QStringLiteral("MSSQLAutocompleteHelper:doLoadAutocompleteDetails:onFinished: %1").arg(error.localizedDescription()));
    // The default schema, when there is one, stands alone; the cached schemas are used only in its
    // absence.
    QStringList schemaNames;
    if (!defaultSchema.isEmpty())
        schemaNames.append(defaultSchema);
    else if (cache)
        for (const auto& schema : cache->schemas())
            schemaNames.append(schema->entryName());
    // The cache can be null at this point, for example when the run failed before the block got to
    // create it.
    if (onFinished)
        onFinished(dbc, schemaNames, cache);
    loadForignKeys(dbc);
}

void MSSQLAutocompleteHelper::loadForignKeys(const std::shared_ptr<MorrowDBC>& dbc)
{
    QBError ignored;
    MorrowForeignKeyList results;
    for (const auto& key : MSSQLDesignerLoaders::loadAllForeignKeys(dbc, &ignored)) {
        // A key without a target table leads nowhere, so it is logged and left out while the
        // remaining keys are still taken.
        if (key->targetTablePath().isEmpty()) {
            QBLog(QStringLiteral("MSSQLAutocompleteHelper:loadForignKeys: targetTable is blank."));
            continue;
        }
        auto model = MorrowResultsForeignKeyModel::fromKey(*key);
        results.append(model);
    }
    // Called once with the full list, after the loop, so the shared cache is not filled key by
    // key.
    MorrowForeignKeyCache::sharedInstance().setForeignKeys(results, dbc);
}

QBDatabaseAutocompleteEntryList MSSQLAutocompleteHelper::userFunctionsForDatabaseConnectionDetails(const std::shared_ptr<MorrowDBC>&)
{
    return {};
}
