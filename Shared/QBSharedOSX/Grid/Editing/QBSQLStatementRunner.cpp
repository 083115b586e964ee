/*
 * Runs a list of SQL statements in order on one database client and stops at the first failure,
 * optionally inside a transaction. The same class splits a script into such statements with the
 * connection's own splitter, and tells inserts by their leading word.
 */
#include "Grid/Editing/QBSQLStatementRunner.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

bool QBSQLStatementRunner::runStatements(const std::shared_ptr<MorrowDatabaseClient>& client,
                                         const QList<QBQueryDetailsPointer>& statements, bool useTransaction,
                                         const StatementBlock& afterStatement, QBError* error)
{
    if (useTransaction) {
        QBError beginError;
        client->beginTransaction(&beginError);
        if (beginError) {
            // Without the transaction the statements could not be undone together.
            QBSetError(error, beginError);
            return false;
        }
    }
    // Counts the finished statements: a failure in the second of three logs "Statement 2 of 3
    // failed."
    qsizetype index = 0;
    for (const QBQueryDetailsPointer& statement : statements) {
        QBError statementError;
        client->executeNonQuery(statement->targetQuery(), &statementError);
        if (statementError) {
            QBLogHelper::sharedInstance().logMessage(
                QStringLiteral("Statement %1 of %2 failed.").arg(index + 1).arg(statements.size()));
            // Without a transaction the statements before this one stay executed. The rollback has
            // its own error object, so the caller still gets the statement's error.
            if (useTransaction) {
                QBError rollbackError;
                client->rollbackTransaction(&rollbackError);
            }
            QBSetError(error, statementError);
            return false;
        }
        // Runs before the next statement and before the commit, so work the callback sees here may
        // still be rolled back.
        if (afterStatement)
            afterStatement(statement->targetQuery(), client);
        ++index;
    }
    if (useTransaction) {
        QBError commitError;
        client->commitTransaction(&commitError);
        if (commitError) {
            QBError rollbackError;
            client->rollbackTransaction(&rollbackError);
            QBSetError(error, commitError);
            return false;
        }
    }
    return true;
}

QList<QBQueryDetailsPointer> QBSQLStatementRunner::splitStatements(const std::shared_ptr<MorrowDBC>& dbc,
                                                                   const QString& text)
{
    const std::shared_ptr<QBQuerySplitter> splitter = dbc->createQuerySplitter(true);
    if (!splitter)
        return {};
    splitter->setQueryToSplit(text);
    return splitter->splitQueries();
}

bool QBSQLStatementRunner::isInsertStatement(const QString& statement)
{
    // Leading whitespace and case don't matter: "  INSERT INTO t" counts.
    return statement.trimmed().toLower().startsWith(QStringLiteral("insert"));
}
