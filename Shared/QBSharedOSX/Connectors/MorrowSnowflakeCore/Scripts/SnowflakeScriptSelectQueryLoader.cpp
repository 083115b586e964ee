/*
 * Builds the SELECT script of one table as plain text. loadQuery passes the stored path, flag and
 * limit to the static scriptForTablePath, which does all the work and needs no loader object. The
 * server is asked only when column names are wanted; otherwise the path is escaped and the text
 * put together locally.
 */
#include "Scripts/SnowflakeScriptSelectQueryLoader.h"

#include "Queries/SnowflakeScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

SnowflakeScriptSelectQueryLoader::SnowflakeScriptSelectQueryLoader(const QStringList& tablePath,
                                                                   std::shared_ptr<MorrowDBC> dbc,
                                                                   bool includeColumnNames, quint64 limit)
    : MorrowQueryLoader(std::move(dbc)), m_tablePath(tablePath), m_includeColumnNames(includeColumnNames), m_limit(limit)
{
}

std::optional<QString> SnowflakeScriptSelectQueryLoader::scriptForTablePath(const QStringList& tablePath,
                                                                            const std::shared_ptr<MorrowDBC>& dbc,
                                                                            bool includeColumnNames, quint64 limit,
                                                                            QBError* error)
{
    // The connection must not be null: its escaper is used even when no query is run.
    const auto escaper = dbc->escaper();
    const QString path = escaper->escapeObjectPath(tablePath);
    QString script = QStringLiteral("SELECT * FROM %1").arg(path);
    if (includeColumnNames) {
        QStringList names;
        QBError runError;
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                const auto rows = SnowflakeScript::run(*client, QStringLiteral("SELECT * FROM %1 WHERE 1=2").arg(path), blockError);
                while (rows && rows->next(blockError)) {
                }
                // Assigned rather than appended, so when the pool retries after an error the names
                // of the last run replace the earlier ones.
                names = rows ? rows->columnNames() : QStringList();
            },
            QStringLiteral("SnowflakeScriptSelectQueryLoader:scriptForTablePath"), dbc, &runError,
            MorrowPoolRunOptions{.retryOnError = true});
        if (!runError.isNull()) {
            QBSetError(error, runError);
            return std::nullopt;
        }
        QStringList escaped;
        for (const QString& name : std::as_const(names))
            escaped.append(escaper->escapeObject(name));
        // Without names the "SELECT *" form stays. With ID and NAME and a limit of 100 the result
        // is "SELECT ID, NAME FROM path LIMIT 100;", each name as the escaper writes it. arg()
        // fills both places in one pass, so a "%2" inside a column name is left alone.
        if (!escaped.isEmpty())
            script = QStringLiteral("SELECT %1 FROM %2").arg(escaped.join(QStringLiteral(", ")), path);
    }
    if (limit != 0)
        script += QStringLiteral(" LIMIT %1").arg(limit);
    return script + u';';
}

std::optional<QString> SnowflakeScriptSelectQueryLoader::loadQuery(QBError* error)
{
    return scriptForTablePath(m_tablePath, dbc(), m_includeColumnNames, m_limit, error);
}
