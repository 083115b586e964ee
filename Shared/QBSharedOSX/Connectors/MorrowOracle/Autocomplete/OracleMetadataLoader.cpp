#include "Autocomplete/OracleMetadataLoader.h"

#include "Connection/OracleSchemaHelper.h"
#include <MorrowCore/Autocomplete/QBAutocompleteEntryCache.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowNamedQuery.h>
#include <MorrowCore/Metadata/MorrowMetadataLoader.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QList>
#include <QString>

#include <optional>

QList<OracleMetadataLoader::CompletionRow> OracleMetadataLoader::completionRows(MorrowDatabaseClient& client,
                                                                                const std::shared_ptr<MorrowDBC>& dbc,
                                                                                QBError* error)
{
    QList<CompletionRow> entries;
    const QString clause = OracleSchemaHelper::skipSystemSchemasClause(QStringLiteral("a.OWNER"), dbc->connectionId());
    const std::optional<QString> sql = MorrowNamedQuery::filledQuery(
        dbc, QStringLiteral("List_EntriesForAutocomplete"),
        {{QStringLiteral("SCHEMA_CLAUSE"), MorrowQueryTemplateValue::clause(clause)}}, error);
    const auto rows = sql ? client.executeQuery(*sql, error) : nullptr;
    const bool hasType = rows && rows->columnNames().contains(QStringLiteral("OBJECT_TYPE"), Qt::CaseInsensitive);
    while (rows && rows->next(error)) {
        CompletionRow row;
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

bool OracleMetadataLoader::loadMetadataFor(const std::shared_ptr<MorrowDBC>& dbc, MorrowMetadataStore& store,
                                           QBError* error)
{
    QList<CompletionRow> entries;
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            entries = completionRows(*client, dbc, blockError);
        },
        QStringLiteral("OracleMetadataLoader"), dbc, &runError, MorrowPoolRunOptions{.retryOnError = true});
    if (!runError.isNull()) {
        QBLog(QStringLiteral("[OracleMetadataLoader] Error loading metadata: %1").arg(runError.localizedDescription()));
        QBSetError(error, runError);
        return false;
    }
    QList<ColumnEntry> columns;
    columns.reserve(entries.size());
    for (const CompletionRow& row : std::as_const(entries)) {
        ColumnEntry column;
        column.schema = row.owner;
        column.table = row.table;
        column.column = row.column;
        column.columnDetails = row.length > 0 ? QStringLiteral("%1(%2)").arg(row.typeName, QString::number(row.length)) : row.typeName;
        // Without the kind every object counts as a view.
        column.isView = row.isView.value_or(true);
        column.tableDetails = column.isView ? QStringLiteral("View") : QStringLiteral("Table");
        column.columnType = row.typeName;
        columns.append(std::move(column));
    }
    storeEntries(store, databaseOf(dbc), columns, {}, QStringLiteral("OracleMetadataLoader"));
    return true;
}
