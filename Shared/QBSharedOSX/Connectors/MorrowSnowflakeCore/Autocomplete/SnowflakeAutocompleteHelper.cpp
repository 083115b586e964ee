/*
 * Loads what completion needs for a Snowflake connection: a schema, table and column tree, a list
 * of schema names, and the foreign keys. The load runs in that order, with the first two steps
 * going through the connection pool as separate queries. The finished callback receives the tree
 * and the names, and the foreign keys go to a shared cache afterwards. Each step copes with
 * failure on its own, so a failed tree does not stop the names from being fetched.
 */
#include "Autocomplete/SnowflakeAutocompleteHelper.h"

#include "Autocomplete/SnowflakeMetadataLoader.h"
#include "Designer/SnowflakeAlterForeignKeysLogic.h"
#include "Designer/SnowflakeForeignKeyModel.h"
#include "Queries/SnowflakeScriptSupport.h"

#include <MorrowCore/Autocomplete/QBAutocompleteEntryCache.h>
#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Keys/MorrowForeignKeyCache.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Keys/MorrowResultsForeignKeyModel.h>
#include <MorrowCore/Metadata/MorrowMetadataLoader.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QDateTime>

namespace {

constexpr qint32 schemaCompletionType = 2;
constexpr qint32 tableCompletionType = 4;
constexpr qint32 columnCompletionType = 8;

} // namespace

SnowflakeAutocompleteHelper::SnowflakeAutocompleteHelper() = default;

SnowflakeAutocompleteHelper::~SnowflakeAutocompleteHelper() = default;

std::shared_ptr<MorrowMetadataLoader> SnowflakeAutocompleteHelper::metadataLoaderForDBC(const std::shared_ptr<MorrowDBC>&)
{
    return std::make_shared<SnowflakeMetadataLoader>();
}

QString SnowflakeAutocompleteHelper::schemasQuery(const QString& database)
{
    // Doubling embedded quotes keeps the name a single quoted identifier: a"b becomes SHOW SCHEMAS
    // IN DATABASE "a""b".
    QString name = database;
    name.replace(u'"', QStringLiteral("\"\""));
    return QStringLiteral("SHOW SCHEMAS IN DATABASE \"%1\"").arg(name);
}

void SnowflakeAutocompleteHelper::doLoadAutocompleteDetails(const std::shared_ptr<MorrowDBC>& dbc,
                                                            LoadFinishedBlock onFinished)
{
    const std::weak_ptr<QBAutocompleteHelper> weakSelf = weak_from_this();
    std::shared_ptr<QBAutocompleteEntryCache> cache;
    QBError error;
    // The block captures locals by reference, and cache and error are read straight after the
    // call, so this relies on the pool running the block before it returns.
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            if (!weakSelf.lock())
                return;
            // The cache and the entry lists are created inside the block, so a retried run starts
            // empty and does not add to the leftovers of a failed one.
            cache = std::make_shared<QBAutocompleteEntryCache>(dbc->sqlKeywords(), dbc->sqlFunctions());
            cache->setCacheTimestamp(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
            cache->setCacheType(1);
            const std::optional<QString> query =
                SnowflakeScript::namedQuery(dbc, QStringLiteral("List_EntriesForAutocomplete"), {}, blockError);
            // With no query text, rows stays null, the loop is skipped and the cache gets empty
            // lists.
            const auto rows = query ? SnowflakeScript::run(*client, *query, blockError) : nullptr;
            QBDatabaseAutocompleteEntryList schemas;
            QBDatabaseAutocompleteEntryList tables;
            QBDatabaseAutocompleteEntryList columns;
            while (rows && rows->next(blockError)) {
                const QString schemaName = rows->stringForColumnIndex(0).value_or(QString());
                const QString tableName = rows->stringForColumnIndex(1).value_or(QString());
                // Only the last table and schema are compared with the row, so rows must arrive
                // grouped by schema and then by table. The rows (PUBLIC, A, id), (PUBLIC, A,
                // name), (PUBLIC, B, id) give one schema, two tables and three columns; if A came
                // back after B, it would get a second entry.
                QBDatabaseAutocompleteEntryPtr tableEntry = tables.isEmpty() ? nullptr : tables.last();
                QBDatabaseAutocompleteEntryPtr schemaEntry = schemas.isEmpty() ? nullptr : schemas.last();
                const bool sameSchema =
                    schemaEntry && schemaEntry->entryName().compare(schemaName, Qt::CaseInsensitive) == 0;
                // The schema has to match too: T in PUBLIC followed directly by T in SALES must
                // start a new table.
                const bool sameTable =
                    tableEntry && sameSchema && tableEntry->entryName().compare(tableName, Qt::CaseInsensitive) == 0;
                if (!sameTable) {
                    tableEntry = createEntryNamed(tableName, QString(), tableCompletionType);
                    tables.append(tableEntry);
                    // A schema change always makes sameTable false, so testing for a new schema
                    // inside this branch misses none.
                    if (!sameSchema) {
                        schemaEntry = createEntryNamed(schemaName, QString(), schemaCompletionType);
                        schemas.append(schemaEntry);
                    }
                    schemaEntry->addChild(tableEntry);
                    tableEntry->setEntryParent(schemaEntry);
                }
                auto columnEntry = createEntryNamed(rows->stringForColumnIndex(2).value_or(QString()),
                                                    rows->stringForColumnIndex(3).value_or(QString()),
                                                    columnCompletionType);
                columnEntry->setEntryParent(tableEntry);
                tableEntry->addChild(columnEntry);
                columns.append(columnEntry);
            }
            cache->setSchemas(schemas);
            cache->setTables(tables);
            cache->setColumns(columns);
        },
        QStringLiteral("SnowflakeAutocompleteHelper:doLoadAutocompleteDetails"), dbc, &error,
        MorrowPoolRunOptions{.retryOnError = true});
    if (!error.isNull()) {
        MorrowDatabaseClient::reportError(QBError(QStringLiteral("snowflake.autocomplete.load"), error.code(), error.userInfo()),
                                          {{QStringLiteral("dbc"), dbc->description()}});
        // Drops a partly filled cache, so the callback gets null after an error and not an
        // incomplete tree.
        cache.reset();
    }

    QStringList schemaNames;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            if (!weakSelf.lock())
                return;
            // A retry runs the block again; without this, names read before the failure would
            // appear twice.
            schemaNames.clear();
            const auto rows = SnowflakeScript::run(*client, schemasQuery(MorrowMetadataLoader::databaseOf(dbc)), blockError);
            while (rows && rows->next(blockError)) {
                const QString name = rows->stringForColumn(QStringLiteral("name")).value_or(QString());
                if (!name.isEmpty())
                    schemaNames.append(name);
            }
        },
        QStringLiteral("SnowflakeAutocompleteHelper:doLoadAutocompleteDetails"), dbc, nullptr,
        MorrowPoolRunOptions{.retryOnError = true});
    // No error object is passed to the query above, so a failure shows here only as missing names.
    // PUBLIC stands in when none were read, which means the callback never gets an empty list.
    if (schemaNames.isEmpty())
        schemaNames = {QStringLiteral("PUBLIC")};
    // Called before the foreign keys load, so the receiver does not wait for them and cannot count
    // on finding them in the shared cache yet.
    if (onFinished)
        onFinished(dbc, schemaNames, cache);
    loadForignKeys(dbc);
}

void SnowflakeAutocompleteHelper::loadForignKeys(const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto keys = SnowflakeAlterForeignKeysLogic::loadAllForeignKeys(dbc);
    MorrowForeignKeyList results;
    for (const auto& key : keys) {
        // A key without a parent table has nothing to point at; it is logged and left out while
        // the rest are still stored.
        if (key->parentTablePath().isEmpty()) {
            QBLog(QStringLiteral("SnowflakeAutocompleteHelper:loadForignKeys targetTable is blank."));
            continue;
        }
        auto model = MorrowResultsForeignKeyModel::fromKey(*key);
        results.append(model);
    }
    // Reached even when no key qualified, in which case an empty list is set for the connection.
    MorrowForeignKeyCache::sharedInstance().setForeignKeys(results, dbc);
}

QBDatabaseAutocompleteEntryList SnowflakeAutocompleteHelper::userFunctionsForDatabaseConnectionDetails(const std::shared_ptr<MorrowDBC>&)
{
    // No user functions are offered, whatever the connection.
    return {};
}
