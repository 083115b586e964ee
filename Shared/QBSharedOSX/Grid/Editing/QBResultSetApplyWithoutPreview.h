#pragma once

#include "QBSharedExport.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class MorrowDBC;
class MorrowDatabaseClient;
class QBError;
class QBMinimumDelay;
class QBQueryLoader;

// Writes a grid's pending changes at once, without showing the SQL: loads
// the text, splits it, and runs every statement in one transaction on a
// pooled client in the background. Exactly one of the completion and the
// error block is called, on the main thread, for every run whose work
// starts while the applier exists; each run lasts at least a second, so
// the caller's progress sheet never flashes. Make it with std::make_shared.
class QBSHARED_EXPORT QBResultSetApplyWithoutPreview
    : public std::enable_shared_from_this<QBResultSetApplyWithoutPreview> {
public:
    static constexpr double minimumDuration = 1.0;

    using Completion = std::function<void(const QString& appliedText)>;
    // On the statement thread, inside the open transaction, after each
    // statement that ran: what the client can tell of the row it wrote.
    using StatementRecordBlock =
        std::function<void(const QString& statement, const std::shared_ptr<MorrowDatabaseClient>& client)>;
    // applied: the statements that took effect and stay, in order, where
    // the client cannot roll back those before the failing one (each then
    // runs on its own and the run stops at the first failure); empty when
    // nothing stays. failed: the statement that failed, when one did.
    using ErrorBlock = std::function<void(const QBError& error, const QString& title, const QStringList& applied,
                                          const QString& failed)>;

    QBResultSetApplyWithoutPreview(std::shared_ptr<QBQueryLoader> queryLoader, std::shared_ptr<MorrowDBC> dbc);
    ~QBResultSetApplyWithoutPreview();

    // Starts the run and returns at once.
    void beginApplying(Completion completion, StatementRecordBlock onStatement, ErrorBlock onError);
    // Any thread; returns at once. Stops the newest run: the statement
    // running (one waiting on another session's lock) is cancelled through
    // its client, no further statement runs and the transaction is rolled
    // back; the run then ends with the error block and the cancelled error.
    // A run that had already committed ends with its completion.
    void cancel();
    // The error of a cancelled run.
    static bool isCancelledError(const QBError& error);

    const std::shared_ptr<QBQueryLoader>& queryLoader() const { return m_queryLoader; }
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }

private:
    // What a cancel reaches of one run: the client only while the run's
    // block holds it, so a cancel never stops the next user of a pooled client.
    struct RunState {
        std::atomic<bool> cancelled{false};
        std::mutex clientMutex;
        std::shared_ptr<MorrowDatabaseClient> client;
    };

    void run(const Completion& completion, const StatementRecordBlock& onStatement, const ErrorBlock& onError,
             const QBMinimumDelay& rest, const std::shared_ptr<RunState>& state);

    std::shared_ptr<QBQueryLoader> m_queryLoader;
    std::shared_ptr<MorrowDBC> m_dbc;
    std::mutex m_runMutex;
    std::shared_ptr<RunState> m_newestRun;
};
