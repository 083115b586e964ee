#pragma once

#include "MorrowCoreExport.h"

#include <QMap>
#include <QStringList>

#include <memory>

class MorrowDBC;
class MorrowPrimaryKeyModel;
class QBSemaphore;

// One table's primary key and the moment (seconds since 1970) it goes stale.
struct MorrowPrimaryKeyCacheEntry {
    std::shared_ptr<const MorrowPrimaryKeyModel> cacheEntry;
    double cacheExpireTimestamp = 0;
};

// The process-wide cache of tables' primary-key columns, so the result grid
// can enable row editing without asking the server again for an hour. Any
// thread may use it.
class MORROWCORE_EXPORT MorrowPrimaryKeyCache {
public:
    static MorrowPrimaryKeyCache& sharedInstance();
    ~MorrowPrimaryKeyCache();
    MorrowPrimaryKeyCache(const MorrowPrimaryKeyCache&) = delete;
    MorrowPrimaryKeyCache& operator=(const MorrowPrimaryKeyCache&) = delete;

    // The fresh cached key of the table (path as given), or null.
    std::shared_ptr<const MorrowPrimaryKeyModel> primaryKeysForDBC(const std::shared_ptr<MorrowDBC>& dbc,
                                                                   const QStringList& tablePath);
    // Stores the table's key for an hour, replacing an earlier one.
    void setPrimaryKeys(const QStringList& primaryKeys, const std::shared_ptr<MorrowDBC>& dbc,
                        const QStringList& tablePath);

private:
    MorrowPrimaryKeyCache();

    QMap<QString, MorrowPrimaryKeyCacheEntry> m_connectionLookup;
    std::unique_ptr<QBSemaphore> m_connectionLookupSemaphore;
};
