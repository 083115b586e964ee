#include "Autocomplete/MySQLMetadataLoader.h"

#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Metadata/MorrowMetadataStore.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <QBCore/Platform/QBError.h>

std::shared_ptr<DatabaseResultSet> MySQLMetadataLoader::runEntriesQuery(MorrowDatabaseClient& client,
                                                                        const std::shared_ptr<MorrowDBC>& dbc,
                                                                        QBError* error)
{
    const std::optional<QString> text =
        dbc->queryLoader()->queryByTitle(QStringLiteral("List_EntriesForAutocomplete"), error);
    const std::optional<QString> sql =
        text ? MorrowQueryTemplate::fill(*text, MySQLScript::objectValues({QString()}), *dbc->escaper(), error)
             : std::nullopt;
    return sql ? client.executeQuery(*sql, error) : nullptr;
}

bool MySQLMetadataLoader::loadMetadataFor(const std::shared_ptr<MorrowDBC>& dbc, MorrowMetadataStore& store,
                                          QBError* error)
{
    const QString database = databaseOf(dbc);
    QList<ColumnEntry> entries;
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // A retry after a lost connection reads everything again.
            entries.clear();
            const auto rows = runEntriesQuery(*client, dbc, blockError);
            const bool hasType = rows && rows->columnNames().contains(QStringLiteral("TABLE_TYPE"));
            while (rows && rows->next(blockError)) {
                ColumnEntry entry;
                entry.schema = rows->stringForColumnIndex(0).value_or(database);
                entry.table = rows->stringForColumnIndex(1).value_or(QString());
                entry.column = rows->stringForColumnIndex(2).value_or(QString());
                entry.columnDetails = rows->stringForColumnIndex(3);
                // information_schema says YES or NO.
                entry.isNullable = rows->stringForColumn(QStringLiteral("IS_NULLABLE"))
                                       .value_or(QStringLiteral("YES"))
                                       .compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;
                entry.isView = hasType && rows->stringForColumn(QStringLiteral("TABLE_TYPE"))
                                              .value_or(QString())
                                              .contains(QLatin1String("VIEW"), Qt::CaseInsensitive);
                entry.tableDetails = entry.isView ? QStringLiteral("View") : QStringLiteral("Table");
                entry.schemaIsSystem = entry.schema.compare(QLatin1String("information_schema"), Qt::CaseInsensitive) == 0;
                entries.append(std::move(entry));
            }
        },
        QStringLiteral("MySQLMetadataLoader"), dbc, &runError, MorrowPoolRunOptions{.retryOnError = true});
    QBSetError(error, runError);
    if (!runError.isNull())
        return false;
    storeEntries(store, database, entries, {}, QStringLiteral("MySQLMetadataLoader"));
    return true;
}

