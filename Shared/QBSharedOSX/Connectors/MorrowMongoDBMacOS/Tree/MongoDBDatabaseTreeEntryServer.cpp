/*
 * Implements the root of the MongoDB tree and the helpers its entries share. A load runs in two
 * stages: a worker lists the databases and builds their entries, then a completion step picks the
 * children to show and stores the names. Each completion also starts a background refresh of the
 * search cache, which is skipped when there is nothing to refresh. Restoring a stored tree starts
 * the same refresh from the restored children. Stored trees find their classes through the names
 * registered here, so registration has to come before a restore.
 */
#include "Tree/MongoDBDatabaseTreeEntryServer.h"
#include "Tree/MongoDBDatabaseTreeEntryDatabase.h"
#include "Tree/MongoDBDatabaseTreeEntryCollections.h"
#include "Tree/MongoDBDatabaseTreeEntryCollection.h"
#include "Tree/MongoDBDatabaseTreeEntryColumn.h"
#include "Tree/MongoDBDatabaseTreeEntryNoDatabases.h"
#include "Tree/MongoDBDatabaseTreeEnteryCollectionIndexes.h"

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
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QElapsedTimer>
#include <QMenu>

#include <algorithm>

namespace MongoDBDatabaseTree {

void registerClasses()
{
    // A static local is initialised once, even with several threads calling, so repeated calls
    // register nothing more.
    static const bool registered = [] {
// #Class turns the identifier itself into the stored name, so renaming a class also changes the
// key under which saved trees look it up.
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

// The details in the database (a copy; none stays none).
std::shared_ptr<MorrowDBC> detailsIn(const std::shared_ptr<MorrowDBC>& dbc, const QString& database)
{
    // The database is set on a copy because the details passed in may be shared with other
    // entries.
    std::shared_ptr<MorrowDBC> copy = QBDatabaseTreeLoading::copyOf(dbc);
    if (copy)
        copy->setDatabase(database);
    return copy;
}

QBError treeFailure(const std::shared_ptr<MorrowDBC>& dbc, const QString& operation, const QBError& failure,
                    const QVariantMap& details)
{
    // Only the domain changes; code and user info stay those of the failure. The operation
    // "loadDatabases" gives the domain "mongodb.databaseTree.loadDatabases".
    const QBError wrapped(QStringLiteral("mongodb.databaseTree.%1").arg(operation), failure.code(), failure.userInfo());
    // Without details there is nowhere to report to, but the caller still gets the wrapped error.
    if (dbc)
        dbc->reportSQLError(wrapped, details);
    return wrapped;
}

std::shared_ptr<MongoDBDatabaseTreeEntryCollection> collectionEntry(const QString& name)
{
    auto collection = QBDatabaseTreeEntry::create<MongoDBDatabaseTreeEntryCollection>();
    // The path has one part, the collection name; the database comes from the entry's details.
    collection->setCollectionPath({name});
    return collection;
}

} // namespace MongoDBDatabaseTree

// The server.

void MongoDBDatabaseTreeEntryServer::customInit()
{
    // Stands in until a load brings back a version that is not empty.
    setDetails(QObject::tr("Loading version"));
}

QString MongoDBDatabaseTreeEntryServer::displayName() const
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details)
        return QBDatabaseTreeEntry::displayName();
    const QString name = details->alias().isEmpty() ? details->host() : details->alias();
    // With alias "Prod", host "db1" and user "app" this gives "Prod (app)"; without the alias,
    // "db1 (app)". Both arguments go in through one arg call, so a "%2" inside an alias is left as
    // it is.
    return details->username().isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, details->username());
}

QIcon MongoDBDatabaseTreeEntryServer::image() const
{
    const QIcon own = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Server-MongoDB"));
    // Falls back to the general database icon when the MongoDB one cannot be found.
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
    // Fixes the allowed names once, from the database the details name at that time. With no name
    // there, the optional stays unset and all databases are shown.
    if (!m_allowedDatabaseNames && dbc() && !dbc()->database().isEmpty())
        m_allowedDatabaseNames = QStringList{dbc()->database()};
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::shared_ptr<MorrowDBC> details = dbc();
    // Written on the worker, read on the main thread after it.
    const auto names = std::make_shared<QSet<QString>>();
    // Shared pointers let the worker and the completion step use the same values after this method
    // has returned.
    const auto version = std::make_shared<QString>();
    return QBDatabaseTreeLoading::loadCycle(
        shared_from_this(), loadSemaphore(), force,
        [weakSelf, details, names, version](QBError* error) {
            // If the entry has gone by the time the worker runs, the load ends with an empty list.
            const auto self = std::static_pointer_cast<MongoDBDatabaseTreeEntryServer>(weakSelf.lock());
            return self ? self->loadDatabases(details, names.get(), version.get(), error) : QBDatabaseTreeEntryList();
        },
        [names, version, force](const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded, const QBError& error) {
            auto* self = static_cast<MongoDBDatabaseTreeEntryServer*>(entry.get());
            // An empty version leaves the earlier text in place.
            if (!version->isEmpty())
                self->setDetails(*version);
            // Cleared by the first completion whatever its result, so a later reload never expands
            // a database on its own, even if the first load failed.
            const bool firstLoad = std::exchange(self->m_firstLoad, false);
            QBDatabaseTreeEntryList children;
            if (!error.isNull()) {
                // The names are emptied on failure too, so they do not outlive the entries they
                // belonged to.
                self->setInternalDatabaseNames({});
                children = {self->createErrorDetailsTreeEntry(error)};
            } else if (loaded.isEmpty()) {
                self->setInternalDatabaseNames({});
                auto none = QBDatabaseTreeEntry::create<MongoDBDatabaseTreeEntryNoDatabases>();
                QBDatabaseTreeLoading::adoptChild(none, entry);
                children = {none};
            } else {
                self->setLoadedDatabaseNames(*names);
                // A lone database is opened at once, as there is nothing to choose between.
                if (firstLoad && loaded.size() == 1)
                    loaded.first()->setExpanded(true);
                children = loaded;
            }
            // A failed load passes an empty list, which makes the call return early and leaves the
            // cached search rows alone.
            self->beginLoadingSearchResults(error.isNull() ? loaded : QBDatabaseTreeEntryList(), force);
            return children;
        });
}

QBDatabaseTreeEntryList MongoDBDatabaseTreeEntryServer::loadDatabases(const std::shared_ptr<MorrowDBC>& details,
                                                                      QSet<QString>* names, QString* version, QBError* error)
{
    // This text is used only to describe a failure; the listing itself is done by the client.
    const QString listing = QBDatabaseTreeLoading::storedQuery(details, QStringLiteral("General_ListDatabases")).value_or(QString());
    // Copied before the block runs, so one load filters by one list throughout.
    const std::optional<QStringList> allowed = m_allowedDatabaseNames;
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList databases;
    QBError failure;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Both results start empty on each run of the block, so names and entries stay in
            // step.
            names->clear();
            databases.clear();
            if (const auto mongo = std::dynamic_pointer_cast<NewMongoDBClient>(client))
                *version = mongo->serverVersion();
            const auto listed = client->listDatabases(blockError);
            for (const MorrowDatabaseEntry& database : listed.value_or(QList<MorrowDatabaseEntry>())) {
                const QString name = database.databaseName;
                // Matching ignores case, so an allowed "Shop" admits "shop"; the entry then keeps
                // the server's spelling.
                if (allowed && !allowed->contains(name, Qt::CaseInsensitive))
                    continue;
                names->insert(name);
                auto entry = QBDatabaseTreeEntry::create<MongoDBDatabaseTreeEntryDatabase>();
                QBDatabaseTreeLoading::adoptChild(entry, self);
                // setDatabaseName derives the new details from those the entry holds at that
                // moment, so it comes after the adoption.
                entry->setDatabaseName(name);
                databases.append(entry);
            }
        },
        QBDatabaseTreeLoading::queryIdentifier(className(), QStringLiteral("loadDatabases:allDatabaseNames:")), details,
        &failure);
    // The failure is collected apart from the caller's error so that it can be wrapped and
    // reported once, after the query has ended.
    if (!failure.isNull())
        QBSetError(error, MongoDBDatabaseTree::treeFailure(details, QStringLiteral("loadDatabases"), failure,
                                                           {{QStringLiteral("Query"), listing}}));
    std::sort(databases.begin(), databases.end(), [](const QBDatabaseTreeEntryPointer& a, const QBDatabaseTreeEntryPointer& b) {
        return a->displayName().compare(b->displayName(), Qt::CaseInsensitive) < 0;
    });
    // The completion cache is read again as the connection connects (none
    // while the core offers no helper).
    if (details) {
        // This step also runs after a failed listing. The helper is given a copy of the details,
        // not the ones the tree uses.
        if (const std::shared_ptr<QBAutocompleteHelper> completion = details->sharedAutocompleteHelper())
            completion->requestEntriesForDBC(details->copyWithZone(), QBAutocompleteHelper::connectTimestamp());
    }
    return databases;
}

void MongoDBDatabaseTreeEntryServer::beginLoadingSearchResults(const QBDatabaseTreeEntryList& databases, bool force)
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    QHash<QString, std::shared_ptr<MongoDBDatabaseTreeEntryDatabase>> byName;
    for (const QBDatabaseTreeEntryPointer& entry : databases) {
        // The cast drops children that are not databases, such as the placeholder for an empty
        // server in a restored tree.
        if (const auto database = std::dynamic_pointer_cast<MongoDBDatabaseTreeEntryDatabase>(entry))
            byName.insert(database->databaseName(), database);
    }
    const QStringList names = byName.keys();
    // With no databases or no details there is nothing to fetch or to file rows under.
    if (names.isEmpty() || !details)
        return;
    // The closure takes everything by value, since it may run after this method and its locals are
    // gone. The semaphore is a member so that successive requests meet at the same one.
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
    // The base class has to run first: the refresh below reads the children and details that it
    // restores.
    MorrowDatabaseTreeServerRootOf::initWithDictionaryRepresentation(dictionary, dbc);
    // Not forced, unlike a reload the user insists on; a tree restored without children refreshes
    // nothing.
    beginLoadingSearchResults(childTreeEntries().value_or(QBDatabaseTreeEntryList()), false);
}

QBDatabaseTreeEntryPointer MongoDBDatabaseTreeEntryServer::treeEntryForMetadataObject(const MorrowMetadataObject& object)
{
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryPointer made;
    // Type 4 becomes a collection and type 8 a field. Other types get a plain entry that shows the
    // name and is not marked as a search result.
    if (object.objectType == 4) {
        made = MongoDBDatabaseTree::collectionEntry(object.name);
    } else if (object.objectType == 8) {
        auto column = QBDatabaseTreeEntry::create<MongoDBDatabaseTreeEntryColumn>();
        // A missing table name gives a path with one empty part, not an empty path.
        column->setCollectionPath({object.tableName.value_or(QString())});
        column->setColumnName(object.name);
        // MongoDB uses "_id" as the primary key of each collection, so the name alone decides.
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

#include "moc_MongoDBDatabaseTreeEntryServer.cpp"
