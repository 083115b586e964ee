#pragma once

#include "MorrowCoreExport.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <memory>
#include <optional>

class MorrowDBC;
class MorrowForeignKeyModel;
class QBSemaphore;

using MorrowForeignKeyList = QList<std::shared_ptr<const MorrowForeignKeyModel>>;

// One table's foreign keys and the moment (seconds since 1970) they go stale.
struct MorrowForeignKeyCacheEntry {
    MorrowForeignKeyList cacheEntries;
    double cacheExpireTimestamp = 0;
};

// The process-wide cache of foreign keys, filled for a whole connection by
// the completion support or for one table by the result grid; entries live an
// hour. Any thread may use it.
class MORROWCORE_EXPORT MorrowForeignKeyCache {
public:
    static MorrowForeignKeyCache& sharedInstance();
    ~MorrowForeignKeyCache();
    MorrowForeignKeyCache(const MorrowForeignKeyCache&) = delete;
    MorrowForeignKeyCache& operator=(const MorrowForeignKeyCache&) = delete;

    // Every fresh key of the connection, over all its tables; nothing for null details.
    std::optional<MorrowForeignKeyList> foreignKeysForDBC(const std::shared_ptr<MorrowDBC>& dbc);
    // The fresh keys of one table; quoted and plain spellings of the path
    // share one entry.
    std::optional<MorrowForeignKeyList> foreignKeysForDBC(const std::shared_ptr<MorrowDBC>& dbc,
                                                          const QStringList& tablePath);
    // Replaces everything cached for the connection, grouped by parent table.
    void setForeignKeys(const MorrowForeignKeyList& keys, const std::shared_ptr<MorrowDBC>& dbc);
    // Stores one table's keys, replacing an earlier entry; an empty path is ignored.
    void setForeignKeys(const MorrowForeignKeyList& keys, const std::shared_ptr<MorrowDBC>& dbc,
                        const QStringList& tablePath);

private:
    MorrowForeignKeyCache();
    static std::optional<QString> tableKeyFor(const std::shared_ptr<MorrowDBC>& dbc, const QStringList& tablePath);

    // Ordered, so one connection's entries sit together.
    QMap<QString, MorrowForeignKeyCacheEntry> m_connectionLookup;
    std::unique_ptr<QBSemaphore> m_connectionLookupSemaphore;
};
