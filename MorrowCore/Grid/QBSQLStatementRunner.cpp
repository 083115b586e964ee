/*
 * Executes a list of statements in order through one client and reports the first failure as an
 * error and a false result. The run passes through an optional transaction begin, then for each
 * statement a stop check, the execution, a row count check and the caller's callback, and last
 * another stop check and the commit. An exit after a successful begin rolls back before the error
 * is handed out, so the message can say what the rollback achieved. The text helpers cut a script
 * into statements and classify a statement by its first word; the row count check relies on that
 * classification.
 */
#include "QBSQLStatementRunner.h"

#include <MorrowCore/Client/MorrowChangedRowsClient.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowWorkTransaction.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

bool QBSQLStatementRunner::runStatements(const std::shared_ptr<MorrowDatabaseClient>& client,
                                         const QList<QBQueryDetailsPointer>& statements, bool useTransaction,
                                         const StatementBlock& afterStatement, QBError* error, bool oneRowEach,
                                         QString* failedStatement, const std::function<bool()>& stopRequested)
{
    // Cleared before anything can fail, so a begin, commit or stop failure leaves it empty instead
    // of holding a caller's old text.
    if (failedStatement)
        failedStatement->clear();
    // A wrong row count is known only after the statement has run, so refusing it needs a
    // transaction to take the change back.
    useTransaction = useTransaction || oneRowEach;
    // On a session that holds a transaction (a query tab's) the statements
    // join it behind a savepoint.
    MorrowWorkTransaction transaction(*client);
    if (useTransaction) {
        QBError beginError;
        transaction.begin(&beginError);
        if (beginError) {
            // Without the transaction the statements could not be undone together.
            QBSetError(error, beginError);
            return false;
        }
    }
    // A missing callback means the run goes on. Both call sites return false at once when this
    // gives true, because the error is already set and the rollback done.
    const auto stopped = [&] {
        if (!stopRequested || !stopRequested())
            return false;
        // Without a transaction, the statements that ran before the stop keep their effect.
        if (useTransaction)
            transaction.rollBack();
        // Code 2 marks a cancelled run; a refused row count uses code 1 in the same domain.
        QBSetError(error, QBError::withDescription(QStringLiteral("QBSQLStatementRunner"), 2,
                                                   QStringLiteral("The run was cancelled.")));
        return true;
    };
    // Counts the statements that have finished, so during a failure it equals the number of
    // changes before the failing one.
    qsizetype index = 0;
    for (const QBQueryDetailsPointer& statement : statements) {
        if (stopped())
            return false;
        QBError statementError;
        client->executeNonQuery(statement->targetQuery(), &statementError);
        // Why a statement that ran is refused: it did not change exactly one row.
        QString countRefusal;
        if (!statementError && oneRowEach && isRowChangeStatement(statement->targetQuery())) {
            // The count is read straight after the statement, before afterStatement gets the
            // client. A client without this interface ends up like one that reports no count: the
            // statement is refused.
            const auto* counting = dynamic_cast<const MorrowChangedRowsClient*>(client.get());
            const std::optional<qint64> changed = counting ? counting->changedRowCount() : std::nullopt;
            // An empty optional also compares unequal to 1, so an unknown count is refused along
            // with 0, 2 and more.
            if (changed != 1) {
                countRefusal = !changed      ? QStringLiteral("The connection cannot tell how many rows a statement changed")
                               : *changed == 0 ? QStringLiteral("No row matched; the row may have been changed or deleted since it was loaded")
                                               : QStringLiteral("%1 rows matched instead of one").arg(*changed);
                statementError = QBError::withDescription(QStringLiteral("QBSQLStatementRunner"), 1, countRefusal);
            }
        }
        if (statementError) {
            QBLog(
                QStringLiteral("Statement %1 of %2 failed.").arg(index + 1).arg(statements.size()));
            // A table that cannot roll back keeps what ran: the user is not
            // told that nothing changed.
            bool undone = true;
            // The rollback must come first, since the client is then asked how it went. Without a
            // transaction undone stays true and the execution error is passed on unchanged.
            if (useTransaction) {
                transaction.rollBack();
                undone = client->rollbackUndidEverything();
            }
            const QString statementText = statement->targetQuery().trimmed();
            if (!countRefusal.isEmpty()) {
                const QString outcome = undone ? QStringLiteral("so nothing was changed")
                                               : QStringLiteral("and the table cannot roll back: the change stays");
                // Keeps domain and code and replaces the bare reason with reason, outcome and
                // statement, for example "2 rows matched instead of one, so nothing was changed.
                // The statement was: ...".
                statementError = QBError::withDescription(
                    statementError.domain(), statementError.code(),
                    QStringLiteral("%1, %2. The statement was:\n%3").arg(countRefusal, outcome, statementText));
            } else if (!undone && index > 0) {
                // Starting from the existing info keeps its other entries; just the description is
                // replaced. With index 1 it ends "the 1 change before this one stays", with index
                // 2 "the 2 changes before this one stay".
                QVariantMap info = statementError.userInfo();
                info.insert(QBLocalizedDescriptionKey,
                            QStringLiteral("%1\n\nThe table cannot roll back: the %2 change%3 before this one stay%4.")
                                .arg(statementError.localizedDescription(), QString::number(index),
                                     index == 1 ? QString() : QStringLiteral("s"), index == 1 ? QStringLiteral("s") : QString()));
                statementError = QBError(statementError.domain(), statementError.code(), info);
            }
            QBSetError(error, statementError);
            if (failedStatement)
                *failedStatement = statement->targetQuery();
            return false;
        }
        // Runs before the commit, so inside a transaction the callback sees work that a later
        // failure can still roll back.
        if (afterStatement)
            afterStatement(statement->targetQuery(), client);
        ++index;
    }
    if (useTransaction) {
        // Last chance to cancel: once the commit has been issued, stopRequested is not asked
        // again.
        if (stopped())
            return false;
        QBError commitError;
        transaction.commit(&commitError);
        if (commitError) {
            transaction.rollBack();
            QBSetError(error, commitError);
            return false;
        }
    }
    return true;
}

QList<QBQueryDetailsPointer> QBSQLStatementRunner::splitStatements(const std::shared_ptr<MorrowDBC>& dbc,
                                                                   const QString& text)
{
    // Without a splitter the result is an empty list, and runStatements treats an empty list as a
    // run with nothing to execute, not as a failure.
    const std::shared_ptr<QBQuerySplitter> splitter = dbc->createQuerySplitter(true);
    if (!splitter)
        return {};
    splitter->setQueryToSplit(text);
    return splitter->splitQueries();
}

bool QBSQLStatementRunner::isRowChangeStatement(const QString& statement)
{
    // Both keywords have six letters, so six characters are enough: "  DELETE FROM t" gives
    // "delete".
    const QString start = statement.trimmed().left(6).toLower();
    return start == QLatin1String("update") || start == QLatin1String("delete");
}

bool QBSQLStatementRunner::isInsertStatement(const QString& statement)
{
    return statement.trimmed().toLower().startsWith(QStringLiteral("insert"));
}
