/*
 * Holds what the tab and its worker threads share, and builds the semaphore, cancel group and
 * serial queue once per tab, so they serve one run after another. The client is reached through a
 * mutex because the run sets it on its queue while a cancel reads it on the main thread.
 */
#include "Query/QBNoSQLRunState.h"

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Concurrency/QBDispatchGroup.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/QBCoreConstants.h>
#include <QBCore/Timing/MachTimer.h>

#include <cmath>

QBNoSQLRunState::QBNoSQLRunState()
    : uiUpdateSemaphore(std::make_unique<QBSemaphore>(
          QBApplicationIdentifier + QStringLiteral(".nosqlqueryexecution.uiUpdateSemaphore"), 1))
    , cancelDispatchGroup(std::make_unique<QBDispatchGroup>(
          QBApplicationIdentifier + QStringLiteral(".queryexecution.cancelDispatchGroup")))
    , queryExecutionQueue(
          QBDispatch::createSerialQueue(QBApplicationIdentifier + QStringLiteral(".nosqlqueryexecution")))
{
}

QBNoSQLRunState::~QBNoSQLRunState() = default;

std::shared_ptr<MorrowDatabaseClient> QBNoSQLRunState::currentClient() const
{
    std::lock_guard lock(mutex);
    return client;
}

void QBNoSQLRunState::setCurrentClient(const std::shared_ptr<MorrowDatabaseClient>& value)
{
    std::lock_guard lock(mutex);
    client = value;
}

double QBNoSQLRunState::secondsSinceStart() const
{
    // The division takes ticks as nanoseconds: a start 1,500,000,000 ticks ago gives 1.5 seconds.
    return std::abs(double(qint64(MachTimer::currentTicks()) - startTicks.load())) / 1e9;
}
