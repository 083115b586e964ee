/*
 * Reads the table and column catalogue in one named query and folds its flat rows, one per column,
 * into a list of tables that each hold their columns. The grouping compares a row only with the
 * last table added, so it relies on the query returning a table's rows side by side. An error
 * travels beside the list rather than in place of it.
 */
#include "Export/PostgresDataStrutures.h"

#include "Scripts/PostgresScriptSupport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Platform/QBError.h>

// A caller has to look at the error as well as the list: an empty list alone does not tell a
// database without tables from a read that failed at once.
QList<PostgresSchemaAndTable> PostgresDataStrutures::loadSchemaAndTable(const std::shared_ptr<MorrowDBC>& dbc,
                                                                        QBError* error)
{
    QList<PostgresSchemaAndTable> tables;
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // The list lives outside the block, so rows of an earlier run of the block would
            // otherwise stay and be doubled.
            tables.clear();
            const auto query = MorrowNamedQuery::filledQuery(dbc, QStringLiteral("Postgres_TablesForExport"), {}, blockError);
            const auto rows = query ? PostgresScript::run(*client, *query, blockError) : nullptr;
            while (rows && rows->next(blockError)) {
                const QString schema = rows->stringForColumn(QStringLiteral("table_schema")).value_or(QString());
                const QString table = rows->stringForColumn(QStringLiteral("table_name")).value_or(QString());
                // A new entry starts when schema or table name changes. Rows a.id, a.name, b.id
                // give two entries, a with two columns and b with one. The partitioned flag is
                // taken from the first row of a table; the isEmpty test must come first, as last()
                // needs an element.
                if (tables.isEmpty() || tables.last().schemaName.compare(schema, Qt::CaseInsensitive) != 0
                    || tables.last().tableName.compare(table, Qt::CaseInsensitive) != 0)
                    tables.append({schema, table, {}, rows->boolForColumn(QStringLiteral("partitioned")).toBool()});
                tables.last().columns.append({rows->stringForColumn(QStringLiteral("column_name")).value_or(QString()),
                                              rows->stringForColumn(QStringLiteral("column_type")).value_or(QString()),
                                              rows->boolForColumn(QStringLiteral("is_nullable")).toBool(),
                                              rows->boolForColumn(QStringLiteral("is_pk")).toBool(),
                                              rows->stringForColumn(QStringLiteral("value_kind")).value_or(QString())});
            }
        },
        QStringLiteral("PostgresDataStrutures:loadSchemaAndTable"), dbc, &runError);
    QBSetError(error, runError);
    return tables;
}
