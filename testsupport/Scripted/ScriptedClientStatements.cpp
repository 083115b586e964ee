// The statements of ScriptedClient: the script language and the fill path.
#include "ScriptedClient.h"

#include "ScriptedCatalogue.h"
#include "ScriptedResultSet.h"

#include <MorrowCore/Client/MorrowResultMessages.h>
#include <MorrowCore/Client/MorrowResultSetFiller.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Highlighting/MorrowHighlightErrorHelper.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>


#include <QRegularExpression>

#include <algorithm>

namespace {

// One statement of the script language (see ScriptedClient.h).
struct ScriptedStatement {
    // Rows and Ok both lead to a cursor built from script, Fail uses only failure, and Lose needs
    // neither.
    enum Kind { Rows, Fail, Lose, Ok };
    Kind kind = Ok;
    ScriptedResultSet::Script script;
    QString failure;
};

// Rejects nothing: an unknown verb simply stays Ok. For example, "ROWS 5 SLOW 10 FAIL AFTER 3 disk
// full;" gives rows 5, rowDelayMilliseconds 10, failAfter 3 and the failure "disk full".
ScriptedStatement parseStatement(const QString& sql)
{
    ScriptedStatement statement;
    // Comments in front of a statement are not part of it, as for a server.
    QStringView rest(sql);
    // Loops because several comments can stand in a row with blanks between them. Each pass drops
    // one. An unclosed comment swallows the rest, which leaves no verb and so an Ok with 0
    // affected rows.
    for (;;) {
        rest = rest.trimmed();
        if (rest.startsWith(u"--")) {
            const qsizetype end = rest.indexOf(u'\n');
            rest = end < 0 ? QStringView() : rest.mid(end + 1);
        } else if (rest.startsWith(u"/*")) {
            const qsizetype end = rest.indexOf(u"*/");
            rest = end < 0 ? QStringView() : rest.mid(end + 2);
        } else {
            break;
        }
    }
    // The semicolon that ends a statement is not part of it.
    QString text = rest.toString().simplified();
    while (text.endsWith(u';'))
        text.chop(1);
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = words.value(0).toUpper();
    // value() gives an empty string past the end of the list, so a count that is missing or not a
    // number becomes 0.
    const auto number = [&](qsizetype index) { return words.value(index).toLongLong(); };
    if (verb == QLatin1String("ROWS")) {
        statement.kind = ScriptedStatement::Rows;
        statement.script.rows = number(1);
        for (qsizetype index = 2; index < words.size(); ++index) {
            const QString word = words.at(index).toUpper();
            if (word == QLatin1String("SLOW")) {
                // The pre-increment consumes the delay, so the loop goes on with the word behind
                // it.
                statement.script.rowDelayMilliseconds = int(number(++index));
            } else if (word == QLatin1String("FAIL") && words.value(index + 1).toUpper() == QLatin1String("AFTER")) {
                // Everything behind the count is the message, so FAIL AFTER has to come last: a
                // SLOW behind it would become message text.
                statement.script.failAfter = number(index + 2);
                statement.script.failure = words.mid(index + 3).join(QLatin1Char(' '));
                break;
            }
        }
    } else if (verb == QLatin1String("FAIL")) {
        statement.kind = ScriptedStatement::Fail;
        statement.failure = words.mid(1).join(QLatin1Char(' '));
    } else if (verb == QLatin1String("LOSE")) {
        statement.kind = ScriptedStatement::Lose;
    } else {
        // "OK 4" reports 4 affected rows; any other verb that ends up here, such as BEGIN, reports
        // 0.
        statement.script.affectedRows = verb == QLatin1String("OK") ? number(1) : 0;
    }
    return statement;
}

// A set with columns passes its row count even when that is 0, while one without columns passes
// none. A negative affected count is left out too.
QString completionMessage(const QBDatabaseResultSet& set, MorrowDatabaseResultSet& cursor)
{
    const qint64 affected = cursor.numberOfAffectedRows();
    return MorrowResultMessages::completionText(
        set.columnNames().isEmpty() ? std::nullopt : std::optional(qint64(set.numberOfRows())),
        affected >= 0 ? std::optional(affected) : std::nullopt, MorrowCompletionForm::Sentence);
}

} // namespace

// Queries, non-queries and query details all execute through here. A returned cursor does not yet
// mean success: a FAIL AFTER failure travels inside the script and is met only when rows are read.
std::shared_ptr<DatabaseResultSet> ScriptedClient::run(const QString& sql, QBError* error)
{
    // Counted before the connection check, so a statement refused on a lost connection raises
    // statementsRun but does not reach statementLog.
    ++m_server->statementsRun;
    if (!m_connected.load()) {
        QBSetError(error, scriptedError(lostConnectionMessage()));
        return nullptr;
    }
    // From here on the server has the statement (the pool's retry rule counts it).
    noteStatementStarted();
    {
        std::lock_guard lock(m_server->mutex);
        m_server->statementLog << sql;
    }
    // The catalogue has the first say. Once it sets handled, its answer is final, even a null one;
    // otherwise the text is read as script language.
    if (m_server->catalogue) {
        bool handled = false;
        auto answered = m_server->catalogue->answer(sql, dbc()->database(), &handled, error);
        if (handled)
            return answered;
    }
    const ScriptedStatement statement = parseStatement(sql);
    switch (statement.kind) {
    case ScriptedStatement::Fail:
        QBSetError(error, scriptedError(statement.failure));
        return nullptr;
    case ScriptedStatement::Lose:
        loseConnection();
        QBSetError(error, scriptedError(lostConnectionMessage()));
        return nullptr;
    case ScriptedStatement::Rows:
    case ScriptedStatement::Ok:
        break;
    }
    return std::make_shared<ScriptedResultSet>(statement.script, m_cancelled);
}

std::shared_ptr<DatabaseResultSet> ScriptedClient::executeQuery(const QString& sql, QBError* error)
{
    return run(sql, error);
}

bool ScriptedClient::executeNonQuery(const QString& sql, QBError* error)
{
    // The -1 stands until the statement has succeeded, so a failure does not leave an earlier
    // statement's count behind.
    setChangedRowCount(-1);
    const auto cursor = run(sql, error);
    if (!cursor)
        return false;
    QBError readError;
    // The rows are read only to reach the end or a failure partway. The loop stops in both cases,
    // and readError tells them apart.
    while (cursor->next(&readError)) {
    }
    QBSetError(error, readError);
    if (readError.isNull())
        setChangedRowCount(std::max<qint64>(cursor->numberOfAffectedRows(), 0));
    return readError.isNull();
}

// BEGIN is no verb of the script language, so unless the catalogue answers it, it succeeds with 0
// affected rows. It is counted and logged like other statements, as are COMMIT and ROLLBACK.
bool ScriptedClient::beginTransaction(QBError* error)
{
    return executeNonQuery(QStringLiteral("BEGIN"), error);
}

bool ScriptedClient::commitTransaction(QBError* error)
{
    return executeNonQuery(QStringLiteral("COMMIT"), error);
}

bool ScriptedClient::rollbackTransaction(QBError* error)
{
    return executeNonQuery(QStringLiteral("ROLLBACK"), error);
}

// Failures travel through the outcomes and the error pointers; the return value is true in every
// case.
bool ScriptedClient::executeQueryDetails(const MorrowQueryDetailsList& queryDetails,
                                         std::shared_ptr<QBDatabaseResultSetHelper>& resultSet, const QVariantMap&,
                                         const MorrowRunCallbacks& callbacks, QBError* error)
{
    using Outcome = MorrowResultSetFiller::Outcome;
    const MorrowResultSetFiller filler(resultSet, m_server->fillRule, callbacks, [this] { return hasBeenCancelled(); });
    filler.runStatements(
        queryDetails, [this] { return hasBeenCancelled(); },
        [&](QBQueryDetails& statement, QBError* failure) -> MorrowResultSetFiller::StatementResult {
            const auto cursor = run(statement.targetQuery(), failure);
            if (!cursor) {
                // A failure that names the word it failed near marks it, as a server's would.
                static const QRegularExpression near(QStringLiteral(R"(\bnear (\w+))"));
                // failure may be null, and the empty match then skips the marking. With the
                // message "syntax error near FORM" the captured word is FORM.
                const QRegularExpressionMatch word = failure ? near.match(failure->localizedDescription()) : QRegularExpressionMatch();
                if (word.hasMatch())
                    MorrowHighlightErrorHelper::highlightWordInStatement(failure, word.captured(1), dbc()->createPreParserOptions(),
                                                                         statement.targetQuery(), statement.queryRange().location);
                return {Outcome::Failed, nullptr};
            }
            std::shared_ptr<QBDatabaseResultSet> lastSet;
            const Outcome outcome = filler.fillStatement(*cursor, statement, &completionMessage, failure, nullptr, &lastSet);
            return {outcome, lastSet};
        },
        error);
    return true;
}
