#pragma once

#include "MorrowCoreExport.h"

#include <MorrowCore/Client/QBQueryDetails.h>

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class MorrowDBC;
class MorrowDatabaseClient;
class QBError;

// Runs generated change statements one after another on a client, inside
// one transaction when asked. A transaction that cannot begin runs nothing;
// the first failing statement stops the run and rolls the transaction back;
// a failed commit is rolled back too, so nothing is left half applied.
// Statements written for one grid row each ask, in addition, that every
// UPDATE and DELETE change exactly one row: that is checked inside the
// transaction (which they then always get), and any other count rolls it
// back with an error naming the statement. On a session already in a
// transaction the statements join it behind a savepoint, which a failure
// rolls back to and success releases; the session's transaction stays open.
class MORROWCORE_EXPORT QBSQLStatementRunner {
public:
    // After each statement that ran without error: its text and the client.
    using StatementBlock = std::function<void(const QString& statement, const std::shared_ptr<MorrowDatabaseClient>& client)>;

    QBSQLStatementRunner() = delete;

    // False with the error set on the first failure; failedStatement then
    // holds the text of the statement that failed (empty when the failure
    // was the transaction's own: its beginning or its commit, or a stop).
    // stopRequested, asked before each statement and before the commit,
    // ends a run the user cancelled between statements as a failure would
    // (the cancel of a running statement reaches its client, not this).
    static bool runStatements(const std::shared_ptr<MorrowDatabaseClient>& client,
                              const QList<QBQueryDetailsPointer>& statements, bool useTransaction,
                              const StatementBlock& afterStatement, QBError* error, bool oneRowEach = false,
                              QString* failedStatement = nullptr, const std::function<bool()>& stopRequested = {});
    // Whether a statement, trimmed and ignoring case, begins with "update" or "delete".
    static bool isRowChangeStatement(const QString& statement);
    // The statements of the text as the connection's splitter for execution cuts them.
    static QList<QBQueryDetailsPointer> splitStatements(const std::shared_ptr<MorrowDBC>& dbc, const QString& text);
    // Whether a statement, trimmed and ignoring case, begins with "insert".
    static bool isInsertStatement(const QString& statement);
};
