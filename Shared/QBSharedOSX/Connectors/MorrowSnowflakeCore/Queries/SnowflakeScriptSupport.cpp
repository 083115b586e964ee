/*
 * Helpers for loaders that work with catalogue queries and GET_DDL. A loader gets its SQL by title
 * and values, or from ddlQuery, and runs it on a client inside a pool block. Errors travel through
 * the QBError pointer while the return value is empty or null.
 */
#include "Queries/SnowflakeScriptSupport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowNamedQuery.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

namespace SnowflakeScript {

std::optional<QString> namedQuery(const std::shared_ptr<MorrowDBC>& dbc, const QString& title, const Values& values,
                                  QBError* error)
{
    const auto queries = dbc->queryLoader();
    const std::optional<QString> text = queries ? queries->queryByTitle(title, error) : std::nullopt;
    if (!text)
        return std::nullopt;
    const auto escaper = dbc->escaper();
    // A text holding a scripting block keeps its values inside $$ ... $$,
    // where a value holding "$$" would end the block.
    if (text->contains(QLatin1String("$$"))) {
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            // The escaped form is tested because that is what enters the text. One such value, say
            // a$$b, refuses the whole query before anything is filled in.
            if (it.value().escaped(*escaper).contains(QLatin1String("$$"))) {
                QBSetError(error, QBError::withDescription(QStringLiteral("snowflake.namedQuery"), 1,
                                                           QStringLiteral("The name %1 cannot be looked up: it holds \"$$\".")
                                                               .arg(it.value().escaped(*escaper))));
                return std::nullopt;
            }
        }
    }
    return MorrowNamedQuery::filledQuery(dbc, title, values, error);
}

std::shared_ptr<DatabaseResultSet> run(MorrowDatabaseClient& client, const QString& sql, QBError* error)
{
    // A local error lets the outcome be tested without relying on the caller's pointer.
    QBError runError;
    auto cursor = client.executeQuery(sql, &runError);
    if (!runError.isNull() || !cursor) {
        // Reasons are tried in order: the error of the call, then the client's last error, then a
        // general text, so that a null cursor comes with some explanation.
        if (runError.isNull())
            runError = client.lastError();
        if (runError.isNull())
            runError = QBError::withDescription(QStringLiteral("snowflake.script"), 0, QStringLiteral("No result."));
        QBSetError(error, runError);
        return nullptr;
    }
    return cursor;
}

QString quoteDoubled(const QString& text)
{
    // O'Brien becomes O''Brien; the surrounding quotes are left to the caller.
    QString doubled = text;
    doubled.replace(u'\'', QStringLiteral("''"));
    return doubled;
}

void reportFailure(const QString& domain, const QBError& error, const QString& query)
{
    // Only the domain changes; the code and user info of the original error are kept.
    MorrowDatabaseClient::reportError(QBError(domain, error.code(), error.userInfo()), {{QStringLiteral("Query"), query}});
}

std::optional<QString> readDDL(const std::shared_ptr<MorrowDBC>& dbc, const QString& query, const QString& identifier,
                               bool retry, QBError* error)
{
    QString ddl;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // With retry set the block may run again, and text from a broken first run would
            // otherwise stand before the full answer.
            ddl.clear();
            const auto rows = run(*client, query, blockError);
            while (rows && rows->next(blockError))
                ddl += rows->stringForColumnIndex(0).value_or(QString());
        },
        identifier, dbc, error, MorrowPoolRunOptions{.retryOnError = retry});
    // Failure is read back from error, so a caller must pass one to tell a failed query from an
    // empty answer.
    if (error && !error->isNull())
        return std::nullopt;
    return ddl;
}

QString ddlQuery(const QString& kind, const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto escaper = dbc->escaper();
    // Escaped twice on purpose: first the parts as identifiers, then the whole path as a string,
    // since GET_DDL takes the name as a literal. The kind is inserted as it stands, so it must be
    // a plain word without quotes.
    return QStringLiteral("SELECT GET_DDL('%1', %2)").arg(kind, escaper->escapeStringLiteral(escaper->escapeObjectPath(path)));
}

} // namespace SnowflakeScript
