/*
 * Writes a SELECT for a table or view, with its column names read from the database when they are
 * to be listed. loadQuery passes the stored settings to scriptForTablePath, which does the work.
 * With "*" no query is run; otherwise a query without rows supplies the names, and a failure there
 * ends the call without a text.
 */
#include "Scripts/SQLiteScriptSelectQueryLoader.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include "Escaping/SQLiteEscaper.h"
#include <QBCore/Platform/QBError.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>

SQLiteScriptSelectQueryLoader::SQLiteScriptSelectQueryLoader(const QStringList& tablePath,
                                                             const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                                                             bool includeColumnNames, quint64 limit)
    : MorrowQueryLoader(dbc)
    , m_tablePath(tablePath)
    , m_includeColumnNames(includeColumnNames)
    , m_limit(limit)
{
}

SQLiteScriptSelectQueryLoader::~SQLiteScriptSelectQueryLoader() = default;

std::optional<QString> SQLiteScriptSelectQueryLoader::loadQuery(QBError* error)
{
    return scriptForTablePath(m_tablePath, std::static_pointer_cast<SQLiteDatabaseConnectionDetails>(dbc()),
                              m_includeColumnNames, m_limit, error);
}

std::optional<QString>
SQLiteScriptSelectQueryLoader::scriptForTablePath(const QStringList& tablePath,
                                                  const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                                                  bool includeColumnNames, quint64 limit, QBError* error)
{
    const auto escaper = SQLiteDatabaseConnectionDetails::sharedEscaper();
    const QString escapedPath = escaper->escapeObjectPath(tablePath);
    QString text;
    if (!includeColumnNames) {
        text = QStringLiteral("SELECT * FROM %1").arg(escapedPath);
    } else {
        QStringList columnNames;
        QBError readError;
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                // The block can run a second time because of retryOnError, so names from an
                // earlier run are dropped first.
                columnNames.clear();
                // The condition 1=2 holds for no row, so the result carries the column names
                // without reading out the table's data.
                const auto cursor =
                    client->executeQuery(QStringLiteral("SELECT * FROM %1 WHERE 1=2").arg(escapedPath), blockError);
                if (!cursor || (blockError && !blockError->isNull()))
                    return;
                // No row is expected here; stepping to the end lets an error in running the query
                // reach blockError before the names are taken.
                while (cursor->next(blockError)) {
                }
                columnNames = cursor->columnNames();
            },
            QStringLiteral("SQLiteScriptSelectQueryLoader:scriptForTablePath:withDBC:includeColumnNames:limit:error:"),
            dbc, &readError, {.retryOnError = true});
        if (!readError.isNull()) {
            QBSetError(error, readError);
            return std::nullopt;
        }
        // Each name is escaped by itself before joining, so a comma or space inside a name does
        // not split it.
        QStringList escapedNames;
        escapedNames.reserve(columnNames.size());
        for (const QString& name : columnNames)
            escapedNames.append(escaper->escapeObject(name));
        text = QStringLiteral("SELECT %1 FROM %2").arg(escapedNames.join(QStringLiteral(", ")), escapedPath);
    }
    // A limit of 100 ends the text with " LIMIT 100;", a limit of 0 with just ";".
    if (limit != 0)
        text += QStringLiteral(" LIMIT %1").arg(limit);
    text += u';';
    return text;
}
