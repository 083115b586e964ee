#pragma once

#include <MorrowCore/Autocomplete/QBAutocompleteDatabaseCacheEntry.h>
#include <MorrowCore/Autocomplete/QBAutocompleteLoadQueue.h>
#include "MorrowCoreExport.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class MorrowDBC;
struct QBNotification;
class MorrowMetadataLoader;

// The completion data of one connector: for every connection and database
// loaded in this run, the schemas, tables and columns as a completion cache
// with the dialect's keywords and functions. It decides when a cache is
// (re)loaded, loads it through the metadata store or the connector's own
// reader, swaps it in, refreshes the highlighter's words and tells the
// editors. Each connector has one shared instance of its subclass, made with
// std::make_shared (queued loads and callbacks hold it weakly). Caches live in
// memory only and are never evicted.
class MORROWCORE_EXPORT QBAutocompleteHelper : public std::enable_shared_from_this<QBAutocompleteHelper> {
public:
    // Called exactly once with the details, the default schemas (or none) and
    // the loaded cache (null when reading failed), from any thread.
    using LoadFinishedBlock = std::function<void(const std::shared_ptr<MorrowDBC>& dbc,
                                                 const std::optional<QStringList>& defaultSchemas,
                                                 const QBAutocompleteEntryCachePtr& cache)>;

    QBAutocompleteHelper();
    virtual ~QBAutocompleteHelper();
    QBAutocompleteHelper(const QBAutocompleteHelper&) = delete;
    QBAutocompleteHelper& operator=(const QBAutocompleteHelper&) = delete;

    // The application identifier + ".autocompleteupdated"; the object is the
    // changed details' description, posted on the main thread.
    static QString AutoCompleteUpdatedNotificationName();
    // The completion preference, read at every call.
    static bool isAutocompleteEnabled();
    static QBDatabaseAutocompleteEntryPtr createEntryNamed(const QString& name, const QString& details,
                                                           qint32 completionType);
    // Appends one catalogue column to the lists of a cache being built from
    // rows grouped by schema, then table: a new table entry (with the type
    // details, when given) and, when the schema changes, a new schema entry,
    // unless the row continues the last ones (names compared ignoring case).
    static void appendCompletionColumn(QBDatabaseAutocompleteEntryList& schemas, QBDatabaseAutocompleteEntryList& tables,
                                       QBDatabaseAutocompleteEntryList& columns, const QString& schema,
                                       const QString& table, const std::optional<QString>& tableDetails,
                                       const QString& column, const QString& columnDetails);
    // The observer of the object added, altered and removed notifications,
    // registered once per process by the first helper made: a debounced
    // refresh of the changed connection on its connector's shared helper.
    static void onObjectAddedOrAlteredOrRemoved(const QBNotification& notification);

    // Requests. The details' description identifies a connection's load.
    // One high-priority request, 1.0 second from now on the main thread, for
    // a copy of the details taken now.
    void debounceRequestEntriesForDBC(const std::shared_ptr<MorrowDBC>& dbc);
    void requestEntriesForDBC(const std::shared_ptr<MorrowDBC>& dbc);
    // A high-priority load unless a cache of loaded data is in memory or in the store.
    void requestEntriesForDBCIfLoadedFromFileSystem(const std::shared_ptr<MorrowDBC>& dbc);
    // A very-low-priority load when none is pending and the cache is missing,
    // older than the time (seconds since 1970) or its database is not in the store.
    void requestEntriesForDBC(const std::shared_ptr<MorrowDBC>& dbc, double olderThan);
    // The time a connection's tree passes as it connects (now): the caches
    // kept from before, in the store on disk among them, are read again from
    // the server in the background, so objects another program made since
    // are offered.
    static double connectTimestamp();
    // The same for each of the databases; six or more check only the details' own.
    void requestEntriesForDBC(const std::shared_ptr<MorrowDBC>& dbc, const QStringList& databases, double olderThan);
    // Queues a load, or only changes the priority of the one already queued
    // or running for the details.
    void requestEntriesForDBCForced(const std::shared_ptr<MorrowDBC>& dbc, qint32 queuePriority);
    // One load, on the load queue.
    void doRequestEntriesForDBC(const std::shared_ptr<MorrowDBC>& dbc);
    // Swaps a loaded cache in (unless equal to the current one) and notifies.
    void finishedLoading(const std::shared_ptr<MorrowDBC>& dbc, const std::optional<QStringList>& defaultSchemas,
                         const QBAutocompleteEntryCachePtr& cache);

    // The cache of the details' connection and database; on a miss, built
    // from the metadata store when it holds the database.
    QBAutocompleteEntryCachePtr cacheForDBC(const std::shared_ptr<MorrowDBC>& dbc);
    // A loaded cache never gives way to one of another origin; null removes.
    void setCache(const QBAutocompleteEntryCachePtr& cache, const QString& connectionId, const QString& database);
    void updateSyntaxHighlightingCache(const QBAutocompleteEntryCachePtr& cache, const QString& connectionId,
                                       const QString& database);
    // Renames the first cached table of the old name in place and notifies.
    void tableRenamed(const QStringList& oldPath, const QStringList& newPath, const std::shared_ptr<MorrowDBC>& dbc);

    // Lookups.
    std::optional<QBDatabaseAutocompleteEntryList> schemasForDBC(const std::shared_ptr<MorrowDBC>& dbc);
    // The current database's tables, then those of the named cached databases.
    QBDatabaseAutocompleteEntryList tablesForDBC(const std::shared_ptr<MorrowDBC>& dbc,
                                                 const QStringList& additionalDatabases);
    QBDatabaseAutocompleteEntryList columnsForDatabaseConnectionDetails(const std::shared_ptr<MorrowDBC>& dbc,
                                                                        const QStringList& additionalDatabases);
    QBDatabaseAutocompleteEntryList tablesFromOtherDatabasesForDBC(const std::shared_ptr<MorrowDBC>& dbc);
    // Every table of the current database under each suffix of its
    // lower-cased dotted path (d.s.t, s.t and t), then every other cached
    // database's table under its whole path; later tables win a clash. Built
    // once per set of caches and shared by all requests until a cache is
    // replaced or a table renamed.
    using TableLookup = QHash<QString, QBDatabaseAutocompleteEntryPtr>;
    std::shared_ptr<const TableLookup> tableLookupForDBC(const std::shared_ptr<MorrowDBC>& dbc);
    QBDatabaseAutocompleteEntryList entriesForDatabaseConnectionDetails(const std::shared_ptr<MorrowDBC>& dbc,
                                                                        const QString& parent, bool searchAllDatabases);
    // Every cached database's entry; none when the connector offers no databases.
    virtual std::optional<QBDatabaseAutocompleteEntryList> databasesForDBC(const std::shared_ptr<MorrowDBC>& dbc);

    // What a connector provides.
    // A new metadata-store loader for the details; none in the base.
    virtual std::shared_ptr<MorrowMetadataLoader> metadataLoaderForDBC(const std::shared_ptr<MorrowDBC>& dbc);
    // Reads the details' database into a cache of type 1 and calls the block
    // exactly once (possibly synchronously, possibly from another thread).
    virtual void doLoadAutocompleteDetails(const std::shared_ptr<MorrowDBC>& dbc, LoadFinishedBlock onFinished) = 0;
    // Hands the connection's foreign keys to the foreign-key cache. Must be overridden.
    virtual void loadForignKeys(const std::shared_ptr<MorrowDBC>& dbc);
    // The database's own functions; by default those its load put in the
    // metadata store.
    virtual QBDatabaseAutocompleteEntryList userFunctionsForDatabaseConnectionDetails(
        const std::shared_ptr<MorrowDBC>& dbc);

    // "<connection id>-<database>", absent parts empty.
    static QString cacheKey(const QString& connectionId, const QString& database);
    // The functions a load put in the connection's metadata store for the
    // details' database, each with its arguments as its details.
    static QBDatabaseAutocompleteEntryList storedFunctionsForDBC(const std::shared_ptr<MorrowDBC>& dbc);

private:
    void removeLoadingIdentifier(const QString& identifier);
    bool isLoading(const QString& identifier) const;
    void postUpdatedNotification(const QString& description) const;
    void forgetTableLookups();
    // The cache map's own lookups, under its lock.
    QBAutocompleteEntryCachePtr storedCache(const std::shared_ptr<MorrowDBC>& dbc) const;
    QBAutocompleteCacheMap otherCaches(const QString& connectionId) const;

    mutable std::mutex m_loadingMutex;
    QHash<QString, std::shared_ptr<QBAutocompleteLoadOperation>> m_loadingIdentifiers;
    std::shared_ptr<QBAutocompleteLoadQueue> m_loadAutocompleteOperationQueue;
    mutable std::mutex m_cacheMutex;
    QHash<QString, QBAutocompleteEntryCachePtr> m_autocompleteEntriesCache;
    // Bumped whenever cached entries may have changed in place.
    std::atomic<quint64> m_cacheGeneration{0};

    // A built table lookup and the caches (in lookup order) it was built from.
    struct TableLookupSource {
        quint64 generation = 0;
        QList<QBAutocompleteEntryCachePtr> caches;
        std::shared_ptr<const TableLookup> lookup;
    };
    std::mutex m_tableLookupMutex;
    QHash<QString, TableLookupSource> m_tableLookups;
};
