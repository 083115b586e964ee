#include "Tree/MongoDBDatabaseTreeEntryServer.h"

#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>

#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseEntry.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <MorrowMongoDBCore/Client/NewMongoDBClient.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Extensions/DateQBNX.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QElapsedTimer>
#include <QMenu>

#include <algorithm>

namespace {

const QString kMongoCollectionType = QStringLiteral("COLLECTION");

// The details in the database (a copy; none stays none).
std::shared_ptr<MorrowDBC> mongoDetailsIn(const std::shared_ptr<MorrowDBC>& dbc, const QString& database)
{
    std::shared_ptr<MorrowDBC> copy = QBDatabaseTreeLoading::copyOf(dbc);
    if (copy)
        copy->setDatabase(database);
    return copy;
}

// The failure as an error of the operation's own domain, reported once.
QBError mongoTreeFailure(const std::shared_ptr<MorrowDBC>& dbc, const QString& operation, const QBError& failure,
                         const QVariantMap& details)
{
    const QBError wrapped(QStringLiteral("mongodb.databaseTree.%1").arg(operation), failure.code(), failure.userInfo());
    if (dbc)
        dbc->reportSQLError(wrapped, details);
    return wrapped;
}

std::shared_ptr<MongoDBDatabaseTreeEntryCollection> mongoCollectionEntry(const QString& name)
{
    auto collection = QBDatabaseTreeEntry::create<MongoDBDatabaseTreeEntryCollection>();
    collection->setCollectionPath({name});
    return collection;
}

} // namespace

namespace MongoDBDatabaseTree {

void registerClasses()
{
    static const bool registered = [] {
#define MORROW_MONGODB_TREE_CLASS(Class) \
    QBDatabaseTreeEntry::registerEntryClass(QStringLiteral(#Class), [] { return QBDatabaseTreeEntry::create<Class>(); })
        MORROW_MONGODB_TREE_CLASS(MongoDBDatabaseTreeEntryServer);
        MORROW_MONGODB_TREE_CLASS(MongoDBDatabaseTreeEntryDatabase);
        MORROW_MONGODB_TREE_CLASS(MongoDBDatabaseTreeEntryCollections);
        MORROW_MONGODB_TREE_CLASS(MongoDBDatabaseTreeEntryCollection);
        MORROW_MONGODB_TREE_CLASS(MongoDBDatabaseTreeEntryColumn);
        MORROW_MONGODB_TREE_CLASS(MongoDBDatabaseTreeEntryNoDatabases);
        MORROW_MONGODB_TREE_CLASS(MongoDBDatabaseTreeEnteryCollectionIndexes);
#undef MORROW_MONGODB_TREE_CLASS
        return true;
    }();
    Q_UNUSED(registered)
}

QBNoSQLFilter selectTopFilter(const QStringList& collectionPath)
{
    QBNoSQLFilter filter;
    filter.setCollectionPath(collectionPath);
    filter.setLimit(1000);
    return filter;
}

} // namespace MongoDBDatabaseTree

// The server.

void MongoDBDatabaseTreeEntryServer::customInit()
{
    setDetails(QObject::tr("Loading version"));
}

QString MongoDBDatabaseTreeEntryServer::displayName() const
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details)
        return QBDatabaseTreeEntry::displayName();
    const QString name = details->alias().isEmpty() ? details->host() : details->alias();
    return details->username().isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, details->username());
}

QIcon MongoDBDatabaseTreeEntryServer::image() const
{
    const QIcon own = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Server-MongoDB"));
    return own.isNull() ? databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database")) : own;
}

QMenu* MongoDBDatabaseTreeEntryServer::menu(QWidget* parent)
{
    ServerMenuItems items;
    // Databases come into being with their first collection.
    items.createDatabase = false;
    return serverMenu(parent, items);
}

bool MongoDBDatabaseTreeEntryServer::loadEntriesAsync(bool force)
{
    if (!canRefresh() && !childTreeEntries())
        return false;
    if (!canRefresh())
        return false;
    if (!m_allowedDatabaseNames && dbc() && !dbc()->database().isEmpty())
        m_allowedDatabaseNames = QStringList{dbc()->database()};
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::shared_ptr<MorrowDBC> details = dbc();
    // Written on the worker, read on the main thread after it.
    const auto names = std::make_shared<QSet<QString>>();
    const auto version = std::make_shared<QString>();
    return QBDatabaseTreeLoading::loadCycle(
        shared_from_this(), loadSemaphore(), force,
        [weakSelf, details, names, version](QBError* error) {
            const auto self = std::static_pointer_cast<MongoDBDatabaseTreeEntryServer>(weakSelf.lock());
            return self ? self->loadDatabases(details, names.get(), version.get(), error) : QBDatabaseTreeEntryList();
        },
        [names, version, force](const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded, const QBError& error) {
            auto* self = static_cast<MongoDBDatabaseTreeEntryServer*>(entry.get());
            if (!version->isEmpty())
                self->setDetails(*version);
            const bool firstLoad = std::exchange(self->m_firstLoad, false);
            QBDatabaseTreeEntryList children;
            if (!error.isNull()) {
                self->m_internalDatabaseNames.clear();
                children = {self->createErrorDetailsTreeEntry(error)};
            } else if (loaded.isEmpty()) {
                self->m_internalDatabaseNames.clear();
                auto none = QBDatabaseTreeEntry::create<MongoDBDatabaseTreeEntryNoDatabases>();
                QBDatabaseTreeLoading::adoptChild(none, entry);
                children = {none};
            } else {
                QStringList sorted(names->cbegin(), names->cend());
                std::sort(sorted.begin(), sorted.end(), QBDatabaseTreeLoading::localizedLessThan);
                self->m_internalDatabaseNames = sorted;
                if (firstLoad && loaded.size() == 1)
                    loaded.first()->setExpanded(true);
                children = loaded;
            }
            self->beginLoadingSearchResults(error.isNull() ? loaded : QBDatabaseTreeEntryList(), force);
            return children;
        });
}

QBDatabaseTreeEntryList MongoDBDatabaseTreeEntryServer::loadDatabases(const std::shared_ptr<MorrowDBC>& details,
                                                                      QSet<QString>* names, QString* version, QBError* error)
{
    const QString listing = QBDatabaseTreeLoading::storedQuery(details, QStringLiteral("General_ListDatabases")).value_or(QString());
    const std::optional<QStringList> allowed = m_allowedDatabaseNames;
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList databases;
    QBError failure;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            names->clear();
            databases.clear();
            if (const auto mongo = std::dynamic_pointer_cast<NewMongoDBClient>(client))
                *version = mongo->serverVersion();
            const auto listed = client->listDatabases(blockError);
            for (const MorrowDatabaseEntry& database : listed.value_or(QList<MorrowDatabaseEntry>())) {
                const QString name = database.databaseName;
                if (allowed && !allowed->contains(name, Qt::CaseInsensitive))
                    continue;
                names->insert(name);
                auto entry = QBDatabaseTreeEntry::create<MongoDBDatabaseTreeEntryDatabase>();
                QBDatabaseTreeLoading::adoptChild(entry, self);
                entry->setDatabaseName(name);
                databases.append(entry);
            }
        },
        QBDatabaseTreeLoading::queryIdentifier(className(), QStringLiteral("loadDatabases:allDatabaseNames:")), details,
        &failure);
    if (!failure.isNull())
        QBSetError(error, mongoTreeFailure(details, QStringLiteral("loadDatabases"), failure, {{QStringLiteral("Query"), listing}}));
    std::sort(databases.begin(), databases.end(), [](const QBDatabaseTreeEntryPointer& a, const QBDatabaseTreeEntryPointer& b) {
        return a->displayName().compare(b->displayName(), Qt::CaseInsensitive) < 0;
    });
    // A completion cache older than a day is refreshed (none while the core offers no helper).
    if (details) {
        if (const std::shared_ptr<QBAutocompleteHelper> completion = details->sharedAutocompleteHelper())
            completion->requestEntriesForDBC(details->copyWithZone(), QBDate::yesterdayTimestamp());
    }
    return databases;
}

void MongoDBDatabaseTreeEntryServer::beginLoadingSearchResults(const QBDatabaseTreeEntryList& databases, bool force)
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    QHash<QString, std::shared_ptr<MongoDBDatabaseTreeEntryDatabase>> byName;
    for (const QBDatabaseTreeEntryPointer& entry : databases) {
        if (const auto database = std::dynamic_pointer_cast<MongoDBDatabaseTreeEntryDatabase>(entry))
            byName.insert(database->databaseName(), database);
    }
    const QStringList names = byName.keys();
    if (names.isEmpty() || !details)
        return;
    QBDatabaseTreeSearchCopy::refreshInBackground(
        &m_searchLoadSemaphore, QStringLiteral("MongoDBDatabaseTreeEntryServer::searchLoad"), [details, byName, names, force] {
            QBDatabaseTreeSearchCopy::refreshDatabases(
                details, names, force,
                QBDatabaseTreeSearchCopy::fetchKeepingOldRowsOnFailure(byName), QStringLiteral("MongoDB"));
        });
}

void MongoDBDatabaseTreeEntryServer::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                      const std::shared_ptr<MorrowDBC>& dbc)
{
    MorrowDatabaseTreeEntryServerRoot::initWithDictionaryRepresentation(dictionary, dbc);
    m_internalDatabaseNames = dictionary.value(QStringLiteral("internalDatabaseNames")).toStringList();
    beginLoadingSearchResults(childTreeEntries().value_or(QBDatabaseTreeEntryList()), false);
}

QVariantMap MongoDBDatabaseTreeEntryServer::dictionaryRepresentation() const
{
    QVariantMap dictionary = MorrowDatabaseTreeEntryServerRoot::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("internalDatabaseNames"), m_internalDatabaseNames);
    return dictionary;
}

QBDatabaseTreeEntryPointer MongoDBDatabaseTreeEntryServer::copyWithDatabaseNodes(const QBDatabaseTreeEntryList& nodes)
{
    return pickerCopyWithNodes<MongoDBDatabaseTreeEntryServer>(nodes);
}

QBDatabaseTreeEntryPointer MongoDBDatabaseTreeEntryServer::copyWithSearchResults(const QString& text,
                                                                                 const QBDatabaseTreeSearchScopeList& scope,
                                                                                 qint32 searchType, bool ignoreCase)
{
    return QBDatabaseTreeSearchCopy::serverCopy(
        *this, [] { return QBDatabaseTreeEntry::create<MongoDBDatabaseTreeEntryServer>(); }, text, scope, searchType, ignoreCase);
}

QBDatabaseTreeEntryPointer MongoDBDatabaseTreeEntryServer::treeEntryForMetadataObject(const MorrowMetadataObject& object)
{
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryPointer made;
    if (object.objectType == 4) {
        made = mongoCollectionEntry(object.name);
    } else if (object.objectType == 8) {
        auto column = QBDatabaseTreeEntry::create<MongoDBDatabaseTreeEntryColumn>();
        column->setCollectionPath({object.tableName.value_or(QString())});
        column->setColumnName(object.name);
        column->setIsPrimaryKey(object.name == QStringLiteral("_id"));
        made = column;
    } else {
        made = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
        made->setDisplayName(object.name);
        QBDatabaseTreeLoading::adoptChild(made, self);
        return made;
    }
    QBDatabaseTreeLoading::adoptChild(made, self);
    made->setIsSearchResult(true);
    return made;
}

std::shared_ptr<QBDatabaseTreeSearchScope> MongoDBDatabaseTreeEntryServer::searchScope()
{
    if (!m_searchScope) {
        const QString connectionId = dbc() ? dbc()->connectionId() : QString();
        m_searchScope = std::make_shared<QBDatabaseTreeSearchScope>(
            0, connectionId, nullptr, true, [connectionId](const QString&, const std::shared_ptr<MorrowDBC>& details, const QStringList&) {
                return details && details->connectionId() == connectionId;
            });
    }
    return m_searchScope;
}

// A database.

void MongoDBDatabaseTreeEntryDatabase::setDatabaseName(const QString& name)
{
    m_databaseName = name;
    setDbc(mongoDetailsIn(dbc(), name));
}

QIcon MongoDBDatabaseTreeEntryDatabase::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database"));
}

bool MongoDBDatabaseTreeEntryDatabase::loadEntriesAsync(bool force)
{
    if (!m_canRefresh || (childTreeEntries() && !force))
        return false;
    auto collections = QBDatabaseTreeEntry::create<MongoDBDatabaseTreeEntryCollections>();
    QBDatabaseTreeLoading::adoptChild(collections, shared_from_this());
    collections->setExpanded(true);
    QBDatabaseTreeLoading::setChildrenNow(*this, {collections});
    return false;
}

std::shared_ptr<QBDatabaseTreeSearchScope> MongoDBDatabaseTreeEntryDatabase::searchScope()
{
    if (!m_searchScope) {
        const QBDatabaseTreeEntryPointer up = parent();
        const QString database = m_databaseName;
        m_searchScope = std::make_shared<QBDatabaseTreeSearchScope>(
            1, m_databaseName, up ? up->searchScope() : nullptr, true,
            [database](const QString&, const std::shared_ptr<MorrowDBC>& details, const QStringList&) {
                return (details ? details->database() : QString()) == database;
            });
    }
    return m_searchScope;
}

QList<QVariantMap> MongoDBDatabaseTreeEntryDatabase::fetchSearchEntries(QBError* error)
{
    QElapsedTimer timer;
    timer.start();
    QBLog(QStringLiteral("MongoDB fetchSearchEntries %1 started.").arg(m_databaseName));
    QList<QVariantMap> entries;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            entries.clear();
            const auto mongo = std::dynamic_pointer_cast<NewMongoDBClient>(client);
            if (!mongo)
                return;
            for (const QString& name : mongo->listCollections(blockError).value_or(QStringList()))
                entries.append({{QStringLiteral("objectName"), name}, {QStringLiteral("type"), kMongoCollectionType}});
        },
        QBDatabaseTreeLoading::queryIdentifier(className(), QStringLiteral("fetchSearchEntries")), dbc(), error, false);
    QBLog(QStringLiteral("MongoDB fetchSearchEntries %1 ended: %2 entries in %3 seconds.")
              .arg(m_databaseName)
              .arg(entries.size())
              .arg(timer.elapsed() / 1000.0, 0, 'f', 2));
    return entries;
}

qsizetype MongoDBDatabaseTreeEntryDatabase::updateSearchResults(QBError* error)
{
    return QBDatabaseTreeSearchCopy::cacheDatabaseRows(fetchSearchEntries(error), dbc(), m_databaseName);
}

QList<QVariantMap> MongoDBDatabaseTreeEntryDatabase::searchResults()
{
    return QBDatabaseTreeSearchCopy::cachedDatabaseRows(dbc(), m_databaseName);
}

QBDatabaseTreeEntryPointer MongoDBDatabaseTreeEntryDatabase::copyWithSearchResults(const QString& text,
                                                                                   const QBDatabaseTreeSearchScopeList& scope,
                                                                                   qint32 searchType, bool ignoreCase)
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    QBDatabaseTreeEntryList hits;
    for (const QVariantMap& row : searchResults()) {
        const QString name = row.value(QStringLiteral("objectName")).toString();
        const QString type = row.value(QStringLiteral("type")).toString();
        if (!scope.isEmpty() && std::none_of(scope.cbegin(), scope.cend(), [&](const std::shared_ptr<QBDatabaseTreeSearchScope>& one) {
                return one && one->validateEntryType(type, details, QStringList{name});
            }))
            continue;
        std::shared_ptr<QBDatabaseTreeEntrySearchResult> match = QBDatabaseTreeSearchMatches(name, text, searchType, ignoreCase);
        if (!match)
            continue;
        if (type.compare(kMongoCollectionType, Qt::CaseInsensitive) != 0) {
            QBLog(QStringLiteral("Unknown: %1").arg(type));
            continue;
        }
        auto collection = mongoCollectionEntry(name);
        collection->setDelegate(weakDelegate());
        collection->setDbc(QBDatabaseTreeLoading::copyOf(details));
        collection->setSearchResult(match);
        hits.append(collection);
    }
    if (hits.isEmpty())
        return nullptr;
    auto copy = QBDatabaseTreeEntry::create<MongoDBDatabaseTreeEntryDatabase>();
    copy->m_databaseName = m_databaseName;
    copy->setDbc(QBDatabaseTreeLoading::copyOf(details));
    copy->m_canRefresh = false;
    copy->setExpanded(true);
    for (const QBDatabaseTreeEntryPointer& hit : hits)
        hit->setParent(copy);
    copy->setChildTreeEntries(QBDatabaseTreeEntry::sortEntries(hits));
    return copy;
}

void MongoDBDatabaseTreeEntryDatabase::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                        const std::shared_ptr<MorrowDBC>& dbc)
{
    m_databaseName = dictionary.value(QStringLiteral("databaseName")).toString();
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, mongoDetailsIn(dbc, m_databaseName));
}

QVariantMap MongoDBDatabaseTreeEntryDatabase::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("databaseName"), QBDatabaseTreeLoading::orEmpty(m_databaseName));
    return dictionary;
}

// The Collections folder.

QMenu* MongoDBDatabaseTreeEntryCollections::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

bool MongoDBDatabaseTreeEntryCollections::loadEntriesAsync(bool force)
{
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &MongoDBDatabaseTreeEntryCollections::loadCollections,
                                           &QBDatabaseTreeLoading::errorWhenNothingShown);
}

QBDatabaseTreeEntryList MongoDBDatabaseTreeEntryCollections::loadCollections(const std::shared_ptr<MorrowDBC>& details,
                                                                             QBError* error)
{
    QBDatabaseTreeEntryList collections;
    QBError failure;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            collections.clear();
            const auto mongo = std::dynamic_pointer_cast<NewMongoDBClient>(client);
            if (!mongo)
                return;
            for (const QString& name : mongo->listCollections(blockError).value_or(QStringList())) {
                auto collection = mongoCollectionEntry(name);
                QBDatabaseTreeLoading::adoptChild(collection, shared_from_this());
                collections.append(collection);
            }
        },
        QBDatabaseTreeLoading::queryIdentifier(className(), QStringLiteral("loadCollections:")), details, &failure);
    if (!failure.isNull())
        QBSetError(error, mongoTreeFailure(details, QStringLiteral("loadCollections"), failure, {}));
    std::stable_sort(collections.begin(), collections.end(), [](const QBDatabaseTreeEntryPointer& a, const QBDatabaseTreeEntryPointer& b) {
        return a->displayName().compare(b->displayName(), Qt::CaseInsensitive) < 0;
    });
    return collections;
}

std::shared_ptr<QBDatabaseTreeSearchScope> MongoDBDatabaseTreeEntryCollections::searchScope()
{
    if (!m_searchScope) {
        const QBDatabaseTreeEntryPointer up = parent();
        m_searchScope = std::make_shared<QBDatabaseTreeSearchScope>(
            3, displayName(), up ? up->searchScope() : nullptr, false,
            [](const QString& type, const std::shared_ptr<MorrowDBC>&, const QStringList&) { return type == kMongoCollectionType; });
    }
    return m_searchScope;
}

void MongoDBDatabaseTreeEntryCollections::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                           const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_parentSchema = dictionary.value(QStringLiteral("parentSchema")).toString();
}

QVariantMap MongoDBDatabaseTreeEntryCollections::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("parentSchema"), QBDatabaseTreeLoading::orEmpty(m_parentSchema));
    return dictionary;
}

// A collection.

QIcon MongoDBDatabaseTreeEntryCollection::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Table"));
}

QMenu* MongoDBDatabaseTreeEntryCollection::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    made->addAction(makeMenuItem(QObject::tr("Select top 1,000 rows"), "addAndExecuteNoSQLTab",
                                 QVariant::fromValue(MongoDBDatabaseTree::selectTopFilter(m_collectionPath)), made));
    made->addSeparator();
    QMenu* exportMenu = made->addMenu(QStringLiteral("Export"));
    exportMenu->addAction(makeMenuItem(QStringLiteral("CSV..."), "exportTableAsCSV", m_collectionPath, exportMenu));
    exportMenu->addAction(makeMenuItem(QStringLiteral("JSON..."), "exportTableAsJSON", m_collectionPath, exportMenu));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

void MongoDBDatabaseTreeEntryCollection::selectTopRows()
{
    if (auto* helper = qobject_cast<QBDatabaseTreeContextHelper*>(contextHelper()))
        helper->addAndExecuteNoSQLTab(QVariant::fromValue(MongoDBDatabaseTree::selectTopFilter(m_collectionPath)));
}

bool MongoDBDatabaseTreeEntryCollection::loadEntriesAsync(bool force)
{
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &MongoDBDatabaseTreeEntryCollection::loadColumns,
                                           &QBDatabaseTreeLoading::errorWhenNothingShown);
}

QBDatabaseTreeEntryList MongoDBDatabaseTreeEntryCollection::loadColumns(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    QBDatabaseTreeEntryList columns;
    QBError failure;
    const QStringList path = m_collectionPath;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            columns.clear();
            const auto mongo = std::dynamic_pointer_cast<NewMongoDBClient>(client);
            if (!mongo)
                return;
            for (const QVariant& value : mongo->listColumnsWithTypesInCollection(path, blockError).value_or(QVariantList())) {
                const QVariantMap field = value.toMap();
                auto column = QBDatabaseTreeEntry::create<MongoDBDatabaseTreeEntryColumn>();
                QBDatabaseTreeLoading::adoptChild(column, shared_from_this());
                column->setCollectionPath(path);
                column->setColumnName(field.value(QStringLiteral("name")).toString());
                column->setIsPrimaryKey(field.value(QStringLiteral("isPrimary")).toBool());
                columns.append(column);
            }
        },
        QBDatabaseTreeLoading::queryIdentifier(className(), QStringLiteral("loadColumns:")), details, &failure);
    if (!failure.isNull())
        QBSetError(error, mongoTreeFailure(details, QStringLiteral("loadColumns"), failure, {}));
    return columns;
}

void MongoDBDatabaseTreeEntryCollection::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                          const std::shared_ptr<MorrowDBC>& dbc)
{
    m_collectionPath = dictionary.value(QStringLiteral("collectionPath")).toStringList();
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
}

QVariantMap MongoDBDatabaseTreeEntryCollection::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("collectionPath"), m_collectionPath);
    return dictionary;
}

// A field.

QIcon MongoDBDatabaseTreeEntryColumn::image() const
{
    return databaseTreeImageNamed(m_isPrimaryKey ? QStringLiteral("DatabaseTree-PK") : QStringLiteral("DatabaseTree-Column"));
}

void MongoDBDatabaseTreeEntryColumn::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                      const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_collectionPath = dictionary.value(QStringLiteral("collectionPath")).toStringList();
    m_columnName = dictionary.value(QStringLiteral("columnName")).toString();
    m_isPrimaryKey = dictionary.value(QStringLiteral("isPrimaryKey")).toBool();
}

QVariantMap MongoDBDatabaseTreeEntryColumn::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("collectionPath"), m_collectionPath);
    dictionary.insert(QStringLiteral("columnName"), QBDatabaseTreeLoading::orEmpty(m_columnName));
    dictionary.insert(QStringLiteral("isPrimaryKey"), m_isPrimaryKey);
    return dictionary;
}

// The placeholder and the stored indexes folder.

QIcon MongoDBDatabaseTreeEntryNoDatabases::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database"));
}

bool MongoDBDatabaseTreeEntryNoDatabases::loadEntriesAsync(bool)
{
    const std::weak_ptr<QBDatabaseTreeEntry> weakParent = parent();
    QBDispatch::globalQueue()->async([weakParent] {
        // The reload changes the tree, which lives on the main thread.
        fc_executeOnMainThread([weakParent] {
            if (const QBDatabaseTreeEntryPointer server = weakParent.lock())
                server->loadEntriesAsync(true);
        });
    });
    return true;
}

void MongoDBDatabaseTreeEnteryCollectionIndexes::customInit()
{
    loadSemaphore();
}

#include "moc_MongoDBDatabaseTreeEntryServer.cpp"
