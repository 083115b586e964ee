#include "Autocomplete/PostgresMetadataLoader.h"

#include "Scripts/PostgresScriptSupport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Metadata/MorrowMetadataStore.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Platform/QBError.h>


bool PostgresMetadataLoader::isSystemSchema(const QString& schema)
{
    static const QStringList systemSchemas{QStringLiteral("information_schema"), QStringLiteral("pg_catalog"),
                                           QStringLiteral("pg_internal"), QStringLiteral("pg_toast")};
    return systemSchemas.contains(schema, Qt::CaseInsensitive);
}

std::optional<QString> PostgresMetadataLoader::entriesQuery(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    const QString database = databaseOf(dbc);
    return MorrowNamedQuery::filledQuery(dbc, QStringLiteral("List_EntriesForAutocomplete"),
                                      {{QStringLiteral("TABLE_SCHEMA"), MorrowQueryTemplateValue::literal(database)}},
                                      error);
}

bool PostgresMetadataLoader::loadMetadataFor(const std::shared_ptr<MorrowDBC>& dbc, MorrowMetadataStore& store,
                                             QBError* error)
{
    const QString database = databaseOf(dbc);
    QList<ColumnEntry> entries;
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // A retry after a lost connection reads everything again.
            entries.clear();
            const std::optional<QString> query = entriesQuery(dbc, blockError);
            const auto rows = query ? PostgresScript::run(*client, *query, blockError) : nullptr;
            while (rows && rows->next(blockError)) {
                ColumnEntry entry;
                entry.schema = rows->stringForColumnIndex(1).value_or(QString());
                entry.table = rows->stringForColumnIndex(2).value_or(QString());
                entry.column = rows->stringForColumnIndex(3).value_or(QString());
                entry.columnDetails = rows->stringForColumn(QStringLiteral("column_type"));
                entry.isNullable = !rows->boolForColumn(QStringLiteral("not_null")).toBool();
                const QString kind = rows->stringForColumn(QStringLiteral("relkind")).value_or(QString());
                entry.isView = kind == QLatin1String("v") || kind == QLatin1String("m");
                entry.tableDetails = kind == QLatin1String("v")   ? QStringLiteral("View")
                                     : kind == QLatin1String("m") ? QStringLiteral("Materialized View")
                                                                  : QStringLiteral("Table");
                entry.schemaIsSystem = entry.isSystem = isSystemSchema(entry.schema);
                entries.append(std::move(entry));
            }
        },
        QStringLiteral("PostgresMetadataLoader"), dbc, &runError, MorrowPoolRunOptions{.retryOnError = true});
    QBSetError(error, runError);
    if (!runError.isNull())
        return false;
    storeEntries(store, database, entries, {}, QStringLiteral("PostgresMetadataLoader"));
    return true;
}
