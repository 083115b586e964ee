/*
 * Builds the autocomplete cache for a connection from one metadata query whose rows each describe
 * a column, then hands it to the caller's callback. Rows are folded into a schema, table and
 * column tree, and the three levels are also stored as flat lists in the cache. The folding
 * compares a row only with the last table and schema added, so it depends on the rows of one table
 * arriving together. Once the callback has run, the connection's foreign keys are loaded into a
 * separate shared cache.
 */
#include "Autocomplete/PostgresAutocompleteHelper.h"

#include "Autocomplete/PostgresMetadataLoader.h"
#include "Designer/PostgresAlterForeignKeysLogic.h"
#include "Scripts/PostgresScriptSupport.h"

#include <MorrowCore/Autocomplete/QBAutocompleteEntryCache.h>
#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Keys/MorrowForeignKeyCache.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Keys/MorrowResultsForeignKeyModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QDateTime>

namespace {

constexpr qint32 schemaCompletionType = 2;
constexpr qint32 tableCompletionType = 4;
constexpr qint32 columnCompletionType = 8;

// Covers both an invalid QVariant and a database null. An empty string is neither, so it passes as
// a value.
bool isMissing(const QVariant& value)
{
    return !value.isValid() || isQBNull(value);
}

} // namespace

PostgresAutocompleteHelper::PostgresAutocompleteHelper() = default;

PostgresAutocompleteHelper::~PostgresAutocompleteHelper() = default;

// Each call makes a new loader, and the connection plays no part in the choice.
std::shared_ptr<MorrowMetadataLoader> PostgresAutocompleteHelper::metadataLoaderForDBC(const std::shared_ptr<MorrowDBC>&)
{
    return std::make_shared<PostgresMetadataLoader>();
}

void PostgresAutocompleteHelper::doLoadAutocompleteDetails(const std::shared_ptr<MorrowDBC>& dbc,
                                                           LoadFinishedBlock onFinished)
{
    QBError error;
    const std::optional<QString> query = PostgresMetadataLoader::entriesQuery(dbc, &error);
    std::shared_ptr<QBAutocompleteEntryCache> cache;
    QVariant defaultSchema;
    const std::weak_ptr<QBAutocompleteHelper> weakSelf = weak_from_this();
    // The block fills cache, defaultSchema and error by reference, and they are read right after
    // this call, so it has to finish before executeQuery returns.
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // If the helper is already gone, the block stops before making a cache, and cache
            // stays null.
            if (!weakSelf.lock())
                return;
            cache = std::make_shared<QBAutocompleteEntryCache>(dbc->sqlKeywords(), dbc->sqlFunctions());
            // Milliseconds become fractional seconds, so 1500 ms is stored as 1.5.
            cache->setCacheTimestamp(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
            cache->setCacheType(1);
            // Without a query or a result the loop below is skipped, and the cache carries the
            // keywords and functions with empty object lists.
            const auto rows = query ? PostgresScript::run(*client, *query, blockError) : nullptr;
            QBDatabaseAutocompleteEntryList schemas;
            QBDatabaseAutocompleteEntryList tables;
            QBDatabaseAutocompleteEntryList columns;
            const QStringList names = rows ? rows->columnNames() : QStringList();
            const bool hasKind = names.contains(QStringLiteral("relkind"));
            bool defaultSchemaKnown = false;
            while (rows && rows->next(blockError)) {
                // The default schema is taken from the first row alone. The flag, rather than a
                // test of the value, marks it as read, so a null there is kept and every row is
                // then rejected below.
                if (!defaultSchemaKnown) {
                    defaultSchema = rows->objectForColumnIndex(0);
                    defaultSchemaKnown = true;
                }
                const QVariant schema = rows->objectForColumnIndex(1);
                const QVariant table = rows->objectForColumnIndex(2);
                const QVariant column = rows->objectForColumnIndex(3);
                const QVariant columnType = rows->objectForColumn(QStringLiteral("column_type"));
                // The first missing value in this order picks the logged message, and the row is
                // dropped without ending the load.
                const char* invalid = isMissing(schema)          ? "Invalid schemaName"
                                      : isMissing(table)         ? "Invalid tableName"
                                      : isMissing(column)        ? "Invalid columnName"
                                      : isMissing(columnType)    ? "Invalid columnDetails"
                                      : isMissing(defaultSchema) ? "Invalid defaultSchema"
                                                                 : nullptr;
                if (invalid) {
                    QBLog(QString::fromLatin1(invalid));
                    continue;
                }
                const QString schemaName = schema.toString();
                const QString tableName = table.toString();
                const bool system = PostgresMetadataLoader::isSystemSchema(schemaName);
                QBDatabaseAutocompleteEntryPtr tableEntry = tables.isEmpty() ? nullptr : tables.last();
                QBDatabaseAutocompleteEntryPtr schemaEntry = schemas.isEmpty() ? nullptr : schemas.last();
                // Both names must match, ignoring case. After public.orders, a row for
                // sales.orders has the same table name but starts a new table and a new schema.
                const bool sameTable = tableEntry && schemaEntry
                                    && tableEntry->entryName().compare(tableName, Qt::CaseInsensitive) == 0
                                    && schemaEntry->entryName().compare(schemaName, Qt::CaseInsensitive) == 0;
                // Rows (public, a, id), (public, a, name) and (public, b, id) give one schema, two
                // tables and three columns: the second row reuses a, the third adds b under the
                // same schema.
                if (!sameTable) {
                    tableEntry = createEntryNamed(tableName, QString(), tableCompletionType);
                    tableEntry->setIsSystemObject(system);
                    // The kind is read only from a table's first row. Without a relkind column, or
                    // with another kind, the entry gets no extra type detail.
                    if (hasKind) {
                        const QString kind = rows->stringForColumn(QStringLiteral("relkind")).value_or(QString());
                        if (kind == QLatin1String("v"))
                            tableEntry->setEntryAdditionalTypeDetails(QStringLiteral("View"));
                        else if (kind == QLatin1String("m") || kind == QLatin1String("mv"))
                            tableEntry->setEntryAdditionalTypeDetails(QStringLiteral("MaterializedView"));
                    }
                    tables.append(tableEntry);
                    if (!schemaEntry || schemaEntry->entryName().compare(schemaName, Qt::CaseInsensitive) != 0) {
                        schemaEntry = createEntryNamed(schemaName, QString(), schemaCompletionType);
                        schemaEntry->setIsSystemObject(system);
                        schemas.append(schemaEntry);
                    }
                    schemaEntry->addChild(tableEntry);
                    tableEntry->setEntryParent(schemaEntry);
                }
                auto columnEntry = createEntryNamed(column.toString(), columnType.toString(), columnCompletionType);
                columnEntry->setIsSystemObject(system);
                columnEntry->setEntryParent(tableEntry);
                tableEntry->addChild(columnEntry);
                columns.append(columnEntry);
            }
            cache->setSchemas(schemas);
            cache->setTables(tables);
            cache->setColumns(columns);
        },
        QStringLiteral("PostgresAutocompleteHelper:doLoadAutocompleteDetails"), dbc, &error);
    // The callback gets a one-element list even when no default schema was read.
    const QString schemaText = isMissing(defaultSchema) ? QString(QLatin1String("")) : defaultSchema.toString();
    if (onFinished)
        onFinished(dbc, QStringList{schemaText}, cache);
    // Runs after the callback, so completion entries are delivered without waiting for the keys.
    loadForignKeys(dbc);
}

void PostgresAutocompleteHelper::loadForignKeys(const std::shared_ptr<MorrowDBC>& dbc)
{
    QBError error;
    const auto keys = PostgresAlterForeignKeysLogic::loadAllForeignKeys(dbc, &error);
    MorrowForeignKeyList results;
    // A failed load leaves results empty, and that empty list is still passed to the shared cache
    // below.
    if (error.isNull()) {
        for (const auto& key : keys) {
            if (!key)
                continue;
            // A key without a target table is logged and left out, while the remaining keys are
            // still converted.
            if (key->targetTablePath().isEmpty()) {
                QBLog(QStringLiteral("PostgresAutocompleteHelper:loadForignKeys targetTable is blank."));
                continue;
            }
            auto model = MorrowResultsForeignKeyModel::fromKey(*key);
            results.append(model);
        }
    }
    MorrowForeignKeyCache::sharedInstance().setForeignKeys(results, dbc);
}

// Does not consult the cache built above; the list comes from storedFunctionsForDBC.
QBDatabaseAutocompleteEntryList
PostgresAutocompleteHelper::userFunctionsForDatabaseConnectionDetails(const std::shared_ptr<MorrowDBC>& dbc)
{
    return storedFunctionsForDBC(dbc);
}
