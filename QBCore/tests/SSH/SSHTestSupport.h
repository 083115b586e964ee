#pragma once

#include "SSH/QBChilkatSSHFingerprintDelegate.h"
#include "SSH/QBChilkatSSHTunnelDelegate.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

class QBChilkatSSHTunnelHelper;

namespace SSHTest {

// The test server that scripts/test starts (see scripts/lib/sshd.sh).
struct Server {
    QString host;
    quint16 port = 0;
    QString user;
    QString password;
    // "ssh-ed25519 SHA256:…" as ssh-keygen -l prints the digest.
    QString fingerprint;
    // The hex form known hosts were first stored in.
    QString legacyFingerprint;
};
std::optional<Server> server();

QString keyPath(const QString& name);
QByteArray keyData(const QString& name);
inline const QString KeyPassphrase = QStringLiteral("open sesame");

// A TCP server on 127.0.0.1 that sends back whatever it receives.
class EchoServer {
public:
    EchoServer();
    ~EchoServer();
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_workers;
    std::vector<int> m_sockets;
};

// A TCP relay on 127.0.0.1 in front of another port; cutting it drops every
// relayed connection, as a server going away does, while it keeps accepting.
class TcpRelay {
public:
    TcpRelay(const QString& host, quint16 port);
    ~TcpRelay();
    quint16 port() const { return m_port; }
    void cut();
    // From now on the connection accepted as number n (from 0) goes to the
    // port route(n) answers, on the same host; a DNS change in small.
    void setRoute(std::function<quint16(int connection)> route);

private:
    QString m_targetHost;
    quint16 m_targetPort;
    std::function<quint16(int)> m_route;
    int m_accepted = 0;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_workers;
    std::vector<int> m_sockets;
};

// An SSH server on 127.0.0.1 with a host key of its own that lets nobody in:
// it answers every login request with the password method only and counts
// the requests. It stands for a machine that is not the trusted one.
class DecoySshServer {
public:
    DecoySshServer();
    ~DecoySshServer();
    quint16 port() const { return m_port; }
    // "ssh-ed25519 sha256:…", as the tunnel reports it, lower-cased.
    QString fingerprint() const { return m_fingerprint; }
    int loginRequests() const { return m_loginRequests; }

private:
    void serve(int fd);

    void* m_key = nullptr;
    QByteArray m_keyText;
    QString m_fingerprint;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<int> m_loginRequests{0};
    std::atomic<bool> m_stop{false};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_workers;
    std::vector<int> m_sockets;
};

// Sends the payload to 127.0.0.1:port, half-closes, and returns all it reads back.
std::optional<QByteArray> roundTrip(quint16 port, const QByteArray& payload);

// Whether a socket listens on that port, and on which address ("127.0.0.1", "0.0.0.0", …).
std::optional<QString> listeningAddress(quint16 port);

// Trusted fingerprints by host and port, as the database client core keeps them.
class FingerprintStore : public QBChilkatSSHFingerprintDelegate {
public:
    QStringList SSHTunnelKeysForHost(QBChilkatSSHTunnelHelper& tunnel, const QString& host, quint64 port) override;
    void setKeys(const QStringList& keys);
    // "host:port" of every lookup, in order.
    QStringList lookups();

private:
    std::mutex m_mutex;
    QStringList m_keys;
    QStringList m_lookups;
};

// A tunnel delegate with scripted answers that records every question.
class ScriptedDelegate : public QBChilkatSSHTunnelDelegate {
public:
    // Unset: the question is not asked (the delegate "does not answer" it).
    std::optional<bool> trustNewKey;
    std::optional<bool> trustChangedKey;
    std::optional<std::optional<QString>> password;
    // Unset: no secure-URL question; else the file its answer points at.
    std::optional<QString> secureURLPath;
    // Given the prompts; unset: no keyboard-interactive question.
    std::function<std::pair<qint64, QStringList>(const QStringList& prompts)> keyboardAnswers;
    // Answer from another thread after a short delay, as a window would.
    bool answerLater = false;
    // Say the question is asked, then drop the completion unanswered.
    bool dropCompletions = false;

    ~ScriptedDelegate() override;

    std::mutex mutex;
    QStringList asked;
    QString askedFingerprint;
    QString askedHost;
    QStringList askedPreviousFingerprints;
    QList<QStringList> askedPrompts;

    bool sshTunnelRequestPasswordForUser(QBChilkatSSHTunnelHelper&, const QString& user,
                                         std::function<void(std::optional<QString>)> completion) override;
    bool sshTunnelRequestKeyboardAuthWithPrompts(QBChilkatSSHTunnelHelper&, const QStringList& prompts,
                                                 std::function<void(qint64, QStringList)> completion) override;
    bool sshTunnelRequestSecureURLForPath(QBChilkatSSHTunnelHelper&, const QString& path,
                                          std::function<void(QUrl)> completion) override;
    bool sshTunnelVerifyHostFingerprint(QBChilkatSSHTunnelHelper&, const QString& fingerprint, const QString& host,
                                        qint64 port, std::function<void(bool)> completion) override;
    bool sshTunnelVerifyChangedHostFingerprint(QBChilkatSSHTunnelHelper&, const QString& fingerprint,
                                               const QStringList& previous, const QString& host, qint64 port,
                                               std::function<void(bool)> completion) override;

    QStringList questions();

private:
    void deliver(std::function<void()> answer);
    std::vector<std::thread> m_answerers;
};

// Collects the application log (the logger writes to the system log in
// tests) and points the temporary directory at a folder of its own.
class LogAndTemporaryFolder {
public:
    LogAndTemporaryFolder();
    ~LogAndTemporaryFolder();
    QStringList lines();
    bool contains(const QString& text);
    // Every file below the private temporary folder, with its text.
    QList<std::pair<QString, QByteArray>> files() const;
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previousTmpdir;
    bool m_hadTmpdir;
    std::mutex m_mutex;
    QStringList m_lines;
};

// A tunnel to the test server forwarding to the port, with the server's key trusted.
void fillForServer(QBChilkatSSHTunnelHelper& tunnel, const Server& server, quint16 forwardPort);

} // namespace SSHTest
