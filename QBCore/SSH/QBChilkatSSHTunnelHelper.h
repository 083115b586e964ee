#pragma once

#include "QBCoreExport.h"
#include <QBCore/Platform/QBError.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class CkoSshTunnel;
class QBChilkatSSHFingerprintDelegate;
class QBChilkatSSHTunnelDelegate;

// Information key of the host-key error (code 1024) holding the server's fingerprint.
QBCORE_EXPORT QString QBChilkatSSHTunnelFingerprintErrorKey();
inline constexpr qint64 QBChilkatSSHTunnelHostKeyErrorCode = 1024;

// One SSH connection to a jump host with a local listener on 127.0.0.1 that
// forwards to one destination host and port behind it. The connecting code
// fills the settings and calls connect on a background thread; connect
// blocks for the network and for every question to the tunnel delegate, so
// it never runs on the thread that answers them.
class QBCORE_EXPORT QBChilkatSSHTunnelHelper {
public:
    explicit QBChilkatSSHTunnelHelper(bool isPooled = false);
    // Disconnects.
    ~QBChilkatSSHTunnelHelper();
    QBChilkatSSHTunnelHelper(const QBChilkatSSHTunnelHelper&) = delete;
    QBChilkatSSHTunnelHelper& operator=(const QBChilkatSSHTunnelHelper&) = delete;

    // Connects, checks the host key, learns the login methods (from the cache,
    // or from a probe connection that must show the same host key), logs in
    // and starts the listener. False on failure, with the reason in error()
    // (except when the server's login methods cannot be read).
    bool connect();
    void disconnect();
    // True while the listener runs and the SSH connection is up; once the
    // connection is found gone it stays false.
    bool isConnected();
    bool isAccepting() const;
    // The listener's port once connect started it, else the requested one.
    quint64 localPort() const;
    // A fixed local port for the listener; 0 (the default) lets the system
    // pick a free one.
    void setLocalPort(quint64 port);
    QBError error() const;
    bool isPooled() const { return m_isPooled; }

    static QString rootLogFolder();
    // Copies the current attempt's debug log into the application log.
    void appendLog();
    // a + a uniformly distributed integer in [0, b - a].
    static qint64 randomNumberBetween(qint64 a, qint64 b);

    // Trusted host keys come from here; one per process, owned.
    static void setFingerprintDelegate(std::shared_ptr<QBChilkatSSHFingerprintDelegate> delegate);
    static std::shared_ptr<QBChilkatSSHFingerprintDelegate> fingerprintDelegate();

    // Settings, filled before connect.
    bool sshRememberPassword() const { return m_sshRememberPassword; }
    void setSshRememberPassword(bool value) { m_sshRememberPassword = value; }
    // Only as the user's explicit choice for one connection.
    bool sshIgnoreHostKey() const { return m_sshIgnoreHostKey; }
    void setSshIgnoreHostKey(bool value) { m_sshIgnoreHostKey = value; }
    // Who answers the tunnel's questions. A pooled tunnel is shared by every
    // client of its connection, and each connecting thread sets its own
    // delegate while others may read it: both take a lock of their own.
    std::shared_ptr<QBChilkatSSHTunnelDelegate> tunnelDelegate() const;
    void setTunnelDelegate(std::weak_ptr<QBChilkatSSHTunnelDelegate> delegate);
    // The caller's connection details, read by the fingerprint delegate.
    std::shared_ptr<void> representedObject() const { return m_representedObject.lock(); }
    void setRepresentedObject(std::weak_ptr<void> object) { m_representedObject = std::move(object); }
    // The address to connect to (the caller resolves names through the host cache).
    const QString& sshHostName() const { return m_sshHostName; }
    void setSshHostName(const QString& value) { m_sshHostName = value; }
    // The SSH server as the user named it. Trusted host keys are looked up,
    // and the user is asked, under this name and the port, so that a name
    // that now resolves elsewhere shows a changed key, not a new host. Empty:
    // sshHostName stands for it.
    const QString& sshKnownHostName() const { return m_sshKnownHostName; }
    void setSshKnownHostName(const QString& value) { m_sshKnownHostName = value; }
    // sshKnownHostName, or sshHostName when that is empty.
    QString knownHostName() const { return m_sshKnownHostName.isEmpty() ? m_sshHostName : m_sshKnownHostName; }
    const QString& sshPassword() const { return m_sshPassword; }
    void setSshPassword(const QString& value) { m_sshPassword = value; }
    const QString& sshUsername() const { return m_sshUsername; }
    void setSshUsername(const QString& value) { m_sshUsername = value; }
    // 0 means 22.
    quint64 sshPort() const { return m_sshPort; }
    void setSshPort(quint64 value) { m_sshPort = value; }
    const QString& forwardToHost() const { return m_forwardToHost; }
    void setForwardToHost(const QString& value) { m_forwardToHost = value; }
    quint64 forwardToPort() const { return m_forwardToPort; }
    void setForwardToPort(quint64 value) { m_forwardToPort = value; }
    const QString& sshPrivateKeyPath() const { return m_sshPrivateKeyPath; }
    void setSshPrivateKeyPath(const QString& value) { m_sshPrivateKeyPath = value; }
    const QByteArray& sshPrivateKeyData() const { return m_sshPrivateKeyData; }
    void setSshPrivateKeyData(const QByteArray& value) { m_sshPrivateKeyData = value; }
    const QString& sshPrivateKeyPassword() const { return m_sshPrivateKeyPassword; }
    void setSshPrivateKeyPassword(const QString& value) { m_sshPrivateKeyPassword = value; }
    const QString& sshUncommonOptions() const { return m_sshUncommonOptions; }
    void setSshUncommonOptions(const QString& value) { m_sshUncommonOptions = value; }

    // Steps of connect: the host-key check and the login, with their questions.
    bool checkHostKey(const QString& host, quint64 port, QBError* error);
    bool authenticate(const QStringList& methods, QBError* error);
    bool authenticateViaPublicKey(QBError* error);
    bool authenticateViaKeyboardAuthentication(QBError* error);
    std::optional<QString> readKeyFile(const QUrl& url, QBError* error);

    // The kit's keyboard-interactive XML.
    static QStringList promptsFromInteractiveKeyboardAuthXML(const QString& xml, QBError* error = nullptr);
    // No answers: null; one: the answer itself; several: "<response><response1>…</response1>…</response>".
    static QString responseStringForInteractiveKeyboardAuthResponses(const QStringList& responses, QBError* error = nullptr);
    static bool isKeyboardAuthXMLSuccess(const QString& xml, QString* successMessage = nullptr);
    static bool isKeyboardAuthXMLError(const QString& xml, QString* errorMessage = nullptr);

    // "<application identifier>.sshtunnel".
    static QString errorDomain();

private:
    std::shared_ptr<CkoSshTunnel> currentTunnel() const;
    bool fail(const QString& description);

    const bool m_isPooled;
    std::atomic<bool> m_isConnected{false};
    mutable std::mutex m_mutex;
    std::shared_ptr<CkoSshTunnel> m_sshTunnel;
    QBError m_error;
    std::atomic<quint64> m_localPort{0};

    bool m_sshRememberPassword = false;
    bool m_sshIgnoreHostKey = false;
    mutable std::mutex m_delegateMutex;
    std::weak_ptr<QBChilkatSSHTunnelDelegate> m_tunnelDelegate;
    std::weak_ptr<void> m_representedObject;
    QString m_sshHostName;
    QString m_sshKnownHostName;
    QString m_sshPassword;
    QString m_sshUsername;
    quint64 m_sshPort = 0;
    QString m_forwardToHost;
    quint64 m_forwardToPort = 0;
    QString m_sshPrivateKeyPath;
    QByteArray m_sshPrivateKeyData;
    QString m_sshPrivateKeyPassword;
    QString m_sshUncommonOptions;
};
