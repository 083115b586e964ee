#include "Autocomplete/PostgresMetadataLoader.h"

#include "Scripts/PostgresScriptSupport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Metadata/MorrowMetadataStore.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QDateTime>

namespace {

constexpr qint32 schemaObjectType = 2;
constexpr qint32 tableObjectType = 4;
constexpr qint32 columnObjectType = 8;
constexpr qint32 viewObjectType = 512;

} // namespace

bool PostgresMetadataLoader::isSystemSchema(const QString& schema)
{
    static const QStringList systemSchemas{QStringLiteral("information_schema"), QStringLiteral("pg_catalog"),
                                           QStringLiteral("pg_internal"), QStringLiteral("pg_toast")};
    return systemSchemas.contains(schema, Qt::CaseInsensitive);
}

std::optional<QString> PostgresMetadataLoader::entriesQuery(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    const QString database = dbc && !dbc->database().isNull() ? dbc->database() : QString(QLatin1String(""));
    return PostgresScript::namedQuery(dbc, QStringLiteral("List_EntriesForAutocomplete"),
                                      {{QStringLiteral("TABLE_SCHEMA"), MorrowQueryTemplateValue::literal(database)}},
                                      error);
}

bool PostgresMetadataLoader::loadMetadataFor(const std::shared_ptr<MorrowDBC>& dbc, MorrowMetadataStore& store,
                                             QBError* error)
{
    const QString database = dbc && !dbc->database().isNull() ? dbc->database() : QString(QLatin1String(""));
    struct EntryRow {
        QString schema;
        QString table;
        QString column;
        std::optional<QString> columnType;
        QString kind;
    };
    QList<EntryRow> entries;
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // A retry after a lost connection reads everything again.
            entries.clear();
            const std::optional<QString> query = entriesQuery(dbc, blockError);
            const auto rows = query ? PostgresScript::run(*client, *query, blockError) : nullptr;
            while (rows && rows->next(blockError))
                entries.append({rows->stringForColumnIndex(1).value_or(QString()),
                                rows->stringForColumnIndex(2).value_or(QString()),
                                rows->stringForColumnIndex(3).value_or(QString()),
                                rows->stringForColumn(QStringLiteral("column_type")),
                                rows->stringForColumn(QStringLiteral("relkind")).value_or(QString())});
        },
        QStringLiteral("PostgresMetadataLoader"), dbc, &runError, MorrowPoolRunOptions{.retryOnError = true});
    QBSetError(error, runError);
    if (!runError.isNull())
        return false;
    // Cleared inside the batch: a failed read keeps the previous objects.
    store.performBatch([&] {
        store.clearDatabase(database);
        std::optional<QString> schema;
        std::optional<QString> table;
        std::optional<qint64> schemaId;
        std::optional<qint64> tableId;
        const auto idOf = [](qint64 id) { return id >= 0 ? std::optional<qint64>(id) : std::nullopt; };
        for (const EntryRow& row : std::as_const(entries)) {
            const bool system = isSystemSchema(row.schema);
            if (!schema || schema->compare(row.schema, Qt::CaseInsensitive) != 0) {
                schemaId = idOf(store.insertObjectWithDatabaseName(database, std::nullopt, schemaObjectType, row.schema,
                                                                   row.schema, std::nullopt, std::nullopt, system, 0));
                schema = row.schema;
                table.reset();
            }
            if (!table || table->compare(row.table, Qt::CaseInsensitive) != 0) {
                const bool view = row.kind == QLatin1String("v") || row.kind == QLatin1String("m");
                const QString details = row.kind == QLatin1String("v")   ? QStringLiteral("View")
                                        : row.kind == QLatin1String("m") ? QStringLiteral("Materialized View")
                                                                         : QStringLiteral("Table");
                tableId = idOf(store.insertObjectWithDatabaseName(database, schemaId,
                                                                  view ? viewObjectType : tableObjectType, row.table,
                                                                  row.schema, row.table, details, system, 0));
                table = row.table;
            }
            store.insertObjectWithDatabaseName(database, tableId, columnObjectType, row.column, row.schema, row.table,
                                               row.columnType, system, 0);
        }
    });
    const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    store.setCacheMetaWithDatabaseName(database, QStringLiteral("last_loaded"), QString::asprintf("%f", now));
    QBLog(QStringLiteral("[PostgresMetadataLoader] Loaded %1 objects for database %2")
              .arg(store.objectCountForDatabase(database))
              .arg(database));
    return true;
}
