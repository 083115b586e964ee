#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Query/QBQueryRunCount.h>

#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBRange.h>

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class MorrowDBC;
class MorrowDatabaseClient;
class MorrowDatabaseClientDelegate;
class MorrowQueryDetailsDetected;
class QBDecliningPromptDelegate;
struct MorrowRunCallbacks;
class QBDatabaseResultSetHelper;
class QBQueryDetails;
class QBScriptFileReader;
struct QBQueryRunState;

// What happens when the user presses Run in a query tab, once the tab has
// cleared its results and taken its text, selection and connection. On the
// query operation queue, after the tab's previous run has let go, the run
//   1. chooses the statements: those in the selection, else all of them or
//      the one at the caret (the execution style);
//   2. runs them through the pool on the tab's own client, reporting new
//      result sets and messages to the tab's results area as they come; a
//      connection found lost before the server got any statement is tried
//      once more;
//   3. after the run, announces what its statements created, altered or
//      dropped, and reloads the temporary tables the editor highlights;
//   4. gives a failure that made no result set one holding the error.
// It reads nothing of the tab: it is handed what it needs at its start and
// reports through the callbacks the tab gave it, the outcome at its end, all
// on the main thread.
class QBSHARED_EXPORT QBQueryRun {
public:
    // How the run tells whoever started it what happens, each on the main
    // thread; an empty one is not called.
    struct Reports {
        // The text the run sends, for the history; not for a re-run the
        // results' sort made.
        std::function<void(const QString& text)> textRun;
        // The holder has a new result set, or new rows in one.
        std::function<void()> resultSetsChanged;
        // The holder's messages changed.
        std::function<void()> messagesChanged;
        // The details whose completions are updated once the statements
        // changed objects; when empty or none, those the run connected with.
        std::function<std::shared_ptr<MorrowDBC>()> completionsDbc;
        // A statement created or dropped a temporary table.
        std::function<void(const std::shared_ptr<MorrowDBC>& dbc)> temporaryTablesChanged;
    };

    // What the tab hands over, taken on the main thread.
    struct Request {
        std::shared_ptr<QBQueryRunState> state;
        std::shared_ptr<MorrowDBC> tabDbc;
        QString text;
        qint64 style = 0;
        QBRange selection{QBNotFound, 0};
        std::shared_ptr<QBDatabaseResultSetHelper> holder;
        Reports reports;
        // A script run from its file, never shown in the editor (one too
        // large to edit): its statements are read and run a piece of the
        // file at a time, in order, until the end or the first error; text,
        // style and selection are not used.
        std::shared_ptr<QBScriptFileReader> scriptFile;
        // Who answers the SSH login's questions of a tunnel the run opens;
        // without one they are declined.
        std::shared_ptr<MorrowDatabaseClientDelegate> loginAsker;
    };

    // What the run did.
    struct Outcome {
        QBError executionError;
        // The details the run connected with.
        std::shared_ptr<MorrowDBC> dbc;
        std::shared_ptr<MorrowDatabaseClient> client;
        // A run that could not start or whose statements did not fit the text.
        QBError processError;
        QList<std::shared_ptr<QBQueryDetails>> statements;
        // What ran, and where a failed run stopped.
        QBQueryRunCount count;
    };

    // Code of the processing error of a run whose tab's previous run did not
    // let go in time.
    static constexpr qint64 kPreviousRunStillStoppingErrorCode = 1002;

    // Queues the run; finished gets its outcome on the main thread. Nothing
    // runs, and finished is not called, when the tab closed before the run began.
    static void start(const Request& request, std::function<void(const Outcome&)> finished);

    // The statements to run, in text order, their ranges and lines in the whole
    // text's coordinates: with a selection those inside it; otherwise all of
    // them for style 0, the one at the caret for any other style. A piece of
    // only white space and comments is no statement: it is not sent. Any thread.
    static QList<std::shared_ptr<QBQueryDetails>> statementsToRun(const std::shared_ptr<MorrowDBC>& dbc,
                                                                  const QString& text, QBRange selection,
                                                                  qint64 queryExecutionStyle);
    // The part of the text the statements span; false (and the processing
    // error) when their ranges do not fit the text. An empty list or one
    // without a located first statement gives an empty range and true.
    static bool executedRange(const QList<std::shared_ptr<QBQueryDetails>>& statements, const QString& text,
                              QBRange* range, QBError* error);
    // A finished result set whose one message is the error, trimmed and ending
    // in ".", in the error colour: how a run that made no result set shows why.
    static void addErrorResultSet(QBDatabaseResultSetHelper& holder, const QString& description);

    // The step after the run (on its worker): announces the objects the
    // statements that succeeded created, altered or dropped, has the
    // completions updated, and tells of the temporary tables when a
    // statement created or dropped one.
    static void announceObjectChanges(const QList<std::shared_ptr<QBQueryDetails>>& statements,
                                      const std::shared_ptr<MorrowDBC>& dbc, const Reports& reports);
    // Drops every entry that a later drop of the same object makes moot.
    static QList<MorrowQueryDetailsDetected> removeEntriesDroppedLater(const QList<MorrowQueryDetailsDetected>& entries);

private:
    explicit QBQueryRun(const Request& request) : m_request(request) {}

    // On the queue: waits for the tab's previous run, runs, counts.
    void run();
    // Steps 1 to 4.
    void execute();
    // One attempt's work on the pool's client.
    void runOnClient(const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error);
    // Steps 2 and 4 for a script run from its file, which is not tried
    // again after a lost connection (its statements are not kept).
    void executeScriptFile();
    void runScriptFileOnClient(const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error);

    // What both runs share. One attempt on a pool's client of a copy of the
    // tab's details, under the tab's client identifier (made the first time),
    // the work's error in the outcome's; the copy becomes the outcome's.
    void runOnPool(const std::function<void(const std::shared_ptr<MorrowDatabaseClient>&, QBError*)>& work,
                   const std::shared_ptr<QBDecliningPromptDelegate>& prompts);
    // The session the run takes: the result holder made ready for it.
    void takeSession(const std::shared_ptr<MorrowDatabaseClient>& client);
    // The counters and the reporters the client's run moves.
    MorrowRunCallbacks runCallbacks() const;
    // A failure said as the declined prompts explain it, with a result set
    // that says why where the run left none.
    void reportFailure(const QBDecliningPromptDelegate& prompts);

    Request m_request;
    Outcome m_outcome;
    QList<std::shared_ptr<QBQueryDetails>> m_statements;
    // Statements the server got in the current attempt: a run is tried again
    // only when it got none, since the server may have run one already.
    quint64 m_statementsSent = 0;
    // The session was inside a transaction when the run began on it.
    bool m_transactionWasOpen = false;
    // A lost session's error says that its open transaction went with it.
    void explainLostTransaction(QBError* error);
};
