#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Client/MorrowDatabaseClient.h>

#include <QString>

#include <functional>
#include <memory>

class MorrowDBC;
class MorrowDatabaseClientDelegate;
struct QBNotification;

// The one door through which work runs on a database. Callers hand a block
// and connection details; the pool finds a connected client, runs the block
// on it on the caller's thread, then keeps, returns or drops the client.
// Idle clients are shared per pool key (the MD5 digest of the details'
// poolIdentifier); a query tab's dedicated client is kept under its clientUUID.
//
// Callers pass an empty error out-parameter and test it after the call: a
// failed connect, a failing block and missing details all set it. The answer
// is false when no details were given, when the connect or the client's
// preparation failed, or when the block reported an error. Call from a worker
// thread.
//
// A client is used by one thread at a time. Runs naming the same tab
// (clientUUID) take turns, whichever thread they come from, so a block must
// not wait for another thread's run on its own tab. The release operations
// never disconnect a client while a block runs on it: its run disconnects it
// when it ends. The pool's locks are held only to find or file a client;
// connecting, preparing and disconnecting happen outside them.
// How a pool run finds its client; the defaults suit short work on an idle
// client.
struct MorrowPoolRunOptions {
    // The client may come from, and go back to, the idle lists.
    bool allowPooled = true;
    // The block runs SQL the user typed (told to the client's preparation hooks).
    bool isUserQuery = false;
    // The query tab whose dedicated client runs the block; empty for a pooled one.
    QString clientUUID{};
    // Answers the password and SSH questions while a new client connects.
    std::shared_ptr<MorrowDatabaseClientDelegate> sshDelegate{};
    // After a lost connection in a run whose block started no statement, the
    // block runs once more on a fresh client that is not pooled.
    bool retryOnError = false;
    // The block needs the session the tab already has (its open transaction):
    // without a connected client registered for the tab the run fails, where
    // it would otherwise connect a new session.
    bool requireTabSession = false;
    // A run that stops another one's statement (a KILL on a session of its
    // own): taken even once the application began quitting, when the runs
    // going are cancelled.
    bool whileDraining = false;
};

class MORROWCORE_EXPORT MorrowDatabaseConnectionPool {
public:
    // Runs the block on a client of the details found as the options say.
    static bool executeQuery(const MorrowPoolBlock& block, const QString& queryIdentifier,
                             const std::shared_ptr<MorrowDBC>& dbc, QBError* error,
                             const MorrowPoolRunOptions& options = {});

    // A new client of the details, stamped with the current generation and
    // connected; returned whatever the connect answered (the error tells).
    static std::shared_ptr<MorrowDatabaseClient>
    connectionWithDetails(const std::shared_ptr<MorrowDBC>& dbc, QBError* error,
                          const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate);
    // An idle connected client of the details, taken out of the pool for the
    // caller to keep (and disconnect or give back); null when none is idle.
    static std::shared_ptr<MorrowDatabaseClient> takeIdleConnection(const std::shared_ptr<MorrowDBC>& dbc);
    // Gives a client back after use.
    static void releaseConnection(const std::shared_ptr<MorrowDatabaseClient>& client,
                                  const std::shared_ptr<MorrowDBC>& dbc, bool isUserQuery);
    static void addConnectionToPool(const std::shared_ptr<MorrowDatabaseClient>& client);
    // Drops every idle and tab client, waiting for their disconnects; a
    // client in use is dropped when its run ends.
    static void releaseAllConnections();
    // Drops the clients of one connection, as releaseAllConnections does.
    static void releaseAllConnectionsForDBC(const std::shared_ptr<MorrowDBC>& dbc);
    // Drops a tab's dedicated client; the disconnect runs in the background,
    // or at the end of the run using it.
    static void releaseConnectionByUUID(const QString& clientUUID);
    // The transaction of a tab's dedicated client as its last block left it;
    // none when the tab has no client registered. Any thread may ask.
    static MorrowSessionTransaction tabTransaction(const QString& clientUUID);
    // The options for work on what a query tab's session showed (a grid's
    // changes, the rows read back after them): while the session of the
    // details' clientUUID holds a transaction, the run goes there and must
    // find it, so the work joins the transaction (and does not wait for the
    // locks it took); otherwise the options as given. A session whose client
    // cannot tell its transaction keeps the given options: a failed change's
    // rollback there could end the user's transaction with it.
    static MorrowPoolRunOptions onTabSession(const std::shared_ptr<MorrowDBC>& dbc, MorrowPoolRunOptions options = {});
    // The error of a run that needed the tab's session and found none.
    static bool isNoTabSessionError(const QBError& error);
    // The system-sleep handler.
    static void receiveSleepNote(const QBNotification& notification);
    // Releases every client and disconnects every SSH tunnel, waiting at most
    // the given time (sleep and termination); true when all was done in time.
    static bool releaseAllConnectionsAndTunnels(double waitSeconds = 5.0);

    // Quitting: from beginDraining on, every new run is refused with an
    // error; waitForRunsToEnd waits at most the time given for the runs
    // already going (true when none is left). endDraining takes work again.
    static void beginDraining();
    static bool isDraining();
    static bool waitForRunsToEnd(int milliseconds);
    static void endDraining();
    // Asks the server of every run going now to stop its statement, from
    // another thread (at quit: a statement must not go on alone on the
    // server once the program is gone). Returns at once.
    static void cancelRunsInFlight();
    // Runs going now (nested runs of a block count on their own).
    static int runsInFlight();
    // With it on, a run started on the main thread stops the process: the
    // main thread must never wait for a connection. Debug builds of the
    // application turn it on.
    static void setStopOnMainThreadRuns(bool stop);

    // The pool key of the details: MD5 of their poolIdentifier, upper-case
    // hex; null when they give no identifying text.
    static QString poolKey(const MorrowDBC& dbc);
    // The pool generation, raised by every releaseAllConnections.
    static quint64 poolGeneration();
    // Posted, on the connecting thread, each time a new client of the pool
    // is connected; the object is the details' connection id (a QString).
    static QString clientConnectedNotificationName();
    // Idle clients filed under the details' key (for diagnostics and tests).
    static qsizetype idleConnectionCount(const MorrowDBC& dbc);
};
