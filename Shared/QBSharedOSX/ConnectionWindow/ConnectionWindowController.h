#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Registration/MorrowInterfaceOperations.h>
#include <QBSharedOSX/ConnectionWindow/ConnectionWindowControlling.h>
#include <QBSharedOSX/ConnectionWindow/MorrowSSHDelegateHelperProtocol.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <MorrowCore/Client/MorrowClassExtensions.h>
#include <MorrowCore/Client/MorrowDatabaseClientDelegate.h>
#include <QBCore/Platform/QBError.h>

#include <QColor>
#include <QPointer>

#include <memory>

class MorrowDBC;
class MorrowSSHDelegateHelper;
class MorrowUserWaitClock;
class QBColorPickerBar;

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

// The base of every connector's connection-editing window and of the
// connection window: the group a connection is saved into, the tab colour,
// and the answers to what a connecting client or its tunnel asks. Each
// question goes to a new delegate helper on this window, so every prompt is
// a sheet here; nothing is carried from one question to the next.
class QBSHARED_EXPORT ConnectionWindowController : public QBWindowController,
                                                   public MorrowSSHDelegateHelperProtocol,
                                                   public ConnectionWindowControlling {
    Q_OBJECT

public:
    explicit ConnectionWindowController(QWidget* parent = nullptr);
    ~ConnectionWindowController() override;

    // One-time set-up hook of subclasses; the base only notes the first run.
    virtual void customInit();
    bool initialized() const { return m_initialized; }

    MorrowConnectionGroupPointer connectionGroup() const override { return m_connectionGroup; }
    void setConnectionGroup(const MorrowConnectionGroupPointer& group) override { m_connectionGroup = group; }

    // The ten tab colours every connection window offers, on the bar.
    static void setUpTabColorPicker(QBColorPickerBar* bar);
    // Stores the colour for the connection's tabs; an invalid colour removes it.
    void saveConnectionTabColor(const SQLRecentConnectionPointer& recentConnection, const QColor& color);

    // Main thread: the delegate a client connecting for this window gets.
    // Each of its questions makes a new helper for the details given here.
    std::shared_ptr<ConnectionWindowSSHDelegate> sshDelegateForDBC(const std::shared_ptr<MorrowDBC>& dbc);
    // Background thread: whether the error named a file the user has just
    // granted access to, so that the caller connects once more.
    bool checkFileAccessError(const QBError& error, const std::shared_ptr<MorrowDBC>& dbc);

    QWidget* windowForDelegateHelper(MorrowSSHDelegateHelper& helper) override;

private:
    bool m_initialized = false;
    // Taken on the main thread; copied by the connecting thread.
    const QPointer<QObject> m_selfGuard;
    MorrowConnectionGroupPointer m_connectionGroup;
};
