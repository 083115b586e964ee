#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Client/MorrowFillRule.h>
#include <MorrowCore/Client/MorrowRunCallbacks.h>

#include <QString>
#include <QTextCharFormat>

#include <QList>

#include <functional>
#include <memory>

class MorrowDatabaseResultSet;
class QBDatabaseResultSet;
class QBDatabaseResultSetHelper;
class QBError;
class QBQueryDetails;

// The one way a connector's run of a query tab fills the result holder while
// the grid reads it: result sets made for each statement, rows read from the
// connector's cursor into a shared row batch and handed over by the
// connector's MorrowFillRule, the holder's row total kept, the callbacks
// called, the completion message added, and the cancel check made after each
// hand-over. Used on the run's worker thread; the callbacks run there too.
class MORROWCORE_EXPORT MorrowResultSetFiller {
public:
    enum class Outcome {
        // Every row read.
        Completed,
        // The cursor failed; its error is in the out-parameter. The rows read
        // so far stay.
        Failed,
        // The cancel check answered true after a hand-over: reading stopped,
        // the rows read so far stay.
        Cancelled,
    };
    // The completion message of a set whose rows were all read; the cursor
    // is the one the rows came from (its affected-row count is known by then).
    using CompletionMessage = std::function<QString(const QBDatabaseResultSet& set, MorrowDatabaseResultSet& cursor)>;

    using Callbacks = MorrowRunCallbacks;

    // What a connector did with one statement of a run (see runStatements).
    struct StatementResult {
        Outcome outcome = Outcome::Completed;
        // Failed: the set the error message goes to.
        std::shared_ptr<QBDatabaseResultSet> set;
    };
    // Runs one statement: opens its cursor and fills its sets through the
    // filler (fillStatement, or createResultSet, fillRows and finish with
    // steps of the connector's own between them). On Failed the error, with
    // its ranges marked (MorrowHighlightErrorHelper), is in the out-parameter.
    using StatementRunner = std::function<StatementResult(QBQueryDetails& statement, QBError* error)>;

    // isCancelled may be empty: a connector whose driver ends a cancelled
    // statement with an error needs no check of its own.
    MorrowResultSetFiller(std::shared_ptr<QBDatabaseResultSetHelper> holder, MorrowFillRule rule,
                          Callbacks callbacks, std::function<bool()> isCancelled = {});

    const MorrowFillRule& rule() const { return m_rule; }
    const std::shared_ptr<QBDatabaseResultSetHelper>& holder() const { return m_holder; }
    bool isCancelled() const { return m_isCancelled && m_isCancelled(); }

    // A new set of the holder for the statement: its text, editor line and range.
    std::shared_ptr<QBDatabaseResultSet> createResultSet(const QBQueryDetails& statement) const;
    // Gives the set the cursor's column names and types, then reads every row
    // of the cursor's current result into it, and its affected-row count when
    // the cursor knows one. A result without columns adds no rows, but is
    // still read to its end.
    Outcome fillRows(MorrowDatabaseResultSet& cursor, QBDatabaseResultSet& set, QBError* error = nullptr) const;
    // Adds a message to the set and calls the new-messages callback.
    void addMessage(QBDatabaseResultSet& set, const QString& text, const QTextCharFormat& format = {}) const;
    // Ends a set after its rows. Completed: the completion message, when the
    // set has no message yet, then finished. Failed: finished (the connector
    // has added its error message). Cancelled: left as it is.
    void finish(QBDatabaseResultSet& set, Outcome outcome, const std::function<QString()>& completionMessage) const;
    // Every result of a statement's cursor, each in a set of its own (the
    // first may be given): fill, finish, next result. Stops at a failed or
    // cancelled result and answers its outcome; lastSet then names the set
    // the connector adds its error message to (unfinished when its rows
    // failed, finished when moving to the next result failed).
    Outcome fillStatement(MorrowDatabaseResultSet& cursor, const QBQueryDetails& statement,
                          const CompletionMessage& completionMessage, QBError* error = nullptr,
                          std::shared_ptr<QBDatabaseResultSet> firstSet = nullptr,
                          std::shared_ptr<QBDatabaseResultSet>* lastSet = nullptr) const;
    // Calls the per-statement callback.
    void statementCompleted() const;

    // The run loop of executeQueryDetails. For each statement in order: stop
    // when isRunCancelled answers true (the client's hasBeenCancelled);
    // otherwise run it, mark whether it succeeded, and call the per-statement
    // callback. A failed statement's error goes to the out-parameter and, in
    // the error colour, to its set, which is then finished, and the run
    // stops; a cancelled one stops the run too.
    void runStatements(const QList<std::shared_ptr<QBQueryDetails>>& statements,
                       const std::function<bool()>& isRunCancelled, const StatementRunner& runStatement,
                       QBError* error = nullptr) const;
    // Logs a statement of the run that failed by its number in the run and
    // its length: its text may hold data or secrets, so it stays out of the
    // log.
    static void logFailedStatement(const QBError& error, const QList<std::shared_ptr<QBQueryDetails>>& statements,
                                   const QBQueryDetails& statement);

private:
    std::shared_ptr<QBDatabaseResultSetHelper> m_holder;
    MorrowFillRule m_rule;
    Callbacks m_callbacks;
    std::function<bool()> m_isCancelled;
};
