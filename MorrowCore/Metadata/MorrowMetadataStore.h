#pragma once

#include <MorrowCore/Metadata/MorrowMetadataForeignKey.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include "MorrowCoreExport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

class QBAutocompleteEntryCache;
namespace LocalSQLite {
class Connection;
}
namespace QBDispatch {
class Queue;
}

// The per-connection local cache of a server's catalogue: a SQLite file with
// a full-text index over object names, in "MorrowMetadataStore" of the user's
// Caches folder. One store per connection id for the whole process; a store
// whose file could not be opened, or that was closed, answers empty results.
// Failures go to the system log and are otherwise absorbed.
class MORROWCORE_EXPORT MorrowMetadataStore {
public:
    static constexpr int kSchemaVersion = 3;

    // The one store of the id: registered, or made, opened and registered.
    static std::shared_ptr<MorrowMetadataStore> storeForConnectionId(const QString& connectionId);
    // Closes the store and forgets it; the next request opens the file again.
    static void removeStoreForConnectionId(const QString& connectionId);
    static void removeAllStores();
    // The folder of the store files.
    static QString storeFolder();
    // The id itself, or its MD5 digest when it is empty or could leave the folder.
    static QString fileNameForConnectionId(const QString& connectionId);

    ~MorrowMetadataStore();
    MorrowMetadataStore(const MorrowMetadataStore&) = delete;
    MorrowMetadataStore& operator=(const MorrowMetadataStore&) = delete;

    const QString& connectionId() const { return m_connectionId; }
    const QString& filePath() const { return m_filePath; }
    bool isOpen() const;

    // Closes the store and removes its file with the -wal and -shm files; the
    // store stays registered, closed.
    void deleteStore();
    // Removes the database's objects, full-text rows, foreign keys and stamps.
    // Runs on the store's queue (inline when called from a batch).
    void clearDatabase(const QString& databaseName);
    // Runs the block in one transaction on the store's queue and waits. A
    // block may answer a bool: false rolls the transaction back (a failed
    // load keeps the previous contents); a failed commit rolls back too.
    // True once committed. Calling it (or clearDatabase) from inside a batch
    // joins that batch, so a loader may clear and insert atomically.
    template <typename Block>
    bool performBatch(Block&& block)
    {
        if constexpr (std::is_void_v<std::invoke_result_t<Block&>>)
            return performTransaction([&block] {
                block();
                return true;
            });
        else
            return performTransaction([&block] { return bool(block()); });
    }

    // The new object's id, or -1 when nothing was stored.
    qint64 insertObjectWithDatabaseName(const QString& databaseName, std::optional<qint64> parentId, qint32 objectType,
                                        const QString& name, const std::optional<QString>& schemaName,
                                        const std::optional<QString>& tableName, const std::optional<QString>& details,
                                        bool isSystem, qint32 sortOrder, bool isPrimaryKey, bool isNullable,
                                        const std::optional<QString>& columnType);
    qint64 insertObjectWithDatabaseName(const QString& databaseName, std::optional<qint64> parentId, qint32 objectType,
                                        const QString& name, const std::optional<QString>& schemaName,
                                        const std::optional<QString>& tableName, const std::optional<QString>& details,
                                        bool isSystem, qint32 sortOrder);
    void insertForeignKeyWithDatabaseName(const QString& databaseName, const std::optional<QString>& fromSchema,
                                          const QString& fromTable, const QString& fromColumn,
                                          const std::optional<QString>& toSchema, const QString& toTable,
                                          const QString& toColumn);
    void setCacheMetaWithDatabaseName(const QString& databaseName, const QString& key,
                                      const std::optional<QString>& value);
    std::optional<QString> getCacheMetaWithDatabaseName(const QString& databaseName, const QString& key);
    // The "last_loaded" stamp, 0 when missing or not entirely a number.
    double lastLoadedTimestampForDatabase(const QString& databaseName);
    bool needsReloadForDatabase(const QString& databaseName, double olderThan);

    // Every filter is optional; ordered by sort order, then name ignoring case.
    QList<MorrowMetadataObject> objectsWithDatabaseName(const std::optional<QString>& databaseName,
                                                        std::optional<qint32> objectType,
                                                        const std::optional<QString>& schemaName,
                                                        const std::optional<QString>& tableName,
                                                        std::optional<qint64> parentId, std::optional<bool> isSystem);
    QList<MorrowMetadataObject> childrenOfParentId(qint64 parentId);
    QStringList cachedDatabases();
    QList<MorrowMetadataForeignKey> foreignKeysWithDatabaseName(const QString& databaseName,
                                                                const std::optional<QString>& fromTable,
                                                                const std::optional<QString>& fromSchema);
    qint64 objectCount();
    qint64 objectCountForDatabase(const QString& databaseName);

    // Names matching the text: full-text prefix matches by rank, then the
    // remaining substring matches by name; up to twice the limit.
    QList<MorrowMetadataObject> searchWithQuery(const QString& query, const std::optional<QString>& databaseName,
                                                std::optional<qint32> objectType, qint64 limit);
    // The database's schemas, tables, views and columns as a built completion cache.
    std::shared_ptr<QBAutocompleteEntryCache> buildAutocompleteCacheForDatabase(
        const QString& databaseName, const QStringList& keywords, const QStringList& functions,
        const std::optional<QStringList>& defaultSchemas);

private:
    explicit MorrowMetadataStore(const QString& connectionId);

    bool performTransaction(const std::function<bool()>& block);

    std::shared_ptr<LocalSQLite::Connection> connection() const;
    void open();
    void createSchema();
    void close();
    // Runs one statement; an error is logged and the caller goes on.
    void runStatement(const QString& sql, const QVariantList& values = {});
    QList<MorrowMetadataObject> runQuery(const QString& sql, const QVariantList& values);
    std::optional<qint64> countQuery(const QString& sql, const QVariantList& values);
    // Runs the work on the store queue, inline when already there.
    void onStoreQueue(const std::function<void()>& work);

    const QString m_connectionId;
    QString m_filePath;
    std::shared_ptr<QBDispatch::Queue> m_queue;
    mutable std::mutex m_connectionMutex;
    std::shared_ptr<LocalSQLite::Connection> m_connection;
    bool m_inBatch = false; // touched only on the store queue
};

using MorrowMetadataStorePtr = std::shared_ptr<MorrowMetadataStore>;
