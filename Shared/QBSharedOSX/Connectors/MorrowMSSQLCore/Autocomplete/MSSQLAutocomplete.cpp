/*
 * Reads the columns, routines and user types of a SQL Server database and prepares them for
 * completion. The metadata loader and the completion helper share one row reader, which picks a
 * query by title, fills it in and returns one row per column. Both read inside a pool run that may
 * be repeated, so each attempt has to rebuild its results from the start. The loader writes to the
 * store only after the run has succeeded, while the helper logs an error and still calls its
 * callback. The helper then refreshes the shared foreign key cache, and a small separate loader
 * cleans up the names of temporary tables.
 */
#include "Autocomplete/MSSQLAutocomplete.h"

#include "Client/MSSQLTypeDisplay.h"
#include "Designer/MSSQLDesignerLoaders.h"
#include "Scripts/MSSQLScriptSupport.h"
#include <MorrowCore/Autocomplete/QBAutocompleteEntryCache.h>
#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Keys/MorrowForeignKeyCache.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Keys/MorrowResultsForeignKeyModel.h>
#include <MorrowCore/Metadata/MorrowMetadataStore.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QDateTime>

namespace {

// One column of a table or view; the schema, the table name and the kind repeat on every row of
// the same table. The flag defaults match the fallbacks that mssqlCompletionRows passes for absent
// values.
struct MSSQLCompletionRow {
    QString schema;
    QString table;
    QString column;
    QString columnType;
    QString typeDisplay;
    bool isView = false;
    bool isNullable = true;
    bool isPrimaryKey = false;
};

// Keeps a missing number apart from a real zero: a database null gives nullopt, while a scale of 0
// comes back as 0.
std::optional<qint64> mssqlCompletionNumber(DatabaseResultSet& rows, const QString& name)
{
    const QVariant value = rows.numberForColumn(name);
    return value.isValid() && !isQBNull(value) ? std::optional<qint64>(value.toLongLong()) : std::nullopt;
}

// Returns the absent value in two cases: the result has no such column, or the column holds null.
// The name check comes first so the result set is never asked for a column it lacks. Without an
// isNullable column, for example, every row counts as nullable.
bool mssqlCompletionFlag(DatabaseResultSet& rows, const QStringList& names, const QString& name, bool absent)
{
    if (!names.contains(name, Qt::CaseInsensitive))
        return absent;
    const QVariant value = rows.boolForColumn(name);
    return value.isValid() && !isQBNull(value) ? value.toBool() : absent;
}

// The first title the query loader knows wins, so the order of titles is the order of preference.
// Later titles are not tried, even when filling in the chosen one fails. Errors stay inside this
// function, and callers see only nullopt, which they treat as nothing to read.
std::optional<QString> mssqlCompletionQuery(const std::shared_ptr<MorrowDBC>& dbc, const QStringList& titles)
{
    for (const auto& title : titles) {
        QBError missing;
        if (!dbc->queryLoader()->queryByTitle(title, &missing))
            continue;
        // The tree's listings narrow by kind; completion takes every kind.
        return MorrowNamedQuery::filledQuery(dbc, title, {{QStringLiteral("EXTRA_WHERE_CLAUSE"), MorrowQueryTemplateValue::clause(QString())}},
                                       &missing);
    }
    return std::nullopt;
}

// Without a usable query the list is empty and error is left alone. When reading fails partway,
// the rows read so far are still returned, so callers have to look at the error and not at the
// size of the list.
QList<MSSQLCompletionRow> mssqlCompletionRows(MorrowDatabaseClient& client, const std::shared_ptr<MorrowDBC>& dbc,
                                              QBError* error)
{
    QList<MSSQLCompletionRow> entries;
    const auto query = mssqlCompletionQuery(dbc, {QStringLiteral("List_EntriesForAutocomplete")});
    const auto rows = query ? client.executeQuery(*query, error) : nullptr;
    const QStringList names = rows ? rows->columnNames() : QStringList();
    while (rows && rows->next(error)) {
        MSSQLCompletionRow row;
        row.schema = rows->stringForColumn(QStringLiteral("schemaName")).value_or(QString());
        row.table = rows->stringForColumn(QStringLiteral("tableName")).value_or(QString());
        row.column = rows->stringForColumn(QStringLiteral("columnName")).value_or(QString());
        row.columnType = rows->stringForColumn(QStringLiteral("columnType")).value_or(QString());
        row.typeDisplay = MSSQLTypeDisplay::displayForColumnType(
            row.columnType, mssqlCompletionNumber(*rows, QStringLiteral("dataSize")),
            mssqlCompletionNumber(*rows, QStringLiteral("precision")), mssqlCompletionNumber(*rows, QStringLiteral("scale")));
        // Any table type that contains VIEW, in upper or lower case, counts as a view; a null type
        // counts as a table.
        row.isView = rows->stringForColumn(QStringLiteral("tableType")).value_or(QString()).contains(QStringLiteral("VIEW"), Qt::CaseInsensitive);
        row.isNullable = mssqlCompletionFlag(*rows, names, QStringLiteral("isNullable"), true);
        row.isPrimaryKey = mssqlCompletionFlag(*rows, names, QStringLiteral("isPrimaryKey"), false);
        entries.append(row);
    }
    return entries;
}

} // namespace

bool MSSQLMetadataLoader::loadMetadataFor(const std::shared_ptr<MorrowDBC>& dbc, MorrowMetadataStore& store, QBError* error)
{
    const QString database = databaseOf(dbc);
    QBLog(QStringLiteral("[MSSQLMetadataLoader] Loading metadata for database: %1").arg(database));
    QList<MSSQLCompletionRow> entries;
    QList<ObjectEntry> objects;
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // A retry after a lost connection reads everything again.
            entries = mssqlCompletionRows(*client, dbc, blockError);
            // The entries above are replaced by assignment, but objects are appended, so without
            // this clear a second attempt would list the first attempt's objects twice.
            objects.clear();
            // Each step holds the titles to try in order, the type number stored with every object
            // found, and the text shown as its details. A step with no known title is skipped and
            // the next one still runs.
            const QList<std::tuple<QStringList, qint32, QString>> steps{
                {{QStringLiteral("iOS_DatabaseTree_ListStoredProcedures_NonSystem"),
                  QStringLiteral("List_StoredProceduresInDatabase_NonSystem")}, 256, QStringLiteral("Stored Procedure")},
                {{QStringLiteral("iOS_DatabaseTree_ListFunctions_NonSystem"),
                  QStringLiteral("List_FunctionsByTypeInDatabase_NonSystem")}, 32, QStringLiteral("Function")},
                {{QStringLiteral("iOS_DatabaseTree_ListUserTypes_NonSystem"),
                  QStringLiteral("List_UserTypesByTypeInDatabase_NonSystem")}, 1024, QStringLiteral("User Type")},
            };
            for (const auto& [titles, type, details] : steps) {
                const auto query = mssqlCompletionQuery(dbc, titles);
                const auto rows = query ? client->executeQuery(*query, blockError) : nullptr;
                // Columns are read by position: the second result column is passed ahead of the
                // first. A query behind these titles has to keep that column order.
                while (rows && rows->next(blockError))
                    objects.append({type, details, rows->stringForColumnIndex(1).value_or(QString()),
                                    rows->stringForColumnIndex(0).value_or(QString())});
            }
        },
        QStringLiteral("MSSQLMetadataLoader"), dbc, &runError, MorrowPoolRunOptions{.retryOnError = true});
    // Leaving here, before storeEntries, means a failed read does not touch what the store already
    // holds.
    if (!runError.isNull()) {
        QBLog(QStringLiteral("[MSSQLMetadataLoader] Error loading metadata: %1").arg(runError.localizedDescription()));
        QBSetError(error, runError);
        return false;
    }
    QList<ColumnEntry> columns;
    columns.reserve(entries.size());
    // Turns each row into a store entry. The readable type goes into columnDetails, while the raw
    // type name is kept beside it in columnType.
    for (const MSSQLCompletionRow& row : std::as_const(entries)) {
        ColumnEntry column;
        column.schema = row.schema;
        column.table = row.table;
        column.column = row.column;
        column.columnDetails = row.typeDisplay;
        column.isView = row.isView;
        column.tableDetails = row.isView ? QStringLiteral("View") : QStringLiteral("Table");
        column.isPrimaryKey = row.isPrimaryKey;
        column.isNullable = row.isNullable;
        column.columnType = row.columnType;
        columns.append(std::move(column));
    }
    storeEntries(store, database, columns, objects, QStringLiteral("MSSQLMetadataLoader"));
    return true;
}

MSSQLAutocompleteHelper::MSSQLAutocompleteHelper() = default;

MSSQLAutocompleteHelper::~MSSQLAutocompleteHelper() = default;

std::shared_ptr<MorrowMetadataLoader> MSSQLAutocompleteHelper::metadataLoaderForDBC(const std::shared_ptr<MorrowDBC>&)
{
    return std::make_shared<MSSQLMetadataLoader>();
}

void MSSQLAutocompleteHelper::doLoadAutocompleteDetails(const std::shared_ptr<MorrowDBC>& dbc, LoadFinishedBlock onFinished)
{
    std::shared_ptr<QBAutocompleteEntryCache> cache;
    QString defaultSchema;
    // The helper has to be owned by a shared_ptr. Otherwise this weak pointer is empty, the block
    // returns at once and the callback receives a null cache.
    const std::weak_ptr<QBAutocompleteHelper> weakSelf = weak_from_this();
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            if (!weakSelf.lock())
                return;
            // A new cache and new lists for each attempt keep a retry from adding to what an
            // earlier attempt collected.
            cache = std::make_shared<QBAutocompleteEntryCache>(dbc->sqlKeywords(), dbc->sqlFunctions());
            // The timestamp is in seconds with a fraction: 1500 milliseconds become 1.5.
            cache->setCacheTimestamp(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
            cache->setCacheType(1);
            // value(0) gives an empty string when there are no default schemas, and that empty
            // string selects the fallback further down.
            defaultSchema = client->dbc() ? client->dbc()->defaultSchemas().value(0) : QString();
            QBDatabaseAutocompleteEntryList schemas;
            QBDatabaseAutocompleteEntryList tables;
            QBDatabaseAutocompleteEntryList columns;
            for (const MSSQLCompletionRow& row : mssqlCompletionRows(*client, dbc, blockError))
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
    // A known default schema is reported alone. With none, all cached schemas are reported, so a
    // cache holding dbo and sales yields both names; without a cache the list stays empty.
    QStringList schemaNames;
    if (!defaultSchema.isEmpty())
        schemaNames.append(defaultSchema);
    else if (cache)
        for (const auto& schema : cache->schemas())
            schemaNames.append(schema->entryName());
    // This runs after an error as well, so the callback has to cope with a null or incomplete
    // cache.
    if (onFinished)
        onFinished(dbc, schemaNames, cache);
    loadForignKeys(dbc);
}

// Collects the complete list first and hands it to the shared cache in one call, which also
// happens when no key was found.
void MSSQLAutocompleteHelper::loadForignKeys(const std::shared_ptr<MorrowDBC>& dbc)
{
    QBError ignored;
    MorrowForeignKeyList results;
    for (const auto& key : MSSQLDesignerLoaders::loadAllForeignKeys(dbc, &ignored)) {
        if (key->targetTablePath().isEmpty()) {
            QBLog(QStringLiteral("MSSQLAutocompleteHelper:loadForignKeys: targetTable is blank."));
            continue;
        }
        auto model = std::make_shared<MorrowResultsForeignKeyModel>();
        model->setParentTablePath(key->parentTablePath());
        model->setTargetTablePath(key->targetTablePath());
        // A key over several columns adds one mapping per column pair, in the order of the key's
        // own mapping.
        for (const auto& pair : key->columnMapping())
            model->addColumnMapping(pair->localColumn(), pair->targetColumn());
        results.append(model);
    }
    MorrowForeignKeyCache::sharedInstance().setForeignKeys(results, dbc);
}

// Cuts the listed name at the first run of four underscores, so #orders________001A gives #orders.
// A name without such a run gives an empty string.
QString MSSQLAutocompleteHelperLoader::processTableName(const QString& tableName)
{
    const qsizetype padding = tableName.indexOf(QStringLiteral("____"));
    if (padding < 0 || tableName.compare(QStringLiteral("#dm_hadr_database_replica_states"), Qt::CaseInsensitive) == 0)
        return {};
    const QString name = tableName.left(padding);
    // A global temporary table (##name) is listed by its own name.
    if (name.startsWith(QStringLiteral("##")))
        return {};
    return name;
}

QBDatabaseAutocompleteEntryList MSSQLAutocompleteHelper::userFunctionsForDatabaseConnectionDetails(const std::shared_ptr<MorrowDBC>&)
{
    return {};
}
