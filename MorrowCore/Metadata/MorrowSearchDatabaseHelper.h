#pragma once

#include "MorrowCoreExport.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QBError;
namespace LocalSQLite {
class Connection;
}
namespace QBDispatch {
class Queue;
}

// The database trees' searchable objects per connection, database and user,
// kept in one SQLite file ("DatabaseSearchCache.sqlite" in the user's Caches
// folder) so a search answers from disk and the server is asked again only
// when a list is a day old or a refresh is forced. Entries are opaque
// JSON-shaped dictionaries. Writes are serialized on a queue of their own
// and not waited for; reads run on the caller's thread.
class MORROWCORE_EXPORT MorrowSearchDatabaseHelper {
public:
    using Entries = QList<QVariantMap>;
    // Entries of one database, or nullopt with the error set.
    using RefreshBlock = std::function<std::optional<Entries>(const QString& connectionId, const QString& databaseName,
                                                              const QString& user, QBError* error)>;
    // Entries of every database by name, or nullopt with the error set.
    using BulkRefreshBlock = std::function<std::optional<QHash<QString, Entries>>(const QString& connectionId,
                                                                                 const QString& user, QBError* error)>;
    // Seconds since 1970.
    using Clock = std::function<double()>;

    static constexpr double kMaximumAge = 86400;
    static constexpr int kMaximumConcurrentRefreshes = 5;

    static MorrowSearchDatabaseHelper& sharedInstance();
    // 32 upper-case hexadecimal digits of the MD5 digest of the UTF-8 bytes.
    static QString MD5String(const QString& text);
    // The key of one list: the digest of "<connection>.<database>.<user>".
    static QString listKey(const QString& connectionId, const QString& databaseName, const QString& user);

    // A cache over the file at the path; sharedInstance uses the Caches folder and the system clock.
    explicit MorrowSearchDatabaseHelper(const QString& filePath, Clock clock = {});
    ~MorrowSearchDatabaseHelper();
    MorrowSearchDatabaseHelper(const MorrowSearchDatabaseHelper&) = delete;
    MorrowSearchDatabaseHelper& operator=(const MorrowSearchDatabaseHelper&) = delete;

    bool isOpen() const { return m_connection != nullptr; }
    // Replaces the stored list and stamps it now; returns at once.
    void cacheEntries(const std::optional<Entries>& entries, const QString& connectionId, const QString& databaseName,
                      const QString& user);
    Entries cachedEntriesForConnectionId(const QString& connectionId, const QString& databaseName, const QString& user);
    // True when a day old, never stamped, or without a file.
    bool areCachedEntriesOldForConnectionId(const QString& connectionId, const QString& databaseName,
                                            const QString& user);
    // Stamps the list now; returns at once.
    void touchTimestampForConnectionId(const QString& connectionId, const QString& databaseName, const QString& user);
    // Refreshes the old (or, forced, all) named databases, at most five at
    // once in random order; returns after the completion has run.
    void refreshForConnectionId(const QString& connectionId, const QString& user, const QStringList& databaseNames,
                                bool forceRefresh, const RefreshBlock& refreshBlock,
                                const std::function<void()>& completion = {});
    // Refreshes every database of the connection with one server query when
    // the whole-server list is old or forced; returns after the completion has run.
    void refreshBulkForConnectionId(const QString& connectionId, const QString& user, bool forceRefresh,
                                    const BulkRefreshBlock& refreshBlock, const std::function<void()>& completion = {});
    // Waits for the queued writes (tests, termination).
    void waitForPendingWrites();

private:
    void writeTimestamp(const QString& key);

    Clock m_clock;
    std::shared_ptr<QBDispatch::Queue> m_writeQueue;
    std::shared_ptr<LocalSQLite::Connection> m_connection;
    std::shared_ptr<LocalSQLite::Connection> m_readConnection;
};
