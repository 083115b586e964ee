#pragma once

#include "QBCoreExport.h"

#include <QString>

#include <memory>

class CkoSshKey;

// The kit's SSH tunnel: one SSH connection, its login, and a listener of its
// own on 127.0.0.1 that forwards every accepted client over its own SSH
// channel to one destination host and port. After beginAccepting the
// listener and the forwarding run on the tunnel's own thread; the status
// queries may be asked from any thread, everything else from one thread at a time.
class QBCORE_EXPORT CkoSshTunnel {
public:
    CkoSshTunnel();
    // Closes the tunnel and waits for its thread.
    ~CkoSshTunnel();
    CkoSshTunnel(const CkoSshTunnel&) = delete;
    CkoSshTunnel& operator=(const CkoSshTunnel&) = delete;

    // Connection and login steps, libssh messages when verbose.
    void setDebugLogFilePath(const QString& path);
    QString debugLogFilePath() const;
    // Accepted clients and forwarding channels.
    void setTunnelLogPath(const QString& path);
    QString tunnelLogPath() const;
    // Kept and written to the debug log; the kit has no uncommon options of its own.
    void setUncommonOptions(const QString& options);
    QString uncommonOptions() const;
    void setKeepAcceptLog(bool keep);
    void setKeepTunnelLog(bool keep);
    void setVerboseLogging(bool verbose);
    void setConnectTimeoutMs(int milliseconds);
    // A forwarded client idle that long is closed; 0: never.
    void setIdleTimeoutMs(int milliseconds);

    // Connects and exchanges keys; the host key is not judged here.
    bool connect(const QString& host, int port);
    // "<key type> SHA256:<base64>" of the server's host key, as ssh-keygen -l
    // prints it; empty before connect.
    QString hostKeyFingerprint() const;
    // The hex form known hosts were first stored in (CkoSession).
    QString legacyHostKeyFingerprint() const;

    bool authenticatePk(const QString& user, const CkoSshKey& key);
    // Key first, then password, for servers that ask for both.
    bool authenticatePwPk(const QString& user, const QString& password, const CkoSshKey& key);
    bool authenticatePw(const QString& user, const QString& password);
    // Keyboard-interactive exchange: XML of the prompts ("<infoRequest><prompt1 echo=…>…"),
    // of the result ("<success>…" or "<error>…"), or null when the exchange failed.
    QString startKeyboardAuth(const QString& user);
    // The answer of a single prompt as it is; several as "<response><response1>…</response1>…</response>".
    QString continueKeyboardAuth(const QString& response);

    // Only static forwarding exists: true is refused by beginAccepting.
    void setDynamicPortForwarding(bool dynamic);
    void setDestHostname(const QString& host);
    void setDestPort(int port);
    // Listens on 127.0.0.1 at the port (0: the system picks a free one) and
    // starts forwarding; needs a connected, logged-in tunnel.
    bool beginAccepting(int localPort);
    // The port the listener is bound to; 0 when not listening.
    int listenPort() const;

    bool isAccepting() const;
    bool isSshConnected() const;
    // Each waits until the tunnel's thread has done it.
    bool stopAccepting(bool waitForThreads);
    bool disconnectAllClients(bool waitForThreads);
    // Stops the listener, the clients and the SSH connection; the tunnel's
    // thread has always ended when this returns.
    bool closeTunnel(bool waitForThreads);

    bool lastMethodSuccess() const;
    QString lastErrorText() const;
    QString lastErrorXml() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
