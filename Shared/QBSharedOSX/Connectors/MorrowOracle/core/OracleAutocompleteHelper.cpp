#include "core/OracleAutocompleteHelper.h"

#include "core/OracleAlterForeignKeysLogic.h"
#include "core/OracleEscaper.h"
#include "core/OracleSchemaHelper.h"
#include "scripts/OracleScriptSupport.h"
#include <MorrowCore/Autocomplete/QBAutocompleteEntryCache.h>
#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Keys/MorrowForeignKeyCache.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Keys/MorrowResultsForeignKeyModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QDateTime>

namespace {

struct OracleCompletionRow {
    QString owner;
    QString table;
    QString column;
    QString typeName;
    qint64 length = 0;
    // None when the query has no OBJECT_TYPE column.
    std::optional<bool> isView;
};

// The rows of "List_EntriesForAutocomplete", read on the client; the error
// of the fill or of the run in the out-parameter.
QList<OracleCompletionRow> oracleCompletionRows(MorrowDatabaseClient& client, const std::shared_ptr<MorrowDBC>& dbc,
                                                QBError* error)
{
    QList<OracleCompletionRow> entries;
    const QString clause = OracleSchemaHelper::skipSystemSchemasClause(QStringLiteral("a.OWNER"), dbc->connectionId());
    const std::optional<QString> sql = MorrowNamedQuery::filledQuery(
        dbc, QStringLiteral("List_EntriesForAutocomplete"),
        {{QStringLiteral("SCHEMA_CLAUSE"), MorrowQueryTemplateValue::clause(clause)}}, error);
    const auto rows = sql ? client.executeQuery(*sql, error) : nullptr;
    const bool hasType = rows && rows->columnNames().contains(QStringLiteral("OBJECT_TYPE"), Qt::CaseInsensitive);
    while (rows && rows->next(error)) {
        OracleCompletionRow row;
        row.owner = rows->stringForColumnIndex(0).value_or(QString());
        row.table = rows->stringForColumnIndex(1).value_or(QString());
        row.column = rows->stringForColumnIndex(2).value_or(QString());
        row.typeName = rows->stringForColumnIndex(3).value_or(QString());
        row.length = rows->stringForColumnIndex(4).value_or(QString()).toLongLong();
        if (hasType)
            row.isView = rows->stringForColumn(QStringLiteral("OBJECT_TYPE"))
                             .value_or(QString())
                             .compare(QLatin1String("VIEW"), Qt::CaseInsensitive) == 0;
        entries.append(row);
    }
    return entries;
}

} // namespace

bool OracleMetadataLoader::loadMetadataFor(const std::shared_ptr<MorrowDBC>& dbc, MorrowMetadataStore& store,
                                           QBError* error)
{
    QList<OracleCompletionRow> entries;
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            entries = oracleCompletionRows(*client, dbc, blockError);
        },
        QStringLiteral("OracleMetadataLoader"), dbc, &runError, MorrowPoolRunOptions{.retryOnError = true});
    if (!runError.isNull()) {
        QBLog(QStringLiteral("[OracleMetadataLoader] Error loading metadata: %1").arg(runError.localizedDescription()));
        QBSetError(error, runError);
        return false;
    }
    QList<ColumnEntry> columns;
    columns.reserve(entries.size());
    for (const OracleCompletionRow& row : std::as_const(entries)) {
        ColumnEntry column;
        column.schema = row.owner;
        column.table = row.table;
        column.column = row.column;
        column.columnDetails = row.length > 0 ? QStringLiteral("%1(%2)").arg(row.typeName).arg(row.length) : row.typeName;
        // Without the kind every object counts as a view.
        column.isView = row.isView.value_or(true);
        column.tableDetails = column.isView ? QStringLiteral("View") : QStringLiteral("Table");
        column.columnType = row.typeName;
        columns.append(std::move(column));
    }
    storeEntries(store, databaseOf(dbc), columns, {}, QStringLiteral("OracleMetadataLoader"));
    return true;
}

OracleAutocompleteHelper::OracleAutocompleteHelper() = default;

OracleAutocompleteHelper::~OracleAutocompleteHelper() = default;

std::shared_ptr<MorrowMetadataLoader> OracleAutocompleteHelper::metadataLoaderForDBC(const std::shared_ptr<MorrowDBC>&)
{
    return std::make_shared<OracleMetadataLoader>();
}

void OracleAutocompleteHelper::doLoadAutocompleteDetails(const std::shared_ptr<MorrowDBC>& dbc,
                                                         LoadFinishedBlock onFinished)
{
    std::shared_ptr<QBAutocompleteEntryCache> cache;
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            cache = std::make_shared<QBAutocompleteEntryCache>(dbc->sqlKeywords(), dbc->sqlFunctions());
            cache->setCacheTimestamp(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
            cache->setCacheType(1);
            QBDatabaseAutocompleteEntryList schemas;
            QBDatabaseAutocompleteEntryList tables;
            QBDatabaseAutocompleteEntryList columns;
            for (const OracleCompletionRow& row : oracleCompletionRows(*client, dbc, blockError)) {
                const std::optional<QString> kind =
                    row.isView ? std::optional<QString>(*row.isView ? QStringLiteral("View") : QStringLiteral("Table"))
                               : std::nullopt;
                appendCompletionColumn(schemas, tables, columns, row.owner, row.table, kind, row.column,
                                       OracleHelper::columnDataTypeDisplay(row.typeName, row.length));
            }
            cache->setSchemas(schemas);
            cache->setTables(tables);
            cache->setColumns(columns);
        },
        QStringLiteral("OracleAutocompleteHelper:doLoadAutocompleteDetails:onFinished:"), dbc, &error,
        MorrowPoolRunOptions{.retryOnError = true});
    if (!error.isNull()) {
        QVariantMap details{{QStringLiteral("dbc"), dbc->description()}};
        MorrowDatabaseClient::reportError(QBError(QStringLiteral("oracle.autocomplete.load"), error.code(), error.userInfo()),
                                          details);
    }
    if (cache) {
        auto columns = cache->columns();
        columns.append(createEntryNamed(QStringLiteral("rownum"), QString(), 8));
        cache->setColumns(columns);
    }
    if (onFinished)
        onFinished(dbc, std::nullopt, cache);
    loadForignKeys(dbc);
}

void OracleAutocompleteHelper::loadForignKeys(const std::shared_ptr<MorrowDBC>& dbc)
{
    QBError error;
    const OracleForeignKeyList keys = OracleAlterForeignKeysLogic::loadAllForeignKeys(dbc, &error);
    // A failed read keeps the keys known before.
    if (!error.isNull())
        return;
    MorrowForeignKeyList results;
    for (const auto& key : keys) {
        if (key->targetTablePath().isEmpty()) {
            QBLog(QStringLiteral("OracleAutocompleteHelper:loadForignKeys: targetTable is blank."));
            continue;
        }
        auto model = std::make_shared<MorrowResultsForeignKeyModel>();
        model->setParentTablePath(key->parentTablePath());
        model->setTargetTablePath(key->targetTablePath());
        for (const auto& pair : key->columnMapping())
            model->addColumnMapping(pair->localColumn(), pair->targetColumn());
        results.append(model);
    }
    MorrowForeignKeyCache::sharedInstance().setForeignKeys(results, dbc);
}

QBDatabaseAutocompleteEntryList OracleAutocompleteHelper::userFunctionsForDatabaseConnectionDetails(const std::shared_ptr<MorrowDBC>&)
{
    return {};
}
