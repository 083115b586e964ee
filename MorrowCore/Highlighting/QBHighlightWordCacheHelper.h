#pragma once

#include <MorrowCore/Highlighting/QBHighlightWordCache.h>
#include "MorrowCoreExport.h"

#include <QList>
#include <QString>
#include <QStringList>

// The process-wide store of highlight word caches, keyed by connection and
// database. Written by the completion loader's thread, read while
// highlighting on the main thread; every access holds the store's lock.
class MORROWCORE_EXPORT QBHighlightWordCacheHelper {
public:
    // Makes the store, the fallback cache and the theme observer once.
    static void initialize();
    // Every stored cache takes the current theme's colours.
    static void onThemeDidChange();
    static void updateCompletionCache(const QString& connectionId, const QString& database,
                                      const CoderThemePointer& theme, const QStringList& keywords,
                                      const QStringList& functions, const QStringList& databases,
                                      const QStringList& schemas, const QStringList& tables,
                                      const QStringList& columns);
    static QBHighlightWordCachePointer cacheForConnectionId(const QString& connectionId, const QString& database);
    // The caches of the databases, in their order; only the fallback cache
    // when none is stored. An empty lookup is logged at most once a day.
    static QList<QBHighlightWordCachePointer> cachesForConnectionId(const QString& connectionId,
                                                                    const QStringList& databases);
    // Built-in common keywords, for editors whose connection has no cache.
    static QBHighlightWordCachePointer fallbackCache();
};
