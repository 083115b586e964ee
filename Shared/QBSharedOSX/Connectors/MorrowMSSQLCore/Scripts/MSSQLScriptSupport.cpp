/*
 * Gives the script generators their route from a query to rows and from a stored definition to a
 * runnable one. A named query is filled first and then takes the same pooled path as a caller's
 * own SQL, with rows handed one by one to a callback. Failures come back as a false result plus an
 * error, and reporting them is a separate call left to the caller. The remaining helpers work on
 * text and column values alone.
 */
#include "Scripts/MSSQLScriptSupport.h"

#include "Client/MSSQLClient.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowCore/SQL/SQLStatementTokenizer.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Tokenizer/QBTokenizerToken.h>

namespace MSSQLScript {


bool readSQLRows(const std::shared_ptr<MorrowDBC>& dbc, const QString& sql, const QString& identifier,
                 const RowReader& read, QBError* error, bool retryOnError, QStringList* columnNames)
{
    // The block and the callback capture locals by reference, and loadError is read right after
    // the call. Rows already handed over stay with the reader when a later fetch fails, so a
    // caller must check the result before using what it gathered.
    QBError loadError;
    MorrowPoolRunOptions options;
    options.retryOnError = retryOnError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto rows = client->executeQuery(sql, blockError);
            if (!rows) {
                // A more specific error already set by the client is kept; this one only fills the
                // gap, so that a missing result set never passes as success.
                if (blockError && blockError->isNull())
                    *blockError = QBError::withDescription(identifier, 1, QStringLiteral("The query gave no result."));
                return;
            }
            while (rows->next(blockError))
                read(*rows);
            if (columnNames)
                *columnNames = rows->columnNames();
        },
        identifier, dbc, &loadError, options);
    QBSetError(error, loadError);
    return loadError.isNull();
}

bool readRows(const std::shared_ptr<MorrowDBC>& dbc, const QString& title, const Values& values,
              const QString& identifier, const RowReader& read, QBError* error, QString* sql, bool retryOnError)
{
    // When filling fails nothing is run and *sql stays untouched. Otherwise *sql is set before the
    // run, so a failing query's text is still there to report.
    QBError fillError;
    const std::optional<QString> filled = MorrowNamedQuery::filledQuery(dbc, title, values, &fillError);
    if (!filled) {
        QBSetError(error, fillError);
        return false;
    }
    if (sql)
        *sql = *filled;
    return readSQLRows(dbc, *filled, identifier, read, error, retryOnError);
}

void reportFailure(const QString& domain, const QBError& error, const QString& query)
{
    // Only the code and the description carry over into the new domain.
    QBError copy = QBError::withDescription(domain, error.code(), error.localizedDescription());
    MSSQLClient::reportError(copy, {{QStringLiteral("Query"), query}});
}

QString text(DatabaseResultSet& rows, quint64 index)
{
    return rows.stringForColumnIndex(index).value_or(QString());
}

bool flag(DatabaseResultSet& rows, quint64 index)
{
    // NULL and invalid values count as false, so a caller can't tell them from a stored 0.
    const QVariant value = rows.boolForColumnIndex(index);
    return value.isValid() && !isQBNull(value) && value.toBool();
}

QString pathLiteral(const QStringList& path, const MorrowEscapingProtocol& escaper, bool unicode)
{
    // Quotes are doubled after the path is escaped, because the whole path ends up inside one
    // literal: a part named O'Brien appears there as O''Brien.
    QString escaped = escaper.escapeObjectPath(path);
    escaped.replace(u'\'', QStringLiteral("''"));
    return (unicode ? QStringLiteral("N'") : QStringLiteral("'")) + escaped + u'\'';
}

QString rewriteLeadingKeyword(const QString& definition, const QStringList& objectWords, bool toAlter)
{
    SQLStatementTokenizer tokenizer(definition, nullptr, QStringLiteral("(),;"));
    QList<QBRange> words;
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
        // Four words are enough for the longest form, CREATE OR ALTER VIEW, so a long body is not
        // tokenized to its end.
        words.append(token->range());
        stop = words.size() >= 4;
    });
    const auto word = [&](qsizetype index) {
        return index < words.size() ? definition.mid(words.at(index).location, words.at(index).length) : QString();
    };
    const auto is = [&](qsizetype index, const QString& expected) {
        return word(index).compare(expected, Qt::CaseInsensitive) == 0;
    };
    const auto isObjectWord = [&](qsizetype index) {
        for (const QString& objectWord : objectWords)
            if (is(index, objectWord))
                return true;
        return false;
    };
    if (toAlter) {
        if (!is(0, QStringLiteral("CREATE")))
            return definition;
        // Index of the last word to replace. In "CREATE OR ALTER VIEW v" it is 2, so characters 0
        // to 15 become ALTER and the result is "ALTER VIEW v". With a plain CREATE it stays 0.
        qsizetype last = 0;
        if (is(1, QStringLiteral("OR")) && is(2, QStringLiteral("ALTER")))
            last = 2;
        // Another kind of object, or a text with too few words, comes back unchanged.
        if (!isObjectWord(last + 1))
            return definition;
        QString rewritten = definition;
        rewritten.replace(words.at(0).location, words.at(last).end() - words.at(0).location, QStringLiteral("ALTER"));
        return rewritten;
    }
    if (!is(0, QStringLiteral("ALTER")) || !isObjectWord(1))
        return definition;
    QString rewritten = definition;
    rewritten.replace(words.at(0).location, words.at(0).length, QStringLiteral("CREATE"));
    return rewritten;
}

} // namespace MSSQLScript
