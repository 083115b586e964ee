/*
 * Forwards each question of a connecting client or tunnel to a newly created helper and measures
 * how long the user takes. Calls that return their answer directly hold a UserWait for the length
 * of the call. Tunnel questions answer later through a completion, so timedAnswer wraps that
 * completion and the wait travels with it. Without a clock, questions are forwarded untimed.
 */
#include "ConnectionWindowSSHDelegate.h"

#include "ConnectionWindow/MorrowSSHDelegateHelper.h"
#include "ConnectionWindow/MorrowUserWaitClock.h"

#include <atomic>

namespace {

// One question's wait on the user: it ends when the answer comes, or when
// the question is dropped unanswered.
class UserWait {
public:
    // A null clock is allowed and turns the whole object into a no-op.
    explicit UserWait(std::shared_ptr<MorrowUserWaitClock> clock) : m_clock(std::move(clock))
    {
        if (m_clock)
            m_clock->begin();
    }
    ~UserWait() { finish(); }
    UserWait(const UserWait&) = delete;
    UserWait& operator=(const UserWait&) = delete;
    void finish()
    {
        // The exchange lets only the first caller end the clock. After an answer, finish has set
        // the flag to true, so the destructor's later call finds true and does nothing; each begin
        // gets exactly one end. Being atomic, this also holds when the answer and the destruction
        // happen on different threads.
        if (m_clock && !m_finished.exchange(true))
            m_clock->end();
    }

private:
    std::shared_ptr<MorrowUserWaitClock> m_clock;
    std::atomic<bool> m_finished{false};
};

// The completion, timed from now until it is called.
template <typename... Args>
std::function<void(Args...)> timedAnswer(const std::shared_ptr<MorrowUserWaitClock>& clock,
                                         std::function<void(Args...)> completion)
{
    if (!clock)
        return completion;
    // std::function needs a copyable callable and UserWait cannot be copied, so the wait is
    // shared. All copies of the wrapped completion refer to the same wait, and if none is called,
    // destroying the last copy ends it.
    auto wait = std::make_shared<UserWait>(clock);
    return [wait, completion = std::move(completion)](Args... answer) {
        // The wait ends before the completion runs, so work done in the completion does not count
        // as the user's time.
        wait->finish();
        completion(answer...);
    };
}

} // namespace

// The protocol is kept as a plain pointer and is not owned. It does not clear itself when the
// window goes; the guard does, which is why the two are handed on together.
ConnectionWindowSSHDelegate::ConnectionWindowSSHDelegate(MorrowSSHDelegateHelperProtocol* protocol, QPointer<QObject> guard,
                                                         std::shared_ptr<MorrowDBC> dbc)
    : m_protocol(protocol)
    , m_guard(std::move(guard))
    , m_dbc(std::move(dbc))
{
}

std::shared_ptr<MorrowSSHDelegateHelper> ConnectionWindowSSHDelegate::helper() const
{
    return MorrowSSHDelegateHelper::create(m_dbc, m_protocol, m_guard);
}

bool ConnectionWindowSSHDelegate::checkFileAccessError(const QBError& error, const std::shared_ptr<MorrowDBC>& dbc) const
{
    // The local lives until the helper's call has returned, so the wait spans the whole call.
    const UserWait wait(m_userWaits);
    // The helper is made for the details passed in, not for those stored in m_dbc, so helper()
    // does not fit here.
    return MorrowSSHDelegateHelper::create(dbc, m_protocol, m_guard)->checkFileAccessError(error);
}

std::optional<QString> ConnectionWindowSSHDelegate::databaseClientRequestNewPassword(MorrowDatabaseClient& client, bool* cancelled)
{
    const UserWait wait(m_userWaits);
    // The password comes back as the return value, so a scoped wait is enough and no completion
    // needs wrapping.
    return helper()->databaseClientRequestNewPassword(client, cancelled);
}

bool ConnectionWindowSSHDelegate::sshTunnelRequestPasswordForUser(QBChilkatSSHTunnelHelper& tunnel, const QString& user,
                                                                  std::function<void(std::optional<QString>)> completion)
{
    // The wait begins while the arguments are built, before the helper starts on the question. The
    // helper's bool is returned unchanged.
    return helper()->sshTunnelRequestPasswordForUser(tunnel, user, timedAnswer(m_userWaits, std::move(completion)));
}

bool ConnectionWindowSSHDelegate::sshTunnelRequestKeyboardAuthWithPrompts(QBChilkatSSHTunnelHelper& tunnel,
                                                                          const QStringList& prompts,
                                                                          std::function<void(qint64, QStringList)> completion)
{
    return helper()->sshTunnelRequestKeyboardAuthWithPrompts(tunnel, prompts, timedAnswer(m_userWaits, std::move(completion)));
}

bool ConnectionWindowSSHDelegate::sshTunnelRequestPrivateKeyURLForUser(QBChilkatSSHTunnelHelper& tunnel, const QString& user,
                                                                       std::function<void(QUrl)> completion)
{
    return helper()->sshTunnelRequestPrivateKeyURLForUser(tunnel, user, timedAnswer(m_userWaits, std::move(completion)));
}

bool ConnectionWindowSSHDelegate::sshTunnelVerifyHostFingerprint(QBChilkatSSHTunnelHelper& tunnel, const QString& fingerprint,
                                                                 const QString& host, qint64 port,
                                                                 std::function<void(bool)> completion)
{
    // Here the completion takes a bool; the template deduces that from the std::function type, so
    // one wrapper serves every kind of answer.
    return helper()->sshTunnelVerifyHostFingerprint(tunnel, fingerprint, host, port, timedAnswer(m_userWaits, std::move(completion)));
}

bool ConnectionWindowSSHDelegate::sshTunnelVerifyChangedHostFingerprint(QBChilkatSSHTunnelHelper& tunnel,
                                                                        const QString& fingerprint, const QStringList& previous,
                                                                        const QString& host, qint64 port,
                                                                        std::function<void(bool)> completion)
{
    return helper()->sshTunnelVerifyChangedHostFingerprint(tunnel, fingerprint, previous, host, port, timedAnswer(m_userWaits, std::move(completion)));
}

bool ConnectionWindowSSHDelegate::sshTunnelRequestSecureURLForPath(QBChilkatSSHTunnelHelper& tunnel, const QString& path,
                                                                   std::function<void(QUrl)> completion)
{
    return helper()->sshTunnelRequestSecureURLForPath(tunnel, path, timedAnswer(m_userWaits, std::move(completion)));
}
