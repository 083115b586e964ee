/*
 * Runs an edit statement in a transaction and commits only when the cursor reports one affected
 * row. Once the transaction has begun, each failure goes through one lambda that rolls back, sets
 * the error and returns false. The statement's error is looked at before the row count, so the
 * count is judged only when no error was reported.
 */
#include "Client/MorrowOneRowChange.h"

#include "Client/DatabaseResultSet.h"
#include "Client/MorrowDatabaseClient.h"
#include "Client/MorrowWorkTransaction.h"
#include <QBCore/Platform/QBError.h>

QString MorrowOneRowChange::noRowText()
{
    return QStringLiteral("No row was changed. The row may have been changed or deleted since it was loaded.");
}

QString MorrowOneRowChange::severalRowsText(qint64 rows)
{
    return QStringLiteral("The change would have changed %1 rows instead of one and was rolled back.").arg(rows);
}

QBError MorrowOneRowChange::errorForChangedRows(qint64 rows, const QString& domain)
{
    if (rows == 1)
        return QBError();
    return QBError::withDescription(domain, -2, rows == 0 ? noRowText() : severalRowsText(rows));
}

bool MorrowOneRowChange::apply(MorrowDatabaseClient& client, const QString& statement, const QString& domain,
                               QBError* error)
{
    // Inside the session's own transaction when it holds one.
    MorrowWorkTransaction transaction(client);
    if (!transaction.begin(error))
        return false;
    // Takes the error by value so that a null one can be replaced: a failure never reaches the
    // caller without an error text.
    const auto rollBack = [&](QBError failure) {
        transaction.rollBack();
        if (failure.isNull())
            failure = QBError::withDescription(domain, -1, QStringLiteral("The change gave no result."));
        QBSetError(error, failure);
        return false;
    };
    QBError statementError;
    qint64 affected = -1;
    {
        // The enclosing block releases the cursor before the transaction is committed or rolled
        // back.
        const auto cursor = client.executeQuery(statement, &statementError);
        // The rows themselves are not needed; the loop is there to reach the end of the result,
        // after which the affected count is read.
        while (cursor && statementError.isNull() && cursor->next(&statementError)) {
        }
        if (cursor)
            affected = cursor->numberOfAffectedRows();
        else if (statementError.isNull())
            statementError = client.lastError();
    }
    if (!statementError.isNull())
        return rollBack(statementError);
    if (QBError wrongCount = errorForChangedRows(affected, domain); !wrongCount.isNull())
        return rollBack(wrongCount);
    QBError commitError;
    if (!transaction.commit(&commitError))
        return rollBack(commitError);
    return true;
}
