/*
 * Provides the servers, scripted delegates and log capture that the SSH tests are built from. The
 * echo, relay and decoy servers share one design: a loopback listener, an accept thread that polls
 * a stop flag, and a worker thread for each client, with the sockets kept in a list under a mutex.
 * Their destructors all go through stopServer, whose order of steps keeps descriptors valid while
 * threads use them. The delegates record what they are asked under a lock and answer from preset
 * values, at once or from another thread. The remaining helpers read the test server's settings
 * from the environment and look at sockets from outside.
 */
#include "SSHTestSupport.h"

#include "Platform/QBSystemLog.h"
#include "Logging/QBLogHelper.h"
#include "SSH/QBChilkatSSHTunnelHelper.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <libssh/libssh.h>
#include <libssh/server.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace SSHTest {

namespace {

// The address is bound with port 0, so the kernel picks a free port and getsockname reads it back.
// This lets several servers run at once without agreed port numbers. On failure the result is -1
// and the port is left untouched.
int listenOnLoopback(quint16* port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    *port = ntohs(address.sin_port);
    return fd;
}

// Blocking connect that does no name lookup: the host must be a dotted IPv4 address such as
// 127.0.0.1. Returns -1 on failure, otherwise a descriptor the caller has to close.
int connectTo(const QString& host, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    ::inet_pton(AF_INET, host.toLatin1().constData(), &address.sin_addr);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

// Accepts until stopped; each client gets a worker.
void acceptLoop(int listener, std::atomic<bool>& stop, std::mutex& mutex, std::vector<std::thread>& workers,
                std::vector<int>& sockets, const std::function<void(int)>& serve)
{
    while (!stop) {
        // The 50 ms limit bounds how long a stop request goes unnoticed. A listener of -1 is
        // ignored by poll, so the loop then just idles until it is stopped.
        pollfd entry {listener, POLLIN, 0};
        if (::poll(&entry, 1, 50) <= 0)
            continue;
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // The socket is listed before its worker starts, and under the lock, because cut() and the
        // relay's workers use the same list from other threads.
        std::lock_guard lock(mutex);
        sockets.push_back(client);
        workers.emplace_back([serve, client] { serve(client); });
    }
}

void stopServer(int& listener, std::atomic<bool>& stop, std::thread& acceptor, std::mutex& mutex,
                std::vector<std::thread>& workers, std::vector<int>& sockets)
{
    // The accept thread must end first. After that no new worker can appear, so the worker list
    // can be walked without the lock.
    stop = true;
    if (acceptor.joinable())
        acceptor.join();
    {
        std::lock_guard lock(mutex);
        // Shutting down wakes workers blocked in recv, which could otherwise keep the joins below
        // waiting forever. The lock is released before joining, since a relay worker may still
        // need it to list its upstream socket.
        for (int fd : sockets)
            ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread& worker : workers)
        worker.join();
    // Closing waits until every worker has ended; otherwise a descriptor number could be reused
    // while a worker still reads from it. This pass also covers upstream sockets listed after the
    // shutdown above.
    for (int fd : sockets)
        ::close(fd);
    if (listener >= 0)
        ::close(listener);
    listener = -1;
}

// send may take only part of the data, so the loop moves on by what was sent. MSG_NOSIGNAL turns a
// write to a closed peer into an error return instead of a SIGPIPE that would end the test
// process.
bool sendAll(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t sent = ::send(fd, data, length, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        length -= size_t(sent);
    }
    return true;
}

} // namespace

std::optional<Server> server()
{
    const QString address = qEnvironmentVariable("MORROW_TEST_SSH");
    if (address.isEmpty())
        return std::nullopt;
    Server result;
    result.host = address.section(QLatin1Char(':'), 0, 0);
    result.port = quint16(address.section(QLatin1Char(':'), 1).toUInt());
    result.user = qEnvironmentVariable("MORROW_TEST_SSH_USER");
    result.password = qEnvironmentVariable("MORROW_TEST_SSH_PASSWORD");
    QFile hostKey(qEnvironmentVariable("MORROW_TEST_SSH_HOST_KEY"));
    // Without a readable host key file both fingerprints stay empty, while the server is still
    // returned.
    if (hostKey.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> fields = hostKey.readAll().simplified().split(' ');
        if (fields.size() >= 2) {
            // The public key line is "type base64 comment". The digest covers the decoded key
            // blob, not its text. Its 32 bytes give 44 base64 characters with one "=", so 43 after
            // the padding is dropped.
            const QByteArray digest = QCryptographicHash::hash(QByteArray::fromBase64(fields.at(1)), QCryptographicHash::Sha256);
            // As ssh-keygen -l prints it: base64 without its padding.
            result.fingerprint = QStringLiteral("%1 SHA256:%2").arg(
                QString::fromLatin1(fields.at(0)),
                QString::fromLatin1(digest.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals)));
            // The same digest as 64 hex digits with 31 colons between the byte pairs, 95
            // characters in all.
            result.legacyFingerprint = QStringLiteral("%1 sha256:%2").arg(QString::fromLatin1(fields.at(0)),
                                                                          QString::fromLatin1(digest.toHex(':')));
        }
    }
    return result;
}

QString keyPath(const QString& name)
{
    return QStringLiteral(TEST_DATA_DIR "/ssh/") + name;
}

// A missing file and an empty one both give an empty array.
QByteArray keyData(const QString& name)
{
    QFile file(keyPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

EchoServer::EchoServer()
{
    m_listener = listenOnLoopback(&m_port);
    m_acceptor = std::thread([this] {
        acceptLoop(m_listener, m_stop, m_mutex, m_workers, m_sockets, [](int fd) {
            char buffer[16384];
            for (;;) {
                const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
                // When the client half-closes, recv returns 0 and the loop ends, with everything
                // received before that already sent back. Shutting down the write side then lets
                // the reader see the end.
                if (count <= 0 || !sendAll(fd, buffer, size_t(count)))
                    break;
            }
            ::shutdown(fd, SHUT_WR);
        });
    });
}

EchoServer::~EchoServer()
{
    stopServer(m_listener, m_stop, m_acceptor, m_mutex, m_workers, m_sockets);
}

TcpRelay::TcpRelay(const QString& host, quint16 port)
    : m_targetHost(host)
    , m_targetPort(port)
{
    m_listener = listenOnLoopback(&m_port);
    m_acceptor = std::thread([this] {
        acceptLoop(m_listener, m_stop, m_mutex, m_workers, m_sockets, [this](int client) {
            quint16 target = m_targetPort;
            {
                // The route runs while the lock is held, so it must not call cut() or setRoute()
                // on the same relay. With no route set the original port is used.
                std::lock_guard lock(m_mutex);
                if (m_route)
                    target = m_route(m_accepted);
                ++m_accepted;
            }
            const int upstream = connectTo(m_targetHost, target);
            if (upstream < 0)
                return;
            {
                // Listing the upstream socket lets cut() reach both halves of the connection and
                // leaves closing it to stopServer.
                std::lock_guard lock(m_mutex);
                m_sockets.push_back(upstream);
            }
            pollfd entries[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
            char buffer[16384];
            while (!m_stop) {
                if (::poll(entries, 2, 50) <= 0)
                    continue;
                bool done = false;
                for (int i = 0; i < 2 && !done; ++i) {
                    // Hang-ups and errors are also passed to recv, which reports them as a count
                    // of 0 or less and so ends the relay.
                    if (!(entries[i].revents & (POLLIN | POLLHUP | POLLERR)))
                        continue;
                    const ssize_t count = ::recv(entries[i].fd, buffer, sizeof buffer, 0);
                    // Index 1 - i is the opposite end: data from the client (0) goes to the
                    // upstream (1) and the reverse. The end of either side finishes both
                    // directions; a half-close is not passed on.
                    done = count <= 0 || !sendAll(entries[1 - i].fd, buffer, size_t(count));
                }
                if (done)
                    break;
            }
            ::shutdown(client, SHUT_RDWR);
            ::shutdown(upstream, SHUT_RDWR);
        });
    });
}

TcpRelay::~TcpRelay()
{
    stopServer(m_listener, m_stop, m_acceptor, m_mutex, m_workers, m_sockets);
}

// Numbering restarts with each new route, so the next connection is number 0 even if the relay has
// already served others.
void TcpRelay::setRoute(std::function<quint16(int)> route)
{
    std::lock_guard lock(m_mutex);
    m_route = std::move(route);
    m_accepted = 0;
}

DecoySshServer::DecoySshServer()
{
    ssh_key key = nullptr;
    // Without a key there is no listener and no accept thread: port() stays 0, and the destructor
    // copes because stopServer checks both.
    if (ssh_pki_generate(SSH_KEYTYPE_ED25519, 0, &key) != SSH_OK)
        return;
    m_key = key;
    unsigned char* hash = nullptr;
    size_t hashLength = 0;
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &hashLength) == SSH_OK) {
        const QByteArray digest(reinterpret_cast<const char*>(hash), qsizetype(hashLength));
        m_fingerprint = QStringLiteral("%1 SHA256:%2")
                            .arg(QString::fromLatin1(ssh_key_type_to_char(ssh_key_type(key))),
                                 QString::fromLatin1(digest.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals)));
        ssh_clean_pubkey_hash(&hash);
    }
    // Each connection's bind takes (and frees) a key of its own, made from this text.
    char* text = nullptr;
    if (ssh_pki_export_privkey_base64(key, nullptr, nullptr, nullptr, &text) == SSH_OK) {
        m_keyText = QByteArray(text);
        ssh_string_free_char(text);
    }
    m_listener = listenOnLoopback(&m_port);
    // Started last, because serve() reads m_keyText from worker threads without a lock; the text
    // must not change from here on.
    m_acceptor = std::thread([this] {
        acceptLoop(m_listener, m_stop, m_mutex, m_workers, m_sockets, [this](int fd) { serve(fd); });
    });
}

DecoySshServer::~DecoySshServer()
{
    stopServer(m_listener, m_stop, m_acceptor, m_mutex, m_workers, m_sockets);
    ssh_key_free(static_cast<ssh_key>(m_key));
}

// Runs one SSH session on a worker thread. Logins can only be requested after the key exchange, so
// a client that rejects this host key and disconnects leaves the counter at 0. That is how a test
// can tell whether credentials were about to be offered to the wrong machine.
void DecoySshServer::serve(int fd)
{
    ssh_bind bind = ssh_bind_new();
    ssh_session session = ssh_new();
    ssh_key key = nullptr;
    if (ssh_pki_import_privkey_base64(m_keyText.constData(), nullptr, nullptr, nullptr, &key) != SSH_OK)
        key = nullptr;
    // The bind frees the key it is given.
    const bool keyed = bind && key && ssh_bind_options_set(bind, SSH_BIND_OPTIONS_IMPORT_KEY, key) == SSH_OK;
    // Ownership passes to the bind only when the option was set; in the other cases the key has to
    // be freed here.
    if (!keyed)
        ssh_key_free(key);
    // libssh owns a duplicate, so the accept loop can still cut the original.
    const int own = keyed && session ? ::dup(fd) : -1;
    if (own >= 0 && ssh_bind_accept_fd(bind, session, own) == SSH_OK && ssh_handle_key_exchange(session) == SSH_OK) {
        // ssh_message_get blocks for the next message and returns null once the session ends, for
        // instance when the client leaves or the accept side shuts the socket down.
        while (ssh_message message = ssh_message_get(session)) {
            if (ssh_message_type(message) == SSH_REQUEST_AUTH) {
                // Counts requests of any login method, not just passwords. The default reply below
                // then refuses the login and names password as the method to go on with.
                ++m_loginRequests;
                ssh_message_auth_set_methods(message, SSH_AUTH_METHOD_PASSWORD);
            }
            ssh_message_reply_default(message);
            ssh_message_free(message);
        }
    }
    if (session) {
        ssh_disconnect(session);
        ssh_free(session);
    }
    if (bind)
        ssh_bind_free(bind);
}

// Uses shutdown and not close: the workers wake, finish and stay joinable, and the numbers remain
// reserved until stopServer. Sockets of connections that already ended are still listed, and
// shutting them down again has no effect. The listener is not touched.
void TcpRelay::cut()
{
    std::lock_guard lock(m_mutex);
    for (int fd : m_sockets)
        ::shutdown(fd, SHUT_RDWR);
}

// An empty array means the peer closed without sending; nullopt means that connecting or reading
// failed. Bytes read before a failure are dropped.
std::optional<QByteArray> roundTrip(quint16 port, const QByteArray& payload)
{
    const int fd = connectTo(QStringLiteral("127.0.0.1"), port);
    if (fd < 0)
        return std::nullopt;
    // A tunnel that stops passing data makes recv fail after 20 seconds of silence, so the test
    // fails instead of hanging.
    timeval timeout {20, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // Write and read at once: large payloads would otherwise fill both directions.
    std::thread writer([fd, payload] {
        sendAll(fd, payload.constData(), size_t(payload.size()));
        ::shutdown(fd, SHUT_WR);
    });
    QByteArray received;
    char buffer[16384];
    bool failed = false;
    for (;;) {
        const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
        if (count == 0)
            break;
        if (count < 0) {
            failed = true;
            break;
        }
        received.append(buffer, count);
    }
    // The writer uses the same descriptor, so it must finish before the close.
    writer.join();
    ::close(fd);
    if (failed)
        return std::nullopt;
    return received;
}

std::optional<QString> listeningAddress(quint16 port)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The header row needs no special case: its fourth field is "st", which is not the listen
    // state.
    const QList<QByteArray> rows = table.readAll().split('\n');
    for (const QByteArray& row : rows) {
        const QList<QByteArray> fields = row.simplified().split(' ');
        // local address "0100007F:1F90", state 0A (listen).
        if (fields.size() < 4 || fields.at(3) != "0A")
            continue;
        const QList<QByteArray> local = fields.at(1).split(':');
        // For the row "0100007F:1F90" the port is hexadecimal 1F90, that is 8080.
        if (local.size() != 2 || local.at(1).toUInt(nullptr, 16) != port)
            continue;
        const quint32 raw = local.at(0).toUInt(nullptr, 16);
        in_addr address {};
        // On a little-endian machine 0100007F is stored as the bytes 7F 00 00 01, already network
        // order, and so prints as 127.0.0.1.
        address.s_addr = raw; // the kernel prints it in host order of the raw word
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &address, text, sizeof text);
        return QString::fromLatin1(text);
    }
    return std::nullopt;
}

// Records the lookup but returns the same keys for whatever host and port is asked. Locked because
// a tunnel may ask from a thread other than the test's.
QStringList FingerprintStore::SSHTunnelKeysForHost(QBChilkatSSHTunnelHelper&, const QString& host, quint64 port)
{
    std::lock_guard lock(m_mutex);
    m_lookups << QStringLiteral("%1:%2").arg(host).arg(port);
    return m_keys;
}

QStringList FingerprintStore::lookups()
{
    std::lock_guard lock(m_mutex);
    return m_lookups;
}

void FingerprintStore::setKeys(const QStringList& keys)
{
    std::lock_guard lock(m_mutex);
    m_keys = keys;
}

ScriptedDelegate::~ScriptedDelegate()
{
    // Delayed answers must have run before the members go away, so destruction waits for each of
    // them.
    for (std::thread& answerer : m_answerers)
        answerer.join();
}

// Takes the mutex itself when answering later, so callers must have released it. An immediate
// answer runs inside the question method, before that returns true.
void ScriptedDelegate::deliver(std::function<void()> answer)
{
    if (dropCompletions)
        return;
    if (!answerLater) {
        answer();
        return;
    }
    std::lock_guard lock(mutex);
    m_answerers.emplace_back([answer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        answer();
    });
}

QStringList ScriptedDelegate::questions()
{
    std::lock_guard lock(mutex);
    return asked;
}

bool ScriptedDelegate::sshTunnelRequestPasswordForUser(QBChilkatSSHTunnelHelper&, const QString&,
                                                       std::function<void(std::optional<QString>)> completion)
{
    // The outer optional decides whether the question is taken at all; the inner one is the
    // answer, so an inner nullopt completes with no password.
    if (!password)
        return false;
    {
        // The block ends the lock before deliver(), which may lock the same non-recursive mutex or
        // run a completion that leads to another question.
        std::lock_guard lock(mutex);
        asked << QStringLiteral("password");
    }
    deliver([completion, answer = *password] { completion(answer); });
    return true;
}

bool ScriptedDelegate::sshTunnelRequestKeyboardAuthWithPrompts(QBChilkatSSHTunnelHelper&, const QStringList& prompts,
                                                               std::function<void(qint64, QStringList)> completion)
{
    if (!keyboardAnswers)
        return false;
    {
        std::lock_guard lock(mutex);
        asked << QStringLiteral("keyboard");
        askedPrompts << prompts;
    }
    // The answers are worked out here on the asking thread, even when their delivery is delayed.
    const auto answer = keyboardAnswers(prompts);
    deliver([completion, answer] { completion(answer.first, answer.second); });
    return true;
}

bool ScriptedDelegate::sshTunnelRequestSecureURLForPath(QBChilkatSSHTunnelHelper&, const QString&,
                                                        std::function<void(QUrl)> completion)
{
    if (!secureURLPath)
        return false;
    {
        std::lock_guard lock(mutex);
        asked << QStringLiteral("secureURL");
    }
    deliver([completion, url = QUrl::fromLocalFile(*secureURLPath)] { completion(url); });
    return true;
}

bool ScriptedDelegate::sshTunnelVerifyHostFingerprint(QBChilkatSSHTunnelHelper&, const QString& fingerprint,
                                                      const QString& host, qint64, std::function<void(bool)> completion)
{
    // Unset and false differ: unset declines to handle the question, while false records it and
    // refuses the key.
    if (!trustNewKey)
        return false;
    {
        std::lock_guard lock(mutex);
        asked << QStringLiteral("newKey");
        askedFingerprint = fingerprint;
        askedHost = host;
    }
    deliver([completion, answer = *trustNewKey] { completion(answer); });
    return true;
}

bool ScriptedDelegate::sshTunnelVerifyChangedHostFingerprint(QBChilkatSSHTunnelHelper&, const QString& fingerprint,
                                                             const QStringList& previous, const QString& host, qint64,
                                                             std::function<void(bool)> completion)
{
    if (!trustChangedKey)
        return false;
    {
        std::lock_guard lock(mutex);
        asked << QStringLiteral("changedKey");
        // These two fields are shared with the new-key question, so they hold the values of
        // whichever came last.
        askedFingerprint = fingerprint;
        askedHost = host;
        askedPreviousFingerprints = previous;
    }
    deliver([completion, answer = *trustChangedKey] { completion(answer); });
    return true;
}

LogAndTemporaryFolder::LogAndTemporaryFolder()
    : m_previousTmpdir(qgetenv("TMPDIR"))
    , m_hadTmpdir(qEnvironmentVariableIsSet("TMPDIR"))
{
    // The folder already exists here, as m_dir is the first member and was created under the
    // previous temporary directory.
    qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
    QBSetBeingUnitTested(true);
    // The sink holds this object's address and may be called from several threads, hence the lock;
    // the destructor removes it first.
    QBSystemLog::setSink([this](const QString& line) {
        std::lock_guard lock(m_mutex);
        m_lines << line;
    });
}

LogAndTemporaryFolder::~LogAndTemporaryFolder()
{
    QBSystemLog::setSink({});
    QBSetBeingUnitTested(false);
    // qgetenv gives an empty value for an unset variable too, so the flag is needed to restore
    // "unset" and "set but empty" correctly.
    if (m_hadTmpdir)
        qputenv("TMPDIR", m_previousTmpdir);
    else
        qunsetenv("TMPDIR");
}

QStringList LogAndTemporaryFolder::lines()
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

// The text must lie within a single logged line; a match across two lines is not found.
bool LogAndTemporaryFolder::contains(const QString& text)
{
    std::lock_guard lock(m_mutex);
    for (const QString& line : std::as_const(m_lines)) {
        if (line.contains(text))
            return true;
    }
    return false;
}

QList<std::pair<QString, QByteArray>> LogAndTemporaryFolder::files() const
{
    QList<std::pair<QString, QByteArray>> result;
    // Takes in hidden files and subfolders, so leftovers of a tunnel show up wherever it put them.
    // Files that cannot be opened are left out.
    QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            result.append({path, file.readAll()});
    }
    return result;
}

void fillForServer(QBChilkatSSHTunnelHelper& tunnel, const Server& server, quint16 forwardPort)
{
    tunnel.setSshHostName(server.host);
    tunnel.setSshPort(server.port);
    tunnel.setSshUsername(server.user);
    tunnel.setForwardToHost(QStringLiteral("127.0.0.1"));
    tunnel.setForwardToPort(forwardPort);
}

} // namespace SSHTest
