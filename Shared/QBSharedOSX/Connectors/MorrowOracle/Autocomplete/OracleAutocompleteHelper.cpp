#include "Autocomplete/OracleAutocompleteHelper.h"

#include "Client/OracleHelper.h"
#include "Connection/OracleSchemaHelper.h"
#include "Designer/OracleAlterForeignKeysLogic.h"
#include <MorrowCore/Autocomplete/QBAutocompleteEntryCache.h>
#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Keys/MorrowForeignKeyCache.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Keys/MorrowResultsForeignKeyModel.h>
#include <MorrowCore/Metadata/MorrowMetadataLoader.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowOracle/Autocomplete/OracleMetadataLoader.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QDateTime>
#include <QString>

#include <optional>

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
            for (const OracleMetadataLoader::CompletionRow& row : OracleMetadataLoader::completionRows(*client, dbc, blockError)) {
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
        auto model = MorrowResultsForeignKeyModel::fromKey(*key);
        results.append(model);
    }
    MorrowForeignKeyCache::sharedInstance().setForeignKeys(results, dbc);
}

QBDatabaseAutocompleteEntryList OracleAutocompleteHelper::userFunctionsForDatabaseConnectionDetails(const std::shared_ptr<MorrowDBC>&)
{
    return {};
}
