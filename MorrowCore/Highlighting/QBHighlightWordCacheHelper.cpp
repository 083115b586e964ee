/*
 * Keeps one word cache for each pair of connection and database, plus a fallback of common
 * keywords, in a single store made on first use. New caches are built apart and then put in under
 * the store's lock, and lookups hand out shared pointers to them. A theme change reaches the
 * stored caches and the fallback through an observer registered when the store is made. A lookup
 * over several databases gives the fallback when it finds nothing.
 */
#include "Highlighting/QBHighlightWordCacheHelper.h"

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBCore/QBCoreConstants.h>

#include <QDateTime>
#include <QHash>

#include <mutex>

namespace {

// The lock covers the map and the recolouring of the caches in it. The fallback pointer is set
// while the store is made and is not replaced afterwards; only the colours of its entries change.
struct Store {
    std::mutex lock;
    QHash<QString, QBHighlightWordCachePointer> caches;
    QBHighlightWordCachePointer fallback;
};

Store& makeStore()
{
    // The static's initialiser runs once, even when several threads come here first. The store is
    // never deleted, so the theme observer can still use it late in the life of the process.
    static Store* store = [] {
        auto* made = new Store;
        made->fallback = std::make_shared<QBHighlightWordCache>(CoderTheme::currentTheme());
        made->fallback->updateKeywordCache(
            {QStringLiteral("SELECT"), QStringLiteral("*"),      QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
             QStringLiteral("DELETE"), QStringLiteral("INTO"),   QStringLiteral("DROP"),   QStringLiteral("FROM"),
             QStringLiteral("WHERE"),  QStringLiteral("CREATE"), QStringLiteral("GO"),     QStringLiteral("BEGIN"),
             QStringLiteral("ASC"),    QStringLiteral("DESC"),   QStringLiteral("LEFT"),   QStringLiteral("RIGHT"),
             QStringLiteral("JOIN"),   QStringLiteral("ON"),     QStringLiteral("USING"),  QStringLiteral("DECLARE"),
             QStringLiteral("USE"),    QStringLiteral("SET"),    QStringLiteral("AND"),    QStringLiteral("OR"),
             QStringLiteral("IS"),     QStringLiteral("NOT"),    QStringLiteral("NULL"),   QStringLiteral("ORDER"),
             QStringLiteral("GROUP"),  QStringLiteral("BY"),     QStringLiteral("TOP"),    QStringLiteral("LIMIT"),
             QStringLiteral("AS"),     QStringLiteral("CASE"),   QStringLiteral("END"),    QStringLiteral("WHEN"),
             QStringLiteral("ELSE"),   QStringLiteral("THEN"),   QStringLiteral("TABLE"),  QStringLiteral("VIEW")},
            {}, {}, {}, {}, {});
        // Registered after the fallback is filled, so that a theme change finds entries to
        // recolour.
        QBNotificationCenter::defaultCenter().addObserver(
            CoderTheme::notificationName(), [](const QBNotification&) { QBHighlightWordCacheHelper::onThemeDidChange(); });
        return made;
    }();
    return *store;
}

// Joins both parts into one key, so c1 and shop give c1-shop. The two-argument form of arg fills
// both places in one pass, so a percent sign in the connection id is not taken for a placeholder.
QString keyOf(const QString& connectionId, const QString& database)
{
    return QStringLiteral("%1-%2").arg(connectionId, database);
}

} // namespace

void QBHighlightWordCacheHelper::initialize()
{
    makeStore();
}

void QBHighlightWordCacheHelper::onThemeDidChange()
{
    Store& store = makeStore();
    // The theme is fetched before the lock is taken, which keeps that call out of the locked part.
    const CoderThemePointer theme = CoderTheme::currentTheme();
    std::lock_guard guard(store.lock);
    // The fallback colours every editor without a loaded cache, so it
    // follows the theme too (it was made with whatever theme was current).
    store.fallback->setTheme(theme);
    store.fallback->updateKeywordThemes();
    for (const QBHighlightWordCachePointer& cache : std::as_const(store.caches)) {
        // The theme has to be set before the recolouring, which reads it. A cache stored with
        // another theme goes over to the current one here.
        cache->setTheme(theme);
        cache->updateKeywordThemes();
    }
}

void QBHighlightWordCacheHelper::updateCompletionCache(const QString& connectionId, const QString& database,
                                                       const CoderThemePointer& theme, const QStringList& keywords,
                                                       const QStringList& functions, const QStringList& databases,
                                                       const QStringList& schemas, const QStringList& tables,
                                                       const QStringList& columns)
{
    Store& store = makeStore();
    // The cache is built before the lock is taken, so sorting long name lists does not hold up
    // readers.
    auto cache = std::make_shared<QBHighlightWordCache>(theme);
    cache->updateKeywordCache(keywords, functions, databases, schemas, tables, columns);
    std::lock_guard guard(store.lock);
    // An existing cache under the key is replaced, not merged. Readers that already hold the old
    // pointer keep a complete cache until they let go of it.
    store.caches.insert(keyOf(connectionId, database), cache);
}

QBHighlightWordCachePointer QBHighlightWordCacheHelper::cacheForConnectionId(const QString& connectionId,
                                                                             const QString& database)
{
    Store& store = makeStore();
    std::lock_guard guard(store.lock);
    // Null when nothing is stored under the key; the lookup adds no entry to the map.
    return store.caches.value(keyOf(connectionId, database));
}

QList<QBHighlightWordCachePointer> QBHighlightWordCacheHelper::cachesForConnectionId(const QString& connectionId,
                                                                                    const QStringList& databases)
{
    Store& store = makeStore();
    // Without a connection id there is no key to look up, and the empty result is not logged.
    if (connectionId.isEmpty())
        return {store.fallback};
    QList<QBHighlightWordCachePointer> found;
    {
        // The inner scope frees the lock before the settings are read and the log is written
        // below.
        std::lock_guard guard(store.lock);
        for (const QString& database : databases) {
            // Databases without a cache are skipped. One hit is enough to leave the fallback out,
            // even when other databases are missing.
            if (const QBHighlightWordCachePointer cache = store.caches.value(keyOf(connectionId, database)))
                found.append(cache);
        }
    }
    if (!found.isEmpty())
        return found;

    QBUserDefaults& defaults = QBUserDefaults::standardUserDefaults();
    const QString stampKey = QBApplicationIdentifier + QStringLiteral(".emptyCache.") + connectionId;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // A missing or unreadable stamp converts to 0, so the first empty lookup of a connection is
    // logged.
    const qint64 stamp = defaults.stringForKey(stampKey).toLongLong();
    // With a stamp of 1000000 the next message comes at 1086401 at the earliest; at 1086400 the
    // two sides are still equal. The stamp key contains the connection id, so connections do not
    // silence each other.
    if (stamp < now - 86400) {
        QBLog(
            QStringLiteral("cachesForConnectionId: %1 had empty cache.").arg(connectionId));
        defaults.setObject(QString::number(now), stampKey);
    }
    return {store.fallback};
}

QBHighlightWordCachePointer QBHighlightWordCacheHelper::fallbackCache()
{
    // Callers get the shared fallback itself, not a copy, so a later theme change shows in the
    // pointer they hold.
    return makeStore().fallback;
}
