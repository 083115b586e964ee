/*
 * Finds SQL Server instances by sending a broadcast question over UDP again and again and parsing
 * the answers. beginBrowseForServers queues runBrowseLoop, and each of its rounds runs
 * doBrowseForServers: send, collect datagrams until the wait ends, parse, store the list and post
 * a notification. The target and the last list sit in one state behind a mutex; the flags are
 * atomics. stopBrowseForServers only clears a flag, so a round under way still ends its wait and
 * may publish a list.
 */
#include "Connection/MSSQLBrowserServiceClient.h"

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBNotificationCenter.h>

#include <QStringDecoder>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>

namespace {

constexpr quint8 kBroadcastRequest = 0x02;
constexpr quint8 kServerResponse = 0x05;
constexpr quint16 kBrowserPort = 1434;
constexpr int kDefaultReceiveTimeoutMs = 2000;

struct BrowserState {
    std::mutex mutex;
    // Without a value until a round has found something. A round that finds nothing leaves the
    // earlier list in place.
    std::optional<QList<MSSQLBrowserServiceClientEntry>> databases;
    QString address = QStringLiteral("255.255.255.255");
    quint16 port = kBrowserPort;
    int receiveTimeoutMs = kDefaultReceiveTimeoutMs;
    // What the callers want; searching is true only while a round runs, not in the pause between
    // two.
    std::atomic<bool> enabled{false};
    std::atomic<bool> searching{false};
    // True while a loop is queued or running, so a second begin starts none.
    std::atomic<bool> looping{false};
};

BrowserState& browserState()
{
    // Not deleted, so a loop still running on its queue can use the state while the program's
    // static objects are destroyed.
    static BrowserState* state = new BrowserState;
    return *state;
}

timeval browserTimeout(int milliseconds)
{
    // Five microseconds over the time-out, as the service's own clients wait.
    timeval value{};
    value.tv_sec = milliseconds / 1000;
    // 1500 ms becomes 1 second and 500005 microseconds. The extra also keeps 0 ms from becoming a
    // zero time-out, which for a socket means waiting without end.
    value.tv_usec = (milliseconds % 1000) * 1000 + 5;
    return value;
}

void runBrowseLoop()
{
    BrowserState& state = browserState();
    do {
        while (state.enabled) {
            state.searching = true;
            MSSQLBrowserServiceClient::doBrowseForServers();
            state.searching = false;
            // Also keeps a round that fails at once, such as one without a socket, from spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Cleared before enabled is read again. A begin in this moment either is noticed by this
        // loop or finds looping false and queues a new one; the exchange lets just one of the two
        // go on.
        state.looping = false;
        // A begin that came while this loop was ending found it still running.
    } while (state.enabled && !state.looping.exchange(true));
}

} // namespace

QString MSSQLBrowserServiceClientEntry::connectionString() const
{
    // For host db1, port 1433 and instance MAIN this is "db1,1433\MAIN".
    return QStringLiteral("%1,%2\\%3").arg(host, QString::number(port), instance);
}

bool MSSQLBrowserServiceClientEntry::isEqual(const MSSQLBrowserServiceClientEntry& other) const
{
    // Entries without an instance name are equal to nothing, not even to themselves. Version and
    // lastSeen do not count.
    return host == other.host && !instance.isNull() && !other.instance.isNull() && instance == other.instance
        && port == other.port;
}

std::optional<QList<MSSQLBrowserServiceClientEntry>> MSSQLBrowserServiceClient::allDatabases()
{
    BrowserState& state = browserState();
    const std::lock_guard lock(state.mutex);
    // A copy made under the lock, so the caller can keep it while a round replaces the list.
    return state.databases;
}

bool MSSQLBrowserServiceClient::IsSearching()
{
    return browserState().searching;
}

void MSSQLBrowserServiceClient::beginBrowseForServers()
{
    BrowserState& state = browserState();
    // Set before looping is tested: the other way round, a loop just ending could miss the wish
    // while this call starts none.
    state.enabled = true;
    if (state.looping.exchange(true))
        return;
    QBDispatch::globalQueue()->async(&runBrowseLoop);
}

void MSSQLBrowserServiceClient::stopBrowseForServers()
{
    browserState().enabled = false;
}

void MSSQLBrowserServiceClient::doBrowseForServers()
{
    QBNotificationCenter::defaultCenter().post(startedSearchingNotification);
    const int socket = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (socket < 0) {
        QBLog(QStringLiteral("MSSQLBrowserServiceClient failed to initialize socket."));
        return;
    }
    BrowserState& state = browserState();
    quint16 port = kBrowserPort;
    int timeoutMs = kDefaultReceiveTimeoutMs;
    {
        // Locked only for the copy, since the receive below can wait for seconds and would hold up
        // allDatabases.
        const std::lock_guard lock(state.mutex);
        port = state.port;
        timeoutMs = state.receiveTimeoutMs;
    }
    const int broadcast = 1;
    const timeval timeout = browserTimeout(timeoutMs);
    // Without this option the system refuses to send to a broadcast address. The steps form one
    // chain of conditions, so each failure still reaches the close at the end.
    if (setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &broadcast, sizeof broadcast) != 0) {
        QBLog(QStringLiteral("MSSQLBrowserServiceClient failed to set broadcast option."));
    } else if (setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) != 0) {
        QBLog(QStringLiteral("MSSQLBrowserServiceClient failed to set send timeout."));
    } else if (setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0) {
        QBLog(QStringLiteral("MSSQLBrowserServiceClient failed to set receive timeout."));
    } else if (!sendBroadcast(socket, port)) {
        QBLog(QStringLiteral("MSSQLBrowserServiceClient failed to browse for servers."));
    } else if (const auto entries = reciveBroadcastRespondFromSocket(socket, port); entries && !entries->isEmpty()) {
        {
            const std::lock_guard lock(state.mutex);
            state.databases = *entries;
        }
        // Posted after the lock is released, so an observer that runs within the post can call
        // allDatabases without a deadlock.
        QBNotificationCenter::defaultCenter().post(updatedNotification);
    }
    ::close(socket);
}

bool MSSQLBrowserServiceClient::sendBroadcast(int socket, quint16 port)
{
    QString address;
    {
        BrowserState& state = browserState();
        const std::lock_guard lock(state.mutex);
        address = state.address;
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    // Takes an IPv4 address in dotted form only; a host name ends here.
    if (inet_pton(AF_INET, address.toLatin1().constData(), &target.sin_addr) != 1)
        return false;
    const char request = char(kBroadcastRequest);
    // Sending also gives the unbound socket its local port, which is where the answers arrive, so
    // it has to come before the receive.
    if (::sendto(socket, &request, 1, 0, reinterpret_cast<const sockaddr*>(&target), sizeof target) < 0) {
        QBLog(QStringLiteral("sendBroadcast sendto failed with errno: %1").arg(errno));
        return false;
    }
    return true;
}

std::optional<QList<MSSQLBrowserServiceClientEntry>> MSSQLBrowserServiceClient::reciveBroadcastRespondFromSocket(int socket,
                                                                                                                quint16)
{
    QByteArray buffer;
    char datagram[512];
    // Collects the answers of many servers into one buffer until a receive fails, normally by the
    // time-out. The wait starts anew with each datagram, so the whole can take longer than one
    // time-out.
    for (;;) {
        // Room for 511 bytes: the rest of a longer datagram is lost.
        const ssize_t received = ::recvfrom(socket, datagram, 511, 0, nullptr, nullptr);
        if (received < 0)
            break;
        buffer.append(datagram, qsizetype(received));
    }
    // Three bytes of header and at least one of text; less holds no answer.
    if (buffer.size() < 4)
        return std::nullopt;
    return parseResponses(buffer, QDateTime::currentDateTimeUtc());
}

QList<MSSQLBrowserServiceClientEntry> MSSQLBrowserServiceClient::parseResponses(QByteArray buffer, const QDateTime& lastSeen)
{
    QList<MSSQLBrowserServiceClientEntry> entries;
    // Another first byte ends the parsing, as there is then no length that tells where the next
    // message starts.
    while (!buffer.isEmpty() && quint8(buffer.at(0)) == kServerResponse) {
        // The header is the marker byte and a length with its low byte first: 0x03 0x01 means 3 +
        // 256 = 259 bytes of text. -1 stands for a header that is cut short.
        const qsizetype length = buffer.size() < 3 ? -1 : qsizetype(quint8(buffer.at(1)) | (quint8(buffer.at(2)) << 8));
        // A message that is cut short ends the parsing; entries read before it are kept.
        if (length < 0 || buffer.size() < length + 3) {
            QBLog(QStringLiteral("Did not received entire message."));
            break;
        }
        if (length > 0) {
            QStringDecoder decoder(QStringDecoder::Utf8);
            const QString text = decoder(buffer.mid(3, length));
            if (!decoder.hasError())
                entries += processResponse(text, lastSeen);
        }
        // Done for empty and undecodable texts as well, so one such message does not hide those
        // after it.
        buffer.remove(0, length + 3);
    }
    return entries;
}

QList<MSSQLBrowserServiceClientEntry> MSSQLBrowserServiceClient::processResponse(const QString& text, const QDateTime& lastSeen)
{
    // Keys and values alternate: "ServerName;DB1;InstanceName;MAIN;tcp;1433;;" gives one entry
    // with host DB1, instance MAIN and port 1433.
    const QStringList fields = text.split(u';');
    QList<MSSQLBrowserServiceClientEntry> entries;
    qsizetype current = -1;
    qsizetype i = 0;
    while (i + 1 < fields.size()) {
        const QString& key = fields.at(i);
        const QString& value = fields.at(i + 1);
        // ";;" closes an instance: the next pair starts after it.
        const qsizetype next = i + 2 < fields.size() && fields.at(i + 2).isEmpty() ? i + 3 : i + 2;
        // Opens a new entry, which the pairs after it fill. Pairs before the first ServerName are
        // ignored.
        if (key.compare(QLatin1String("ServerName"), Qt::CaseInsensitive) == 0) {
            MSSQLBrowserServiceClientEntry entry;
            entry.host = value;
            entry.lastSeen = lastSeen;
            entries.append(entry);
            current = entries.size() - 1;
        } else if (current >= 0) {
            MSSQLBrowserServiceClientEntry& entry = entries[current];
            if (key.compare(QLatin1String("InstanceName"), Qt::CaseInsensitive) == 0) {
                entry.instance = value;
            } else if (key.compare(QLatin1String("Version"), Qt::CaseInsensitive) == 0) {
                entry.version = value;
            } else if (key.compare(QLatin1String("tcp"), Qt::CaseInsensitive) == 0) {
                // toInt answers 0 for a text that is no number, so an unreadable port drops the
                // instance just as a 0 does.
                entry.port = value.toInt();
                // Not listening on TCP: nothing this program can open.
                if (entry.port == 0) {
                    // Ends the life of the entry reference, so nothing may use it after this.
                    entries.removeAt(current);
                    // The dropped instance's remaining pairs are skipped until the next
                    // ServerName.
                    current = -1;
                }
            }
        }
        i = next;
    }
    return entries;
}

void MSSQLBrowserServiceClient::setTarget(const QString& address, quint16 port, int receiveTimeoutMs)
{
    BrowserState& state = browserState();
    // The three values change under one lock. A round that starts afterwards uses them.
    const std::lock_guard lock(state.mutex);
    state.address = address;
    state.port = port;
    state.receiveTimeoutMs = receiveTimeoutMs;
}

void MSSQLBrowserServiceClient::resetTarget()
{
    setTarget(QStringLiteral("255.255.255.255"), kBrowserPort, kDefaultReceiveTimeoutMs);
}

void MSSQLBrowserServiceClient::clearDatabases()
{
    BrowserState& state = browserState();
    const std::lock_guard lock(state.mutex);
    // Back to no value instead of an empty list, as before the first find.
    state.databases.reset();
}
