/*
 * Opens sessions side by side, runs one worker thread on each and closes them in the end. The
 * constructor fills m_sessions through open(), and startWorkers then gives each worker the index
 * of one session. The workers reach the sessions without a lock here, so endWorkers has to join
 * them before keep() or close() shortens the list.
 */
#include "Export/MorrowSideSessions.h"

#include "Client/MorrowDatabaseClient.h"
#include "Pool/MorrowDatabaseConnectionPool.h"
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <algorithm>
#include <thread>

std::shared_ptr<MorrowDatabaseClient> MorrowSideSessions::open(const std::shared_ptr<MorrowDBC>& dbc, const QStringList& setup,
                                                               QBError* error)
{
    QBError openError;
    std::shared_ptr<MorrowDatabaseClient> client = MorrowDatabaseConnectionPool::connectionWithDetails(dbc, &openError, nullptr);
    if (client && openError.isNull()) {
        for (const QString& statement : setup) {
            if (!client->executeNonQuery(statement, &openError) || !openError.isNull()) {
                // A statement can fail without giving an error; this one makes the check below see
                // the failure and close the session.
                if (openError.isNull())
                    openError = QBError::withDescription(QStringLiteral("MorrowSideSessions"), 2,
                                                         QStringLiteral("The session could not be set up."));
                break;
            }
        }
    } else if (openError.isNull()) {
        openError = QBError::withDescription(QStringLiteral("MorrowSideSessions"), 1, QStringLiteral("No connection could be made."));
    }
    if (!openError.isNull()) {
        if (client)
            client->disconnect();
        QBSetError(error, openError);
        return nullptr;
    }
    return client;
}

MorrowSideSessions::MorrowSideSessions(const std::shared_ptr<MorrowDBC>& dbc, int count, const QStringList& setup,
                                       const QString& logDomain)
{
    if (count <= 0)
        return;
    // Connecting costs a round trip or more each (a TLS handshake, an SSH
    // channel): the sessions are made at once.
    std::vector<std::shared_ptr<MorrowDatabaseClient>> made(static_cast<size_t>(count));
    std::vector<QBError> errors(static_cast<size_t>(count));
    std::vector<std::thread> openers;
    // Slot 0 is left to the calling thread, so a count of 3 starts two threads. Each writes to its
    // own slots of vectors already at full size, so no lock is needed.
    for (size_t index = 1; index < made.size(); ++index)
        openers.emplace_back([&, index] { made[index] = open(dbc, setup, &errors[index]); });
    made.front() = open(dbc, setup, &errors.front());
    for (std::thread& opener : openers)
        opener.join();
    // Refused slots are closed up: when the second of three is refused, the third becomes at(1).
    for (size_t index = 0; index < made.size(); ++index) {
        if (made[index])
            m_sessions.push_back(std::move(made[index]));
        else
            QBLog(QStringLiteral("%1 - A session beside the run's was refused: %2").arg(logDomain, errors[index].logSummary()));
    }
}

MorrowSideSessions::~MorrowSideSessions()
{
    // An owner ends its workers first (endWorkers); any left are joined here.
    for (std::thread& worker : m_workers)
        worker.join();
    close();
}

void MorrowSideSessions::keep(int count)
{
    // Closing from the back leaves the indexes of the kept sessions as they were; a negative count
    // closes all.
    while (int(m_sessions.size()) > std::max(count, 0)) {
        m_sessions.back()->disconnect();
        m_sessions.pop_back();
    }
}

void MorrowSideSessions::cancelCurrentQueries() const
{
    for (const std::shared_ptr<MorrowDatabaseClient>& session : m_sessions)
        session->cancelCurrentQuery(nullptr);
}

void MorrowSideSessions::startWorkers(const std::function<void(int index)>& work)
{
    // Each thread holds its own copy of work, but whatever work captured by reference must outlive
    // the workers.
    for (int index = 0; index < count(); ++index)
        m_workers.emplace_back([work, index] { work(index); });
}

void MorrowSideSessions::endWorkers(const std::function<bool()>& stop)
{
    // The workers are told to stop before the cancel; otherwise one could take up its next load
    // after its statement was cancelled, and the join would wait for it.
    if (stop())
        cancelCurrentQueries();
    for (std::thread& worker : m_workers)
        worker.join();
    // Joined threads must not stay listed: the destructor would join them again, which throws.
    m_workers.clear();
}
