/*
 * Reads a table's definition from the server and makes it a script. loadQuery hands its
 * one-element path to creationQueryForTable, which runs three steps on one client: save and clear
 * the SQL mode, run SHOW CREATE TABLE, put the mode back. The text leaves the block through a
 * captured variable and is used only once runError proves null.
 */
#include "Scripts/MySQLScriptCreateTableQueryLoader.h"

#include "Client/MySQLClient.h"
#include "Designer/MySQLAlterColumnsLogic.h"
#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

MySQLScriptCreateTableQueryLoader::MySQLScriptCreateTableQueryLoader(const QString& tableName,
                                                                     const std::shared_ptr<MorrowDBC>& dbc)
    : MorrowQueryLoader(dbc)
    , m_tableName(tableName)
{
}

std::optional<QString> MySQLScriptCreateTableQueryLoader::loadQuery(QBError* error)
{
    return creationQueryForTable({m_tableName}, dbc(), error);
}

QString MySQLScriptCreateTableQueryLoader::creationQueryForTable(const QStringList& tablePath,
                                                                 const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    QString statement;
    // The server writes the definition in the session's mode (names in
    // double quotes under ANSI_QUOTES, texts without escapes under
    // NO_BACKSLASH_ESCAPES, options left out under the compatibility
    // modes), which a script loaded in another mode reads otherwise; the
    // session's own mode comes back after, on the same session.
    const QString show = QStringLiteral("SHOW CREATE TABLE %1").arg(dbc->escaper()->escapeObjectPath(tablePath));
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Saving and clearing sit in one statement, so a failure here leaves the mode as it
            // was and the block can return without restoring. The saved mode lives in a user
            // variable, which belongs to the session; the three calls therefore need the same
            // client.
            if (!client->executeNonQuery(QStringLiteral("SET @MORROW_SHOW_SQL_MODE = @@SESSION.sql_mode, SESSION sql_mode = ''"),
                                         blockError))
                return;
            QBError showError;
            if (const auto rows = client->executeQuery(show, &showError)) {
                // Column 0 of the answer is the table's name, column 1 the CREATE text.
                while (rows->next(&showError))
                    statement = rows->stringForColumnIndex(1).value_or(QString());
            }
            // Restoring happens even after a failed show, with its own error object so that
            // showError is kept and reported first.
            QBError restoreError;
            client->executeNonQuery(QStringLiteral("SET SESSION sql_mode = @MORROW_SHOW_SQL_MODE"), &restoreError);
            QBSetError(blockError, !showError.isNull() ? showError : restoreError);
        },
        QStringLiteral("MySQLScriptCreateTableQueryLoader:creationQueryForTable"), dbc, &runError);
    QBSetError(error, runError);
    const bool loaded = runError.isNull();
    statement = statement.trimmed();
    if (!loaded || statement.isEmpty())
        return QString();
    return MySQLClient::removeDefinerFromStatement(statement + u';');
}
