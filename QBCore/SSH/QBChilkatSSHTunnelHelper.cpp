/*
 * Opens an SSH tunnel that forwards a local port to one destination, and asks the user through a
 * delegate when a key, password or host has to be confirmed. connect() runs the steps in a fixed
 * order: reach the server, check its host key, learn the login methods, log in, start listening.
 * The fingerprint store and the cache of login methods are shared by the whole process, while the
 * tunnel object and the last error belong to one helper and are guarded by m_mutex. That mutex is
 * held briefly during connect(), so other threads can read the state or disconnect meanwhile.
 */
#include "QBChilkatSSHTunnelHelper.h"

#include "Extensions/StringOrNil.h"
#include "Logging/QBLogHelper.h"
#include "QBCoreConstants.h"
#include "SSH/CkoSsh.h"
#include "SSH/CkoSshKey.h"
#include "SSH/CkoSshTunnel.h"
#include "SSH/CkoXml.h"
#include "SSH/QBChilkatErrorHelper.h"
#include "SSH/QBChilkatSSHFingerprintDelegate.h"
#include "SSH/QBChilkatSSHTunnelDelegate.h"
#include "SSH/QBSSHLogFiles.h"
#include "SSH/QBSSHQuestion.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QXmlStreamWriter>

#include <pwd.h>
#include <unistd.h>

namespace {

const QString ClassName = QStringLiteral("QBChilkatSSHTunnelHelper");

QString operationName(const char* operation)
{
    return QStringLiteral("%1:%2").arg(ClassName, QLatin1String(operation));
}

// Class-wide state shared by every tunnel of the process.
struct SharedState {
    // Guards the pointer alone: the store itself is called after the lock is released.
    std::mutex fingerprintMutex;
    std::shared_ptr<QBChilkatSSHFingerprintDelegate> fingerprintDelegate;
    // Login methods by "host:port"; the mutex also keeps probes one at a time.
    std::mutex methodCacheMutex;
    // An entry stays for the life of the process, so later connections to the same host and port
    // skip the probe.
    QHash<QString, QStringList> methodCache;
};

SharedState& shared()
{
    // Built on first use, which C++ makes thread-safe, so no order of static initialisation has to
    // be relied on.
    static SharedState state;
    return state;
}

// Tells an error worth showing from one that is null or has no text; for the latter connect()
// builds a message itself.
bool hasDescription(const QBError& error)
{
    return !error.isNull() && !error.userInfo().value(QBLocalizedDescriptionKey).toString().isEmpty();
}

// Looks up the effective user in the password database and falls back to the USER variable; the
// result can be empty.
QString systemUserName()
{
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

struct KeyboardAnswer {
    // Starts as cancelled, so a question dropped without an answer reads as a cancelled one.
    qint64 result = QBChilkatSSHKeyboardAuthCancelled;
    QStringList answers;
};

} // namespace

// User info key under which a host key error carries the fingerprint the server showed.
QString QBChilkatSSHTunnelFingerprintErrorKey()
{
    return QBApplicationIdentifier + QStringLiteral(".sshtunnel.fingerprintkey");
}

QString QBChilkatSSHTunnelHelper::errorDomain()
{
    return QBApplicationIdentifier + QStringLiteral(".sshtunnel");
}

QBChilkatSSHTunnelHelper::QBChilkatSSHTunnelHelper(bool isPooled)
    : m_isPooled(isPooled)
{
}

QBChilkatSSHTunnelHelper::~QBChilkatSSHTunnelHelper()
{
    disconnect();
}

void QBChilkatSSHTunnelHelper::setFingerprintDelegate(std::shared_ptr<QBChilkatSSHFingerprintDelegate> delegate)
{
    std::lock_guard lock(shared().fingerprintMutex);
    shared().fingerprintDelegate = std::move(delegate);
}

// Hands out a shared pointer, so a store that is replaced during a check lives on until that check
// lets go of it.
std::shared_ptr<QBChilkatSSHFingerprintDelegate> QBChilkatSSHTunnelHelper::fingerprintDelegate()
{
    std::lock_guard lock(shared().fingerprintMutex);
    return shared().fingerprintDelegate;
}

// Null when no delegate was set or its owner has released it. The returned pointer keeps the
// delegate alive while a question is being put to it.
std::shared_ptr<QBChilkatSSHTunnelDelegate> QBChilkatSSHTunnelHelper::tunnelDelegate() const
{
    std::lock_guard lock(m_delegateMutex);
    return m_tunnelDelegate.lock();
}

// Held weakly: the tunnel does not prolong the life of the delegate.
void QBChilkatSSHTunnelHelper::setTunnelDelegate(std::weak_ptr<QBChilkatSSHTunnelDelegate> delegate)
{
    std::lock_guard lock(m_delegateMutex);
    m_tunnelDelegate = std::move(delegate);
}

// Returns a copy of the pointer so that slow network calls run without m_mutex. The copy stays
// valid even when disconnect() resets the member in the meantime.
std::shared_ptr<CkoSshTunnel> QBChilkatSSHTunnelHelper::currentTunnel() const
{
    std::lock_guard lock(m_mutex);
    return m_sshTunnel;
}

// Records the error and returns false, so a caller can fail in one statement. It takes m_mutex
// itself; its callers here do not hold it.
bool QBChilkatSSHTunnelHelper::fail(const QString& description)
{
    std::lock_guard lock(m_mutex);
    m_error = QBError::withDescription(errorDomain(), 0, description);
    return false;
}

QBError QBChilkatSSHTunnelHelper::error() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

quint64 QBChilkatSSHTunnelHelper::localPort() const
{
    return m_localPort;
}

// 0 leaves the choice to the system. After a successful connect() the value is the port really in
// use, and a later connect() asks for that one again unless it is set anew.
void QBChilkatSSHTunnelHelper::setLocalPort(quint64 port)
{
    m_localPort = port;
}

// Blocks until the tunnel listens or a step fails, and may wait for the user in between. After a
// failure the tunnel object stays in place until disconnect() or the next connect().
bool QBChilkatSSHTunnelHelper::connect()
{
    QBLog(QStringLiteral("(SSH) QBChilkatSSHTunnelHelper:connect called"));
    // Checked before any network traffic: without a store no host key could be compared with a
    // trusted one, unless host keys are ignored.
    if (!fingerprintDelegate() && !m_sshIgnoreHostKey)
        return fail(QStringLiteral("(SSH) fingerprintDelegate must be set before a connection can be created."));

    // Port 0 means that none was given and becomes 22, the standard SSH port; the messages, the
    // cache key and the fingerprint lookup all use the resulting value.
    const quint64 port = m_sshPort == 0 ? 22 : m_sshPort;
    const QString connectFailure =
        QStringLiteral("Failed to initialize a connection with %1:%2.").arg(m_sshHostName, QString::number(port));

    auto tunnel = std::make_shared<CkoSshTunnel>();
    {
        // Published before the network connection is made, so that disconnect() on another thread
        // can already reach this tunnel. The lock covers only the assignment.
        std::lock_guard lock(m_mutex);
        m_sshTunnel = tunnel;
    }
    const QBSSHLogFiles::AttemptLogs logs = QBSSHLogFiles::newAttemptLogs();
    // Both paths must be set before connecting, so that the log covers the attempt from its start;
    // appendLog() later finds the file through the tunnel.
    tunnel->setDebugLogFilePath(logs.debugLog);
    tunnel->setTunnelLogPath(logs.tunnelLog);
    if (!m_sshUncommonOptions.isEmpty()) {
        tunnel->setUncommonOptions(m_sshUncommonOptions);
        QBLog(QStringLiteral("%1 - using uncommon options: %2").arg(operationName("connect"), tunnel->uncommonOptions()));
    }
    tunnel->setKeepAcceptLog(true);
    tunnel->setKeepTunnelLog(true);
    tunnel->setVerboseLogging(true);
    // 10000 ms, so an unreachable server is given up after ten seconds; the probe below uses the
    // same limit.
    tunnel->setConnectTimeoutMs(10000);
    tunnel->setIdleTimeoutMs(0);

    if (!tunnel->connect(m_sshHostName, int(port))) {
        fail(connectFailure);
        appendLog();
        return false;
    }

    // Trusted or not is decided under the name the user gave: the address
    // behind it may change, the key it is known by must not.
    const QString knownHost = knownHostName();
    QBError hostKeyError;
    // Placed before the login so that the key is judged before a user name, password or private
    // key is used with this server.
    const bool trusted = checkHostKey(knownHost, port, &hostKeyError);
    if (!trusted && !m_sshIgnoreHostKey) {
        // A refusal by checkHostKey() brings its own error with the fingerprint, which must not be
        // replaced by the general text.
        if (hostKeyError.isNull()) {
            fail(QStringLiteral("(SSH) Failed to validate host key."));
        } else {
            std::lock_guard lock(m_mutex);
            m_error = hostKeyError;
        }
        appendLog();
        return false;
    }

    // The login methods are learnt only from the server whose key was just
    // checked: a probe that meets another key learns nothing and sends nothing.
    QStringList methods;
    {
        // Held through the whole probe: a second thread connecting to the same server waits here
        // and then finds the list in the cache.
        std::lock_guard lock(shared().methodCacheMutex);
        // Built from the resolved port, so a helper with port 0 and one with port 22 share the
        // entry "host:22".
        const QString key = m_sshHostName + u':' + QString::number(port);
        const auto cached = shared().methodCache.constFind(key);
        if (cached != shared().methodCache.constEnd()) {
            methods = *cached;
            QBLog(QStringLiteral("QBChilkatSSHTunnelHelper:connect - ssh authentication methods exist in cache: (%1)")
                      .arg(methods.join(QStringLiteral(", "))));
        } else {
            QBLog(QStringLiteral("QBChilkatSSHTunnelHelper:connect - getting ssh authentication methods."));
            // The list is asked for over a connection of its own, so the tunnel's session is left
            // untouched until authenticate() uses it.
            CkoSsh probe;
            probe.setConnectTimeoutMs(10000);
            if (!probe.connect(m_sshHostName, int(port))) {
                fail(connectFailure);
                QBLog(QStringLiteral("QBChilkatSSHTunnelHelper:connect ssh connect log:\r\n%1").arg(probe.lastErrorText()));
                return false;
            }
            const QString probeFingerprint = probe.hostKeyFingerprint();
            const QString tunnelFingerprint = tunnel->hostKeyFingerprint();
            // An empty probe fingerprint counts as a mismatch of its own, so a missing value can
            // never pass by comparing equal to another missing one.
            if (!m_sshIgnoreHostKey && (probeFingerprint.isEmpty() || probeFingerprint != tunnelFingerprint)) {
                QBLog(QStringLiteral("%1 - the probe connection met another host key (%2) than the checked one (%3).")
                          .arg(operationName("connect"), probeFingerprint, tunnelFingerprint));
                {
                    std::lock_guard errorLock(m_mutex);
                    // Carries the fingerprint the probe met, not the one checked before, since
                    // that is the key in question.
                    m_error = QBError::withDescription(errorDomain(), QBChilkatSSHTunnelHostKeyErrorCode,
                                                       QStringLiteral("SSH server host key / fingerprint could not be verified."),
                                                       {{QBChilkatSSHTunnelFingerprintErrorKey(), probeFingerprint}});
                }
                appendLog();
                return false;
            }
            const QString list = probe.getAuthMethods();
            QBLog(QStringLiteral("QBChilkatSSHTunnelHelper:connected with banner [%1], identifier: [%2]")
                      .arg(QBString::orNil(probe.userAuthBanner()), QBString::orNil(probe.serverIdentifier())));
            // Null means the request failed, and nothing is cached, so the next attempt probes
            // again. An empty list is a valid answer and is cached as no methods.
            if (list.isNull()) {
                // The caller reports a failure of its own.
                QBLog(probe.lastErrorText());
                return false;
            }
            probe.disconnect();
            // Names are trimmed and blanks dropped, as authenticate() compares them exactly:
            // "publickey, password," gives "publickey" and "password".
            for (const QString& name : list.split(QLatin1Char(','))) {
                if (!name.trimmed().isEmpty())
                    methods << name.trimmed();
            }
            shared().methodCache.insert(key, methods);
            QBLog(QStringLiteral("QBChilkatSSHTunnelHelper:connect - got auth methods from ssh server. (%1)")
                      .arg(methods.join(QLatin1Char('|'))));
        }
    }

    QBError loginError;
    if (!authenticate(methods, &loginError)) {
        // A described error from a login step is more exact than the general message below, so it
        // is kept unchanged.
        if (hasDescription(loginError)) {
            std::lock_guard lock(m_mutex);
            m_error = loginError;
        } else {
            QString message = QStringLiteral("(SSH) Failed to authenticate against remote server.");
            const QString xml = tunnel->lastErrorXml();
            // The kit's first message, when there is one, is appended after a space to the general
            // sentence; otherwise that sentence stands alone.
            const QString first = QBChilkatErrorHelper::errorMessageFromXML(xml);
            if (!first.isEmpty())
                message += QLatin1Char(' ') + first;
            else if (!xml.isEmpty())
                QBLog(QStringLiteral("%1 - failed to retreive error from LastErrorXml").arg(operationName("connect")));
            fail(message);
        }
        appendLog();
        return false;
    }

    // Fixed forwarding: every accepted local connection goes to the one destination set here,
    // which must be in place before beginAccepting().
    tunnel->setDynamicPortForwarding(false);
    tunnel->setDestPort(int(m_forwardToPort));
    tunnel->setDestHostname(m_forwardToHost);
    // The system picks a free port unless the caller fixed one: a guessed
    // port may be taken and would fail the connection for no reason.
    const quint64 requestedPort = m_localPort;
    // The range is tested before the cast to int, so 65536 or more fails here without reaching the
    // kit. With 0 the system chooses, and listenPort() tells which port it took, for example
    // 50123.
    if (requestedPort <= 65535 && tunnel->beginAccepting(int(requestedPort))) {
        m_localPort = quint64(tunnel->listenPort());
        // Set last, after the port has been stored, because isConnected() relies on it to mean
        // that the tunnel is ready for use.
        m_isConnected = true;
        return true;
    }
    QBLog(tunnel->lastErrorText());
    fail(QStringLiteral("(SSH) Tunnel failed to begin accepting connections."));
    appendLog();
    return false;
}

// May be called repeatedly and without a connection; the destructor relies on that. m_mutex is
// held until the tunnel is closed, so error() and currentTunnel() wait on other threads.
void QBChilkatSSHTunnelHelper::disconnect()
{
    QBLog(QStringLiteral("QBChilkatSSHTunnelHelper disconnect"));
    std::lock_guard lock(m_mutex);
    m_isConnected = false;
    if (m_sshTunnel) {
        // New clients are stopped first, then the existing ones dropped, and the SSH connection is
        // closed last; in another order a client could arrive while the others are being removed.
        m_sshTunnel->stopAccepting(true);
        m_sshTunnel->disconnectAllClients(true);
        const bool closed = m_sshTunnel->closeTunnel(true);
        QBLog(QStringLiteral("QBChilkatSSHTunnelHelper:closeConnection success %1.")
                  .arg(closed ? QStringLiteral("YES") : QStringLiteral("NO")));
        // Gives up only this reference: a thread that took the tunnel from currentTunnel() still
        // holds a valid, though closed, object.
        m_sshTunnel.reset();
    }
}

// Not const, because it also notices a lost connection: once the SSH session is found gone the
// flag is cleared, and only a successful connect() sets it again.
bool QBChilkatSSHTunnelHelper::isConnected()
{
    const auto tunnel = currentTunnel();
    if (!tunnel || !m_isConnected)
        return false;
    if (!tunnel->isSshConnected()) {
        m_isConnected = false;
        return false;
    }
    return true;
}

// Asks the tunnel alone and does not look at m_isConnected, so the two queries can differ.
bool QBChilkatSSHTunnelHelper::isAccepting() const
{
    const auto tunnel = currentTunnel();
    return tunnel && tunnel->isAccepting();
}

QString QBChilkatSSHTunnelHelper::rootLogFolder()
{
    return QBSSHLogFiles::rootLogFolder();
}

// Copies the kit's debug log of the current attempt into our own log. Does nothing once
// disconnect() has released the tunnel, so call it before that.
void QBChilkatSSHTunnelHelper::appendLog()
{
    const auto tunnel = currentTunnel();
    if (!tunnel)
        return;
    const QString text = QBSSHLogFiles::readLog(tunnel->debugLogFilePath());
    QBLog(QStringLiteral("QBChilkatSSHTunnelHelper tunnel log is:\r\n%1").arg(text.isNull() ? QStringLiteral("(null)") : text));
}

// Both ends are included: for 5 and 7 the bound is 7 - 5 + 1 = 3, the draw is 0 to 2 and the
// result 5 to 7. When b is not above a, the result is a.
qint64 QBChilkatSSHTunnelHelper::randomNumberBetween(qint64 a, qint64 b)
{
    if (b <= a)
        return a;
    return a + qint64(QRandomGenerator::global()->bounded(quint64(b - a) + 1));
}

// Decides in this order: no fingerprint refuses, a stored match accepts without asking, no stored
// key asks the first-time question, and stored keys without a match ask the changed-key question.
// An acceptance is only returned; nothing is written to the store here.
bool QBChilkatSSHTunnelHelper::checkHostKey(const QString& host, quint64 port, QBError* error)
{
    const auto tunnel = currentTunnel();
    // As ssh-keygen -l prints it: its base64 is not lower-cased, so the user
    // can compare the two. Known hosts stored in the earlier hex form still match.
    const QString fingerprint = tunnel ? tunnel->hostKeyFingerprint() : QString();
    const QString legacyFingerprint = tunnel ? tunnel->legacyHostKeyFingerprint() : QString();
    // Each refusal goes through here, so the caller gets the fingerprint along with the reason.
    const auto refuse = [&] {
        QBSetError(error, QBError::withDescription(errorDomain(), QBChilkatSSHTunnelHostKeyErrorCode,
                                                   QStringLiteral("SSH server host key / fingerprint could not be verified."),
                                                   {{QBChilkatSSHTunnelFingerprintErrorKey(), fingerprint}}));
        return false;
    };
    // Nothing to compare and nothing the user could judge.
    if (fingerprint.isEmpty()) {
        QBLog(QStringLiteral("%1 - hostKeyFingerprint is empty.").arg(operationName("checkHostKey")));
        return refuse();
    }

    QStringList trustedKeys;
    if (const auto store = fingerprintDelegate()) {
        // Empty entries are dropped so that they neither match nor turn a host without a real
        // stored key into one whose key has changed.
        for (const QString& key : store->SSHTunnelKeysForHost(*this, host, port)) {
            if (!key.isEmpty())
                trustedKeys << key;
        }
    }
    const auto matches = [](const QString& key, const QString& known) {
        return !known.isEmpty() && key.size() == known.size() && key.compare(known, Qt::CaseInsensitive) == 0;
    };
    for (const QString& key : trustedKeys) {
        if (matches(key, fingerprint) || matches(key, legacyFingerprint)) {
            QBLog(QStringLiteral("Keydata was found (user previously stored)."));
            return true;
        }
    }

    const auto delegate = tunnelDelegate();
    // With nobody to ask, an unknown or changed key is refused.
    if (!delegate)
        return refuse();
    // Starts as false, so a question that is dropped unanswered refuses the key.
    QBSSHQuestion<bool> question(false);
    if (trustedKeys.isEmpty()) {
        if (!delegate->sshTunnelVerifyHostFingerprint(*this, fingerprint, host, qint64(port), question.completion()))
            return refuse();
        if (!question.wait())
            return refuse();
        QBLog(QStringLiteral("(SSH) User accepted host fingerprint."));
        return true;
    }
    // A different key where one was trusted: its own question, never the new-key one.
    QBLog(QStringLiteral("%1 - the host key has changed.").arg(operationName("checkHostKey")));
    // The earlier fingerprints go along, so that the user can be shown what the new key would
    // replace.
    if (!delegate->sshTunnelVerifyChangedHostFingerprint(*this, fingerprint, trustedKeys, host, qint64(port),
                                                          question.completion()))
        return refuse();
    if (!question.wait())
        return refuse();
    QBLog(QStringLiteral("(SSH) User accepted the changed host fingerprint."));
    return true;
}

// Tries public key, password and keyboard-interactive in that order and stops at the first
// success. An error left by the key step stays in *error when the password step fails too, so
// connect() reports why the key failed; the keyboard step may replace it with its own.
bool QBChilkatSSHTunnelHelper::authenticate(const QStringList& methods, QBError* error)
{
    QBError localError;
    if (!error)
        error = &localError;
    const auto tunnel = currentTunnel();
    if (!tunnel)
        return false;

    const bool publicKeyOffered = methods.contains(QStringLiteral("publickey"));
    // Without key data or a path there is nothing to offer, and the step is passed over even when
    // the server lists it.
    if (publicKeyOffered && (!m_sshPrivateKeyData.isEmpty() || !m_sshPrivateKeyPath.isEmpty())) {
        if (authenticateViaPublicKey(error))
            return true;
    }
    if (publicKeyOffered)
        QBLog(QStringLiteral("publickey authentication finished and we are not yet authenticated."));

    bool passwordStep = methods.contains(QStringLiteral("password"));
    // The server's list is not taken as final when the user gave both a name and a password: one
    // attempt is made all the same.
    if (!passwordStep && !m_sshUsername.isEmpty() && !m_sshPassword.isEmpty()) {
        QBLog(QStringLiteral("%1 - password authentication is not enabled, but a username and password have been "
                             "specified by the user. Going to attempt")
                  .arg(operationName("authenticate")));
        passwordStep = true;
    }
    if (passwordStep) {
        // Without a user name the password step is skipped; the keyboard step can still run, as it
        // falls back to the system user.
        if (!m_sshUsername.isEmpty()) {
            // No value means cancelled, which differs from an empty password. With no one to ask,
            // a stored empty password is tried and a null one is not.
            std::optional<QString> password;
            if (!m_sshPassword.isNull())
                password = m_sshPassword;
            if (m_sshPassword.isEmpty()) {
                QBSSHQuestion<std::optional<QString>> question(std::nullopt);
                const auto delegate = tunnelDelegate();
                // Asked for this attempt only; the answer is never stored.
                if (delegate && delegate->sshTunnelRequestPasswordForUser(*this, m_sshUsername, question.completion()))
                    password = question.wait();
            }
            // Cancelling ends only this step; keyboard-interactive is still tried below if the
            // server offers it.
            if (!password)
                QBLog(QStringLiteral("password authentication cancelled by user."));
            else if (tunnel->authenticatePw(m_sshUsername, *password))
                return true;
        }
        QBLog(QStringLiteral("password authentication finished and we are not yet authenticated."));
    }
    if (methods.contains(QStringLiteral("keyboard-interactive")))
        return authenticateViaKeyboardAuthentication(error);
    return false;
}

// Finds the key text, loads it, and logs in with it. The text comes from the file at the path or,
// when that yields none, from the key data held in memory. Each failure after the key text is
// settled fills *error, which authenticate() passes on.
bool QBChilkatSSHTunnelHelper::authenticateViaPublicKey(QBError* error)
{
    QBError localError;
    if (!error)
        error = &localError;
    const auto tunnel = currentTunnel();
    if (!tunnel)
        return false;
    const auto delegate = tunnelDelegate();

    QString keyText;
    // The outcome of the latest read: a read that succeeds after a failed one
    // (through the secure URL, or of a file the user chose) clears it.
    QBError readError;
    if (!m_sshPrivateKeyPath.isEmpty()) {
        // A missing file is only logged and leaves readError null, so key data can still take its
        // place.
        if (!QFileInfo::exists(m_sshPrivateKeyPath)) {
            QBLog(QStringLiteral("SSH:authenticateViaPublicKey - publickey auth invalid. File (%1) does not exist.")
                      .arg(m_sshPrivateKeyPath));
        } else {
            // Goes round again only when the user has chosen another readable file. Otherwise a
            // round ends with text, with a failed read, or with nobody able to supply a file.
            for (;;) {
                const QString path = m_sshPrivateKeyPath;
                if (::access(QFile::encodeName(path).constData(), R_OK) == 0) {
                    QBLog(QStringLiteral("SSH:authenticateViaPublicKey - publickey auth path is accessable. Not using bookmark."));
                    readError = QBError();
                    const auto text = readKeyFile(QUrl::fromLocalFile(path), &readError);
                    // readKeyFile() sets an error whenever it returns nothing, so this holds for
                    // any read that worked, including that of an empty file. Only a failed read
                    // goes on to ask for access.
                    if ((text && !text->isEmpty()) || readError.isNull()) {
                        keyText = text.value_or(QString());
                        break;
                    }
                    QBLog(QStringLiteral("SSH:authenticateViaPublicKey - publickey auth path was accessable, but failed "
                                         "to read the file. Going to requset access."));
                }
                QUrl url;
                QBSSHQuestion<QUrl> secureQuestion{QUrl()};
                if (delegate && delegate->sshTunnelRequestSecureURLForPath(*this, path, secureQuestion.completion()))
                    url = secureQuestion.wait();
                else
                    url = QUrl::fromLocalFile(path);
                if (!url.isEmpty()) {
                    QBLog(QStringLiteral("SSH:authenticateViaPublicKey - publickey auth path via bookmark."));
                    readError = QBError();
                    // The result is final, good or bad: the user is asked to choose a file only
                    // when no URL was available.
                    keyText = readKeyFile(url, &readError).value_or(QString());
                    break;
                }
                QBSSHQuestion<QUrl> chooseQuestion{QUrl()};
                if (!delegate || !delegate->sshTunnelRequestPrivateKeyURLForUser(*this, m_sshUsername, chooseQuestion.completion()))
                    break;
                const QUrl chosen = chooseQuestion.wait();
                if (chosen.isEmpty())
                    break;
                // Replaces the stored path, so later attempts of this helper start from the chosen
                // file. A URL that is not a local file gives an empty path, which fails the test
                // below and ends the loop.
                m_sshPrivateKeyPath = chosen.toLocalFile();
                if (::access(QFile::encodeName(m_sshPrivateKeyPath).constData(), R_OK) != 0)
                    break;
            }
        }
    }
    // Data is only the second choice: text read from the file wins when both are present.
    if (keyText.isEmpty()) {
        if (!m_sshPrivateKeyData.isEmpty()) {
            QBLog(QStringLiteral("SSH:authenticateViaPublicKey - no private key string, but we do have data. Going to use it."));
            keyText = QString::fromUtf8(m_sshPrivateKeyData);
        } else {
            QBLog(QStringLiteral("SSH:authenticateViaPublicKey - no private key string, and no data."));
        }
    }
    if (!readError.isNull()) {
        *error = readError;
        QBLog(QStringLiteral("SSH:authenticateViaPublicKey - unable to get privateKeyString. authenticateViaPublicKey failed."));
        return false;
    }

    CkoSshKey key;
    key.setDebugLogFilePath(QBSSHLogFiles::newKeyLogPath());
    // The pass phrase of the key file, not the login password, which is used further down; it must
    // be set before the loaders run.
    key.setPassword(m_sshPrivateKeyPassword);
    // OpenSSH and PEM private keys are the usual keys here, so they load too.
    const bool loaded = key.fromPuttyPrivateKey(keyText) || key.fromOpenSshPrivateKey(keyText)
        || key.fromRfc4716PublicKey(keyText) || key.fromOpenSshPublicKey(keyText);
    if (!loaded) {
        QBLog(QStringLiteral("QBChilkatSSHTunnelHelper - Error: Failed to load private key (will not be able to use "
                             "publickey auth). Log:\r\n%1")
                  .arg(QBSSHLogFiles::readLog(key.debugLogFilePath())));
        *error = QBError::withDescription(errorDomain(), 0,
                                          QStringLiteral("Failed to load private key (length %1)").arg(keyText.size()));
        return false;
    }
    // Refused before the server is asked, so the user learns that the wrong file was chosen
    // instead of seeing a failed login.
    if (!key.isPrivateKey()) {
        const QString message = QStringLiteral("The SSH key file holds a public key. Choose the private key file to log in.");
        QBLog(QStringLiteral("QBChilkatSSHTunnelHelper:authenticateViaPublicKey error: %1").arg(message));
        *error = QBError::withDescription(errorDomain(), 0, message);
        return false;
    }
    QBLog(QStringLiteral("QBChilkatSSHTunnelHelper:authenticateViaPublicKey loaded privateKey."));
    bool success;
    // A login password held by the helper goes to the server together with the key; without one
    // the key is used alone.
    if (!m_sshPassword.isEmpty()) {
        QBLog(QStringLiteral("QBChilkatSSHTunnelHelper:authenticateViaPublicKey WITH password."));
        success = tunnel->authenticatePwPk(m_sshUsername, m_sshPassword, key);
    } else {
        QBLog(QStringLiteral("QBChilkatSSHTunnelHelper:authenticateViaPublicKey WITHOUT password."));
        success = tunnel->authenticatePk(m_sshUsername, key);
    }
    if (success)
        return true;

    // The kit's first message is appended after a space, so the text reads "Failed to authenticate
    // via private key." followed by the reason.
    QString message = QStringLiteral("Failed to authenticate via private key.");
    const QString xml = tunnel->lastErrorXml();
    const QString first = QBChilkatErrorHelper::errorMessageFromXML(xml);
    if (!first.isEmpty())
        message += QLatin1Char(' ') + first;
    else if (!xml.isEmpty())
        QBLog(QStringLiteral("%1 - failed to retreive error from LastErrorXml. Full error is: %2")
                  .arg(operationName("authenticateViaPublicKey"), QBString::orNil(xml)));
    *error = QBError::withDescription(errorDomain(), 0, message);
    const QString failureText = tunnel->lastErrorText();
    // Only the log line differs: after a partial success the function also returns false, and
    // authenticate() then moves on to the remaining methods.
    if (failureText.contains(QStringLiteral("PartialSuccess"), Qt::CaseInsensitive)
        && failureText.contains(QStringLiteral("AuthList: keyboard-interactive"), Qt::CaseInsensitive))
        QBLog(QStringLiteral("QBChilkatSSHTunnelHelper:authenticateViaPublicKey partialSuccess."));
    else
        QBLog(QStringLiteral("QBChilkatSSHTunnelHelper:authenticateViaPublicKey error: %1").arg(message));
    return false;
}

// Returns nothing, with *error set, when the file cannot be opened. An empty file gives an empty
// string and no error, and the caller treats the two differently.
std::optional<QString> QBChilkatSSHTunnelHelper::readKeyFile(const QUrl& url, QBError* error)
{
    QFile file(url.isLocalFile() ? url.toLocalFile() : url.toString());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        const QString message = QStringLiteral("SSH authenticate via publickey failed to read file (%1) with error: %2 (%3) - %4.")
                                    .arg(url.toString(), QString::number(qint64(file.error())), QStringLiteral("QFileDevice"),
                                         file.errorString());
        QBLog(message);
        QBSetError(error, QBError::withDescription(errorDomain(), 0, message));
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll());
}

// Runs the question and answer rounds of a keyboard-interactive login. Each reply of the server is
// XML that means success, failure or further prompts, and the loop goes on until one of the first
// two arrives, the user cancels, nobody can answer or the kit fails.
bool QBChilkatSSHTunnelHelper::authenticateViaKeyboardAuthentication(QBError* error)
{
    const QString operation = operationName("authenticateViaKeyboardAuthentication");
    QBLog(QStringLiteral("%1 entered.").arg(operation));
    const auto tunnel = currentTunnel();
    if (!tunnel)
        return false;
    const auto failWith = [&](const QString& description) {
        QBSetError(error, QBError::withDescription(errorDomain(), 0, description));
        return false;
    };

    QString user = m_sshUsername;
    if (user.isEmpty()) {
        user = systemUserName();
        QBLog(QStringLiteral("No user specified. Going to use NSUserName() which is: %1")
                  .arg(user.isEmpty() ? QStringLiteral("<empty>") : user));
    }
    QString reply = tunnel->startKeyboardAuth(user);
    QBLog(QStringLiteral("authenticateViaKeyboardAuthentication StartKeyboardAuth (user: [%1]) returned: [%2]").arg(user, reply));
    // A login that could not be started leaves *error as it was, so connect() reports an earlier
    // step's error or builds a message from the tunnel's last failure.
    if (reply.isNull()) {
        QBLog(QStringLiteral("authenticateViaKeyboardAuthentication StartKeyboardAuth failed"));
        return false;
    }

    for (;;) {
        QString message;
        // Success and failure are tested before the prompts are read; a reply that is neither is
        // taken as a request for answers.
        if (isKeyboardAuthXMLSuccess(reply, &message)) {
            // The answers are not kept: one-time codes and passwords are never replayed.
            QBLog(QStringLiteral("authenticateViaKeyboardAuthentication has had success. (Mesage: %1)").arg(message));
            return true;
        }
        if (isKeyboardAuthXMLError(reply, &message)) {
            QBLog(QStringLiteral("authenticateViaKeyboardAuthentication has had failure. (Mesage: %1)").arg(message));
            return failWith(message);
        }
        const QStringList prompts = promptsFromInteractiveKeyboardAuthXML(reply);
        // A new question for each round, as the server may ask several times, for instance for a
        // password and then for a code.
        QBSSHQuestion<KeyboardAnswer> question{KeyboardAnswer()};
        const auto delegate = tunnelDelegate();
        // Handed over as a temporary: a copy kept here would keep the question from ever counting as dropped.
        if (!delegate
            || !delegate->sshTunnelRequestKeyboardAuthWithPrompts(
                *this, prompts, [answer = question.completion()](qint64 result, QStringList answers) {
                    // The question carries a single value, so the result and the answers are
                    // packed into one struct.
                    answer(KeyboardAnswer{result, std::move(answers)});
                })) {
            QBLog(QStringLiteral("authenticateViaKeyboardAuthentication - nobody can answer the prompts."));
            return failWith(QStringLiteral("(SSH) Keyboard-interactive authentication needs answers from the user."));
        }
        QBLog(QStringLiteral("authenticateViaKeyboardAuthentication getting response from user."));
        const KeyboardAnswer answer = question.wait();
        // Only this one result stops the login; with any other the answers are sent.
        if (answer.result == QBChilkatSSHKeyboardAuthCancelled) {
            QBLog(QStringLiteral("authenticateViaKeyboardAuthentication - User cancelled prompt request."));
            return failWith(QStringLiteral("User cancelled prompts"));
        }
        QString response = responseStringForInteractiveKeyboardAuthResponses(answer.answers);
        // A round without answers still has to be replied to, so null becomes an empty string.
        if (response.isNull())
            response = QStringLiteral("");
        // Logs the length only, because the response may hold a password or a one-time code.
        QBLog(QStringLiteral("authenticateViaKeyboardAuthentication sending ContinueKeyboardAuth response length %1.")
                  .arg(response.size()));
        reply = tunnel->continueKeyboardAuth(response);
        QBLog(QStringLiteral("authenticateViaKeyboardAuthentication ContinueKeyboardAuth returned: [%1]").arg(reply));
        if (reply.isNull()) {
            QBLog(QStringLiteral("authenticateViaKeyboardAuthentication ContinueKeyboardAuth failed."));
            // Unlike a failed start, a failure between rounds is reported with the kit's full
            // error text.
            return failWith(tunnel->lastErrorText());
        }
    }
}

// Collects the contents of the root's direct children whose tag starts with "prompt", in document
// order: children name, prompt1 and prompt2 give two entries. The order must be kept, because
// answers are matched to prompts by position.
QStringList QBChilkatSSHTunnelHelper::promptsFromInteractiveKeyboardAuthXML(const QString& xml, QBError* error)
{
    CkoXml document;
    if (!document.loadXml(xml)) {
        // The empty list returned with this error looks like a request without prompts to a caller
        // that passes no error, as the login loop does.
        QBSetError(error, QBError::withDescription(errorDomain(), 0, document.lastErrorText()));
        return {};
    }
    QStringList prompts;
    for (int i = 0; i < document.numChildren(); ++i) {
        const auto child = document.getChild(i);
        if (child->tag().startsWith(QStringLiteral("prompt")))
            prompts << child->content();
    }
    return prompts;
}

// No answers give null, a single answer is returned as it is, and several are wrapped in XML. For
// "a" and "b" the root element response holds response1 with "a" and response2 with "b".
QString QBChilkatSSHTunnelHelper::responseStringForInteractiveKeyboardAuthResponses(const QStringList& responses, QBError*)
{
    if (responses.isEmpty())
        return {};
    if (responses.size() == 1)
        return responses.first();
    QString xml;
    QXmlStreamWriter writer(&xml);
    writer.writeStartElement(QStringLiteral("response"));
    // Numbered from 1, hence i + 1. The writer escapes characters such as & and the angle
    // brackets, so an answer containing them cannot break the XML.
    for (qsizetype i = 0; i < responses.size(); ++i)
        writer.writeTextElement(QStringLiteral("response%1").arg(i + 1), responses.at(i));
    writer.writeEndElement();
    return xml;
}

namespace {

// Compares the root tag without regard to case. The message is written only on a match, and XML
// that does not load matches nothing, so the success and error tests both return false for it.
bool rootTagIs(const QString& xml, const QString& tag, QString* message)
{
    CkoXml document;
    if (!document.loadXml(xml) || document.tag().compare(tag, Qt::CaseInsensitive) != 0)
        return false;
    if (message)
        *message = document.content();
    return true;
}

} // namespace

// On success the message receives the content of the root element, which may be empty; otherwise
// it is left untouched.
bool QBChilkatSSHTunnelHelper::isKeyboardAuthXMLSuccess(const QString& xml, QString* successMessage)
{
    return rootTagIs(xml, QStringLiteral("success"), successMessage);
}

// The same test for a root named "error"; in the login loop its content becomes the description of
// the error.
bool QBChilkatSSHTunnelHelper::isKeyboardAuthXMLError(const QString& xml, QString* errorMessage)
{
    return rootTagIs(xml, QStringLiteral("error"), errorMessage);
}
