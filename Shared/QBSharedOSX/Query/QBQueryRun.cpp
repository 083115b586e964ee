/*
 * Runs a query tab's SQL on a worker and hands the outcome back on the main thread. start() queues
 * the work; run() first waits until the tab's earlier run has given up its semaphore, then
 * execute() either splits the editor's text into statements or walks a script file piece by piece.
 * Both ways go through runOnPool() to borrow a client and takeSession() to prepare the shared
 * result holder before anything is sent. Progress travels through QBQueryRunState, rows and
 * messages through the holder, and errors and counts through m_outcome. Failures are reworded, and
 * given a result set if there is none, before the outcome is passed on.
 */
#include "Query/QBQueryRun.h"

#include "Query/QBDecliningPromptDelegate.h"
#include "Query/QBQueryRunState.h"
#include "Query/QBQueryTabSupport.h"
#include "Query/QBStepTrace.h"

#include <MorrowCore/Autocomplete/QBTTAutocompleteHelper.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Client/MorrowRunCallbacks.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Pool/MorrowQueryOperationQueue.h>
#include <MorrowCore/Preferences/SQLPreferences.h>
#include <MorrowCore/SQL/MorrowQueryDetailsDetector.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <MorrowCore/SQL/QBScriptFileReader.h>
#include <MorrowCore/SQL/SQLMetadataTokenizer.h>
#include <MorrowCore/SQL/SQLParserTokenizerToken.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Concurrency/QBAutoreleaseWrapper.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBPowerManagementHelper.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>

#include <QTextCharFormat>
#include <QUuid>

#include <algorithm>
#include <atomic>

namespace {

// How long a new run waits for the tab's earlier worker before it gives up.
constexpr double kPreviousRunWaitSeconds = 5.0;
// More objects than this changed by one run are not announced one by one.
constexpr qsizetype kMaximumAnnouncements = 10000000;

// Number of editor runs now inside the client's execute call, for the whole process. It feeds the
// crash details only; being atomic, it can be changed by several workers without a lock.
std::atomic<qint64>& runningQueries()
{
    static std::atomic<qint64> count{0};
    return count;
}

// Whether the piece holds anything a server runs: code other than statement
// ends, or a MySQL executable comment ("/*! … */").
bool statementHasCode(const QString& text, const SQLMetadataTokenizerOptionsPointer& options)
{
    bool code = false;
    // The tokenizer gets its own copy of the options, because callers pass the same options object
    // for statement after statement.
    SQLMetadataTokenizer tokenizer(text, options ? options->copy() : nullptr);
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool& stop) {
        const QStringView part = QStringView(text).mid(token->range().location, token->range().length);
        switch (token->type()) {
        case SQLParsingStateSingleLineCommentDashDash:
        case SQLParsingStateSingleLineCommentSlashSlash:
            return;
        case SQLParsingStateMultiLineComment:
            code = part.startsWith(u"/*!");
            break;
        case SQLParsingStateUnknown:
            // Text of no special type is code only if some character is neither blank, ';' nor
            // '/': " ;\n/" gives false, "; x" gives true.
            code = std::any_of(part.begin(), part.end(),
                               [](QChar c) { return !c.isSpace() && c != u';' && c != u'/'; });
            break;
        default:
            code = true;
            break;
        }
        // The first code found settles the answer, so a long statement is not tokenized to its
        // end.
        stop = code;
    });
    return code;
}

} // namespace

// Raises workerActive before queueing, so the tab counts as busy from the moment of the call. The
// worker owns a copy of the request and shares the state, which therefore outlives a tab closed in
// the meantime.
void QBQueryRun::start(const Request& request, std::function<void(const Outcome&)> finished)
{
    const std::shared_ptr<QBQueryRunState> state = request.state;
    state->workerActive = true;
    MorrowQueryOperationQueue::addOperation([run = QBQueryRun(request), finished = std::move(finished), state]() mutable {
        // A tab closed before its turn gets no run: finished is not called, and the semaphore is
        // neither taken nor signalled.
        if (state->closed.load()) {
            state->workerActive = false;
            return;
        }
        run.run();
        // workerActive drops on the main thread just before finished runs, so the callback already
        // sees the tab as idle and may start the next run.
        fc_executeOnMainThread([finished, outcome = run.m_outcome, state] {
            state->workerActive = false;
            finished(outcome);
        });
        // Gives back the permit that run() took. When run() timed out it never got one, and
        // signalling then would let two runs of the same tab overlap.
        if (run.m_outcome.processError.code() != kPreviousRunStillStoppingErrorCode)
            state->queryOperationSemaphore->signal();
    });
}

// Expects to be called off the main thread, as it may block for up to kPreviousRunWaitSeconds. It
// returns with the permit still held; start() releases it.
void QBQueryRun::run()
{
    // A nonzero result means the wait timed out. The error code set here is also what tells
    // start() not to signal.
    if (m_request.state->queryOperationSemaphore->wait(QBDispatch::timeFromNow(kPreviousRunWaitSeconds)) != 0) {
        m_outcome.processError = QBError::withDescription(
            QBApplicationIdentifier, kPreviousRunStillStoppingErrorCode,
            QStringLiteral("The previous query of this tab is still stopping, so this query was not run."));
        return;
    }
    execute();
    // Stopped here, after execute() has returned by whichever path, so early exits such as an
    // invalid range or a refused NUL end the timer too.
    m_request.holder->stopQueryTimer();
    if (m_request.scriptFile) {
        // Counted as the pieces ran: the file's statements are not kept.
        QBLog(QStringLiteral("Finished running a script from its file: %1 statements.").arg(m_outcome.count.run));
        return;
    }
    // For editor text the count is worked out afterwards from the kept statements, with the holder
    // and the presence of an error to tell how far the run came.
    m_outcome.count = QBQueryRunCount::count(m_outcome.statements, *m_request.holder, !m_outcome.executionError.isNull(),
                                             m_request.tabDbc ? m_request.tabDbc->createPreParserOptions() : nullptr);
    QBLog(QStringLiteral("Finished execution %1").arg(
        m_outcome.executionError.isNull()
            ? QStringLiteral("with no issues.")
            : QStringLiteral(" with error: %1.").arg(m_outcome.executionError.localizedDescription())));
}

// Leaves its results in m_outcome. Problems found before anything is sent go into processError;
// those from connecting or from the server go into executionError.
void QBQueryRun::execute()
{
    QBStepTrace trace(
        "QBQueryTabViewController",
        "doExecute:queryString:queryExecutionStyle:selectionRange:dbcptr:client:strongResultSetHelper:processError:", 2);
    const Request& request = m_request;
    Q_ASSERT_X(request.holder, "doExecute", "Result set helper cannot be nil");
    Q_ASSERT_X(request.tabDbc, "doExecute", "dbc cannot be nil.");
    if (!request.holder || !request.tabDbc)
        return;
    if (request.scriptFile) {
        executeScriptFile();
        return;
    }
    const std::shared_ptr<QBQueryRunState> state = request.state;
    // 1. The statements.
    const auto statements = statementsToRun(request.tabDbc, request.text, request.selection, request.style);
    // Stored before the range checks because runOnClient() sends m_outcome.statements, not the
    // local list.
    m_outcome.statements = statements;
    // With nothing to run, for instance a caret in text made of comments alone, the run ends
    // quietly without an error.
    if (statements.isEmpty() || !statements.first() || !statements.last()
        || statements.first()->queryRange().location == QBNotFound)
        return;
    QBRange executed;
    if (!executedRange(statements, request.text, &executed, &m_outcome.processError)) {
        QBLog(QStringLiteral("Error: Query range is invalid."));
        return;
    }
    // The text from the start of the first statement to the end of the last, including whatever
    // lies between them. It is used for the NUL check, the log and the history report; the
    // statements themselves are sent separately.
    const QString executedText = request.text.mid(executed.location, executed.length);
    // A NUL ends a statement early in a C client and is refused by others:
    // nothing of such a text is sent.
    if (const qsizetype nul = executedText.indexOf(QChar(u'\0')); nul >= 0) {
        const qint64 line = QStringView(request.text).left(executed.location + nul).count(u'\n') + 1;
        m_outcome.processError = QBError::withDescription(
            QBApplicationIdentifier, 0,
            QStringLiteral("The script holds a NUL character on line %1, which no server takes in a statement; "
                           "nothing was run.")
                .arg(line));
        QBLog(QStringLiteral("A query holding NUL was not run."));
        return;
    }
    QBLogHelper::sharedInstance().logEvent(QStringLiteral("QBQueryTabViewController"),
                                           QVariantMap{{QStringLiteral("Action"), QStringLiteral("executeQuery")},
                                                       {QStringLiteral("ExecuteQuery-Length"), executedText.size()}});
    // A holder with query modifiers marks a run that was not typed by the user, so textRun is not
    // told of it.
    if (!request.holder->userSpecifiedQueryModifiers()) {
        // Re-runs for a server-side sort are not the user's queries.
        if (const auto textRun = request.reports.textRun)
            fc_executeOnMainThread([executedText, textRun] { textRun(executedText); });
    }
    state->totalQueriesToExecute = quint64(statements.size());
    QBLog(QStringLiteral("User is going to execute a query of %1 length. Selection range is: {%2, %3}.")
              .arg(executedText.size())
              .arg(request.selection.location)
              .arg(request.selection.length));

    // 2. The attempts.
    std::shared_ptr<QBDecliningPromptDelegate> prompts;
    // At most two attempts. Counters, prompts and the error start afresh in each, so that what is
    // reported below belongs to the last attempt.
    for (int attempt = 0; attempt < 2; ++attempt) {
        state->currentQueryIndex = 0;
        m_statementsSent = 0;
        prompts = std::make_shared<QBDecliningPromptDelegate>(request.loginAsker);
        m_outcome.executionError = QBError();
        runOnPool([this](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error) { runOnClient(client, error); },
                  prompts);
        // A session lost inside a transaction is never replaced silently:
        // the statements would run outside the transaction they belong to.
        const bool lost = !m_outcome.executionError.isNull() && SQLPreferences::sharedInstance().automaticReconnect()
            && MorrowDatabaseClient::shouldReconnectFromError(m_outcome.executionError)
            && m_statementsSent == 0 && attempt == 0 && !m_transactionWasOpen;
        if (!lost)
            break;
        QBLog(QStringLiteral("doExecute - detected disconnect. Going to call disconnect, then attempt reconnecting."));
        // The dead client is disconnected before the pool is asked again, and the error is cleared
        // so that the second attempt is judged on its own.
        if (const auto client = state->currentClient())
            client->disconnect();
        m_outcome.executionError = QBError();
    }
    // Must come before reportFailure(). With result sets present this adds one more; with none it
    // only extends the error text, which reportFailure() then puts into a set of its own, so the
    // explanation is shown once either way.
    explainLostTransaction(&m_outcome.executionError);
    // 3. What the statements created, altered or dropped is announced.
    announceObjectChanges(statements, m_outcome.dbc ? m_outcome.dbc : request.tabDbc, request.reports);
    // 4. A failure without a result set gets one that says why.
    reportFailure(*prompts);
}

// Lends a pooled client to work and leaves any error in m_outcome.executionError. The client UUID
// is what ties the tab to its session from one run to the next, so temporary tables and open
// transactions depend on it being kept.
void QBQueryRun::runOnPool(const std::function<void(const std::shared_ptr<MorrowDatabaseClient>&, QBError*)>& work,
                           const std::shared_ptr<QBDecliningPromptDelegate>& prompts)
{
    const Request& request = m_request;
    // The pool works on a copy of the tab's connection settings. The copy is made before the UUID
    // is settled, so the UUID is passed in the options below and written to the copy at the end.
    const std::shared_ptr<MorrowDBC> copy = request.tabDbc->copyWithZone();
    if (request.tabDbc->clientUUID().isEmpty())
        request.tabDbc->setClientUUID(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    const QString uuid = request.tabDbc->clientUUID();
    QBLog(QStringLiteral("QueryViewController is going to begin executing user query. ClientUUID: %1").arg(uuid));
    MorrowDatabaseConnectionPool::executeQuery(work, QStringLiteral("user query"), copy, &m_outcome.executionError,
                                               {.allowPooled = true, .isUserQuery = true, .clientUUID = uuid, .sshDelegate = prompts});
    // If the pool gave a client with another UUID, the tab adopts it; otherwise the next run would
    // ask for a session that is not the one just used.
    if (const auto client = request.state->currentClient();
        client && !client->clientUUID().isEmpty() && client->clientUUID() != uuid) {
        QBLog(QStringLiteral("WARNING: clientUUID from queryPool has changed."));
        request.tabDbc->setClientUUID(client->clientUUID());
    }
    m_outcome.dbc = copy;
    copy->setClientUUID(request.tabDbc->clientUUID());
}

void QBQueryRun::reportFailure(const QBDecliningPromptDelegate& prompts)
{
    if (m_outcome.executionError.isNull())
        return;
    // A declined prompt explains a failed connect better than the driver does.
    m_outcome.executionError = QBError::withDescription(m_outcome.executionError.domain(), m_outcome.executionError.code(),
                                                        prompts.explainError(m_outcome.executionError.localizedDescription()),
                                                        m_outcome.executionError.userInfo());
    // A statement that failed normally has its own set with the message already. Only a failure
    // before any set existed, such as a refused login, needs one made here.
    if (m_request.holder->resultSets().isEmpty()) {
        QBLog(QStringLiteral("Error connecting to database: %1.").arg(m_outcome.executionError.localizedDescription()));
        addErrorResultSet(*m_request.holder, m_outcome.executionError.localizedDescription());
    }
}

// Must run before the first statement is sent: the transaction flag has to describe the session as
// it was found, and the reset clears sets left by an earlier attempt or run.
void QBQueryRun::takeSession(const std::shared_ptr<MorrowDatabaseClient>& client)
{
    m_transactionWasOpen = client->sessionHasOpenTransaction();
    m_request.holder->resetForQuery();
    m_request.holder->setSessionReady();
    m_request.state->resultSetsReported = 0;
    m_request.state->setCurrentClient(client);
    m_outcome.client = client;
}

// The callbacks hold shared pointers and copies rather than this, so they do not depend on the
// lifetime of the run object.
MorrowRunCallbacks QBQueryRun::runCallbacks() const
{
    const std::shared_ptr<QBQueryRunState> state = m_request.state;
    const auto resultSetsChanged = m_request.reports.resultSetsChanged;
    const auto messagesChanged = m_request.reports.messagesChanged;
    const auto holder = m_request.holder;
    return {// Counted here: the status timer reads the counter; the worker
            // never waits for the main thread.
            [state] { ++state->currentQueryIndex; },
            [state, resultSetsChanged, holder] {
                // The grids read their sets' new rows on their own refresh
                // tick: the main thread is told of a new set at once, else a
                // few times a second, not woken for each batch of rows.
                const qsizetype sets = holder->resultSets().size();
                // The flag is true while the number of sets equals the last one reported, meaning
                // only rows were added. With 1 reported and 2 in the holder it is false, which
                // marks a new set. The number is stored only when report() returns true, so a new
                // set not yet told of still counts as new on the next call.
                if (state->resultsReporter->report(sets == state->resultSetsReported.load(), [resultSetsChanged] {
                        if (resultSetsChanged)
                            resultSetsChanged();
                    }))
                    state->resultSetsReported = sets;
            },
            [state, messagesChanged] {
                state->messagesReporter->report(false, [messagesChanged] {
                    if (messagesChanged)
                        messagesChanged();
                });
            }};
}

// The work that execute() gives to the pool. It does nothing without a client or when an error is
// already set, so the holder is not reset for a connect that failed.
void QBQueryRun::runOnClient(const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error)
{
    if (!client || (error && !error->isNull()))
        return;
    // A pooled client keeps its count across runs, so only the difference says what this run
    // started: 7 before and 7 after means nothing was sent, and a retry is still allowed.
    const quint64 sentBefore = client->startedStatementCount();
    takeSession(client);
    QBPowerManagementHelper::sharedInstance().increase();
    QBError clientError;
    QBAutoreleaseWrapper::performBlockInAutoreleasePool(
        [&] {
            QBLogHelper::sharedInstance().setCrashDetails(++runningQueries(), QStringLiteral("runningQueriesBlock"));
            std::shared_ptr<QBDatabaseResultSetHelper> target = m_request.holder;
            client->executeQueryDetails(m_outcome.statements, target, runCallbacks(), &clientError);
            QBLogHelper::sharedInstance().setCrashDetails(--runningQueries(), QStringLiteral("runningQueriesBlock"));
        },
        QBApplicationIdentifier + QStringLiteral(".QBQueryTabViewController.doExecute"));
    // Written only for a real failure, so that a null result does not wipe an error already there.
    if (error && !clientError.isNull())
        *error = clientError;
    // execute() reads this to decide about a second attempt, so it must be updated on failure too.
    m_statementsSent += client->startedStatementCount() - sentBefore;
    QBLog(QStringLiteral("Finished executing query. Going to decrease power management."));
    QBPowerManagementHelper::sharedInstance().decrease();
}

// ---- A script run from its file ----

void QBQueryRun::executeScriptFile()
{
    const Request& request = m_request;
    QBLogHelper::sharedInstance().logEvent(QStringLiteral("QBQueryTabViewController"),
                                           QVariantMap{{QStringLiteral("Action"), QStringLiteral("executeScriptFile")}});
    // How many the file holds is known only at its end.
    request.state->totalQueriesToExecute = 0;
    request.state->currentQueryIndex = 0;
    request.state->fileReadPermille = 0;
    const auto prompts = std::make_shared<QBDecliningPromptDelegate>(request.loginAsker);
    // One attempt only, unlike editor text, and no object changes are announced, as the statements
    // are gone once their piece has run.
    runOnPool([this](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error) { runScriptFileOnClient(client, error); },
              prompts);
    explainLostTransaction(&m_outcome.executionError);
    reportFailure(*prompts);
}

// Reads and runs the file piece by piece on one session, adding to the same holder throughout, so
// memory does not have to hold all of the script's statements at once.
void QBQueryRun::runScriptFileOnClient(const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error)
{
    if (!client || (error && !error->isNull()))
        return;
    const std::shared_ptr<QBQueryRunState> state = m_request.state;
    const auto holder = m_request.holder;
    QBScriptFileReader& reader = *m_request.scriptFile;
    takeSession(client);
    const auto options = m_request.tabDbc->createPreParserOptions();
    QBPowerManagementHelper::sharedInstance().increase();
    QBError runError;
    const MorrowRunCallbacks callbacks = runCallbacks();
    QList<std::shared_ptr<QBQueryDetails>> piece;
    // The status moves as the file is read, also through a statement or a
    // comment of many pieces.
    reader.setProgressHandler([state](double fraction) { state->fileReadPermille = int(fraction * 1000.0); });
    // Closing the tab or cancelling is noticed between pieces; a statement already running is the
    // client's to stop.
    while (!state->closed.load() && !client->hasBeenCancelled() && !holder->cancelledPtr()->load()) {
        const bool read = reader.next(&piece, &runError);
        // Thousandths, cut off rather than rounded: a fraction of 0.4567 is stored as 456.
        state->fileReadPermille = int(reader.fractionRead() * 1000.0);
        // Ends at the end of the file or on a read error. Such an error sits in runError and is
        // passed on after the loop.
        if (!read || piece.isEmpty())
            break;
        // Comments and blanks alone are no statement: nothing of them is sent.
        piece.removeIf([&](const std::shared_ptr<QBQueryDetails>& statement) {
            return !statement || !statementHasCode(statement->targetQuery(), options);
        });
        // A piece holding only comments is not the end of the file, so reading goes on.
        if (piece.isEmpty())
            continue;
        std::shared_ptr<QBDatabaseResultSetHelper> target = holder;
        client->executeQueryDetails(piece, target, callbacks, &runError);
        // Statements run in order, so the first one without success ends the count. If the third
        // of five fails, run grows by 3 and stoppedAtLine is that statement's line; if the run was
        // cancelled there without an error, it grows by 2.
        for (const auto& statement : std::as_const(piece)) {
            if (statement->hasQueryExecutedSuccessfully()) {
                ++m_outcome.count.run;
                continue;
            }
            // The statement the run stopped at, by its first line of code;
            // it ran, as a run from the editor counts it.
            if (!runError.isNull()) {
                ++m_outcome.count.run;
                m_outcome.count.stoppedAtLine = QBQueryRunCount::firstCodeLine(*statement, options);
            }
            break;
        }
        if (!runError.isNull())
            break;
    }
    QBPowerManagementHelper::sharedInstance().decrease();
    // Comes after the power management call is balanced, and leaves the caller's error alone when
    // the script went through.
    if (!runError.isNull())
        QBSetError(error, runError);
}

void QBQueryRun::explainLostTransaction(QBError* error)
{
    // Applies only if the transaction was open before this run and the error is one of a lost
    // connection. An ordinary SQL error leaves the text as it is.
    if (!m_transactionWasOpen || !error || error->isNull() || !MorrowDatabaseClient::shouldReconnectFromError(*error))
        return;
    const QString lost = QStringLiteral("The session ended inside an open transaction: the server rolled back the "
                                        "transaction and every change made in it since it began. Nothing of it was "
                                        "committed.");
    // The failed statement's set says what the driver said; this follows it.
    if (!m_request.holder->resultSets().isEmpty())
        addErrorResultSet(*m_request.holder, lost);
    // Domain, code and user info are kept, so later checks on the error still recognise it; only
    // the description grows.
    QBSetError(error, QBError::withDescription(error->domain(), error->code(),
                                               error->localizedDescription().trimmed() + QStringLiteral("\n\n") + lost,
                                               error->userInfo()));
}

// ---- The statements ----

QList<std::shared_ptr<QBQueryDetails>> QBQueryRun::statementsToRun(const std::shared_ptr<MorrowDBC>& dbc, const QString& text,
                                                                   QBRange selection, qint64 queryExecutionStyle)
{
    // Returns the statements to send, with ranges and line numbers relative to the whole text. An
    // empty list means there is nothing to run.
    QList<std::shared_ptr<QBQueryDetails>> taken;
    if (!dbc)
        return taken;
    // A selection of length 0 is only a caret, and one that starts at or beyond the end of the
    // text is ignored.
    const bool hasSelection = selection.location != QBNotFound && selection.length > 0
        && selection.location < text.size();
    QString toSplit = text;
    qint64 offset = 0;
    quint64 lineOffset = 0;
    if (hasSelection) {
        offset = selection.location;
        // Only the selected part is split, so line breaks before it are counted here and added
        // back below.
        lineOffset = quint64(QStringView(text).left(offset).count(QChar(10)));
        // Cut to the text: with 20 characters, a selection at 15 of length 10 gives 5.
        const qint64 length = std::min<qint64>(selection.length, text.size() - offset);
        toSplit = text.mid(offset, length);
    }
    const std::shared_ptr<QBQuerySplitter> splitter = dbc->createQuerySplitter(true);
    if (!splitter)
        return taken;
    splitter->setQueryToSplit(toSplit);
    splitter->setProcessingForQueryExecution(true);
    const QList<std::shared_ptr<QBQueryDetails>> statements = splitter->splitQueries();
    // A selection runs in full whatever the style. Without one, style 0 takes all statements and
    // any other style takes just the one found for the caret.
    if (queryExecutionStyle == 0 || hasSelection) {
        taken = statements;
    } else {
        // The caret is a position in the whole text, which fits here because without a selection
        // the whole text was split.
        const qint64 caret = selection.location == QBNotFound ? 0 : selection.location;
        if (auto picked = QBQueryDetails::queryDetailsFromArray(statements, caret, text))
            taken.append(picked);
    }
    const auto options = dbc->createPreParserOptions();
    taken.removeIf([&](const std::shared_ptr<QBQueryDetails>& statement) {
        return !statement || !statementHasCode(statement->targetQuery(), options);
    });
    // Moves each statement back to its place in the whole text. For a selection at 100 with 10
    // line breaks before it, a statement found at 3 ends up at 103 and its line offset grows by
    // 10. Without a selection both offsets are 0.
    for (const auto& statement : taken) {
        statement->setLineNumberOffset(statement->lineNumberOffset() + lineOffset);
        QBRange range = statement->queryRange();
        if (range.location != QBNotFound)
            range.location += offset;
        statement->setQueryRange(range);
    }
    return taken;
}

bool QBQueryRun::executedRange(const QList<std::shared_ptr<QBQueryDetails>>& statements, const QString& text,
                               QBRange* range, QBError* error)
{
    *range = QBRange{QBNotFound, 0};
    // No statements is not an error: the result is true, with a range at QBNotFound.
    if (statements.isEmpty() || !statements.first() || !statements.last()
        || statements.first()->queryRange().location == QBNotFound)
        return true;
    const QBRange first = statements.first()->queryRange();
    const QBRange last = statements.last()->queryRange();
    // From the start of the first statement to the end of the last: {10, 5} and {30, 8} give 38 -
    // 10 = 28.
    const qint64 span = last.location + last.length - first.location;
    // Ranges that run backwards or past the end do not belong to this text, and cutting by them
    // would yield the wrong part.
    if (span < 0 || text.size() < span || text.size() < first.location + span) {
        QBSetError(error, QBQueryTabSupport::invalidQueryRangeError());
        return false;
    }
    *range = QBRange{first.location, span};
    return true;
}

// ---- A failure's result set ----

void QBQueryRun::addErrorResultSet(QBDatabaseResultSetHelper& holder, const QString& description)
{
    // Ends the message with one full stop: " timeout " becomes "timeout.", while text that already
    // has one, or is empty, gets none.
    QString text = description.trimmed();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    QTextCharFormat format;
    format.setForeground(QBQueryTabSupport::errorMessageColor());
    auto set = holder.createAndAddResultSet();
    set->addMessage(QBStyledText(text, format));
    // No rows will follow, so the set is marked finished at once.
    set->setFinished(true);
}

// ---- After the run ----

QList<MorrowQueryDetailsDetected> QBQueryRun::removeEntriesDroppedLater(const QList<MorrowQueryDetailsDetected>& entries)
{
    // Drops entries made pointless by a later Drop of the same type and path. CREATE t, DROP t,
    // CREATE t keeps the last two; two drops of t keep only the second. Marking first and copying
    // afterwards leaves the indexes valid and the order unchanged.
    QList<bool> marked(entries.size(), false);
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        if (entries.at(i).queryType() != MorrowQueryDetailsDetected::Drop)
            continue;
        for (qsizetype j = 0; j < i; ++j) {
            if (entries.at(j).targetObjectType() == entries.at(i).targetObjectType()
                && entries.at(j).targetObjectPath() == entries.at(i).targetObjectPath())
                marked[j] = true;
        }
    }
    QList<MorrowQueryDetailsDetected> kept;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!marked.at(i))
            kept.append(entries.at(i));
    }
    return kept;
}

void QBQueryRun::announceObjectChanges(const QList<std::shared_ptr<QBQueryDetails>>& statements,
                                       const std::shared_ptr<MorrowDBC>& dbc, const Reports& reports)
{
    if (!dbc)
        return;
    MorrowQueryDetailsDetector detector(dbc, SQLObjectType(6));
    QList<MorrowQueryDetailsDetected> detected;
    for (const std::shared_ptr<QBQueryDetails>& statement : statements) {
        // Stops at the first statement that did not succeed: it and those after it changed nothing
        // that could be announced.
        if (!statement || !statement->hasQueryExecutedSuccessfully())
            break;
        detector.beginDetectingTypes(3, statement->targetQuery(),
                                     [&](bool cancelled, const std::optional<MorrowQueryDetailsDetected>& found) {
                                         if (!cancelled && found)
                                             detected.append(*found);
                                     });
    }
    const QList<MorrowQueryDetailsDetected> entries = removeEntriesDroppedLater(detected);
    // Looked for after the filtering, so a temporary table created and dropped again within the
    // run does not trigger a load.
    const bool createdTemporary = std::any_of(entries.cbegin(), entries.cend(), [](const MorrowQueryDetailsDetected& entry) {
        return entry.isTemporary() && entry.queryType() == MorrowQueryDetailsDetected::Create;
    });
    // Only the notifications and the completion update are skipped above the limit; the handling
    // of temporary tables below still takes place.
    if (entries.size() > kMaximumAnnouncements) {
        QBLog(QStringLiteral("More than max entries (%1)").arg(kMaximumAnnouncements));
    } else if (!entries.isEmpty()) {
        fc_executeOnMainThread([entries, dbc, completionsDbc = reports.completionsDbc] {
            for (const MorrowQueryDetailsDetected& entry : entries) {
                // Temporary objects are not announced here; they go through QBTTAutocompleteHelper
                // below.
                if (entry.isTemporary())
                    continue;
                const auto type = SQLObjectType(entry.targetObjectType());
                switch (entry.queryType()) {
                case MorrowQueryDetailsDetected::Create:
                    MorrowDatabaseNotificationHelper::postAddedNotificationForObjectPath(entry.targetObjectPath(), type, dbc);
                    break;
                case MorrowQueryDetailsDetected::Drop:
                    MorrowDatabaseNotificationHelper::postRemovalNotificationForObjectPath(entry.targetObjectPath(), type, dbc);
                    break;
                case MorrowQueryDetailsDetected::Alter:
                    MorrowDatabaseNotificationHelper::postAlteredNotificationForObjectPath(entry.targetObjectPath(), type, dbc);
                    break;
                default:
                    break;
                }
            }
            // completionsDbc is asked on the main thread, at the time of the update. Without an
            // answer, the connection the run used is updated instead. One update covers all
            // entries.
            const std::shared_ptr<MorrowDBC> completions = completionsDbc ? completionsDbc() : nullptr;
            (completions ? completions : dbc)->enqueueAutocompleteUpdate();
        });
    }
    // Copies what it needs, since it may be called after this function has returned, and passes
    // the call on to the main thread.
    const auto refresh = [changed = reports.temporaryTablesChanged, dbc] {
        if (changed)
            fc_executeOnMainThread([changed, dbc] { changed(dbc); });
    };
    // New temporary tables have to be loaded first, so refresh is handed over as the callback. For
    // drops the helper answers directly, and refresh runs only if it returns true.
    if (createdTemporary)
        QBTTAutocompleteHelper::sharedInstance().beginLoadingTempTablesForDBC(dbc, entries, refresh);
    else if (!entries.isEmpty() && QBTTAutocompleteHelper::sharedInstance().handleDropFromDetailsArray(entries, dbc))
        refresh();
}
