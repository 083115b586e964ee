#pragma once

#include "MorrowCoreExport.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

class MorrowDBC;
class MorrowDatabaseClient;
class QBError;

// Sessions of a run's own beside the one it works on (an export reading in
// one snapshot on several, a copy loading on several side by side): made
// fresh, never taken from the pool nor given back to it, each set up by the
// same statements, and every one closed when the object goes, whatever
// became of the run. Where the server gives fewer (a connection limit
// reached, a setting refused) the run has fewer, and goes on with those.
class MORROWCORE_EXPORT MorrowSideSessions {
public:
    // One session of the details that ran setup in order; null and the
    // error (closed again) when it could not be made so.
    static std::shared_ptr<MorrowDatabaseClient> open(const std::shared_ptr<MorrowDBC>& dbc, const QStringList& setup,
                                                      QBError* error);

    MorrowSideSessions() = default;
    // Up to count sessions, opened at once; each refusal is logged under logDomain.
    MorrowSideSessions(const std::shared_ptr<MorrowDBC>& dbc, int count, const QStringList& setup, const QString& logDomain);
    ~MorrowSideSessions();
    MorrowSideSessions(const MorrowSideSessions&) = delete;
    MorrowSideSessions& operator=(const MorrowSideSessions&) = delete;

    int count() const { return int(m_sessions.size()); }
    const std::shared_ptr<MorrowDatabaseClient>& at(int index) const { return m_sessions.at(size_t(index)); }
    // Keeps the first count sessions, closing the others.
    void keep(int count);
    // Closes every session.
    void close() { keep(0); }
    // Asks each session's running statement to stop (a run that failed
    // part-way ends the loads still going), from any thread.
    void cancelCurrentQueries() const;

    // The loads on the sessions: one worker a session, each running work
    // with its session's index until the owner tells it to stop.
    void startWorkers(const std::function<void(int index)>& work);
    int workerCount() const { return int(m_workers.size()); }
    // Ends the loads: stop tells the workers to stop (under the owner's
    // lock, dropping what is queued) and answers whether one of them is
    // still running a statement; then that statement is asked to stop (a
    // copy that stopped part-way ends its loads at once), and every worker
    // is joined. Before the sessions go, whatever became of the run.
    void endWorkers(const std::function<bool()>& stop);

private:
    std::vector<std::shared_ptr<MorrowDatabaseClient>> m_sessions;
    // Last: they use the sessions, and are joined before those close.
    std::vector<std::thread> m_workers;
};
