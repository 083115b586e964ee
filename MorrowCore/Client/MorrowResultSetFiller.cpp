/*
 * Reads a statement's cursor into result sets, a batch of rows at a time, and tells the client
 * about progress through callbacks. runStatements drives the run and passes each statement to the
 * runner it was given. fillStatement takes a statement through its results: fillRows moves the
 * rows of one, then finish adds the closing message and marks the set finished. A failed set gets
 * its error message and its finished mark in runStatements, while a cancelled read leaves its set
 * unfinished. While filling, cancellation is asked about only after a hand-over or a finished set.
 */
#include "MorrowResultSetFiller.h"

#include "Client/MorrowDatabaseResultSet.h"
#include "Client/MorrowResultMessages.h"
#include "Client/QBQueryDetails.h"

#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRowBatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Text/QBStyledText.h>

MorrowResultSetFiller::MorrowResultSetFiller(std::shared_ptr<QBDatabaseResultSetHelper> holder, MorrowFillRule rule,
                                             Callbacks callbacks, std::function<bool()> isCancelled)
    : m_holder(std::move(holder))
    , m_rule(rule)
    , m_callbacks(std::move(callbacks))
    , m_isCancelled(std::move(isCancelled))
{
}

// Called again for each further result of a statement, so those sets carry the same line offset,
// range and text.
std::shared_ptr<QBDatabaseResultSet> MorrowResultSetFiller::createResultSet(const QBQueryDetails& statement) const
{
    auto set = m_holder->createAndAddResultSet();
    set->setCalculatedLineNumber(statement.lineNumberOffset());
    set->setQueryTextRange(statement.queryRange());
    set->setExecutedQuery(statement.targetQuery());
    return set;
}

// Fills one set from the cursor's current result and leaves marking it finished to the caller. A
// read error is passed on even when the outcome becomes Cancelled after the last hand-over.
MorrowResultSetFiller::Outcome MorrowResultSetFiller::fillRows(MorrowDatabaseResultSet& cursor,
                                                               QBDatabaseResultSet& set, QBError* error) const
{
    const bool hasColumns = cursor.columnCount() > 0;
    // Names and source table are in place before the first newResults call, so a listener finds
    // them with the first rows.
    set.setColumnNames(cursor.columnNames());
    set.setSourceTablePath(cursor.sourceTablePath());
    set.setColumnTypes(m_rule.columnTypesFromFirstRow ? QVariantList() : cursor.columnTypes());

    // Cells go from the cursor into the batch's shared blocks, a hand-over at a time.
    QBDatabaseResultSetRowBatch batch;
    // Also works on an empty batch: the total grows by 0 and the callback still runs, which is
    // what a first hand-over of 0 needs.
    const auto handOver = [&] {
        auto rows = batch.takeRows();
        // Counted before the move below, after which the list's size can no longer be relied on.
        const auto count = quint64(rows.size());
        set.addRows(std::move(rows));
        m_holder->incrementTotalResultCountBy(count);
        if (m_callbacks.newResults)
            m_callbacks.newResults();
    };
    // A cancelled set stays unfinished, but the time it ran still counts.
    const auto cancelled = [&set] {
        set.fixElapsedSeconds();
        return Outcome::Cancelled;
    };
    QBError readError;
    qint64 rowsRead = 0;
    // Holds the next row count to stop at, so most rows cost one comparison. For {1, 100} it goes
    // 1, 101, 201; for {0, 100} it starts at 100.
    qint64 handOverAt = m_rule.nextHandOverAfter(0);
    while (cursor.next(&readError)) {
        // Rows of a result without columns are dropped, but reading goes on to the end, since the
        // affected count and any late read error are known only then.
        if (!hasColumns)
            continue;
        // nextHandOverAfter never answers 0, so the empty first hand-over is made here, before the
        // first row enters the batch.
        if (rowsRead == 0 && m_rule.firstHandOver == 0) {
            handOver();
            if (isCancelled())
                return cancelled();
        }
        cursor.addCurrentRowTo(batch);
        ++rowsRead;
        // Comes before the hand-over check, so with a first hand-over of 1 the types are set by
        // the time the callback runs.
        if (rowsRead == 1 && m_rule.columnTypesFromFirstRow)
            set.setColumnTypes(cursor.columnTypes());
        if (rowsRead == handOverAt) {
            handOverAt = m_rule.nextHandOverAfter(rowsRead);
            handOver();
            if (isCancelled())
                return cancelled();
        }
    }
    // Noted before the hand-over takes the rows out, because the cancel check further down needs
    // it. Rows read before an error are handed over too.
    const bool lastHandOver = !batch.isEmpty();
    if (lastHandOver)
        handOver();
    // Known once the result is read to its end.
    const qint64 affected = cursor.numberOfAffectedRows();
    // A negative count, such as the -1 of MorrowMemoryResultSet, means none is known and is not
    // stored.
    if (affected >= 0)
        set.setNumberOfRowsAffected(affected);
    if (!readError.isNull())
        QBSetError(error, readError);
    // Without a last hand-over no callback has run since the previous check, so there is no need
    // to ask again here.
    if (lastHandOver && isCancelled())
        return cancelled();
    return readError.isNull() ? Outcome::Completed : Outcome::Failed;
}

// The message is in the set before the callback runs, so a listener can read it at once.
void MorrowResultSetFiller::addMessage(QBDatabaseResultSet& set, const QString& text,
                                       const QTextCharFormat& format) const
{
    set.addMessage(QBStyledText(text, format));
    if (m_callbacks.newMessages)
        m_callbacks.newMessages();
}

void MorrowResultSetFiller::finish(QBDatabaseResultSet& set, Outcome outcome,
                                   const std::function<QString()>& completionMessage) const
{
    if (outcome == Outcome::Cancelled)
        return;
    // The closing message is only built for a completed set that has no message yet; one added
    // earlier takes its place.
    if (outcome == Outcome::Completed && completionMessage && set.messages().isEmpty())
        addMessage(set, completionMessage());
    set.setFinished(true);
}

// The caller may pass the set for the first result as firstSet; sets for later results are made
// here. When fillRows does not complete, the set is returned unfinished, and runStatements closes
// it after a failure if the runner hands it back.
MorrowResultSetFiller::Outcome MorrowResultSetFiller::fillStatement(MorrowDatabaseResultSet& cursor,
                                                                    const QBQueryDetails& statement,
                                                                    const CompletionMessage& completionMessage,
                                                                    QBError* error,
                                                                    std::shared_ptr<QBDatabaseResultSet> firstSet,
                                                                    std::shared_ptr<QBDatabaseResultSet>* lastSet) const
{
    auto set = firstSet ? std::move(firstSet) : createResultSet(statement);
    while (true) {
        // Stored before reading, so after a failed read the caller holds the set that was being
        // filled. If moving to the next result fails, it still holds the last finished set.
        if (lastSet)
            *lastSet = set;
        const Outcome outcome = fillRows(cursor, *set, error);
        if (outcome != Outcome::Completed)
            return outcome;
        std::function<QString()> message;
        // Captures by reference, which holds because finish calls it in this same pass, before set
        // is replaced.
        if (completionMessage)
            message = [&] { return completionMessage(*set, cursor); };
        finish(*set, outcome, message);
        // Asked after finish, so a set read to its end stays finished even when the statement then
        // counts as cancelled.
        if (isCancelled())
            return Outcome::Cancelled;
        QBError nextError;
        // False has two meanings, told apart by the error: null is the normal end of the results,
        // anything else a failure.
        if (!cursor.nextResultSet(&nextError)) {
            if (nextError.isNull())
                return Outcome::Completed;
            QBSetError(error, nextError);
            return Outcome::Failed;
        }
        // Made only once a further result is known to exist, so no empty set is left at the end.
        set = createResultSet(statement);
    }
}

void MorrowResultSetFiller::statementCompleted() const
{
    if (m_callbacks.block)
        m_callbacks.block();
}

void MorrowResultSetFiller::runStatements(const QList<std::shared_ptr<QBQueryDetails>>& statements,
                                          const std::function<bool()>& isRunCancelled,
                                          const StatementRunner& runStatement, QBError* error) const
{
    // Connecting ends where the first statement begins: a statement's own
    // time never goes on the connection line, whenever its set is made.
    m_holder->stopInitializeConnectingTimer();
    for (const auto& statement : statements) {
        // Leaves the error untouched: a run cancelled between statements is not reported as a
        // failure.
        if (isRunCancelled && isRunCancelled())
            break;
        QBError failure;
        const StatementResult result = runStatement(*statement, &failure);
        // A cancelled statement is marked as not successful too, though it gets no error message
        // here.
        statement->setHasQueryExecutedSuccessfully(result.outcome == Outcome::Completed);
        if (result.outcome == Outcome::Failed) {
            // A statement whose cursor never opened has no set yet.
            QBSetError(error, failure);
            const auto set = result.set ? result.set : createResultSet(*statement);
            addMessage(*set, failure.localizedDescription(), MorrowResultMessages::errorAttributes());
            set->setFinished(true);
        }
        // Runs after a failed or cancelled statement as well, so the client hears once about each
        // statement that was started.
        statementCompleted();
        // The first statement that does not complete ends the run: if the second of three fails,
        // the third never reaches the runner.
        if (result.outcome != Outcome::Completed)
            break;
    }
}

void MorrowResultSetFiller::logFailedStatement(const QBError& error, const QList<std::shared_ptr<QBQueryDetails>>& statements,
                                               const QBQueryDetails& statement)
{
    qsizetype number = 0;
    for (qsizetype index = 0; index < statements.size(); ++index) {
        // Compares addresses, not texts, so two equal statements keep their own numbers. A
        // statement that is not in the list is logged as number 0.
        if (statements.at(index).get() == &statement) {
            number = index + 1;
            break;
        }
    }
    // Logs the length of the statement instead of its text.
    QBLog(QStringLiteral("Error: %1. Statement %2 of %3 (%4 characters) failed.")
              .arg(error.localizedDescription(), QString::number(number), QString::number(statements.size()),
                   QString::number(statement.targetQuery().size())));
}
