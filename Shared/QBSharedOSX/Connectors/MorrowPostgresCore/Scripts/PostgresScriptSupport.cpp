/*
 * Supplies the small text and query helpers on which script generators and tree loaders build.
 * Named queries are looked up by title and filled with the connection's escaper, while run
 * executes SQL and reduces its outcome to either a cursor or an error. The remaining helpers turn
 * names, comments and errors into SQL text and keep no state.
 */
#include "Scripts/PostgresScriptSupport.h"

#include "Client/PostgresDatabaseClient.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QRegularExpression>

// O'Brien becomes O''Brien. Backslashes stay as they are, unlike in commentLiteral, and the caller
// writes the surrounding quotes.
QString QBEscapeSqlLiteral(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\'', QStringLiteral("''"));
    return escaped;
}

std::optional<QString> QBExtractNextvalRegclassText(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("nextval\\('([^']+)'::regclass\\)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    // The pattern is not anchored, so the first call anywhere in the text counts:
    // nextval('public.users_id_seq'::regclass) gives public.users_id_seq.
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

namespace PostgresScript {

std::shared_ptr<MorrowEscapingProtocol> escaper(const std::shared_ptr<MorrowDBC>& dbc)
{
    return dbc->escaper();
}

std::optional<QString> namedQuery(const std::shared_ptr<MorrowDBC>& dbc, const QString& title, const Values& values,
                                  QBError* error)
{
    const auto queries = dbc->queryLoader();
    const std::optional<QString> text = queries->queryByTitle(title, error);
    if (!text)
        return std::nullopt;
    return MorrowQueryTemplate::fill(*text, values, *escaper(dbc), error);
}

std::shared_ptr<DatabaseResultSet> run(MorrowDatabaseClient& client, const QString& sql, QBError* error)
{
    // A local error lets the test below work whether or not the caller passed a pointer. A missing
    // cursor without an error becomes "No result.", so a null return comes with a reason.
    QBError runError;
    auto cursor = client.executeQuery(sql, &runError);
    if (!runError.isNull() || !cursor) {
        if (runError.isNull())
            runError = QBError::withDescription(QStringLiteral("postgres.script"), 0, QStringLiteral("No result."));
        QBSetError(error, runError);
        return nullptr;
    }
    return cursor;
}

QString failureText(const QString& kind, const QBError& error)
{
    return QStringLiteral("/*\r\n* Error loading %1 definition.\r\n* %2\r\n*/")
        .arg(kind, error.localizedDescription().trimmed());
}

void reportFailure(const QString& domain, const QBError& error, const QString& query)
{
    // Code and user info are carried over; only the domain changes.
    PostgresDatabaseClient::reportError(QBError(domain, error.code(), error.userInfo()),
                                        {{QStringLiteral("Query"), query}});
}

QString commentLiteral(const QString& comment)
{
    QString inner = comment;
    // Backslashes must be doubled first, otherwise the one added before a quote would be doubled
    // too. The text it's a\b becomes E'it\'s a\\b'.
    inner.replace(u'\\', QStringLiteral("\\\\"));
    inner.replace(u'\'', QStringLiteral("\\'"));
    return QStringLiteral("E'") + inner + u'\'';
}

QString sequencePathBeside(const QStringList& tablePath, const QString& name, const MorrowEscapingProtocol& escaper)
{
    // A path of one name carries no schema, so the sequence is written unqualified. With [public,
    // orders] the schema public is put before the sequence name.
    if (tablePath.size() < 2)
        return escaper.escapeObject(name);
    return escaper.escapeObjectPath({tablePath.first(), name});
}

QString withLineFeeds(QString text)
{
    // The pair has to go first; replacing lone CRs before it would turn one CR LF into two line
    // feeds.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

} // namespace PostgresScript
