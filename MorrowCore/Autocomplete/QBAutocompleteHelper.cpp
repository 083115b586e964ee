/*
 * Loads, keeps and serves completion caches by connection and database. A request reserves the
 * connection's description as its loading identifier, runs on the loading queue and ends in
 * finishedLoading, which hands a changed cache to setCache and posts an update; the identifier is
 * then released. Lookups read the stored cache and the shared database helper, while cacheForDBC
 * can also build from the metadata store. Separate mutexes guard the identifiers, the caches and
 * the table lookups, and the methods take them one at a time.
 */
#include "QBAutocompleteHelper.h"

#include "Autocomplete/QBAutocompleteDatabaseHelper.h"
#include "Autocomplete/QBAutocompleteLoadQueue.h"
#include "Client/MorrowDBC.h"
#include "Client/MorrowDatabaseNotificationHelper.h"
#include <QBCore/Utilities/QBMustBeOverridden.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include "Highlighting/QBHighlightWordCacheHelper.h"
#include <QBCore/Logging/QBLogHelper.h>
#include "Metadata/MorrowMetadataLoader.h"
#include "Metadata/MorrowMetadataStore.h"
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include "Preferences/MorrowApplicationPreferences.h"
#include <QBCore/QBCoreConstants.h>
#include "Theme/CoderTheme.h"
#include <QBCore/Timing/MachTimer.h>

#include <QCollator>
#include <QDateTime>

#include <algorithm>

namespace {

// Makes a null text an empty, non-null one, so that an absent connection id or database name
// reaches the metadata store as empty text.
QString orEmpty(const QString& text)
{
    return text.isNull() ? QLatin1String("") : text;
}

// 2 is also the type appendCompletionColumn gives its schema entries. When the store has no
// schemas the result is absent rather than empty, and finishedLoading passes it on in that form.
std::optional<QStringList> schemaNamesInStore(MorrowMetadataStore& store, const QString& database)
{
    QStringList names;
    for (const MorrowMetadataObject& object :
         store.objectsWithDatabaseName(database, 2, std::nullopt, std::nullopt, std::nullopt, std::nullopt))
        names.append(object.name);
    if (names.isEmpty())
        return std::nullopt;
    return names;
}

// Gives a connection's loading slot back when the connector drops its
// completion block without calling it, so that later requests load again.
class LoadingRelease {
public:
    LoadingRelease(std::weak_ptr<QBAutocompleteHelper> helper, QString identifier,
                   std::function<void(QBAutocompleteHelper&, const QString&)> release)
        : m_helper(std::move(helper))
        , m_identifier(std::move(identifier))
        , m_release(std::move(release))
    {
    }
    // Runs when the last copy of the completion block is destroyed. A block that was called
    // removes the identifier itself; removing it here again could free the slot of a newer load
    // for the same connection.
    ~LoadingRelease()
    {
        if (m_called.load())
            return;
        if (const auto helper = m_helper.lock())
            m_release(*helper, m_identifier);
    }
    // True for the first call only.
    bool markCalled() { return !m_called.exchange(true); }
    const QString& identifier() const { return m_identifier; }

private:
    // Weak, so that a connector holding on to its block does not keep the helper alive.
    std::weak_ptr<QBAutocompleteHelper> m_helper;
    QString m_identifier;
    std::function<void(QBAutocompleteHelper&, const QString&)> m_release;
    // Exchanged atomically, so of two calls arriving on different threads exactly one gets
    // through.
    std::atomic<bool> m_called{false};
};

} // namespace

QBAutocompleteHelper::QBAutocompleteHelper()
    : m_loadAutocompleteOperationQueue(QBAutocompleteLoadQueue::create(1))
{
    // Every connector's helper follows object changes through one observer
    // per notification, kept for the process.
    static std::once_flag observing;
    std::call_once(observing, [] {
        auto& center = QBNotificationCenter::defaultCenter();
        for (const QString& name : {MorrowDatabaseNotificationHelper::objectAlteredNotificationName(),
                                    MorrowDatabaseNotificationHelper::objectAddedNotificationName(),
                                    MorrowDatabaseNotificationHelper::objectRemovedNotificationName()})
            center.addObserver(name, &QBAutocompleteHelper::onObjectAddedOrAlteredOrRemoved);
    });
}

QBAutocompleteHelper::~QBAutocompleteHelper() = default;

QString QBAutocompleteHelper::AutoCompleteUpdatedNotificationName()
{
    return QBApplicationIdentifier + QStringLiteral(".autocompleteupdated");
}

bool QBAutocompleteHelper::isAutocompleteEnabled()
{
    // Only the reference is kept. The setting is read at each call, so a change applies to the
    // next request.
    static MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    return preferences.enableAutocomplete();
}

QBDatabaseAutocompleteEntryPtr QBAutocompleteHelper::createEntryNamed(const QString& name, const QString& details,
                                                                      qint32 completionType)
{
    auto entry = std::make_shared<QBDatabaseAutocompleteEntry>();
    entry->setEntryName(name);
    entry->setEntryDetails(details);
    entry->setEntryCompletionType(completionType);
    return entry;
}

// Adds one row of a column listing, comparing it with the last table and schema only, so rows must
// arrive grouped by schema and then by table. The rows public.users.id, public.users.name and
// sales.users.id give two schemas, two tables and three columns: the third row opens a new table
// although its name repeats, because the schema changed. If a table came back after another one,
// it would be entered twice.
void QBAutocompleteHelper::appendCompletionColumn(QBDatabaseAutocompleteEntryList& schemas,
                                                  QBDatabaseAutocompleteEntryList& tables,
                                                  QBDatabaseAutocompleteEntryList& columns, const QString& schema,
                                                  const QString& table, const std::optional<QString>& tableDetails,
                                                  const QString& column, const QString& columnDetails)
{
    QBDatabaseAutocompleteEntryPtr tableEntry = tables.isEmpty() ? nullptr : tables.last();
    QBDatabaseAutocompleteEntryPtr schemaEntry = schemas.isEmpty() ? nullptr : schemas.last();
    const bool sameSchema = schemaEntry && schemaEntry->entryName().compare(schema, Qt::CaseInsensitive) == 0;
    if (!sameSchema || !tableEntry || tableEntry->entryName().compare(table, Qt::CaseInsensitive) != 0) {
        tableEntry = createEntryNamed(table, QString(), 4);
        // Taken from the row that opens the table; the details in its later rows are not read.
        if (tableDetails)
            tableEntry->setEntryAdditionalTypeDetails(*tableDetails);
        tables.append(tableEntry);
        if (!sameSchema) {
            schemaEntry = createEntryNamed(schema, QString(), 2);
            schemas.append(schemaEntry);
        }
        schemaEntry->addChild(tableEntry);
        tableEntry->setEntryParent(schemaEntry);
    }
    auto columnEntry = createEntryNamed(column, columnDetails, 8);
    columnEntry->setEntryParent(tableEntry);
    tableEntry->addChild(columnEntry);
    columns.append(columnEntry);
}

// Static, so it finds the helper through the changed object's own connection. A notification
// without an object, a connection or a helper is ignored.
void QBAutocompleteHelper::onObjectAddedOrAlteredOrRemoved(const QBNotification& notification)
{
    const auto object = MorrowDatabaseNotificationHelper::fromNotificationObject(notification.object);
    if (!object || !object->dbc())
        return;
    if (const auto helper = object->dbc()->sharedAutocompleteHelper())
        helper->debounceRequestEntriesForDBC(object->dbc());
}

// Connection 7 with database sales gives 7-sales, and without a database 7-. Null and empty parts
// give the same key, so callers may pass either.
QString QBAutocompleteHelper::cacheKey(const QString& connectionId, const QString& database)
{
    return QStringLiteral("%1-%2").arg(orEmpty(connectionId), orEmpty(database));
}

// The request works on a copy because it runs a second later, when the caller may have switched
// its connection to another database. The pending call holds the helper weakly and does nothing
// once the helper is gone.
void QBAutocompleteHelper::debounceRequestEntriesForDBC(const std::shared_ptr<MorrowDBC>& dbc)
{
    if (!dbc)
        return;
    // Each call is performed once, a second after it was made; merging
    // happens later, by the loading identifiers.
    const std::shared_ptr<MorrowDBC> copy = dbc->copyWithZone();
    const std::weak_ptr<QBAutocompleteHelper> weakSelf = weak_from_this();
    fc_executeOnMainThread([weakSelf, copy] {
        QBDispatch::after(1.0, QBDispatch::mainQueue(), [weakSelf, copy] {
            if (const auto self = weakSelf.lock())
                self->requestEntriesForDBC(copy);
        });
    });
}

void QBAutocompleteHelper::requestEntriesForDBC(const std::shared_ptr<MorrowDBC>& dbc)
{
    requestEntriesForDBCForced(dbc, QBOperationQueuePriorityHigh);
}

void QBAutocompleteHelper::requestEntriesForDBCIfLoadedFromFileSystem(const std::shared_ptr<MorrowDBC>& dbc)
{
    if (!dbc)
        return;
    // Asked as a tab connects, on the main thread: the connection's metadata
    // store is opened (made and synced to disk, the first time) on the
    // loading queue, never here.
    const std::weak_ptr<QBAutocompleteHelper> weakSelf = weak_from_this();
    // The operation keeps the connection alive but not the helper. A forced request made from
    // inside it adds a further operation to the queue instead of loading in place.
    const auto operation = std::make_shared<QBAutocompleteLoadOperation>([weakSelf, dbc] {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        // A cache that cacheForDBC builds from the metadata store has type 1, so stored metadata
        // is enough to skip the load. A missing cache or one of type 0 is loaded.
        const auto cache = self->cacheForDBC(dbc);
        if (!cache || cache->cacheType() == 0)
            self->requestEntriesForDBCForced(dbc, QBOperationQueuePriorityHigh);
    });
    operation->setQueuePriority(QBOperationQueuePriorityHigh);
    m_loadAutocompleteOperationQueue->addOperation(operation);
}

// Reads the metadata store at each call and leaves the caches alone. Without a connection or a
// store the list is empty, and an object without details gets a null text.
QBDatabaseAutocompleteEntryList QBAutocompleteHelper::storedFunctionsForDBC(const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseAutocompleteEntryList functions;
    if (!dbc)
        return functions;
    const auto store = MorrowMetadataStore::storeForConnectionId(orEmpty(dbc->connectionId()));
    if (!store)
        return functions;
    for (const MorrowMetadataObject& object : store->objectsWithDatabaseName(
             orEmpty(dbc->database()), MorrowMetadataObject::functionType, std::nullopt, std::nullopt, std::nullopt,
             false))
        functions.append(createEntryNamed(object.name, object.details.value_or(QString()), object.objectType));
    return functions;
}

// Seconds since the epoch with the milliseconds as the fraction: 1500 ms gives 1.5. The division
// is done in double, so the fraction is not lost.
double QBAutocompleteHelper::connectTimestamp()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

void QBAutocompleteHelper::requestEntriesForDBC(const std::shared_ptr<MorrowDBC>& dbc, double olderThan)
{
    // Tested before cacheForDBC, which may have to build a cache from the store; a connection that
    // is already loading needs neither that work nor a second request.
    if (!dbc || isLoading(dbc->description()))
        return;
    const auto cache = cacheForDBC(dbc);
    // Equal times count as fresh: with olderThan at 100, a cache stamped 99.5 is loaded again and
    // one stamped 100 is kept.
    bool load = !cache || olderThan > cache->cacheTimestamp();
    if (!load) {
        const auto store = MorrowMetadataStore::storeForConnectionId(orEmpty(dbc->connectionId()));
        // Even a fresh cache is loaded again when the metadata store is missing or has no objects
        // for the database.
        load = !store || store->objectCountForDatabase(orEmpty(dbc->database())) == 0;
    }
    if (load)
        requestEntriesForDBCForced(dbc, QBOperationQueuePriorityVeryLow);
}

void QBAutocompleteHelper::requestEntriesForDBC(const std::shared_ptr<MorrowDBC>& dbc, const QStringList& databases,
                                                double olderThan)
{
    if (!dbc)
        return;
    // Up to five databases are requested one by one, each on its own copy so that setDatabase
    // leaves the caller's connection alone. From six on, only the connection's current database is
    // requested. An empty list requests nothing.
    if (databases.size() < 6) {
        for (const QString& database : databases) {
            const auto copy = dbc->copyWithZone();
            copy->setDatabase(database);
            requestEntriesForDBC(copy, olderThan);
        }
        return;
    }
    QBLog(
        QStringLiteral("requestEntriesForDBC: not enumerating all databases. Too many databases (%1) found.")
            .arg(databases.size()));
    requestEntriesForDBC(dbc, olderThan);
}

void QBAutocompleteHelper::requestEntriesForDBCForced(const std::shared_ptr<MorrowDBC>& dbc, qint32 queuePriority)
{
    if (!dbc)
        return;
    if (!isAutocompleteEnabled()) {
        QBLog(
            QStringLiteral("Autocomplete is not enabled. Autocomplete will not be loaded."));
        return;
    }
    const QString identifier = dbc->description();
    std::shared_ptr<QBAutocompleteLoadOperation> operation;
    {
        // Covers both the search and the insertion, so two threads asking for the same connection
        // cannot both create an operation.
        std::lock_guard lock(m_loadingMutex);
        // A load that is queued or running serves this request too. It takes the priority of the
        // latest caller, even when that is lower than before.
        if (const auto existing = m_loadingIdentifiers.value(identifier)) {
            existing->setQueuePriority(queuePriority);
            return;
        }
        const std::weak_ptr<QBAutocompleteHelper> weakSelf = weak_from_this();
        operation = std::make_shared<QBAutocompleteLoadOperation>([weakSelf, dbc] {
            if (const auto self = weakSelf.lock())
                self->doRequestEntriesForDBC(dbc);
        });
        operation->setQueuePriority(queuePriority);
        // Registered before it is queued. In the other order a quick load could remove its
        // identifier before it was inserted, and the late insertion would then block later loads
        // of this connection.
        m_loadingIdentifiers.insert(identifier, operation);
    }
    m_loadAutocompleteOperationQueue->addOperation(operation);
}

void QBAutocompleteHelper::doRequestEntriesForDBC(const std::shared_ptr<MorrowDBC>& dbc)
{
    if (!dbc)
        return;
    const MachTimer timer = MachTimer::startTimer();
    const QString identifier = dbc->description();

    // The metadataLoaderForDBC below gives no loader, which sends the load straight to the
    // completion block. With a loader, a missing store or a failed load ends up there as well,
    // still under the identifier reserved by the request.
    if (const auto loader = metadataLoaderForDBC(dbc)) {
        const auto store = MorrowMetadataStore::storeForConnectionId(orEmpty(dbc->connectionId()));
        QBError error;
        if (store && loader->loadMetadataFor(dbc, *store, &error)) {
            const QString database = orEmpty(dbc->database());
            const auto cache =
                store->buildAutocompleteCacheForDatabase(database, dbc->sqlKeywords(), dbc->sqlFunctions(), std::nullopt);
            // Comes before the identifier is removed, so isLoading stays true until the result has
            // been dealt with.
            finishedLoading(dbc, schemaNamesInStore(*store, database), cache);
            removeLoadingIdentifier(identifier);
            QBLog(
                QString::asprintf("Autocomplete TIMER (metadata store): Took %0.2f seconds.", timer.elapsedSeconds()));
            return;
        }
        QBLog(
            QStringLiteral("[QBAutocompleteHelper] Metadata store load failed (%1), falling back to legacy path.")
                .arg(error.localizedDescription()));
    }

    const std::weak_ptr<QBAutocompleteHelper> weakSelf = weak_from_this();
    // Shared, because copies of the block must have one called flag between them and release the
    // slot only when the last of them is gone.
    const auto release = std::make_shared<LoadingRelease>(
        weakSelf, identifier,
        [](QBAutocompleteHelper& helper, const QString& loading) { helper.removeLoadingIdentifier(loading); });
    doLoadAutocompleteDetails(dbc, [weakSelf, release, timer](const std::shared_ptr<MorrowDBC>& loaded,
                                                              const std::optional<QStringList>& defaultSchemas,
                                                              const QBAutocompleteEntryCachePtr& cache) {
        // A second call of the block would swap a stale cache in.
        if (!release->markCalled())
            return;
        const auto self = weakSelf.lock();
        if (!self)
            return;
        self->finishedLoading(loaded, defaultSchemas, cache);
        // The connector may hand back no connection; the identifier kept since the request then
        // frees the slot.
        self->removeLoadingIdentifier(loaded ? loaded->description() : release->identifier());
        QBLog(
            QString::asprintf("Autocomplete TIMER (legacy): Took %0.2f seconds.", timer.elapsedSeconds()));
    });
}

void QBAutocompleteHelper::finishedLoading(const std::shared_ptr<MorrowDBC>& dbc,
                                           const std::optional<QStringList>& defaultSchemas,
                                           const QBAutocompleteEntryCachePtr& cache)
{
    if (dbc) {
        const auto current = cacheForDBC(dbc);
        // An equal cache is dropped without a notification, so listeners do not refresh for
        // nothing. A new cache whose name sets are not built yet compares as different, and a null
        // one goes to setCache as a removal.
        if (!current || !cache || !current->isEqual(*cache)) {
            if (cache) {
                // Filled in before the hand-over, since setCache passes the keywords and functions
                // on to the highlighting.
                cache->setDefaultSchemas(defaultSchemas);
                cache->setKeywords(dbc->sqlKeywords(), dbc->sqlFunctions());
            }
            setCache(cache, dbc->connectionId(), dbc->database());
            postUpdatedNotification(dbc->description());
        }
    }
    QBLog(QStringLiteral("Finished autocomplete query block."));
}

// Looks in memory first and builds from the metadata store only when the key is missing, so the
// first call for a database can be slow. Null means that there is no connection, or that the store
// is missing, has no objects for the database or could not build a cache.
QBAutocompleteEntryCachePtr QBAutocompleteHelper::cacheForDBC(const std::shared_ptr<MorrowDBC>& dbc)
{
    if (!dbc)
        return nullptr;
    const QString connectionId = orEmpty(dbc->connectionId());
    const QString database = orEmpty(dbc->database());
    const QString key = cacheKey(connectionId, database);
    // Held through the build, so callers asking for the same database meanwhile wait and find the
    // finished cache instead of building another.
    std::lock_guard lock(m_cacheMutex);
    if (const auto it = m_autocompleteEntriesCache.constFind(key); it != m_autocompleteEntriesCache.constEnd())
        return it.value();
    const auto store = MorrowMetadataStore::storeForConnectionId(connectionId);
    if (!store || store->objectCountForDatabase(database) <= 0)
        return nullptr;
    const QStringList keywords = dbc->sqlKeywords();
    const QStringList functions = dbc->sqlFunctions();
    const auto cache = store->buildAutocompleteCacheForDatabase(database, keywords, functions, std::nullopt);
    if (!cache)
        return nullptr;
    cache->setCacheType(1);
    cache->setKeywords(keywords, functions);
    cache->createCacheForDatabase(dbc->database());
    // Inserted only once the type, the words and the derived data are in place. Type 1 also keeps
    // setCache from replacing it with a cache of type 0.
    m_autocompleteEntriesCache.insert(key, cache);
    // Lookups of this helper wait for the words, as they wait for the build.
    updateSyntaxHighlightingCache(cache, dbc->connectionId(), dbc->database());
    return cache;
}

void QBAutocompleteHelper::setCache(const QBAutocompleteEntryCachePtr& cache, const QString& connectionId,
                                    const QString& database)
{
    {
        const QString key = cacheKey(connectionId, database);
        std::lock_guard lock(m_cacheMutex);
        const auto stored = m_autocompleteEntriesCache.value(key);
        const qint32 newType = cache ? cache->cacheType() : 0;
        // A null cache counts as type 0, so a load that brought nothing leaves a type 1 cache, its
        // table lookups and its highlighting words untouched.
        if (stored && stored->cacheType() == 1 && newType == 0)
            return;
        if (cache) {
            // Built before the insertion and under the lock, so storedCache hands out a cache with
            // its names, ids and links complete.
            cache->createCacheForDatabase(database);
            m_autocompleteEntriesCache.insert(key, cache);
        } else {
            m_autocompleteEntriesCache.remove(key);
        }
        // After the change: a lookup built from what it replaced is dropped.
        ++m_cacheGeneration;
    }
    forgetTableLookups();
    // Goes before the highlighting update, which reads the connection's database names from this
    // shared helper.
    QBAutocompleteDatabaseHelper::sharedInstance().addCacheEntry(cache, connectionId, database);
    updateSyntaxHighlightingCache(cache, connectionId, database);
}

// Takes none of this helper's locks, which lets cacheForDBC call it while holding the cache lock.
// Without a cache the word lists are empty, but the database names are still passed.
void QBAutocompleteHelper::updateSyntaxHighlightingCache(const QBAutocompleteEntryCachePtr& cache,
                                                         const QString& connectionId, const QString& database)
{
    QStringList databases;
    if (const auto caches = QBAutocompleteDatabaseHelper::sharedInstance().cachesForConnectionId(connectionId))
        databases = caches->keys();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The databases arrive as map keys, so they are put in order here; the cache's schema, table
    // and column names were sorted ignoring case when it was built.
    std::sort(databases.begin(), databases.end(),
              [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    databases.removeDuplicates();
    const QStringList none;
    QBHighlightWordCacheHelper::updateCompletionCache(
        connectionId, database, CoderTheme::currentTheme(), cache ? cache->builtinkeywords() : none,
        cache ? cache->builtinFunctions() : none, databases, cache ? cache->schemaNames().value_or(none) : none,
        cache ? cache->tableNames().value_or(none) : none, cache ? cache->columnNames().value_or(none) : none);
}

void QBAutocompleteHelper::tableRenamed(const QStringList& oldPath, const QStringList& newPath,
                                        const std::shared_ptr<MorrowDBC>& dbc)
{
    if (!dbc)
        return;
    const QString oldName = oldPath.isEmpty() ? QString() : oldPath.last();
    const QString newName = newPath.isEmpty() ? QString() : newPath.last();
    bool renamed = false;
    {
        std::lock_guard lock(m_cacheMutex);
        const auto cache = m_autocompleteEntriesCache.value(cacheKey(dbc->connectionId(), dbc->database()));
        if (cache) {
            for (const auto& table : cache->tables()) {
                const QString& name = table->entryName();
                const bool equal = (name.isNull() && oldName.isNull()) || name == oldName;
                if (equal) {
                    // Changed in place, so the lists and parents sharing this entry show the new
                    // name at once. The cache pointer stays the same, and only the raised
                    // generation tells tableLookupForDBC that its lookup is out of date.
                    table->setEntryName(newName);
                    ++m_cacheGeneration;
                    renamed = true;
                    break;
                }
            }
        }
    }
    // Runs after the cache lock is released. If no cache is in memory or no table has the old
    // name, nothing is posted.
    if (renamed) {
        forgetTableLookups();
        postUpdatedNotification(dbc->description());
    }
}

void QBAutocompleteHelper::forgetTableLookups()
{
    // They hold the entries of the caches they were built from.
    std::lock_guard lock(m_tableLookupMutex);
    m_tableLookups.clear();
}

// Reads memory only and, unlike cacheForDBC, does not turn to the metadata store. The connection
// must be non-null. The returned pointer keeps the cache alive after the lock is released, even if
// setCache replaces it meanwhile.
QBAutocompleteEntryCachePtr QBAutocompleteHelper::storedCache(const std::shared_ptr<MorrowDBC>& dbc) const
{
    std::lock_guard lock(m_cacheMutex);
    return m_autocompleteEntriesCache.value(cacheKey(dbc->connectionId(), dbc->database()));
}

// Can include the connection's current database, so callers that want only the others filter it
// out by name. A connection the shared helper does not know gives an empty map.
QBAutocompleteCacheMap QBAutocompleteHelper::otherCaches(const QString& connectionId) const
{
    return QBAutocompleteDatabaseHelper::sharedInstance().cachesForConnectionId(connectionId).value_or(
        QBAutocompleteCacheMap());
}

// Absent means that no cache is in memory; a loaded database without schemas gives an empty list.
std::optional<QBDatabaseAutocompleteEntryList> QBAutocompleteHelper::schemasForDBC(const std::shared_ptr<MorrowDBC>& dbc)
{
    if (!dbc)
        return std::nullopt;
    const auto cache = storedCache(dbc);
    if (!cache)
        return std::nullopt;
    return cache->schemas();
}

// The current database's tables come first, followed by those of the additional databases. Their
// names must match the cached ones in case as well.
QBDatabaseAutocompleteEntryList QBAutocompleteHelper::tablesForDBC(const std::shared_ptr<MorrowDBC>& dbc,
                                                                   const QStringList& additionalDatabases)
{
    QBDatabaseAutocompleteEntryList entries;
    if (!dbc)
        return entries;
    if (const auto cache = storedCache(dbc))
        entries = cache->tables();
    if (!additionalDatabases.isEmpty()) {
        const auto caches = otherCaches(dbc->connectionId());
        for (auto it = caches.constBegin(); it != caches.constEnd(); ++it) {
            if (it.value() && additionalDatabases.contains(it.key()))
                entries.append(it.value()->tables());
        }
    }
    return entries;
}

// Gathers columns in the same order as tablesForDBC gathers tables, by the same exact match of
// database names.
QBDatabaseAutocompleteEntryList
QBAutocompleteHelper::columnsForDatabaseConnectionDetails(const std::shared_ptr<MorrowDBC>& dbc,
                                                          const QStringList& additionalDatabases)
{
    QBDatabaseAutocompleteEntryList entries;
    if (!dbc)
        return entries;
    if (const auto cache = storedCache(dbc))
        entries = cache->columns();
    if (!additionalDatabases.isEmpty()) {
        const auto caches = otherCaches(dbc->connectionId());
        for (auto it = caches.constBegin(); it != caches.constEnd(); ++it) {
            if (it.value() && additionalDatabases.contains(it.key()))
                entries.append(it.value()->columns());
        }
    }
    return entries;
}

// Leaves out the current database ignoring case, so Sales is skipped when the connection uses
// sales.
QBDatabaseAutocompleteEntryList QBAutocompleteHelper::tablesFromOtherDatabasesForDBC(const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseAutocompleteEntryList entries;
    if (!dbc)
        return entries;
    const QString database = dbc->database();
    const auto caches = otherCaches(dbc->connectionId());
    for (auto it = caches.constBegin(); it != caches.constEnd(); ++it) {
        if (it.value() && it.key().compare(database, Qt::CaseInsensitive) != 0)
            entries.append(it.value()->tables());
    }
    return entries;
}

std::shared_ptr<const QBAutocompleteHelper::TableLookup>
QBAutocompleteHelper::tableLookupForDBC(const std::shared_ptr<MorrowDBC>& dbc)
{
    if (!dbc)
        return std::make_shared<const TableLookup>();
    // Changes bump the generation after they are made and it is read before
    // the caches: a lookup built while a change runs is rebuilt next time.
    const quint64 generation = m_cacheGeneration.load();
    const auto current = storedCache(dbc);
    QList<QBAutocompleteEntryCachePtr> others;
    const QString database = dbc->database();
    const auto caches = otherCaches(dbc->connectionId());
    for (auto it = caches.constBegin(); it != caches.constEnd(); ++it) {
        if (it.value() && it.key().compare(database, Qt::CaseInsensitive) != 0)
            others.append(it.value());
    }
    // The current cache takes the first place even when it is null, so a cache that arrives later
    // makes the list differ from the remembered one.
    QList<QBAutocompleteEntryCachePtr> sources{current};
    sources.append(others);

    const QString key = cacheKey(dbc->connectionId(), dbc->database());
    // Held during the build as well, so concurrent callers wait for one lookup and share it.
    std::lock_guard lock(m_tableLookupMutex);
    // Both tests are needed. A rename keeps the cache pointers but raises the generation, while a
    // cache built by cacheForDBC changes the pointers without raising it.
    if (const auto it = m_tableLookups.constFind(key);
        it != m_tableLookups.constEnd() && it->generation == generation && it->caches == sources)
        return it->lookup;

    const MachTimer timer = MachTimer::startTimer();
    auto lookup = std::make_shared<TableLookup>();
    if (current) {
        lookup->reserve(current->tables().size() * 3);
        for (const auto& table : current->tables()) {
            if (!table)
                continue;
            QStringList path = table->objectPath();
            // Enters the table under its full path and each shorter ending: shop.public.users is
            // also found as public.users and users. This is why three keys per table are reserved
            // above. Keys are in lower case, so callers must search in lower case.
            while (!path.isEmpty()) {
                lookup->insert(path.join(u'.').toLower(), table);
                path.removeFirst();
            }
        }
    }
    qsizetype otherCount = 0;
    for (const auto& cache : others) {
        for (const auto& table : cache->tables()) {
            ++otherCount;
            // Tables of other databases go in under their full path only, so shortened paths are
            // left to the current database.
            if (table)
                lookup->insert(table->objectPath().join(u'.').toLower(), table);
        }
    }
    const double seconds = timer.elapsedSeconds();
    if (seconds > 1.0)
        QBLog(QString::asprintf(
            "createSortedLookupPaths for %ld items took %0.2f seconds.", long(otherCount), seconds));
    // Keeps the generation read at the start rather than the present one, so a change made during
    // the build is noticed at the next call.
    m_tableLookups.insert(key, TableLookupSource{generation, sources, lookup});
    return lookup;
}

QBDatabaseAutocompleteEntryList
QBAutocompleteHelper::entriesForDatabaseConnectionDetails(const std::shared_ptr<MorrowDBC>& dbc, const QString& parent,
                                                          bool searchAllDatabases)
{
    QBDatabaseAutocompleteEntryList entries;
    if (!dbc)
        return entries;
    const auto escaper = dbc->escaper();
    // Cached names are compared without quoting, so the typed parent is unescaped before the walk;
    // without an escaper it is used as typed.
    const QString path = escaper ? escaper->unescapeObject(parent) : parent;
    if (searchAllDatabases) {
        const QString first = path.split(u'.').value(0);
        const QString database = dbc->database();
        const auto caches = otherCaches(dbc->connectionId());
        for (auto it = caches.constBegin(); it != caches.constEnd(); ++it) {
            if (!it.value() || it.key().compare(database, Qt::CaseInsensitive) == 0)
                continue;
            // Only a first selection, since entriesForParentNamed compares whole components
            // afterwards. For sales_archive.public the cache of sales passes this test too, but
            // its database entry then fails to match.
            if (first.startsWith(it.key(), Qt::CaseInsensitive))
                entries.append(it.value()->entriesForParentNamed(path).value_or(QBDatabaseAutocompleteEntryList()));
        }
    }
    if (const auto cache = storedCache(dbc))
        entries.append(cache->entriesForParentNamed(path).value_or(QBDatabaseAutocompleteEntryList()));
    return entries;
}

// Caches built without a database name have no database entry and are left out. A null connection
// gives an empty list, not an absent one.
std::optional<QBDatabaseAutocompleteEntryList> QBAutocompleteHelper::databasesForDBC(const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseAutocompleteEntryList entries;
    if (!dbc)
        return entries;
    const auto caches = otherCaches(dbc->connectionId());
    for (auto it = caches.constBegin(); it != caches.constEnd(); ++it) {
        if (it.value() && it.value()->databaseEntry())
            entries.append(it.value()->databaseEntry());
    }
    return entries;
}

// Null makes doRequestEntriesForDBC skip the metadata store and load through the completion block.
std::shared_ptr<MorrowMetadataLoader> QBAutocompleteHelper::metadataLoaderForDBC(const std::shared_ptr<MorrowDBC>&)
{
    return nullptr;
}

void QBAutocompleteHelper::loadForignKeys(const std::shared_ptr<MorrowDBC>&)
{
    QB_MUST_BE_OVERRIDDEN("loadForignKeys:");
}

// The functions come from the metadata store, so they do not depend on a cache being in memory.
QBDatabaseAutocompleteEntryList
QBAutocompleteHelper::userFunctionsForDatabaseConnectionDetails(const std::shared_ptr<MorrowDBC>& dbc)
{
    return storedFunctionsForDBC(dbc);
}

// Until this runs, further requests for the identifier only change the priority of the existing
// load. Removing one that is not registered has no effect.
void QBAutocompleteHelper::removeLoadingIdentifier(const QString& identifier)
{
    std::lock_guard lock(m_loadingMutex);
    m_loadingIdentifiers.remove(identifier);
}

// True from the moment a load is registered, so also while it is still waiting in the queue.
bool QBAutocompleteHelper::isLoading(const QString& identifier) const
{
    std::lock_guard lock(m_loadingMutex);
    return m_loadingIdentifiers.contains(identifier);
}

// Can be called from the loading thread; listeners are told on the main thread. The description is
// the notification's object and lets them recognise their connection. Nothing is posted if the
// helper is gone by then.
void QBAutocompleteHelper::postUpdatedNotification(const QString& description) const
{
    const std::weak_ptr<const QBAutocompleteHelper> weakSelf = weak_from_this();
    fc_executeOnMainThread([weakSelf, description] {
        if (weakSelf.lock())
            QBNotificationCenter::defaultCenter().post(AutoCompleteUpdatedNotificationName(), description);
    });
}
