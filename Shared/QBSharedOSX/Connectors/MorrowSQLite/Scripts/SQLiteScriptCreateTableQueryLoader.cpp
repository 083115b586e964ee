/*
 * Builds the script that creates one table again: the CREATE text first, then its indexes, then
 * its triggers. loadQuery passes the stored path and connection to creationQueryForTablePath,
 * which borrows a client from the connection pool, has SQLiteTableManager load the table and turn
 * it into statements, and joins these. Failures are reported through the error argument, and the
 * text is then empty.
 */
#include "Scripts/SQLiteScriptCreateTableQueryLoader.h"

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include "Connection/SQLiteDatabaseConnectionDetails.h"
#include <QBCore/Extensions/StringTrimmingAdditions.h>
#include <QBCore/Platform/QBError.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/QBCoreConstants.h>
#include "Schema/SQLiteTableManager.h"

SQLiteScriptCreateTableQueryLoader::SQLiteScriptCreateTableQueryLoader(
    const QStringList& tablePath, const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc)
    : MorrowQueryLoader(dbc)
    , m_tablePath(tablePath)
{
}

SQLiteScriptCreateTableQueryLoader::~SQLiteScriptCreateTableQueryLoader() = default;

// The unchecked cast relies on the constructor, which accepts only SQLite connection details. The
// result always holds a value, so a failure shows in *error and not as an empty optional.
std::optional<QString> SQLiteScriptCreateTableQueryLoader::loadQuery(QBError* error)
{
    return creationQueryForTablePath(m_tablePath, std::static_pointer_cast<SQLiteDatabaseConnectionDetails>(dbc()),
                                     error);
}

QString SQLiteScriptCreateTableQueryLoader::creationQueryForTablePath(
    const QStringList& tablePath, const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc, QBError* error)
{
    QString text;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Loading has its own error object, so that a failed load can be told apart from a
            // table that was simply not found.
            QBError loadError;
            const auto table = SQLiteTableManager::loadTable(tablePath, *client, &loadError);
            if (!loadError.isNull()) {
                QBSetError(blockError, loadError);
                return;
            }
            // The message names the last element of the path; value() returns an empty string when
            // the path is empty, where at() would be out of range.
            if (!table) {
                // An empty script would pass for the definition of a table
                // that is not there.
                QBSetError(blockError, QBError::withDescription(
                                           QBApplicationIdentifier, 0,
                                           QStringLiteral("no such table: %1").arg(tablePath.value(tablePath.size() - 1))));
                return;
            }
            QStringList triggers;
            QStringList indexes;
            const QStringList statements =
                SQLiteTableManager::createTableQueryForTable(table, false, &triggers, &indexes, dbc);
            QStringList pieces;
            for (const QString& statement : statements)
                pieces.append(QBString::stringByTrimmingLineBreaks(statement));
            text = pieces.join(QStringLiteral("\r\n"));
            // Indexes and triggers refer to the table, so they have to come after its CREATE text
            // for the script to run from top to bottom.
            for (const QString& index : std::as_const(indexes))
                text += QStringLiteral("\r\n\r\n") + QBString::stringByTrimmingLineBreaks(index);
            for (const QString& trigger : std::as_const(triggers))
                text += QStringLiteral("\r\n\r\n") + QBString::stringByTrimmingLineBreaks(trigger);
        },
        QStringLiteral("SQLiteScriptCreateTableQueryLoader:creationQueryForTablePath:withDBC:error:"), dbc, error);
    return text;
}
