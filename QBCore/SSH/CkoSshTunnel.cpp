#include "CkoSshTunnel.h"

#include "SSH/CkoKitLog.h"
#include "Platform/QBError.h"
#include "SSH/CkoKitStatus.h"
#include "SSH/CkoLibCrypto.h"
#include "SSH/CkoLibSSH.h"
#include "SSH/CkoSession.h"
#include "SSH/CkoSshKeyImpl.h"
#include "SSH/CkoXml.h"

#include <QStringList>
#include <QXmlStreamWriter>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <list>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// How much each direction of a client may hold before reading pauses.
constexpr qsizetype bufferLimit = 256 * 1024;
// The most one read takes. The limit is tested before a read, so a direction can hold up to 262143
// + 32768 = 294911 bytes.
constexpr int chunkSize = 32 * 1024;

// One accepted socket and its channel, used by the worker alone. The two directions end
// separately: socketEof, then an empty toChannel, then eofSent for the way up; channelEof, then an
// empty toSocket, then socketShutdown for the way down.
struct Client {
    int fd = -1;
    ssh_channel channel = nullptr;
    // True once the server has confirmed the channel; until then nothing is read from the socket.
    bool open = false;
    // Mirrors whether fd is registered with the event, so it is added and removed once per change.
    bool watched = false;
    QByteArray toChannel;
    QByteArray toSocket;
    bool socketEof = false;
    bool eofSent = false;
    bool channelEof = false;
    bool socketShutdown = false;
    // Marks the client for the sweep at the end of a pass in run(), which closes and erases it;
    // pump() itself never frees anything.
    bool finished = false;
    QString peer;
    int peerPort = 0;
    quint64 bytesUp = 0;
    quint64 bytesDown = 0;
    Clock::time_point lastActivity = Clock::now();
};

// Does nothing on purpose: descriptors are registered just to end the poll early, and run() and
// pump() do the reading themselves.
int ignoreEvent(socket_t, int, void*)
{
    return 0;
}

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Puts a failed login into words, with the methods the server still accepts. A key accepted by a
// server that also wants a password reads "PartialSuccess: publickey was accepted, the server asks
// for more. AuthList: password".
QString authResultText(ssh_session session, int result, const QString& method)
{
    const CkoLibSSH* ssh = CkoLibSSH::loaded();
    const QString remaining = CkoSession::authMethodNames(ssh->ssh_userauth_list(session, nullptr)).join(QLatin1Char(','));
    switch (result) {
    case SSH_AUTH_PARTIAL:
        return QStringLiteral("PartialSuccess: %1 was accepted, the server asks for more. AuthList: %2").arg(method, remaining);
    case SSH_AUTH_DENIED:
        return QStringLiteral("%1 authentication was refused by the server. AuthList: %2").arg(method, remaining);
    default:
        return QStringLiteral("%1 authentication failed: %2").arg(method, CkoSession::lastError(session));
    }
}

} // namespace

struct CkoSshTunnel::Impl {
    // Settings.
    QString uncommonOptions;
    bool keepAcceptLog = false;
    bool keepTunnelLog = false;
    bool verbose = false;
    int connectTimeoutMs = 0;
    // Atomic because the worker reads it on its passes while the caller may change it.
    std::atomic<int> idleTimeoutMs{0};
    bool dynamicForwarding = false;
    QString destHost;
    int destPort = 0;

    CkoKitLog debugLog;
    CkoKitLog tunnelLog;
    CkoKitStatus status{QStringLiteral("CkoSshTunnel")};

    // Set by connect, before there is a session.
    const CkoLibSSH* ssh = nullptr;
    const CkoLibCrypto* crypto = nullptr;
    ssh_session session = nullptr;
    QString fingerprint;
    QString legacyFingerprint;
    bool authenticated = false;
    // True between a round of prompts and the final answer of the server; continueKeyboardAuth()
    // refuses to run without it.
    bool keyboardAuthRunning = false;
    std::atomic<bool> sshConnected{false};
    std::atomic<bool> accepting{false};
    std::atomic<int> boundPort{0};

    // The forwarding thread and what the caller asks of it.
    std::thread worker;
    // The worker polls and drains wake[0]; request() writes to wake[1].
    int wake[2] = {-1, -1};
    int listenFd = -1;
    std::mutex commandMutex;
    std::condition_variable commandDone;
    // This flag, the three requests and the two counters below are guarded by commandMutex.
    bool workerRunning = false;
    bool stopRequested = false;
    bool stopAcceptingRequested = false;
    bool dropClientsRequested = false;
    // Each request takes the next number as its ticket and is done once commandsHandled reaches
    // it. If requests 4 and 5 arrive during one pass, the next pass handles both and sets the
    // counter to 5, which releases both callers.
    quint64 commandsRequested = 0;
    quint64 commandsHandled = 0;

    bool fail(const QString& method, const QString& reason)
    {
        debugLog.write(QStringLiteral("%1 failed: %2").arg(method, reason));
        status.fail(method, reason);
        return false;
    }
    bool requireSession(const QString& method)
    {
        if (session)
            return true;
        return fail(method, QStringLiteral("Not connected."));
    }
    // Lets a failed login that also cost the connection show in isSshConnected(). It only ever
    // lowers the flag; connect() alone raises it.
    void noteConnectionState()
    {
        if (session && !ssh->ssh_is_connected(session))
            sshConnected = false;
    }
    void setUser(const QString& user)
    {
        const QByteArray name = user.toUtf8();
        ssh->ssh_options_set(session, SSH_OPTIONS_USER, name.constData());
    }

    QString promptsXml();
    void wakeWorker();
    bool request(bool Impl::*flag, bool wait);
    void stopWorker();
    void run();
    void pump(ssh_event event, Client& client);
    void closeClient(ssh_event event, Client& client);
    // Callers pass the setting that governs the line, or true for failures that are logged
    // whatever the settings are.
    void tunnelNote(bool wanted, const QString& line)
    {
        if (wanted)
            tunnelLog.write(line);
    }
};

CkoSshTunnel::CkoSshTunnel()
    : d(std::make_unique<Impl>())
{
}

CkoSshTunnel::~CkoSshTunnel()
{
    // Needed before the members go: destroying a std::thread that is still joinable ends the
    // process, and the worker uses this Impl.
    closeTunnel(true);
}

void CkoSshTunnel::setDebugLogFilePath(const QString& path)
{
    d->debugLog.setPath(path);
}

QString CkoSshTunnel::debugLogFilePath() const
{
    return d->debugLog.path();
}

void CkoSshTunnel::setTunnelLogPath(const QString& path)
{
    d->tunnelLog.setPath(path);
}

QString CkoSshTunnel::tunnelLogPath() const
{
    return d->tunnelLog.path();
}

void CkoSshTunnel::setUncommonOptions(const QString& options)
{
    d->uncommonOptions = options;
}

QString CkoSshTunnel::uncommonOptions() const
{
    return d->uncommonOptions;
}

void CkoSshTunnel::setKeepAcceptLog(bool keep)
{
    d->keepAcceptLog = keep;
}

void CkoSshTunnel::setKeepTunnelLog(bool keep)
{
    d->keepTunnelLog = keep;
}

void CkoSshTunnel::setVerboseLogging(bool verbose)
{
    d->verbose = verbose;
}

void CkoSshTunnel::setConnectTimeoutMs(int milliseconds)
{
    d->connectTimeoutMs = milliseconds;
}

void CkoSshTunnel::setIdleTimeoutMs(int milliseconds)
{
    d->idleTimeoutMs = milliseconds;
}

bool CkoSshTunnel::connect(const QString& host, int port)
{
    // Ends an earlier tunnel completely, worker included, before its session pointer is
    // overwritten.
    closeTunnel(true);
    CkoLibsshLogScope scope(&d->debugLog, d->verbose);
    d->debugLog.write(QStringLiteral("Connecting to %1:%2.").arg(host, QString::number(port)));
    if (!d->uncommonOptions.isEmpty())
        d->debugLog.write(QStringLiteral("Uncommon options (none of them change this kit): %1").arg(d->uncommonOptions));
    QBError loadError;
    d->ssh = CkoLibSSH::shared(&loadError);
    // Loaded up front because the password logins wipe their copies with it. It is skipped when
    // libssh failed, so loadError keeps that first reason.
    d->crypto = d->ssh ? CkoLibCrypto::shared(&loadError) : nullptr;
    if (!d->crypto)
        return d->fail(QStringLiteral("Connect"), loadError.localizedDescription());
    QString failure;
    d->session = CkoSession::open(host, port, d->connectTimeoutMs, &failure);
    if (!d->session)
        return d->fail(QStringLiteral("Connect"), failure);

    d->fingerprint = CkoSession::hostKeyFingerprint(d->session);
    d->legacyFingerprint = CkoSession::legacyHostKeyFingerprint(d->session);
    const char* identifier = d->ssh->ssh_get_serverbanner(d->session);
    d->debugLog.write(QStringLiteral("Connected. Server identifier: %1. Host key: %2.")
                          .arg(QString::fromUtf8(identifier ? identifier : ""), d->fingerprint));
    d->sshConnected = true;
    d->status.succeed();
    return true;
}

QString CkoSshTunnel::hostKeyFingerprint() const
{
    return d->fingerprint;
}

QString CkoSshTunnel::legacyHostKeyFingerprint() const
{
    return d->legacyFingerprint;
}

bool CkoSshTunnel::authenticatePk(const QString& user, const CkoSshKey& key)
{
    const QString method = QStringLiteral("AuthenticatePk");
    if (!d->requireSession(method))
        return false;
    // Catches an empty CkoSshKey as well as a public key, before anything is sent to the server.
    if (!key.d->key || !d->ssh->ssh_key_is_private(key.d->key))
        return d->fail(method, QStringLiteral("The key is a public key; logging in needs the private key."));
    CkoLibsshLogScope scope(&d->debugLog, d->verbose);
    d->debugLog.write(QStringLiteral("Public-key login as %1 with a %2 key.").arg(user, key.keyType()));
    d->setUser(user);
    const int result = d->ssh->ssh_userauth_publickey(d->session, nullptr, key.d->key);
    if (result != SSH_AUTH_SUCCESS) {
        d->noteConnectionState();
        return d->fail(method, authResultText(d->session, result, QStringLiteral("publickey")));
    }
    d->authenticated = true;
    d->debugLog.write(QStringLiteral("Public-key login succeeded."));
    d->status.succeed();
    return true;
}

bool CkoSshTunnel::authenticatePwPk(const QString& user, const QString& password, const CkoSshKey& key)
{
    const QString method = QStringLiteral("AuthenticatePwPk");
    if (!d->requireSession(method))
        return false;
    if (!key.d->key || !d->ssh->ssh_key_is_private(key.d->key))
        return d->fail(method, QStringLiteral("The key is a public key; logging in needs the private key."));
    CkoLibsshLogScope scope(&d->debugLog, d->verbose);
    d->debugLog.write(QStringLiteral("Public-key and password login as %1 with a %2 key.").arg(user, key.keyType()));
    d->setUser(user);
    int result = d->ssh->ssh_userauth_publickey(d->session, nullptr, key.d->key);
    // Partial means the server accepted the key and wants a further method. Only then does the
    // password leave this machine; a server content with the key never sees it.
    if (result == SSH_AUTH_PARTIAL) {
        QByteArray secret = password.toUtf8();
        result = d->ssh->ssh_userauth_password(d->session, nullptr, secret.constData());
        // Wipes the UTF-8 copy made for libssh; the caller's QString is left as it is.
        d->crypto->OPENSSL_cleanse(secret.data(), size_t(secret.size()));
    }
    if (result != SSH_AUTH_SUCCESS) {
        d->noteConnectionState();
        return d->fail(method, authResultText(d->session, result, QStringLiteral("publickey")));
    }
    d->authenticated = true;
    d->debugLog.write(QStringLiteral("Public-key and password login succeeded."));
    d->status.succeed();
    return true;
}

bool CkoSshTunnel::authenticatePw(const QString& user, const QString& password)
{
    const QString method = QStringLiteral("AuthenticatePw");
    if (!d->requireSession(method))
        return false;
    CkoLibsshLogScope scope(&d->debugLog, d->verbose);
    d->debugLog.write(QStringLiteral("Password login as %1.").arg(user));
    d->setUser(user);
    QByteArray secret = password.toUtf8();
    const int result = d->ssh->ssh_userauth_password(d->session, nullptr, secret.constData());
    d->crypto->OPENSSL_cleanse(secret.data(), size_t(secret.size()));
    if (result != SSH_AUTH_SUCCESS) {
        d->noteConnectionState();
        return d->fail(method, authResultText(d->session, result, QStringLiteral("password")));
    }
    d->authenticated = true;
    d->debugLog.write(QStringLiteral("Password login succeeded."));
    d->status.succeed();
    return true;
}

// Writes the current round of server questions as XML. Two questions become the elements prompt1
// and prompt2, numbered from 1 although libssh counts from 0; echo="0" says that the typed answer
// should stay hidden.
QString CkoSshTunnel::Impl::promptsXml()
{
    QString xml;
    QXmlStreamWriter writer(&xml);
    const int count = ssh->ssh_userauth_kbdint_getnprompts(session);
    writer.writeStartElement(QStringLiteral("infoRequest"));
    // libssh reports an error as a negative count; it is shown as 0 prompts, and the loop below
    // does not run.
    writer.writeAttribute(QStringLiteral("numPrompts"), QString::number(qMax(count, 0)));
    const char* name = ssh->ssh_userauth_kbdint_getname(session);
    const char* instruction = ssh->ssh_userauth_kbdint_getinstruction(session);
    writer.writeTextElement(QStringLiteral("name"), QString::fromUtf8(name ? name : ""));
    writer.writeTextElement(QStringLiteral("instruction"), QString::fromUtf8(instruction ? instruction : ""));
    for (int i = 0; i < count; ++i) {
        char echo = 0;
        const char* prompt = ssh->ssh_userauth_kbdint_getprompt(session, unsigned(i), &echo);
        writer.writeStartElement(QStringLiteral("prompt%1").arg(i + 1));
        writer.writeAttribute(QStringLiteral("echo"), echo ? QStringLiteral("1") : QStringLiteral("0"));
        writer.writeCharacters(QString::fromUtf8(prompt ? prompt : ""));
        writer.writeEndElement();
    }
    writer.writeEndElement();
    debugLog.write(QStringLiteral("Keyboard-interactive: the server sent %1 prompt(s).").arg(qMax(count, 0)));
    return xml;
}

namespace {

QString resultXml(const QString& tag, const QString& message)
{
    QString xml;
    QXmlStreamWriter writer(&xml);
    writer.writeTextElement(tag, message);
    return xml;
}

} // namespace

QString CkoSshTunnel::startKeyboardAuth(const QString& user)
{
    const QString method = QStringLiteral("StartKeyboardAuth");
    if (!d->requireSession(method))
        return {};
    CkoLibsshLogScope scope(&d->debugLog, d->verbose);
    d->debugLog.write(QStringLiteral("Keyboard-interactive login as %1.").arg(user));
    d->setUser(user);
    // The first null lets libssh use the name that setUser() stored in the session. This call
    // opens the exchange; the same call in continueKeyboardAuth() sends the answers.
    const int result = d->ssh->ssh_userauth_kbdint(d->session, nullptr, nullptr);
    switch (result) {
    case SSH_AUTH_INFO:
        d->keyboardAuthRunning = true;
        d->status.succeed();
        return d->promptsXml();
    case SSH_AUTH_SUCCESS:
        d->authenticated = true;
        d->status.succeed();
        return resultXml(QStringLiteral("success"), QStringLiteral("Keyboard-interactive authentication succeeded."));
    // Lands here for a refusal too. Failure is a null string, so the caller can tell it from both
    // XML results.
    default:
        d->noteConnectionState();
        d->fail(method, authResultText(d->session, result, QStringLiteral("keyboard-interactive")));
        return {};
    }
}

QString CkoSshTunnel::continueKeyboardAuth(const QString& response)
{
    const QString method = QStringLiteral("ContinueKeyboardAuth");
    if (!d->requireSession(method))
        return {};
    if (!d->keyboardAuthRunning) {
        d->fail(method, QStringLiteral("No keyboard-interactive exchange is running."));
        return {};
    }
    CkoLibsshLogScope scope(&d->debugLog, d->verbose);
    const int count = qMax(d->ssh->ssh_userauth_kbdint_getnprompts(d->session), 0);
    QStringList answers;
    // One prompt takes the text as it is, so an answer that looks like XML stays an answer.
    if (count == 1) {
        answers << response;
    } else if (count > 1) {
        // Answers are matched by position: the first child element answers prompt1, whatever its
        // name is.
        CkoXml xml;
        if (xml.loadXml(response)) {
            for (int i = 0; i < xml.numChildren(); ++i)
                answers << xml.getChild(i)->content();
        }
    }
    d->debugLog.write(QStringLiteral("Keyboard-interactive: sending %1 answer(s).").arg(count));
    for (int i = 0; i < count; ++i) {
        // value() yields an empty string past the end, so each prompt gets an answer even when the
        // response held fewer.
        QByteArray answer = answers.value(i).toUtf8();
        d->ssh->ssh_userauth_kbdint_setanswer(d->session, unsigned(i), answer.constData());
        d->crypto->OPENSSL_cleanse(answer.data(), size_t(answer.size()));
    }
    const int result = d->ssh->ssh_userauth_kbdint(d->session, nullptr, nullptr);
    switch (result) {
    // The server may ask again, for example for a one-time code after the password.
    // keyboardAuthRunning stays true for that next round.
    case SSH_AUTH_INFO:
        d->status.succeed();
        return d->promptsXml();
    case SSH_AUTH_SUCCESS:
        d->keyboardAuthRunning = false;
        d->authenticated = true;
        d->debugLog.write(QStringLiteral("Keyboard-interactive login succeeded."));
        d->status.succeed();
        return resultXml(QStringLiteral("success"), QStringLiteral("Keyboard-interactive authentication succeeded."));
    case SSH_AUTH_DENIED:
    // A refusal is a regular outcome of the exchange: the method counts as succeeded and the
    // reason comes back in an error element. Only a broken exchange returns null and sets the
    // error status.
    case SSH_AUTH_PARTIAL: {
        d->keyboardAuthRunning = false;
        const QString reason = authResultText(d->session, result, QStringLiteral("keyboard-interactive"));
        d->debugLog.write(reason);
        d->status.succeed();
        return resultXml(QStringLiteral("error"), reason);
    }
    default:
        d->keyboardAuthRunning = false;
        d->noteConnectionState();
        d->fail(method, authResultText(d->session, result, QStringLiteral("keyboard-interactive")));
        return {};
    }
}

void CkoSshTunnel::setDynamicPortForwarding(bool dynamic)
{
    d->dynamicForwarding = dynamic;
}

void CkoSshTunnel::setDestHostname(const QString& host)
{
    d->destHost = host;
}

void CkoSshTunnel::setDestPort(int port)
{
    d->destPort = port;
}

bool CkoSshTunnel::beginAccepting(int localPort)
{
    const QString method = QStringLiteral("BeginAccepting");
    if (!d->requireSession(method))
        return false;
    // A thread stays joinable until stopWorker() joins it, even after run() has returned, so
    // starting again needs closeTunnel() and a new login first.
    if (d->worker.joinable())
        return d->fail(method, QStringLiteral("The tunnel is already accepting."));
    if (!d->authenticated)
        return d->fail(method, QStringLiteral("Not logged in."));
    if (d->dynamicForwarding)
        return d->fail(method, QStringLiteral("Dynamic port forwarding is not supported."));
    if (d->destHost.isEmpty() || d->destPort <= 0 || d->destPort > 65535)
        return d->fail(method, QStringLiteral("No destination host and port are set."));
    if (localPort < 0 || localPort > 65535)
        return d->fail(method, QStringLiteral("Invalid local port %1.").arg(localPort));

    // Non-blocking, because run() accepts in a loop that ends when accept4 finds no further
    // client.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return d->fail(method, QStringLiteral("Cannot create a socket: %1").arg(errnoText()));
    // Lets the port be bound again while connections of an earlier listener still linger in
    // TIME_WAIT.
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(localPort));
    // Loopback only, so other machines cannot reach the forwarded port.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // getsockname writes the real address back. With localPort 0 the kernel picks a free port, say
    // 40123, and that number ends up in boundPort.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, SOMAXCONN) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The text is built before the descriptor is closed, since close() may change errno.
        const QString reason = QStringLiteral("Cannot listen on 127.0.0.1:%1: %2").arg(QString::number(localPort), errnoText());
        ::close(fd);
        return d->fail(method, reason);
    }
    // Both ends are non-blocking: the worker drains until the pipe is empty, and a writer holding
    // commandMutex must not get stuck on a full one.
    if (::pipe2(d->wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        const QString reason = QStringLiteral("Cannot create a pipe: %1").arg(errnoText());
        ::close(fd);
        return d->fail(method, reason);
    }
    d->listenFd = fd;
    d->boundPort = ntohs(address.sin_port);
    // Set before the thread starts; otherwise a worker that stops at once could have its false
    // overwritten.
    d->accepting = true;
    {
        // Likewise done before the start, so a stop request left from an earlier worker cannot end
        // this one and request() already sees it as running.
        std::lock_guard lock(d->commandMutex);
        d->workerRunning = true;
        d->stopRequested = false;
        d->stopAcceptingRequested = false;
        d->dropClientsRequested = false;
    }
    d->tunnelNote(d->keepTunnelLog,
                  QStringLiteral("Listening on 127.0.0.1:%1, forwarding to %2:%3.")
                      .arg(QString::number(d->boundPort.load()), d->destHost, QString::number(d->destPort)));
    // The thread holds a bare pointer to the Impl, valid because the destructor joins it first.
    d->worker = std::thread([impl = d.get()] { impl->run(); });
    d->status.succeed();
    return true;
}

int CkoSshTunnel::listenPort() const
{
    return d->boundPort;
}

bool CkoSshTunnel::isAccepting() const
{
    return d->accepting;
}

bool CkoSshTunnel::isSshConnected() const
{
    return d->sshConnected;
}

void CkoSshTunnel::Impl::wakeWorker()
{
    if (wake[1] >= 0) {
        const char byte = 1;
        // The result can be ignored: a write fails on a full pipe, and then the bytes already
        // waiting wake the worker anyway.
        [[maybe_unused]] const ssize_t ignored = ::write(wake[1], &byte, 1);
    }
}

// Raises one of the request flags for the worker and, if asked, waits until a pass has carried it
// out. Without a running worker there is nothing to stop, which counts as success.
bool CkoSshTunnel::Impl::request(bool Impl::*flag, bool wait)
{
    std::unique_lock lock(commandMutex);
    if (!workerRunning)
        return true;
    this->*flag = true;
    const quint64 ticket = ++commandsRequested;
    wakeWorker();
    // The second condition is needed because a worker that ends with the connection no longer
    // handles new tickets; waiting on the counter alone could last for ever.
    if (wait)
        commandDone.wait(lock, [&] { return commandsHandled >= ticket || !workerRunning; });
    return true;
}

bool CkoSshTunnel::stopAccepting(bool waitForThreads)
{
    return d->request(&Impl::stopAcceptingRequested, waitForThreads);
}

bool CkoSshTunnel::disconnectAllClients(bool waitForThreads)
{
    return d->request(&Impl::dropClientsRequested, waitForThreads);
}

void CkoSshTunnel::Impl::stopWorker()
{
    if (!worker.joinable())
        return;
    // No wait for the ticket, as join() waits for the whole thread.
    request(&Impl::stopRequested, false);
    worker.join();
    // Closed only after the join, because the worker polls the read end. The -1 makes wakeWorker()
    // skip the pipe from then on.
    for (int& fd : wake) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

bool CkoSshTunnel::closeTunnel(bool)
{
    // Must come first: the worker uses the session without a lock, so it has to be gone before the
    // session is freed.
    d->stopWorker();
    const bool hadSession = d->session != nullptr;
    if (hadSession) {
        CkoLibsshLogScope scope(&d->debugLog, d->verbose);
        CkoSession::close(d->session);
        d->session = nullptr;
        d->debugLog.write(QStringLiteral("Tunnel closed."));
    }
    // Resets what belongs to the connection. Settings such as the destination, timeouts and log
    // paths stay for the next connect().
    d->sshConnected = false;
    d->accepting = false;
    d->boundPort = 0;
    d->authenticated = false;
    d->keyboardAuthRunning = false;
    d->fingerprint.clear();
    d->legacyFingerprint.clear();
    return true;
}

bool CkoSshTunnel::lastMethodSuccess() const
{
    return d->status.lastMethodSuccess();
}

QString CkoSshTunnel::lastErrorText() const
{
    return d->status.lastErrorText();
}

QString CkoSshTunnel::lastErrorXml() const
{
    return d->status.lastErrorXml();
}

// The forwarding thread: owns the session, the listener and every client
// until it ends.
void CkoSshTunnel::Impl::run()
{
    CkoLibsshLogScope scope(&debugLog, verbose);
    // One thread serves all clients, so no libssh call may wait for a single channel.
    ssh->ssh_set_blocking(session, 0);
    ssh_event event = ssh->ssh_event_new();
    ssh->ssh_event_add_session(event, session);
    ssh->ssh_event_add_fd(event, wake[0], POLLIN, ignoreEvent, nullptr);
    ssh->ssh_event_add_fd(event, listenFd, POLLIN, ignoreEvent, nullptr);
    std::list<Client> clients;

    // Can be called repeatedly; the -1 makes later calls do nothing. The descriptor leaves the
    // event before it is closed, since the kernel may give its number to the next socket.
    auto stopListening = [&] {
        if (listenFd < 0)
            return;
        ssh->ssh_event_remove_fd(event, listenFd);
        ::close(listenFd);
        listenFd = -1;
        accepting = false;
        tunnelNote(keepTunnelLog, QStringLiteral("Stopped accepting."));
    };

    for (;;) {
        bool stopNow = false;
        bool stopAcceptingNow = false;
        bool dropClientsNow = false;
        quint64 ticket = 0;
        {
            // Takes and clears the requests together with the latest ticket under one lock, so the
            // ticket covers exactly the flags seen here.
            std::lock_guard lock(commandMutex);
            std::swap(stopNow, stopRequested);
            std::swap(stopAcceptingNow, stopAcceptingRequested);
            std::swap(dropClientsNow, dropClientsRequested);
            ticket = commandsRequested;
        }
        if (stopAcceptingNow || stopNow)
            stopListening();
        if (dropClientsNow || stopNow) {
            for (Client& client : clients)
                closeClient(event, client);
            clients.clear();
        }
        {
            // Published after the work, not with the swap above, so a waiting caller returns only
            // when its clients are really closed.
            std::lock_guard lock(commandMutex);
            commandsHandled = ticket;
        }
        commandDone.notify_all();
        if (stopNow)
            break;

        bool busy = false;
        for (Client& client : clients) {
            // Polling reports a readable socket again and again. After end of file, or while
            // toChannel is full, nobody would read it and the loop would spin, so it is taken out
            // of the event. A full buffer thereby also slows the sender down.
            const bool wantRead = client.open && !client.socketEof && client.toChannel.size() < bufferLimit;
            if (wantRead != client.watched) {
                if (wantRead)
                    ssh->ssh_event_add_fd(event, client.fd, POLLIN, ignoreEvent, nullptr);
                else
                    ssh->ssh_event_remove_fd(event, client.fd);
                client.watched = wantRead;
            }
            // Work that a registered descriptor may not announce: an unfinished channel open, data
            // the socket has not taken yet (only POLLIN is watched) and data the channel has room
            // for. The poll then waits at most 10 ms instead of 200.
            busy = busy || !client.open || !client.toSocket.isEmpty()
                || (!client.toChannel.isEmpty() && ssh->ssh_channel_window_size(client.channel) > 0);
        }
        ssh->ssh_event_dopoll(event, busy ? 10 : 200);

        char drain[64];
        // Several wake-ups may have piled up; leftover bytes would end the next poll at once. The
        // requests themselves are in the flags, so the bytes carry no meaning.
        while (::read(wake[0], drain, sizeof drain) > 0) {
        }

        if (!ssh->ssh_is_connected(session) || (ssh->ssh_get_status(session) & (SSH_CLOSED | SSH_CLOSED_ERROR))) {
            sshConnected = false;
            tunnelNote(true, QStringLiteral("The SSH connection was lost: %1").arg(CkoSession::lastError(session)));
            debugLog.write(QStringLiteral("The SSH connection was lost: %1").arg(CkoSession::lastError(session)));
            // Clients cannot outlive the session, so they are closed while it still exists. The
            // session itself is left to closeTunnel(), as the caller's side still holds it.
            stopListening();
            for (Client& client : clients)
                closeClient(event, client);
            clients.clear();
            break;
        }

        // Takes all waiting clients in one pass. After stopListening() the descriptor is -1 and
        // the loop is skipped.
        while (listenFd >= 0) {
            sockaddr_in peer {};
            socklen_t length = sizeof peer;
            const int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0)
                break;
            Client& client = clients.emplace_back();
            client.fd = fd;
            char text[INET_ADDRSTRLEN] = {};
            ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
            client.peer = QString::fromLatin1(text);
            client.peerPort = ntohs(peer.sin_port);
            client.channel = ssh->ssh_channel_new(session);
            tunnelNote(keepAcceptLog, QStringLiteral("Accepted a client from %1:%2.").arg(client.peer, QString::number(client.peerPort)));
            if (!client.channel) {
                tunnelNote(true, QStringLiteral("Cannot create a channel: %1").arg(CkoSession::lastError(session)));
                // Keeps pump() away from the null channel; the sweep below closes the socket in
                // this same pass.
                client.finished = true;
            }
        }

        const auto now = Clock::now();
        for (Client& client : clients) {
            if (!client.finished)
                pump(event, client);
            // 0 or less switches the idle limit off. With 60000, a client is closed once more than
            // a minute has gone by without a byte or an end of file in either direction.
            if (!client.finished && idleTimeoutMs > 0
                && now - client.lastActivity > std::chrono::milliseconds(idleTimeoutMs)) {
                tunnelNote(keepTunnelLog,
                           QStringLiteral("Closing the idle client %1:%2.").arg(client.peer, QString::number(client.peerPort)));
                client.finished = true;
            }
        }
        // A separate pass, because erasing inside the range loop above would invalidate its
        // iterator.
        for (auto it = clients.begin(); it != clients.end();) {
            if (it->finished) {
                closeClient(event, *it);
                it = clients.erase(it);
            } else {
                ++it;
            }
        }
    }

    stopListening();
    // Removing is what frees libssh's record of each descriptor.
    ssh->ssh_event_remove_fd(event, wake[0]);
    ssh->ssh_event_remove_session(event, session);
    ssh->ssh_event_free(event);
    // Restores the mode the session had before, for the disconnect that closeTunnel() does on the
    // caller's thread.
    ssh->ssh_set_blocking(session, 1);
    {
        // Cleared under the lock and announced below, so callers still waiting in request() are
        // let go.
        std::lock_guard lock(commandMutex);
        workerRunning = false;
    }
    commandDone.notify_all();
}

// Moves what it can in both directions for one client and returns without waiting. It either
// leaves the client for the next pass or sets finished.
void CkoSshTunnel::Impl::pump(ssh_event, Client& client)
{
    if (!client.open) {
        const QByteArray host = destHost.toUtf8();
        // In non-blocking mode the first call sends the request and SSH_AGAIN means no answer yet;
        // later passes repeat the same call until it is decided. The last two arguments only tell
        // the server where the connection came from.
        const int result = ssh->ssh_channel_open_forward(client.channel, host.constData(), destPort, "127.0.0.1", client.peerPort);
        if (result == SSH_AGAIN)
            return;
        if (result != SSH_OK) {
            tunnelNote(true, QStringLiteral("The server refused to forward to %1:%2: %3")
                                 .arg(destHost, QString::number(destPort), CkoSession::lastError(session)));
            client.finished = true;
            return;
        }
        client.open = true;
        tunnelNote(keepTunnelLog, QStringLiteral("Forwarding %1:%2 to %3:%4.")
                                      .arg(client.peer, QString::number(client.peerPort), destHost, QString::number(destPort)));
    }

    char buffer[chunkSize];
    // A few rounds per wake-up keep a busy client moving without starving the others.
    for (int round = 0; round < 8; ++round) {
        bool progress = false;
        // The size test is the brake: while the channel is slower than the socket, bytes stay in
        // the kernel and the local program has to wait.
        if (!client.socketEof && client.toChannel.size() < bufferLimit) {
            const ssize_t count = ::recv(client.fd, buffer, sizeof buffer, 0);
            if (count > 0) {
                client.toChannel.append(buffer, count);
                progress = true;
            } else if (count == 0) {
                // The local program has finished sending but may still be reading, so the client
                // stays open for the other direction.
                client.socketEof = true;
                progress = true;
            } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                client.finished = true;
                return;
            }
        }
        // The window is how many bytes the server will still take; at 0 the data waits here for a
        // later pass.
        if (!client.toChannel.isEmpty() && ssh->ssh_channel_window_size(client.channel) > 0) {
            const int written = ssh->ssh_channel_write(client.channel, client.toChannel.constData(), uint32_t(client.toChannel.size()));
            if (written == SSH_ERROR) {
                client.finished = true;
                return;
            }
            if (written > 0) {
                // A write may take only a part: of 10000 queued bytes with 4000 written, 6000 stay
                // at the front for the next round.
                client.toChannel.remove(0, written);
                client.bytesUp += quint64(written);
                progress = true;
            }
        }
        // Sent once, and only after the queue is empty, because no data may follow an end of file
        // on a channel.
        if (client.socketEof && client.toChannel.isEmpty() && !client.eofSent) {
            ssh->ssh_channel_send_eof(client.channel);
            client.eofSent = true;
        }
        if (!client.channelEof && client.toSocket.size() < bufferLimit) {
            const int count = ssh->ssh_channel_read_nonblocking(client.channel, buffer, sizeof buffer, 0);
            if (count > 0) {
                client.toSocket.append(buffer, count);
                client.bytesDown += quint64(count);
                progress = true;
            } else if (count == SSH_EOF || (count == 0 && ssh->ssh_channel_is_closed(client.channel))) {
                // A closed channel with nothing left to read counts as the end as well, so a
                // server that closes without an end-of-file message does not leave the client
                // hanging.
                client.channelEof = true;
                progress = true;
            } else if (count == SSH_ERROR) {
                client.finished = true;
                return;
            }
        }
        if (!client.toSocket.isEmpty()) {
            // MSG_NOSIGNAL turns a write to a closed socket into an error here; otherwise SIGPIPE
            // could end the whole process.
            const ssize_t sent = ::send(client.fd, client.toSocket.constData(), size_t(client.toSocket.size()), MSG_NOSIGNAL);
            if (sent > 0) {
                client.toSocket.remove(0, sent);
                progress = true;
            } else if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                client.finished = true;
                return;
            }
        }
        // Half-closes the socket after the last byte is delivered: the local program sees the end
        // of the reply but can go on sending.
        if (client.channelEof && client.toSocket.isEmpty() && !client.socketShutdown) {
            ::shutdown(client.fd, SHUT_WR);
            client.socketShutdown = true;
        }
        if (progress)
            client.lastActivity = Clock::now();
        // Done when both directions have ended, or when the server has closed the whole channel
        // and its last data is delivered; in the second case it is pointless to wait for the local
        // program to stop sending.
        if ((client.socketShutdown && client.eofSent) || (client.channelEof && client.socketShutdown && ssh->ssh_channel_is_closed(client.channel))) {
            client.finished = true;
            return;
        }
        // A round that moved nothing would repeat itself, so the rest are left to the next poll.
        if (!progress)
            return;
    }
}

// Releases everything a client holds, but leaves removal from the list to the caller, which may be
// iterating. The socket leaves the event before its descriptor is closed.
void CkoSshTunnel::Impl::closeClient(ssh_event event, Client& client)
{
    if (client.watched)
        ssh->ssh_event_remove_fd(event, client.fd);
    client.watched = false;
    if (client.channel) {
        // Closing tells the server; freeing releases the local record. A channel that was never
        // confirmed is just freed.
        if (ssh->ssh_channel_is_open(client.channel))
            ssh->ssh_channel_close(client.channel);
        ssh->ssh_channel_free(client.channel);
        client.channel = nullptr;
    }
    if (client.fd >= 0)
        ::close(client.fd);
    client.fd = -1;
    tunnelNote(keepTunnelLog, QStringLiteral("Closed the client %1:%2 (%3 bytes sent, %4 bytes received).")
                                  .arg(client.peer, QString::number(client.peerPort), QString::number(client.bytesUp),
                                       QString::number(client.bytesDown)));
}
