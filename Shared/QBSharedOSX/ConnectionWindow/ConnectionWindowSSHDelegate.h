#pragma once

#include "QBSharedExport.h"

#include <QBSharedOSX/Registration/MorrowInterfaceOperations.h>
#include <QBSharedOSX/ConnectionWindow/ConnectionWindowControlling.h>
#include <QBSharedOSX/ConnectionWindow/MorrowSSHDelegateHelperProtocol.h>

#include <MorrowCore/Client/MorrowClassExtensions.h>
#include <MorrowCore/Client/MorrowDatabaseClientDelegate.h>
#include <QBCore/Platform/QBError.h>

#include <QPointer>

#include <memory>

class MorrowDBC;
class MorrowSSHDelegateHelper;
class MorrowUserWaitClock;

// The delegate a client connecting for a connection window gets: each
// question goes to a new helper on the window. Made on the main thread,
// asked from the connecting thread; the window is only reached on the main
// thread, through the guard taken when it was made.
class QBSHARED_EXPORT ConnectionWindowSSHDelegate : public MorrowDatabaseClientDelegate {
public:
    ConnectionWindowSSHDelegate(MorrowSSHDelegateHelperProtocol* protocol, QPointer<QObject> guard,
                                std::shared_ptr<MorrowDBC> dbc);

    std::shared_ptr<MorrowSSHDelegateHelper> helper() const;
    // Times every question from its asking to the user's answer.
    void setUserWaitClock(std::shared_ptr<MorrowUserWaitClock> clock) { m_userWaits = std::move(clock); }
    // Blocks the connecting thread while the user chooses.
    bool checkFileAccessError(const QBError& error, const std::shared_ptr<MorrowDBC>& dbc) const;

    std::optional<QString> databaseClientRequestNewPassword(MorrowDatabaseClient& client, bool* cancelled) override;
    bool sshTunnelRequestPasswordForUser(QBChilkatSSHTunnelHelper& tunnel, const QString& user,
                                         std::function<void(std::optional<QString>)> completion) override;
    bool sshTunnelRequestKeyboardAuthWithPrompts(QBChilkatSSHTunnelHelper& tunnel, const QStringList& prompts,
                                                 std::function<void(qint64, QStringList)> completion) override;
    bool sshTunnelRequestPrivateKeyURLForUser(QBChilkatSSHTunnelHelper& tunnel, const QString& user,
                                              std::function<void(QUrl)> completion) override;
    bool sshTunnelVerifyHostFingerprint(QBChilkatSSHTunnelHelper& tunnel, const QString& fingerprint, const QString& host,
                                        qint64 port, std::function<void(bool)> completion) override;
    bool sshTunnelVerifyChangedHostFingerprint(QBChilkatSSHTunnelHelper& tunnel, const QString& fingerprint,
                                               const QStringList& previous, const QString& host, qint64 port,
                                               std::function<void(bool)> completion) override;
    bool sshTunnelRequestSecureURLForPath(QBChilkatSSHTunnelHelper& tunnel, const QString& path,
                                          std::function<void(QUrl)> completion) override;

private:
    MorrowSSHDelegateHelperProtocol* m_protocol;
    QPointer<QObject> m_guard;
    std::shared_ptr<MorrowDBC> m_dbc;
    std::shared_ptr<MorrowUserWaitClock> m_userWaits;
};
