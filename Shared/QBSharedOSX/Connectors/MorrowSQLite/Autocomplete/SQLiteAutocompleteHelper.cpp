/*
 * Supplies SQLite completion with metadata loaders and copies the foreign keys of a connection's
 * cached tables into the shared foreign-key cache. The fallback load reads nothing and only
 * reports back through its callback. The methods here keep nothing between calls and work from the
 * connection they are given.
 */
#include "Autocomplete/SQLiteAutocompleteHelper.h"

#include "Autocomplete/SQLiteMetadataLoader.h"
#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include "Connection/SQLiteDatabaseConnectionHelper.h"
#include <MorrowCore/Keys/MorrowForeignKeyCache.h>
#include <MorrowCore/Keys/MorrowResultsForeignKeyModel.h>
#include <QBCore/Logging/QBLogHelper.h>
#include "Schema/SQLiteTable.h"
#include "Schema/SQLiteTableForeignKey.h"

SQLiteAutocompleteHelper::SQLiteAutocompleteHelper() = default;

SQLiteAutocompleteHelper::~SQLiteAutocompleteHelper() = default;

std::shared_ptr<MorrowMetadataLoader> SQLiteAutocompleteHelper::metadataLoaderForDBC(const std::shared_ptr<MorrowDBC>&)
{
    return std::make_shared<SQLiteMetadataLoader>();
}

void SQLiteAutocompleteHelper::doLoadAutocompleteDetails(const std::shared_ptr<MorrowDBC>& dbc,
                                                         LoadFinishedBlock onFinished)
{
    QBLog(
        QStringLiteral("[SQLiteAutocompleteHelper] No metadata store; completion stays empty."));
    if (onFinished)
        onFinished(dbc, std::nullopt, nullptr);
}

void SQLiteAutocompleteHelper::loadForignKeys(const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto sqlite = std::dynamic_pointer_cast<SQLiteDatabaseConnectionDetails>(dbc);
    const auto cache = sqlite ? sqlite->dbcHelper() : nullptr;
    // A connection of another type, or one without a helper, leaves the shared cache as it was. An
    // empty table list still goes on and stores an empty key list.
    if (!cache)
        return;
    MorrowForeignKeyList keys;
    for (const auto& table : cache->sqliteTables()) {
        if (!table)
            continue;
        for (const auto& foreignKey : table->foreignKeys()) {
            if (!foreignKey || foreignKey->targetTable().isEmpty())
                continue;
            keys.append(foreignKey->resultsForeignKey(table->name()));
        }
    }
    // Stored once after the loop, because each call replaces the connection's earlier entries; a
    // call per table would keep only the last table's keys.
    MorrowForeignKeyCache::sharedInstance().setForeignKeys(keys, dbc);
}

QBDatabaseAutocompleteEntryList SQLiteAutocompleteHelper::userFunctionsForDatabaseConnectionDetails(
    const std::shared_ptr<MorrowDBC>&)
{
    return {};
}
