/*
 * Reads one database's schemas, tables, views, columns and functions from the server's catalogue
 * and hands them to the metadata store in one step. loadMetadataFor runs two named queries one
 * after the other on the same pooled client and gathers the rows in two lists that live outside
 * the pool block, which is why the block empties them before filling them. The column query
 * decides whether the load succeeds, while a failed function query costs the functions and leaves
 * a log line. The store is written after the pool call, and not at all when that reported an
 * error.
 */
#include "Autocomplete/PostgresMetadataLoader.h"

#include "Scripts/PostgresScriptSupport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <MorrowCore/Metadata/MorrowMetadataStore.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Logging/QBLogHelper.h>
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
    // The placeholder is named TABLE_SCHEMA, yet what goes into it is the database's name.
    return MorrowNamedQuery::filledQuery(dbc, QStringLiteral("List_EntriesForAutocomplete"),
                                      {{QStringLiteral("TABLE_SCHEMA"), MorrowQueryTemplateValue::literal(database)}},
                                      error);
}

bool PostgresMetadataLoader::loadMetadataFor(const std::shared_ptr<MorrowDBC>& dbc, MorrowMetadataStore& store,
                                             QBError* error)
{
    const QString database = databaseOf(dbc);
    QList<ColumnEntry> entries;
    QList<ObjectEntry> functions;
    // Kept apart from the caller's error, which may be null, so the outcome can still be tested
    // after the pool call.
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // A retry after a lost connection reads everything again.
            entries.clear();
            const std::optional<QString> query = entriesQuery(dbc, blockError);
            auto rows = query ? PostgresScript::run(*client, *query, blockError) : nullptr;
            while (rows && rows->next(blockError)) {
                ColumnEntry entry;
                entry.schema = rows->stringForColumnIndex(1).value_or(QString());
                entry.table = rows->stringForColumnIndex(2).value_or(QString());
                entry.column = rows->stringForColumnIndex(3).value_or(QString());
                entry.columnDetails = rows->stringForColumn(QStringLiteral("column_type"));
                entry.isNullable = !rows->boolForColumn(QStringLiteral("not_null")).toBool();
                const QString kind = rows->stringForColumn(QStringLiteral("relkind")).value_or(QString());
                // relkind is pg_class's code: v is a view, m a materialized view. Other kinds,
                // such as r, p (partitioned) or f (foreign), are shown as tables.
                entry.isView = kind == QLatin1String("v") || kind == QLatin1String("m");
                entry.tableDetails = kind == QLatin1String("v")   ? QStringLiteral("View")
                                     : kind == QLatin1String("m") ? QStringLiteral("Materialized View")
                                                                  : QStringLiteral("Table");
                entry.schemaIsSystem = entry.isSystem = isSystemSchema(entry.schema);
                entries.append(std::move(entry));
            }
            if (!blockError || !blockError->isNull())
                return;
            // One statement at a time on a client: the cursor goes before the next.
            rows.reset();
            // The database's own functions, with their arguments, beside the
            // dialect's built-in ones. A server without them (or that refuses
            // the catalogue query) still has its tables.
            functions.clear();
            // An error of its own keeps a refused function query out of blockError, where it would
            // count against the tables already read.
            QBError functionError;
            const std::optional<QString> functionQuery =
                MorrowNamedQuery::filledQuery(dbc, QStringLiteral("List_FunctionsForAutocomplete"), {}, &functionError);
            const auto functionRows =
                functionQuery ? PostgresScript::run(*client, *functionQuery, &functionError) : nullptr;
            while (functionRows && functionRows->next(&functionError)) {
                ObjectEntry function;
                function.objectType = MorrowMetadataObject::functionType;
                function.schema = functionRows->stringForColumnIndex(0).value_or(QString());
                function.name = functionRows->stringForColumnIndex(1).value_or(QString());
                // Name add with arguments "a integer, b integer" becomes add(a integer, b
                // integer). Both values go through one arg() call, so a %2 inside a name is not
                // taken for a placeholder.
                function.details = QStringLiteral("%1(%2)").arg(function.name,
                                                                functionRows->stringForColumnIndex(2).value_or(QString()));
                functions.append(std::move(function));
            }
            if (!functionError.isNull())
                QBLog(QStringLiteral("The functions of %1 are not offered: %2")
                          .arg(database, functionError.localizedDescription()));
        },
        QStringLiteral("PostgresMetadataLoader"), dbc, &runError, MorrowPoolRunOptions{.retryOnError = true});
    QBSetError(error, runError);
    if (!runError.isNull())
        return false;
    // A read without an error goes to the store even when it found no rows, with empty lists.
    storeEntries(store, database, entries, functions, QStringLiteral("PostgresMetadataLoader"));
    return true;
}
