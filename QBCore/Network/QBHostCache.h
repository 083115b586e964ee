#pragma once

#include "QBCoreExport.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QBNotificationCenter;
struct QBNotification;

class QBCORE_EXPORT QBHostCacheEntry {
public:
    QString ipAddress;
};

// Remembers the addresses host names resolved to, so connecting code waits
// for resolution once and never more than five seconds. Forgets everything
// when the network comes back or the system wakes.
class QBCORE_EXPORT QBHostCache {
public:
    // How names are resolved; the system's resolvers unless a test replaces them.
    struct Resolvers {
        // The first address the system's name resolver gives, or none.
        std::function<std::optional<QString>(const QString& host)> resolveName;
        // The NetBIOS answer for a name, within the deadline, or none.
        std::function<std::optional<QString>(const QString& name, const QDeadlineTimer& deadline)> lookupNetbios;

        // getaddrinfo and nmblookup.
        static Resolvers system();
    };

    // The most a resolution takes, NetBIOS fallback included.
    static constexpr int kLookupLimitMs = 5000;
    // For a name NetBIOS could answer, this much of the limit is kept for it.
    static constexpr int kNetbiosShareMs = 2000;
    // Quiet time before a reachability or wake event clears the cache.
    static constexpr double kClearDelaySeconds = 0.125;

    // Observes reachability and wake notifications on the centre.
    QBHostCache(QBNotificationCenter& center, Resolvers resolvers);
    ~QBHostCache();
    QBHostCache(const QBHostCache&) = delete;
    QBHostCache& operator=(const QBHostCache&) = delete;

    // Created once; starts the platform's reachability and wake monitors.
    static QBHostCache& sharedInstance();

    QString cachedIPAddressForHost(const QString& host);
    // An address text, or the host text itself when none is known. Address
    // literals come back at once, without brackets, and are never stored.
    QString cachedIPAddressForHost(const QString& host, bool cacheIfNotAvailable);
    // Remembers the address as a resolution of the host would, until the
    // cache is cleared (tests use it for names no resolver here knows).
    void setCachedIPAddressForHost(const QString& host, const QString& address);
    // Resolves without the cache.
    std::optional<QString> lookupIPForHost(const QString& host);
    // None for any text that contains ".".
    std::optional<QString> lookupByNetbios(const QString& host);

    // Clears the cache at once.
    void onReachabilityChanged();
    // Clears the cache after the quiet time.
    void receiveWakeNote(const QBNotification& note);

    // A copy of the cache, host text to entry.
    QHash<QString, QBHostCacheEntry> cacheEntries() const;

private:
    struct Private;
    std::shared_ptr<Private> d;
};
