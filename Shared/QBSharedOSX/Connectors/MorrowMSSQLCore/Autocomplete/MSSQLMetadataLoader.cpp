/*
 * Reads a database's columns and its non-system procedures, functions and user types over a pooled
 * client, then hands them to storeEntries() as one set. loadMetadataFor() drives the work: inside
 * the pool's block it calls completionRows() for the columns and runs one listing query per object
 * kind. Both go through mssqlCompletionQuery() to find and fill a named query. The results collect
 * in two local lists, and the store is touched after the pool run has ended without an error.
 */
#include "Autocomplete/MSSQLMetadataLoader.h"

#include "Client/MSSQLTypeDisplay.h"
#include "Scripts/MSSQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Metadata/MorrowMetadataStore.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>


namespace {

// Keeps a missing value apart from zero: an invalid variant or a database null gives nullopt,
// while a real 0 comes back as 0, so the type display can tell a scale of 0 from no scale.
std::optional<qint64> mssqlCompletionNumber(DatabaseResultSet& rows, const QString& name)
{
    const QVariant value = rows.numberForColumn(name);
    return value.isValid() && !isQBNull(value) ? std::optional<qint64>(value.toLongLong()) : std::nullopt;
}

bool mssqlCompletionFlag(DatabaseResultSet& rows, const QStringList& names, const QString& name, bool absent)
{
    // The column is looked up among the result's names first, because a listing may lack it; the
    // caller's default then stands in. A null in a column that exists gives the same default.
    if (!names.contains(name, Qt::CaseInsensitive))
        return absent;
    const QVariant value = rows.boolForColumn(name);
    return value.isValid() && !isQBNull(value) ? value.toBool() : absent;
}

// The first title the query loader knows decides the result. Later titles are not tried even if
// filling that query fails, so the order of the list is the order of preference. With no known
// title the result is nullopt and the callers run nothing.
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

} // namespace

QList<MSSQLMetadataLoader::CompletionRow> MSSQLMetadataLoader::completionRows(MorrowDatabaseClient& client, const std::shared_ptr<MorrowDBC>& dbc,
                                              QBError* error)
{
    QList<CompletionRow> entries;
    const auto query = mssqlCompletionQuery(dbc, {QStringLiteral("List_EntriesForAutocomplete")});
    // Without a query or a result, rows stays null, the loop is skipped and the list is empty. An
    // empty list therefore does not tell failure from an empty database; the error does.
    const auto rows = query ? client.executeQuery(*query, error) : nullptr;
    const QStringList names = rows ? rows->columnNames() : QStringList();
    while (rows && rows->next(error)) {
        CompletionRow row;
        row.schema = rows->stringForColumn(QStringLiteral("schemaName")).value_or(QString());
        row.table = rows->stringForColumn(QStringLiteral("tableName")).value_or(QString());
        row.column = rows->stringForColumn(QStringLiteral("columnName")).value_or(QString());
        row.columnType = rows->stringForColumn(QStringLiteral("columnType")).value_or(QString());
        row.typeDisplay = MSSQLTypeDisplay::displayForColumnType(
            row.columnType, mssqlCompletionNumber(*rows, QStringLiteral("dataSize")),
            mssqlCompletionNumber(*rows, QStringLiteral("precision")), mssqlCompletionNumber(*rows, QStringLiteral("scale")));
        row.isView = rows->stringForColumn(QStringLiteral("tableType")).value_or(QString()).contains(QStringLiteral("VIEW"), Qt::CaseInsensitive);
        row.isNullable = mssqlCompletionFlag(*rows, names, QStringLiteral("isNullable"), true);
        // A listing without these two columns describes each column as nullable and outside the
        // primary key.
        row.isPrimaryKey = mssqlCompletionFlag(*rows, names, QStringLiteral("isPrimaryKey"), false);
        entries.append(row);
    }
    return entries;
}

bool MSSQLMetadataLoader::loadMetadataFor(const std::shared_ptr<MorrowDBC>& dbc, MorrowMetadataStore& store, QBError* error)
{
    const QString database = databaseOf(dbc);
    QBLog(QStringLiteral("[MSSQLMetadataLoader] Loading metadata for database: %1").arg(database));
    QList<CompletionRow> entries;
    QList<ObjectEntry> objects;
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // A retry after a lost connection reads everything again.
            entries = completionRows(*client, dbc, blockError);
            // The entries are assigned whole on each run, but the objects are appended, so a
            // second run of the block would double them without this.
            objects.clear();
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
                // The listing's second column fills the entry's third member and its first column
                // the fourth, so the queries must keep their first two columns in that order.
                while (rows && rows->next(blockError))
                    objects.append({type, details, rows->stringForColumnIndex(1).value_or(QString()),
                                    rows->stringForColumnIndex(0).value_or(QString())});
            }
        },
        QStringLiteral("MSSQLMetadataLoader"), dbc, &runError, MorrowPoolRunOptions{.retryOnError = true});
    // Returning here leaves the store as it was, so a failed refresh does not wipe out the
    // completions loaded earlier.
    if (!runError.isNull()) {
        QBLog(QStringLiteral("[MSSQLMetadataLoader] Error loading metadata: %1").arg(runError.localizedDescription()));
        QBSetError(error, runError);
        return false;
    }
    QList<ColumnEntry> columns;
    columns.reserve(entries.size());
    for (const CompletionRow& row : std::as_const(entries)) {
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
