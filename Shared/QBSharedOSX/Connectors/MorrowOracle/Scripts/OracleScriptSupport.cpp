/*
 * Reads object sources from the Oracle catalogue and shapes them into runnable scripts.
 * readUnitSource fills in owner and name and leaves the reading to readJoined; withUnitPrefix and
 * typeCreateScript then finish the text through unitScript. Throughout, a missing value means the
 * read failed and an empty text means nothing was found, and the helpers that return an optional
 * keep the two apart.
 */
#include "Scripts/OracleScriptSupport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/Formatter/MorrowQueryFormatter.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>


std::optional<QString> OracleScriptSupport::readJoined(const std::shared_ptr<MorrowDBC>& dbc, const QString& title,
                                                       const Values& values, const QString& identifier, int columns,
                                                       QBError* error, bool trimEachPiece)
{
    // Success is judged by this local error, since the caller's pointer may be null.
    QBError loadError;
    const std::optional<QString> sql = MorrowNamedQuery::filledQuery(dbc, title, values, &loadError);
    if (!sql) {
        QBSetError(error, loadError);
        return std::nullopt;
    }
    QString joined;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // The pool may run the block more than once; without this, pieces from a broken
            // attempt would stay in front of the new ones.
            joined.clear();
            const auto rows = client->executeQuery(*sql, blockError);
            if (!rows) {
                // A missing result without an error would otherwise look like an empty source, so
                // an error is made up here. One already set by the client is kept.
                if (blockError && blockError->isNull())
                    *blockError = QBError::withDescription(identifier, 1, QStringLiteral("The query gave no result."));
                return;
            }
            while (rows->next(blockError)) {
                for (int column = 0; column < columns; ++column) {
                    // A column without a value adds nothing to the text.
                    const QString piece = rows->stringForColumnIndex(quint64(column)).value_or(QString());
                    joined += trimEachPiece ? piece.trimmed() : piece;
                }
            }
        },
        identifier, dbc, &loadError);
    // Rows read before a failure are thrown away with it, so a source cut short is never returned.
    if (!loadError.isNull()) {
        QBSetError(error, loadError);
        return std::nullopt;
    }
    return joined;
}

MorrowQueryTemplateValue OracleScriptSupport::ownerValue(const QStringList& path)
{
    // The fallback has to go in as a clause, because as a literal the function call would be
    // quoted text and match no owner. [HR, EMP] gives the literal HR, while [EMP] or an empty path
    // gives the current schema.
    if (path.size() < 2)
        return MorrowQueryTemplateValue::clause(QStringLiteral("SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA')"));
    return MorrowQueryTemplateValue::literal(path.first());
}

QString OracleScriptSupport::nameOf(const QStringList& path)
{
    return path.isEmpty() ? QString() : path.last();
}

QString OracleScriptSupport::unitScript(const QString& prefix, const QString& source)
{
    // The slash must stand alone on its line to end a PL/SQL unit. A source ending in "END;" gets
    // a line break and a slash, and one that already ends in a line break gets just the slash.
    return prefix + source + (source.endsWith(u'\n') ? QStringLiteral("/") : QStringLiteral("\n/"));
}

std::optional<QString> OracleScriptSupport::dropThenCreate(const QString& drop, const std::optional<QString>& create,
                                                           const QString& separator)
{
    // Returning create itself, not an empty text, lets the caller still tell a failed read from an
    // empty one.
    if (!create || create->isEmpty())
        return create;
    return drop + separator + *create;
}

QString OracleScriptSupport::formatted(const std::shared_ptr<MorrowDBC>& dbc, const QString& source)
{
    // Preferences are read on each call, so a changed setting applies to the next source
    // formatted. The keywords and functions come from the connection.
    const MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    auto settings = std::make_shared<MorrowQueryFormatterSettings>();
    settings->dbc = dbc;
    settings->tabString = preferences.tabString();
    settings->keywords = dbc->sqlKeywords();
    settings->functions = dbc->sqlFunctions();
    settings->keywordAction = preferences.queryFormatterKeywordsAction();
    settings->functionAction = preferences.queryFormatterFunctionsAction();
    settings->tablesAndColumnsAction = preferences.queryFormatterTablesAndColumnsAction();
    return MorrowQueryFormatter::prettyPrintQuery(source, settings);
}

std::optional<QString> OracleScriptSupport::readUnitSource(const QStringList& path, const std::shared_ptr<MorrowDBC>& dbc,
                                                           const QString& title, const QString& kind, const QString& identifier,
                                                           QBError* error)
{
    // The kind forms the keys of the values: a kind of X gives X_OWNER and X_NAME, which must
    // match the names used in the query called title. One column is read untrimmed, so the
    // indentation and line breaks of the source survive.
    return readJoined(dbc, title,
                      {{kind + QStringLiteral("_OWNER"), ownerValue(path)},
                       {kind + QStringLiteral("_NAME"), MorrowQueryTemplateValue::literal(nameOf(path))}},
                      identifier, 1, error);
}

std::optional<QString> OracleScriptSupport::withUnitPrefix(const QString& prefix, const std::optional<QString>& source)
{
    if (!source || source->isEmpty())
        return source;
    return unitScript(prefix, *source);
}

QString OracleScriptSupport::typeCreateScript(const QStringList& type, const std::optional<QString>& source)
{
    // The name lands in a line comment, where a raw line break would turn the rest of it into live
    // SQL, hence the pass through commentText.
    if (!source || source->isEmpty())
        return QStringLiteral("-- Failed to retreive source for type ") + SQLEscaper::commentText(type.join(u'.'));
    // A source that starts with "TYPE" gets "CREATE " in front; one that already starts with
    // "CREATE" gets an empty prefix, so the word is not doubled.
    return unitScript(source->startsWith(QLatin1String("CREATE")) ? QString() : QStringLiteral("CREATE "), *source);
}
