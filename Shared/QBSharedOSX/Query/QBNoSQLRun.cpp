/*
 * Carries one document filter from the tab to the pool and back. The start queues a copy of the
 * request on the state's serial queue, where execute borrows a client and runOnClient lets it fill
 * the holder. Counts of the holder hop from a worker to the main thread, and one semaphore in the
 * shared state keeps them from overlapping. The outcome is posted to the main thread last, after
 * the query timer has stopped.
 */
#include "Query/QBNoSQLRun.h"

#include "Query/QBNoSQLRunState.h"
#include "Query/QBQueryRun.h"
#include "Query/QBDecliningPromptDelegate.h"
#include "Query/QBStepTrace.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowNoSQLClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Concurrency/QBAutoreleaseWrapper.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBPowerManagementHelper.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/QBCoreConstants.h>
#include <QBCore/Timing/MachTimer.h>

void QBNoSQLRun::start(const Request& request, std::function<void(const Outcome&)> finished)
{
    // Taken before the run is queued, so the reported seconds include the time spent waiting
    // behind an earlier run.
    request.state->startTicks = qint64(MachTimer::currentTicks());
    request.state->queryExecutionQueue->async([run = QBNoSQLRun(request), finished = std::move(finished)]() mutable {
        run.execute();
        const Request& ran = run.m_request;
        ran.holder->stopQueryTimer();
        QBLog(QStringLiteral("Finished execution"));
        fc_executeOnMainThread([state = ran.state, holder = ran.holder, rowsCounted = ran.reports.rowsCounted,
                                outcome = run.m_outcome, finished] {
            // Counting goes through a worker and back to the main thread, which this block still
            // occupies, so finished runs before this count is reported.
            countRows(state, holder, rowsCounted);
            if (finished)
                finished(outcome);
        });
    });
}

void QBNoSQLRun::execute()
{
    QBStepTrace trace("QBNoSQLTabViewController", "doExecute:withFilter:dbcptr:", 2);
    const Request& request = m_request;
    Q_ASSERT_X(request.holder, "execute", "Result set helper cannot be nil");
    Q_ASSERT_X(request.tabDbc, "execute", "dbc cannot be nil.");
    if (!request.holder || !request.tabDbc)
        return;
    QBLog(QStringLiteral("QueryViewController is going to begin executing user query."));
    // The pool gets a copy, so the tab's own details stay untouched while the run is on its queue.
    // The copy travels back in the outcome.
    const std::shared_ptr<MorrowDBC> copy = request.tabDbc->copyWithZone();
    const auto prompts = std::make_shared<QBDecliningPromptDelegate>();
    MorrowDatabaseConnectionPool::executeQuery(
        [this](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error) { runOnClient(client, error); },
        QStringLiteral("NoSQL user query"), copy, &m_outcome.error,
        {.allowPooled = true, .isUserQuery = true, .clientUUID = {}, .sshDelegate = prompts});
    m_outcome.dbc = copy;
    // With a result set already in the holder, the error travels in the outcome alone and the
    // documents found so far stay as they are.
    if (!m_outcome.error.isNull() && request.holder->resultSets().isEmpty()) {
        QBLog(QStringLiteral("Error connecting to database: %1.").arg(m_outcome.error.localizedDescription()));
        QBQueryRun::addErrorResultSet(*request.holder, m_outcome.error.localizedDescription());
    }
}

void QBNoSQLRun::runOnClient(const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error)
{
    if (!client || (error && !error->isNull()))
        return;
    const std::shared_ptr<QBNoSQLRunState> state = m_request.state;
    const std::shared_ptr<QBDatabaseResultSetHelper> holder = m_request.holder;
    holder->setSessionReady();
    const auto rowsCounted = m_request.reports.rowsCounted;
    const auto messagesChanged = m_request.reports.messagesChanged;
    // Published before the find starts, so that a cancel on the main thread can reach the client
    // while this thread is busy in it.
    state->setCurrentClient(client);
    QBPowerManagementHelper::sharedInstance().increase();
    QBError clientError;
    QBAutoreleaseWrapper::performBlockInAutoreleasePool(
        [&] {
            auto* documents = dynamic_cast<MorrowNoSQLClient*>(client.get());
            if (!documents) {
                clientError = QBError::withDescription(QBApplicationIdentifier, 0,
                                                       QStringLiteral("This connection does not run document filters."));
                // Leaves the pool block only; the error is still handed on and the power
                // management count still goes down below.
                return;
            }
            std::shared_ptr<QBDatabaseResultSetHelper> target = holder;
            documents->executeFilter(
                m_request.filter, target, {}, {}, [state, holder, rowsCounted] { countRows(state, holder, rowsCounted); },
                [messagesChanged] {
                    if (messagesChanged)
                        fc_executeOnMainThread(messagesChanged);
                },
                &clientError);
        },
        QBApplicationIdentifier + QStringLiteral(".QBNoSQLTabViewController.doExecute"));
    if (error && !clientError.isNull())
        QBSetError(error, clientError);
    QBLog(QStringLiteral("Finished executing query. Going to decrease power management."));
    QBPowerManagementHelper::sharedInstance().decrease();
}

void QBNoSQLRun::countRows(const std::shared_ptr<QBNoSQLRunState>& state,
                           const std::shared_ptr<QBDatabaseResultSetHelper>& holder,
                           const std::function<void(quint64 rows, double seconds)>& rowsCounted)
{
    // The semaphore starts at 1 and the wait does not block: a nonzero result means another count
    // holds it.
    if (!holder || state->uiUpdateSemaphore->wait(QBDispatchTimeNow) != 0)
        return;
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([state, holder, rowsCounted] {
        const MachTimer timer = MachTimer::startTimer();
        const quint64 rows = holder->totalResultCount();
        const double seconds = state->secondsSinceStart();
        fc_executeOnMainThread([state, rowsCounted, rows, seconds, timer] {
            if (rowsCounted)
                rowsCounted(rows, seconds);
            if (timer.elapsedSeconds() > 0.25)
                QBLog(QStringLiteral("doUpdateResults took %1").arg(timer.elapsedSeconds(), 0, 'f', 2));
            // Given back after the report has run, not after the count, so a slow main thread
            // holds back new counts instead of piling up reports.
            state->uiUpdateSemaphore->signal();
        });
    });
}
