/*
 * Sets up the semaphore and dispatch group that a tab's runs share, and guards the current client
 * with the mutex. A reader gets its own shared_ptr, which keeps the client alive even if another
 * thread replaces it meanwhile.
 */
#include "Query/QBQueryRunState.h"

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Concurrency/QBDispatchGroup.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/QBCoreConstants.h>

QBQueryRunState::QBQueryRunState()
    : queryOperationSemaphore(std::make_unique<QBSemaphore>(
          QBApplicationIdentifier + QStringLiteral(".queryexecution.queryOperationSemaphore"), 1))
    , cancelDispatchGroup(
          std::make_unique<QBDispatchGroup>(QBApplicationIdentifier + QStringLiteral(".queryexecution.cancelDispatchGroup")))
{
}

// Defined here because the unique_ptr members need the complete types, which the header only
// forward-declares.
QBQueryRunState::~QBQueryRunState() = default;

std::shared_ptr<MorrowDatabaseClient> QBQueryRunState::currentClient() const
{
    std::lock_guard lock(mutex);
    return client;
}

void QBQueryRunState::setCurrentClient(const std::shared_ptr<MorrowDatabaseClient>& value)
{
    std::lock_guard lock(mutex);
    client = value;
}
