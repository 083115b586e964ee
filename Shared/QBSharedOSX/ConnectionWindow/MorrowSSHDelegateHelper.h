#pragma once

#include "QBSharedExport.h"
#include <MorrowCore/Client/MorrowDatabaseClientDelegate.h>
#include <QBCore/Platform/QBError.h>

#include <QPointer>

#include <functional>
#include <memory>

class MorrowDBC;
class MorrowSSHDelegateHelperProtocol;
class QObject;
class QWidget;

// Turns the questions a connecting client or its SSH tunnel asks into
// prompts on the owner's window and hands the answers back. The connecting
// thread waits; every prompt runs on the main thread.
//
// A question always gets an answer: when the owner is gone or has no window
// the answer is "cancelled" at once, and a prompt whose window closes
// answers "cancelled". The two blocking questions (a new password, file
// access) answer "cancelled" at once when asked on the main thread, which
// would otherwise wait on itself. Nothing a user types is kept here.
class QBSHARED_EXPORT MorrowSSHDelegateHelper : public MorrowDatabaseClientDelegate,
                                                public std::enable_shared_from_this<MorrowSSHDelegateHelper> {
public:
    // Made on the main thread. An owner that is a QObject is followed, so a
    // question after its end answers "cancelled".
    static std::shared_ptr<MorrowSSHDelegateHelper> create(const std::shared_ptr<MorrowDBC>& dbc,
                                                           MorrowSSHDelegateHelperProtocol* delegate);
    // From any thread: the owner is known by the guard taken on the main
    // thread, and only dereferenced there.
    static std::shared_ptr<MorrowSSHDelegateHelper> create(const std::shared_ptr<MorrowDBC>& dbc,
                                                           MorrowSSHDelegateHelperProtocol* delegate,
                                                           const QPointer<QObject>& delegateGuard);
    ~MorrowSSHDelegateHelper() override;

    std::shared_ptr<MorrowDBC> dbc() const;
    void setDBC(const std::shared_ptr<MorrowDBC>& dbc);

    // The error domain and information key of a file the client may not read.
    static QString fileAccessErrorDomain();
    static QString fileAccessErrorFileKey();

    std::optional<QString> databaseClientRequestNewPassword(MorrowDatabaseClient& client, bool* cancelled) override;
    // True when the error names a file and the user has just granted access to it.
    bool checkFileAccessError(const QBError& error);

    bool sshTunnelRequestPasswordForUser(QBChilkatSSHTunnelHelper& tunnel, const QString& user,
                                         std::function<void(std::optional<QString> password)> completion) override;
    bool sshTunnelRequestKeyboardAuthWithPrompts(QBChilkatSSHTunnelHelper& tunnel, const QStringList& prompts,
                                                 std::function<void(qint64 result, QStringList answers)> completion) override;
    bool sshTunnelRequestPrivateKeyURLForUser(QBChilkatSSHTunnelHelper& tunnel, const QString& user,
                                              std::function<void(QUrl keyFile)> completion) override;
    bool sshTunnelVerifyHostFingerprint(QBChilkatSSHTunnelHelper& tunnel, const QString& fingerprint,
                                        const QString& host, qint64 port, std::function<void(bool trust)> completion) override;
    bool sshTunnelVerifyChangedHostFingerprint(QBChilkatSSHTunnelHelper& tunnel, const QString& fingerprint,
                                               const QStringList& previousFingerprints, const QString& host,
                                               qint64 port, std::function<void(bool trust)> completion) override;
    bool sshTunnelRequestSecureURLForPath(QBChilkatSSHTunnelHelper& tunnel, const QString& path,
                                          std::function<void(QUrl url)> completion) override;

    // The texts of the prompts, for the tests and the log.
    static QString sshPasswordMessage(const QString& host, const QString& user);
    // A host key as ssh names it: "ED25519 key fingerprint is SHA256:…".
    static QString hostKeyText(const QString& fingerprint);
    static QString trustHostInformativeText(const QString& host, qint64 port, const QString& fingerprint);
    static QString changedHostInformativeText(const QString& host, qint64 port, const QString& fingerprint);

private:
    MorrowSSHDelegateHelper(const std::shared_ptr<MorrowDBC>& dbc, MorrowSSHDelegateHelperProtocol* delegate);
    // Main thread: the owner's window, or null when there is none to ask on.
    QWidget* windowForPrompt();
    // Asks on the main thread whether to trust a host key: ask puts the
    // question on the window and answers it; a yes runs trust before the
    // completion hears it. With no window to ask on, the answer is no.
    void askToTrustKey(std::function<void()> trust, std::function<void(bool)> completion,
                       std::function<void(QWidget* window, std::function<void(bool trusted)> answer)> ask);

    mutable std::mutex m_mutex;
    std::shared_ptr<MorrowDBC> m_dbc;
    MorrowSSHDelegateHelperProtocol* m_delegate;
    bool m_delegateIsObject = false;
    QPointer<QObject> m_delegateObject;
};
