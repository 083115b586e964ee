/*
 * Fills a designer query's placeholders, runs it through the connection pool and hands the rows to
 * a reader. A loader builds its values with designerLoaderValues(), passes them to
 * designerLoaderRows(), and picks texts out of the rows inside its reader with the two small
 * helpers. Failures in filling and in running gather in one error, which goes both to the caller
 * and to the connection's error report.
 */
#include "Designer/PostgresDesignerLoaders.h"

#include "Client/PostgresDatabaseClient.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QRegularExpression>

using PostgresScript::Values;
using Value = MorrowQueryTemplateValue;

namespace PostgresDesignerLoaders {

// The path {"sales", "orders"} gives the schema 'sales' and the table 'orders'. The path
// {"orders"} with searchPathSchema set gives the expression for the search path's first schema,
// which has to go in as a clause, since as a literal it would be compared as text.
Values designerLoaderValues(const QStringList& tablePath, bool searchPathSchema)
{
    // value() gives an empty text for an index out of range, so an empty path does not fail here.
    const QString table = tablePath.value(tablePath.size() - 1);
    return {{QStringLiteral("TABLE_SCHEMA"), searchPathSchema && tablePath.size() <= 1
                                                 ? Value::clause(QStringLiteral("(current_schemas(false))[1]"))
                                                 : Value::literal(tablePath.value(0))},
            {QStringLiteral("TABLE_NAME"), Value::literal(table)},
            {QStringLiteral("ESCAPED_TABLE_NAME"), Value::identifier(table)},
            {QStringLiteral("ESCAPED_TABLE_PATH"), Value::objectPath(tablePath)}};
}

// A column without a value comes back as a null QString, so readers need no check of their own.
QString designerLoaderText(DatabaseResultSet& rows, const QString& column)
{
    return rows.stringForColumn(column).value_or(QString());
}

bool designerLoaderHasColumn(DatabaseResultSet& rows, const QString& column)
{
    return rows.columnNames().contains(column);
}

void designerLoaderRows(const std::shared_ptr<MorrowDBC>& dbc, const QString& title, const Values& values,
              const QString& identifier, const QString& domain, const QStringList& tablePath,
              const std::function<void(DatabaseResultSet&, QBError*)>& read, QBError* error, bool retry,
              const std::function<void(MorrowDatabaseClient&)>& prelude)
{
    QBError poolError;
    // A query that cannot be filled leaves its error in poolError; nothing is then run, and the
    // reporting below still takes place.
    const auto query = MorrowNamedQuery::filledQuery(dbc, title, values, &poolError);
    if (query)
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                // The prelude gets the same client as the query and runs before it, so what it
                // sets up on that session holds for the query.
                if (prelude)
                    prelude(*client);
                const auto rows = PostgresScript::run(*client, *query, blockError);
                if (rows)
                    read(*rows, blockError);
            },
            identifier, dbc, &poolError, {.retryOnError = retry});
    // On success the caller's error is left untouched.
    if (poolError.isNull())
        return;
    // The caller gets the error as it came, while the report carries the loader's own domain with
    // the same code and details. The query text in the report is empty when filling failed.
    QBSetError(error, poolError);
    dbc->reportSQLError(QBError(domain, poolError.code(), poolError.userInfo()),
                        {{QStringLiteral("Query"), query.value_or(QString())},
                         {QStringLiteral("tablePath"), tablePath},
                         {QStringLiteral("schema"), tablePath.value(0)}});
}

} // namespace PostgresDesignerLoaders

