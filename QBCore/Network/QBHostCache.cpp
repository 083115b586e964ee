/*
 * Maps host names to IP address strings, resolving on a miss and remembering the answer until the
 * network returns or the machine wakes. cachedIPAddressForHost tries a literal address, then the
 * cache, then lookupIPForHost, which asks the system resolver on a pool thread and may fall back
 * to NetBIOS within the same time limit. The state sits in a shared Private whose mutex guards the
 * entries and the pending timer; notification handlers and delayed clears hold it weakly, so they
 * may outlive the cache. Lookups run without that mutex, so a slow name does not hold up hits on
 * others.
 */
#include "QBHostCache.h"

#include "Concurrency/QBHandedOver.h"
#include "Concurrency/QBMainThreadDispatch.h"
#include "Extensions/StringIPHelper.h"
#include "Logging/QBLogHelper.h"
#include "Network/QBNetBiosHelper.h"
#include "Platform/QBDispatch.h"
#include "Platform/QBNetworkReachability.h"
#include "Platform/QBNotificationCenter.h"
#include "Platform/QBSleepWakeMonitor.h"
#include "QBCoreConstants.h"
#include "Timing/MachTimer.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QUrl>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

namespace {

void trace(const QString& message)
{
    QBLogHelper::sharedInstance().logMessageType(QBLogMessageTypeHostLookup, message);
}

// A concurrent queue over a pool of its own: resolutions that hang in the
// resolver must not hold threads other work needs, nor wait behind it.
class LookupQueue final : public QBDispatch::Queue {
public:
    explicit LookupQueue(QString label)
        : Queue(std::move(label))
    {
    }
    void async(QBDispatch::Work work) override
    {
        // The closure shares ownership of the queue, so the queue lives until its work has run.
        // This needs the queue to be held by a shared_ptr, as dnsLookupQueue does.
        QBHandedOver::start(pool(), [self = shared_from_this(), work = std::move(work)] {
            static_cast<LookupQueue*>(self.get())->perform(work);
        });
    }
    void sync(QBDispatch::Work work) override { perform(work); }
    bool isSerial() const override { return false; }

private:
    static QThreadPool& pool()
    {
        // Never destroyed: a thread may still sit in the resolver at exit.
        static QThreadPool* pool = [] {
            auto* p = new QThreadPool;
            // With 16 lookups stuck in the resolver, the next one waits for a free thread while
            // its caller's time limit is already running.
            p->setMaxThreadCount(16);
            p->setExpiryTimeout(30000);
            return p;
        }();
        return *pool;
    }
};

QBDispatch::QueuePtr dnsLookupQueue()
{
    static const QBDispatch::QueuePtr queue =
        std::make_shared<LookupQueue>(QBApplicationIdentifier + QStringLiteral(".hostcache.dnslookup"));
    return queue;
}

std::optional<QString> resolveWithSystem(const QString& host)
{
    // getaddrinfo takes a C string and would stop at an embedded null, resolving a shorter name
    // than the one asked for.
    if (host.contains(QChar(u'\0')))
        return std::nullopt;
    // Internationalised names are sent in their ASCII form; when toAce cannot encode the name it
    // returns nothing, and the plain UTF-8 bytes go to the resolver instead.
    QByteArray name = QUrl::toAce(host);
    if (name.isEmpty())
        name = host.toUtf8();
    addrinfo hints{};
    // Either address family will do, and only the first result is read below, so the resolver's
    // ordering decides between IPv4 and IPv6. Naming one socket type avoids repeats of the same
    // address.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    if (getaddrinfo(name.constData(), nullptr, &hints, &results) != 0 || !results)
        return std::nullopt;
    char text[INET6_ADDRSTRLEN] = {};
    const void* address = nullptr;
    if (results->ai_family == AF_INET)
        address = &reinterpret_cast<const sockaddr_in*>(results->ai_addr)->sin_addr;
    else if (results->ai_family == AF_INET6)
        address = &reinterpret_cast<const sockaddr_in6*>(results->ai_addr)->sin6_addr;
    // The address points into the result list, so it has to become text before the list is freed.
    const bool converted = address && inet_ntop(results->ai_family, address, text, sizeof(text));
    freeaddrinfo(results);
    if (!converted)
        return std::nullopt;
    return QString::fromLatin1(text);
}

// An empty, bracketed or all-zero IPv4 result counts as no answer, so lookupIPForHost carries on
// as if DNS had failed.
bool isAnswer(const std::optional<QString>& address)
{
    return address && !address->isEmpty() && !address->startsWith(u'[') && *address != u"0.0.0.0";
}

// Where the queued resolver leaves its answer; it outlives a caller that stopped waiting.
struct PendingLookup {
    std::mutex mutex;
    std::optional<QString> result;
    QBDispatch::Semaphore done;
};

} // namespace

QBHostCache::Resolvers QBHostCache::Resolvers::system()
{
    Resolvers resolvers;
    resolvers.resolveName = resolveWithSystem;
    resolvers.lookupNetbios = [](const QString& name, const QDeadlineTimer& deadline) {
        return QBNetBiosHelper::IPAddressFromNetbios(name, 0, deadline);
    };
    return resolvers;
}

struct QBHostCache::Private {
    Resolvers resolvers;
    mutable std::mutex mutex;
    QHash<QString, QBHostCacheEntry> cacheEntries;
    QBDispatch::TimerPtr pendingClear;

    void clear()
    {
        QBLog(QStringLiteral("Clearing host cache."));
        std::lock_guard lock(mutex);
        cacheEntries.clear();
    }

    // A later call within the quiet time replaces the pending one.
    static void scheduleClear(const std::weak_ptr<Private>& weak)
    {
        fc_executeOnMainThread([weak] {
            const std::shared_ptr<Private> self = weak.lock();
            if (!self)
                return;
            std::lock_guard lock(self->mutex);
            if (self->pendingClear)
                self->pendingClear->cancel();
            // Captures the weak pointer, not self: the timer is stored in Private, and a strong
            // capture would let Private keep itself alive until the timer fires.
            self->pendingClear = QBDispatch::after(kClearDelaySeconds, QBDispatch::mainQueue(), [weak] {
                if (const std::shared_ptr<Private> target = weak.lock())
                    target->clear();
            });
        });
    }

    std::vector<QBNotificationObservation> observations;
};

QBHostCache::QBHostCache(QBNotificationCenter& center, Resolvers resolvers)
    : d(std::make_shared<Private>())
{
    d->resolvers = std::move(resolvers);
    const std::weak_ptr<Private> weak = d;
    auto observeReachability = [&center, weak](const QString& name, const QString& line) {
        return QBNotificationObservation(center, center.addObserver(name, [weak, line](const QBNotification& note) {
            // Only a network that has become reachable triggers a clear; losing it keeps the
            // entries.
            if (!note.userInfo.value(QBNetworkReachableKey).toBool())
                return;
            QBLog(line);
            Private::scheduleClear(weak);
        }));
    };
    d->observations.push_back(observeReachability(QBLocalNetworkReachabilityChangedNotification,
                                                   QStringLiteral("QBHostCache wifiReachability changed.")));
    d->observations.push_back(observeReachability(QBInternetReachabilityChangedNotification,
                                                   QStringLiteral("QBHostCache internetReachability changed.")));
    d->observations.emplace_back(center, center.addObserver(QBSystemDidWakeNotification, [weak](const QBNotification&) {
        Private::scheduleClear(weak);
    }));
}

QBHostCache::~QBHostCache()
{
    // No handler runs once the observers are gone; a pending clear finds nothing to clear.
    d->observations.clear();
    // A scheduleClear block on the main thread may hold its own reference to Private at this
    // moment, so pendingClear still needs the lock.
    std::lock_guard lock(d->mutex);
    if (d->pendingClear)
        d->pendingClear->cancel();
}

QBHostCache& QBHostCache::sharedInstance()
{
    static QBHostCache* instance = [] {
        auto* cache = new QBHostCache(QBNotificationCenter::defaultCenter(), Resolvers::system());
        // Only the shared cache starts the monitors; one constructed directly just listens to the
        // centre it was given.
        if (QCoreApplication::instance()) {
            fc_executeOnMainThread([] {
                QBNetworkReachability::shared().start();
                QBSleepWakeMonitor::shared().start();
            });
        } else {
            QBLog(
                QStringLiteral("QBHostCache: no application, so network and wake changes are not watched."));
        }
        return cache;
    }();
    return *instance;
}

QString QBHostCache::cachedIPAddressForHost(const QString& host)
{
    return cachedIPAddressForHost(host, true);
}

QString QBHostCache::cachedIPAddressForHost(const QString& host, bool cacheIfNotAvailable)
{
    // Literal addresses are answered without a lookup and are not stored.
    if (QBString::isValidIPAddress(host))
        return QBString::stringByStrippingIPBrackets(host);
    {
        std::lock_guard lock(d->mutex);
        const auto it = d->cacheEntries.constFind(host);
        if (it != d->cacheEntries.constEnd()) {
            trace(QStringLiteral("Using cached ip address %1 for host %2.").arg(it->ipAddress, host));
            return it->ipAddress;
        }
    }
    // On a miss without permission to look up, the host name itself is returned. A failed lookup
    // returns it too and stores nothing, so the next call tries again.
    if (!cacheIfNotAvailable)
        return host;
    // The lock has been released here, so two threads that miss on the same host may both resolve
    // it; the later insert replaces the earlier.
    const std::optional<QString> address = lookupIPForHost(host);
    if (!address)
        return host;
    std::lock_guard lock(d->mutex);
    d->cacheEntries.insert(host, QBHostCacheEntry{*address});
    return *address;
}

void QBHostCache::setCachedIPAddressForHost(const QString& host, const QString& address)
{
    std::lock_guard lock(d->mutex);
    d->cacheEntries.insert(host, QBHostCacheEntry{address});
}

std::optional<QString> QBHostCache::lookupIPForHost(const QString& host)
{
    if (host.isEmpty()) {
        trace(QStringLiteral("lookupIPForHost with no hostName. Returning nil."));
        return std::nullopt;
    }
    trace(QStringLiteral("Entered lookupIPForHost: %1").arg(host));
    const MachTimer timer;
    // Started before the DNS wait and passed on to NetBIOS, so the fallback gets only what is left
    // of the one limit.
    const QDeadlineTimer deadline(kLookupLimitMs);
    auto finish = [&](std::optional<QString> answer) {
        trace(QStringLiteral("TIMER: lookupIPForHost: %1 took %2 seconds.")
                  .arg(host, QString::number(timer.elapsedSeconds(), 'f', 2)));
        return answer;
    };

    // The NetBIOS fallback must fit in the limit too, so DNS gets less of it
    // for names the fallback could answer.
    const bool netbiosCould = !host.contains(u'.') && QBNetBiosHelper::isValidNetbiosName(host);
    // A dotted name such as "db.example.org" gives DNS the whole limit. For a valid NetBIOS name
    // without a dot, DNS gives up kNetbiosShareMs early, and if it fails sooner the fallback has
    // that much more.
    const int dnsWaitMs = netbiosCould ? kLookupLimitMs - kNetbiosShareMs : kLookupLimitMs;

    auto pending = std::make_shared<PendingLookup>();
    // Captures copies and the shared PendingLookup, nothing of this object or its stack: the
    // resolver is not cancelled on a timeout and may finish after the caller has returned, or
    // after the cache is gone.
    dnsLookupQueue()->async([pending, resolve = d->resolvers.resolveName, host] {
        std::optional<QString> address = resolve(host);
        {
            std::lock_guard lock(pending->mutex);
            pending->result = std::move(address);
        }
        // Signalled after the result is stored, so a woken waiter finds the answer in place.
        pending->done.signal();
    });
    if (pending->done.wait(QBDispatch::timeFromNow(dnsWaitMs / 1000.0))) {
        std::optional<QString> address;
        {
            std::lock_guard lock(pending->mutex);
            address = pending->result;
        }
        if (isAnswer(address))
            return finish(address);
    } else {
        trace(QStringLiteral("DNS lookup for %1 timed out after %2 seconds.").arg(host, QString::number(dnsWaitMs / 1000)));
    }
    // Reached both after a timeout and after a reply that isAnswer rejected; a host NetBIOS cannot
    // answer ends with no address.
    return finish(netbiosCould ? d->resolvers.lookupNetbios(host, deadline) : std::nullopt);
}

std::optional<QString> QBHostCache::lookupByNetbios(const QString& host)
{
    if (host.contains(u'.'))
        return std::nullopt;
    // No DNS wait comes first, so NetBIOS gets the full limit here.
    return d->resolvers.lookupNetbios(host, QDeadlineTimer(kLookupLimitMs));
}

void QBHostCache::onReachabilityChanged()
{
    // Empties the cache at once on the calling thread, unlike the observers and receiveWakeNote,
    // which go through the delayed clear.
    d->clear();
}

void QBHostCache::receiveWakeNote(const QBNotification&)
{
    Private::scheduleClear(d);
}

QHash<QString, QBHostCacheEntry> QBHostCache::cacheEntries() const
{
    std::lock_guard lock(d->mutex);
    // Returns a snapshot by value; later inserts or clears do not show in it.
    return d->cacheEntries;
}
