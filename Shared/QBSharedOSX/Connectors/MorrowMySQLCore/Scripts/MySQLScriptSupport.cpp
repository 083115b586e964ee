/*
 * Runs statements for the script loaders and feeds their rows to a callback. A named query is
 * first filled with values, such as those from objectValues, and then takes the same route as
 * plain SQL through forEachRow, which borrows a client from the connection pool. Errors travel
 * from the client through the pool's block to the caller.
 */
#include "Scripts/MySQLScriptSupport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowNamedQuery.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <QBCore/Platform/QBError.h>

namespace MySQLScript {

Values objectValues(const QStringList& path)
{
    // The database is the second-last component: ["shop", "orders"] gives "shop" and table
    // "orders", while ["orders"] has none.
    const bool hasDatabase = path.size() >= 2;
    // DATABASE() must go in as a clause; as a literal it would be compared as a quoted string
    // instead of being evaluated by the server.
    Values values{{QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(path.value(path.size() - 1))},
                  {QStringLiteral("DATABASE_NAME"), hasDatabase
                                                        ? MorrowQueryTemplateValue::literal(path.at(path.size() - 2))
                                                        : MorrowQueryTemplateValue::clause(QStringLiteral("DATABASE()"))}};
    if (hasDatabase)
        values.insert(QStringLiteral("DATABASE_IDENTIFIER"), MorrowQueryTemplateValue::identifier(path.at(path.size() - 2)));
    return values;
}

bool forEachRow(const std::shared_ptr<MorrowDBC>& dbc, const QString& sql, const QString& identifier,
                const RowReader& read, QBError* error)
{
    QBError poolError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            QBError runError;
            const auto rows = client->executeQuery(sql, &runError);
            // A missing result without an error gets an error of its own, so that the caller does
            // not take it for a query with no rows.
            if (!rows || !runError.isNull()) {
                QBSetError(blockError, runError.isNull()
                                           ? QBError::withDescription(QStringLiteral("mysql.script"), 0,
                                                                      QStringLiteral("No result."))
                                           : runError);
                return;
            }
            // next returns false both at the end and on a failure, so the error has to be checked
            // after the loop. Rows read before a failure have already reached the reader.
            while (rows->next(&runError))
                read(*rows);
            if (!runError.isNull())
                QBSetError(blockError, runError);
        },
        identifier, dbc, &poolError);
    QBSetError(error, poolError);
    return poolError.isNull();
}

bool forEachRowOfNamedQuery(const std::shared_ptr<MorrowDBC>& dbc, const QString& title, const Values& values,
                            const QString& identifier, const RowReader& read, QBError* error)
{
    // If the query cannot be filled, nothing is run and the reader is never called.
    const std::optional<QString> sql = MorrowNamedQuery::filledQuery(dbc, title, values, error);
    return sql && forEachRow(dbc, *sql, identifier, read, error);
}

QString databaseOfPath(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc)
{
    // Unlike objectValues, which leaves DATABASE() to the server, this takes the current database
    // from the connection object.
    return path.size() >= 2 ? path.at(path.size() - 2) : dbc->database();
}

} // namespace MySQLScript
