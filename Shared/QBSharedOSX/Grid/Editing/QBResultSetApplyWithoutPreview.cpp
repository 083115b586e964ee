/*
 * Runs on a global queue thread: it loads the SQL text, splits it, executes the statements on a
 * pooled client and reports on the main thread. Each beginApplying makes its own RunState, which
 * the worker and cancel share; the applier remembers only the newest. Cancelling works in two ways
 * at once, through a flag polled between statements and through a cancel sent to the client
 * running one. m_runMutex guards the newest run, and clientMutex guards the client a cancel may
 * reach.
 */
#include "Grid/Editing/QBResultSetApplyWithoutPreview.h"

#include <MorrowCore/Grid/QBSQLStatementRunner.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBQueryLoader.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBMinimumDelay.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>


QBResultSetApplyWithoutPreview::QBResultSetApplyWithoutPreview(std::shared_ptr<QBQueryLoader> queryLoader,
                                                               std::shared_ptr<MorrowDBC> dbc)
    : m_queryLoader(std::move(queryLoader)), m_dbc(std::move(dbc))
{
}

QBResultSetApplyWithoutPreview::~QBResultSetApplyWithoutPreview() = default;

namespace {

// Code and domain together mark a cancelled run; isCancelledError tests both, since another domain
// may use the same number.
constexpr int applyCancelledCode = 1;

QString applyCancelledDomain()
{
    return QStringLiteral("QBResultSetApplyWithoutPreview");
}

} // namespace

void QBResultSetApplyWithoutPreview::beginApplying(Completion completion, StatementRecordBlock onStatement,
                                                   ErrorBlock onError)
{
    const QBMinimumDelay delay(minimumDuration);
    // A fresh state for each run keeps an earlier cancel from stopping a later one. An older run
    // still holds its own state, but cancel no longer reaches it.
    auto state = std::make_shared<RunState>();
    {
        std::lock_guard lock(m_runMutex);
        m_newestRun = state;
    }
    // The queued block does not keep the applier alive. Once it has locked the pointer, the
    // applier lives until the run ends, even if the caller lets go of it.
    std::weak_ptr<QBResultSetApplyWithoutPreview> weakSelf = weak_from_this();
    QBDispatch::globalQueue()->async([weakSelf, completion = std::move(completion),
                                      onStatement = std::move(onStatement), onError = std::move(onError),
                                      delay, state] {
        const std::shared_ptr<QBResultSetApplyWithoutPreview> self = weakSelf.lock();
        if (!self)
            return;
        self->run(completion, onStatement, onError, delay, state);
    });
    QBLog(QStringLiteral("applyWithoutPreview exited (thread may not be finished)."));
}

void QBResultSetApplyWithoutPreview::cancel()
{
    std::shared_ptr<RunState> state;
    {
        std::lock_guard lock(m_runMutex);
        state = m_newestRun;
    }
    // The exchange lets only the first cancel of a run through, so repeated calls do not send the
    // client a second one.
    if (!state || state->cancelled.exchange(true))
        return;
    QBLog(QStringLiteral("applyWithoutPreview - cancelling"));
    // A connector's cancel may itself connect (MySQL kills the statement
    // from another session): never on the caller's thread, which may be
    // the main one. The run's block waits for it before it hands the
    // client back, so it reaches this run's statement or none.
    QBDispatch::globalQueue()->async([state] {
        std::lock_guard lock(state->clientMutex);
        if (state->client)
            state->client->cancelCurrentQuery();
    });
}

bool QBResultSetApplyWithoutPreview::isCancelledError(const QBError& error)
{
    return error.code() == applyCancelledCode && error.domain() == applyCancelledDomain();
}

void QBResultSetApplyWithoutPreview::run(const Completion& completion, const StatementRecordBlock& onStatement,
                                         const ErrorBlock& onError, const QBMinimumDelay& rest,
                                         const std::shared_ptr<RunState>& state)
{
    QBLog(QStringLiteral("applyWithoutPreview - background thread"));
    // Starts at zero, so the worker blocks until the main thread has finished the callback and
    // signalled. For that reason run must not itself be called on the main thread, where it would
    // wait for itself.
    auto semaphore = std::make_shared<QBSemaphore>(QString(), 0);

    QBError loadError;
    const std::optional<QString> text = m_queryLoader ? m_queryLoader->loadQuery(&loadError) : std::nullopt;
    // A missing loader, a load error and an absent text all end here, before any client is taken
    // from the pool. The caller gets a general error with no statements; the loader's own error
    // goes to the log.
    if (loadError || !text) {
        rest.waitIfNeeded();
        fc_executeOnMainThread([onError, semaphore] {
            onError(QBError::withDescription(QBApplicationIdentifier, 0, QStringLiteral("Failed to generate query.")),
                    QStringLiteral("Failed to generate query"), QStringList(), QString());
            semaphore->signal();
        });
        QBLog(QStringLiteral("applyWithoutPreview - had error: %1").arg(loadError.logSummary()));
        semaphore->wait(QBDispatchTimeForever);
        QBLog(QStringLiteral("applyWithoutPreview: thread finished."));
        return;
    }

    QBLog(QStringLiteral("applyWithoutPreview - going to split query"));
    const QList<QBQueryDetailsPointer> statements = QBSQLStatementRunner::splitStatements(m_dbc, *text);

    QBLog(QStringLiteral("applyWithoutPreview - going to begin databasePool executeQuery"));
    QBError poolError;
    QStringList applied;
    QString failed;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            QBLog(QStringLiteral("applyWithoutPreview - inside executeQueryBlock"));
            // Should the block be entered more than once, the list holds only the statements of
            // the latest pass.
            applied.clear();
            {
                // From here a cancel can reach the client. One that came earlier found none to
                // stop, but its flag is already set and is seen by the check handed to
                // runStatements.
                std::lock_guard lock(state->clientMutex);
                state->client = client;
            }
            const bool ran = QBSQLStatementRunner::runStatements(
                client, statements, true,
                [&](const QString& statement, const std::shared_ptr<MorrowDatabaseClient>& statementClient) {
                    // Noted as the statements go by, so a failure can tell what came before it. If
                    // the second of three fails, applied holds the first and failed the second;
                    // applied is then emptied if the rollback undid everything.
                    applied.append(statement);
                    if (onStatement)
                        onStatement(statement, statementClient);
                },
                blockError, true, &failed, [&state] { return state->cancelled.load(); });
            // A rollback undid what ran before the failure, unless a table
            // that cannot roll back kept it (every ClickHouse table).
            if (!ran && client->rollbackUndidEverything())
                applied.clear();
            std::lock_guard lock(state->clientMutex);
            state->client.reset();
        },
        // A grid of a tab in a transaction changes its rows in that
        // transaction: on another session it would wait for the very locks
        // the tab holds, or change rows outside what the user commits.
        QStringLiteral("QBResultSetApplyWithoutPreview"), m_dbc, &poolError, MorrowDatabaseConnectionPool::onTabSession(m_dbc));
    QBLog(QStringLiteral("applyWithoutPreview - finished executeQuery"));
    // Waits only after executeQuery has returned, so the minimum duration does not prolong the
    // transaction.
    rest.waitIfNeeded();

    // Success is tested before the flag: a cancel that arrives too late to cause an error still
    // ends in the completion.
    if (!poolError) {
        applied.clear();
        failed.clear();
    } else if (state->cancelled.load()) {
        // The server's words for it (an interrupted query, a statement
        // cancelled "due to user request") are no fault to report.
        QBLog(QStringLiteral("applyWithoutPreview - cancelled: %1").arg(poolError.logSummary()));
        // Only the error is replaced. Statements that stayed in effect are still passed on in
        // applied, so a cancelled run can report a partial result.
        poolError = QBError::withDescription(applyCancelledDomain(), applyCancelledCode,
                                             QStringLiteral("Command cancelled by user."));
    }
    // The values are copied into the block, and the signal comes last, so the worker finishes only
    // after the caller's callback has returned.
    fc_executeOnMainThread([completion, onError, poolError, text = *text, applied, failed, semaphore] {
        if (poolError)
            onError(poolError, QStringLiteral("Failed to run update"), applied, failed);
        else
            completion(text);
        semaphore->signal();
    });
    semaphore->wait(QBDispatchTimeForever);
    QBLog(QStringLiteral("applyWithoutPreview: thread finished."));
}
