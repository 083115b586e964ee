#pragma once

#include "MorrowCoreExport.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <mutex>

// One value per saved connection (by connection id), for facts a connector
// learns once and reads often. A value is loaded at most once per connection
// while loads for different connections run side by side. Nothing expires.
// An invalid QVariant means "no value".
class MORROWCORE_EXPORT MorrowDBCCache {
public:
    MorrowDBCCache();
    ~MorrowDBCCache();
    MorrowDBCCache(const MorrowDBCCache&) = delete;
    MorrowDBCCache& operator=(const MorrowDBCCache&) = delete;

    // Whether an entry exists for the id, with or without a value.
    bool hasCachedValueForConnectionId(const QString& connectionId) const;
    // Stores the value (an invalid one included).
    void setValue(const QVariant& value, const QString& connectionId);
    // The stored value, else the block's result, stored unless invalid. A null
    // id calls the block and stores nothing. The block runs under the entry's
    // lock: it must not use this cache with the same id.
    QVariant objectForConnectionId(const QString& connectionId, const std::function<QVariant()>& loadBlock);
    // The stored value, else nilValue.
    QVariant objectForConnectionId(const QString& connectionId, const QVariant& nilValue);

private:
    struct Entry {
        std::mutex lock;
        QVariant cachedEntry;
    };

    std::shared_ptr<Entry> entryForConnectionId(const QString& connectionId);

    mutable std::mutex m_lock;
    QHash<QString, std::shared_ptr<Entry>> m_cachedLookup;
};
