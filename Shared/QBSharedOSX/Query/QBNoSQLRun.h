#pragma once

#include "QBSharedExport.h"

#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <QBCore/Platform/QBError.h>

#include <QObject>

#include <functional>
#include <memory>

class MorrowDBC;
class MorrowDatabaseClient;
class QBDatabaseResultSetHelper;
struct QBNoSQLRunState;

// What happens when the user runs a document tab's filter, once the tab has
// cleared its results and taken its filter and connection. On the tab's
// serial queue the run finds the filter's documents through the pool, on a
// copy of the tab's details and on a client that runs document filters,
// filling the holder as they come; meanwhile it refreshes the record count,
// once more at its end. A failure that made no result set gets one holding
// the error. It reads nothing of the tab: it is handed what it needs at its
// start and reports through the callbacks the tab gave it, the outcome at
// its end, all on the main thread.
class QBSHARED_EXPORT QBNoSQLRun {
public:
    // How the run tells whoever started it what happens, each on the main
    // thread; an empty one is not called.
    struct Reports {
        // The holder's documents so far and the seconds since the run began.
        std::function<void(quint64 rows, double seconds)> rowsCounted;
        // The holder's messages changed.
        std::function<void()> messagesChanged;
    };

    // What the tab hands over, taken on the main thread.
    struct Request {
        std::shared_ptr<QBNoSQLRunState> state;
        std::shared_ptr<MorrowDBC> tabDbc;
        QBNoSQLFilter filter;
        std::shared_ptr<QBDatabaseResultSetHelper> holder;
        Reports reports;
    };

    // What the run did.
    struct Outcome {
        QBError error;
        // The details the run connected with.
        std::shared_ptr<MorrowDBC> dbc;
    };

    // Queues the run on the state's queue; finished gets its outcome on the
    // main thread, and the last count follows it.
    static void start(const Request& request, std::function<void(const Outcome&)> finished);

    // Counts the holder's documents on a worker and reports them on the main
    // thread; from any thread. A request while a count is under way is
    // dropped: the run's end counts once more, so its last count always
    // shows.
    static void countRows(const std::shared_ptr<QBNoSQLRunState>& state,
                          const std::shared_ptr<QBDatabaseResultSetHelper>& holder,
                          const std::function<void(quint64 rows, double seconds)>& rowsCounted);

private:
    explicit QBNoSQLRun(const Request& request) : m_request(request) {}

    // On the queue: the pool's run of the filter.
    void execute();
    // The filter's find on the pool's client.
    void runOnClient(const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error);

    Request m_request;
    Outcome m_outcome;
};
