/*
 * Builds the root node of the MySQL tree and registers the tree's node classes by name.
 * loadEntriesAsync runs loadDatabases on a worker, then turns the result into children on the main
 * thread: the accounts folder unless the connection is a sample, followed by the databases, an
 * error entry or a placeholder. The same step starts refreshSearchCache, which reads the
 * connection's searchable objects in the background and passes them to the shared
 * MorrowSearchDatabaseHelper. The node's version text is saved with the tree and shown again on
 * restore.
 */
#include "Tree/MySQLDatabaseTreeEntryServer.h"
#include "Tree/MySQLDatabaseTreeEntryDatabase.h"
#include "Tree/MySQLDatabaseTreeEntryNoDatabases.h"

#include "Tree/MySQLDatabaseTreeEntryDatabaseTable.h"
#include "Tree/MySQLDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/MySQLTreeEntrySectionTableIndexes.h"
#include "Tree/MySQLTreeEntryTableIndex.h"
#include "Tree/MySQLDatabaseTreeEntryStoredProcedure.h"
#include "Tree/MySQLDatabaseTreeEntryFunction.h"
#include "Tree/MySQLTreeEntryTriggerIndex.h"
#include "Tree/MySQLDatabaseTreeEntryUser.h"
#include "Tree/MySQLDatabaseTreeEntrySectionTables.h"
#include "Tree/MySQLDatabaseTreeEntrySectionViews.h"
#include "Tree/MySQLDatabaseTreeEntrySectionProgrammability.h"
#include "Tree/MySQLDatabaseTreeEntrySectionStoredProcedures.h"
#include "Tree/MySQLDatabaseTreeEntrySectionFunctions.h"
#include "Tree/MySQLDatabaseTreeEntrySectionTriggers.h"
#include "Tree/MySQLDatabaseTreeEntrySectionUsers.h"

#include <MorrowMySQLCore/Client/MySQLClient.h>
#include <MorrowMySQLCore/Version/MySQLVersionHelper.h>

#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <MorrowCore/Metadata/MorrowSearchDatabaseHelper.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>

#include <algorithm>

namespace MySQLDatabaseTree {

// Ties each class name to a factory so a node can be made from its name. The static local runs the
// lambda on the first call only, and a second thread arriving meanwhile waits for it. A new node
// class needs a line here.
void registerClasses()
{
    static const bool registered = [] {
// #Class makes the key from the class name itself, whereas className() in the section headers is a
// separate string that has to be kept equal to it.
#define MORROW_MYSQL_TREE_CLASS(Class) \
    QBDatabaseTreeEntry::registerEntryClass(QStringLiteral(#Class), [] { return QBDatabaseTreeEntry::create<Class>(); })
        MORROW_MYSQL_TREE_CLASS(MySQLDatabaseTreeEntryServer);
        MORROW_MYSQL_TREE_CLASS(MySQLDatabaseTreeEntryDatabase);
        MORROW_MYSQL_TREE_CLASS(MySQLDatabaseTreeEntryNoDatabases);
        MORROW_MYSQL_TREE_CLASS(MySQLDatabaseTreeEntrySectionTables);
        MORROW_MYSQL_TREE_CLASS(MySQLDatabaseTreeEntrySectionViews);
        MORROW_MYSQL_TREE_CLASS(MySQLDatabaseTreeEntrySectionProgrammability);
        MORROW_MYSQL_TREE_CLASS(MySQLDatabaseTreeEntrySectionStoredProcedures);
        MORROW_MYSQL_TREE_CLASS(MySQLDatabaseTreeEntrySectionFunctions);
        MORROW_MYSQL_TREE_CLASS(MySQLDatabaseTreeEntrySectionTriggers);
        MORROW_MYSQL_TREE_CLASS(MySQLDatabaseTreeEntrySectionUsers);
        MORROW_MYSQL_TREE_CLASS(MySQLDatabaseTreeEntryDatabaseTable);
        MORROW_MYSQL_TREE_CLASS(MySQLDatabaseTreeEntryDatabaseTableColumn);
        MORROW_MYSQL_TREE_CLASS(MySQLTreeEntrySectionTableIndexes);
        MORROW_MYSQL_TREE_CLASS(MySQLTreeEntryTableIndex);
        MORROW_MYSQL_TREE_CLASS(MySQLDatabaseTreeEntryStoredProcedure);
        MORROW_MYSQL_TREE_CLASS(MySQLDatabaseTreeEntryFunction);
        MORROW_MYSQL_TREE_CLASS(MySQLTreeEntryTriggerIndex);
        MORROW_MYSQL_TREE_CLASS(MySQLDatabaseTreeEntryUser);
#undef MORROW_MYSQL_TREE_CLASS
        return true;
    }();
    Q_UNUSED(registered)
}

// The version is looked up by connection id and not asked from the server here. Null details, an
// unknown id and an empty version all give "MySQL Unknown version".
QString versionText(const std::shared_ptr<MorrowDBC>& dbc)
{
    const std::optional<QString> version =
        dbc ? MySQLVersionHelper::sharedInstance().versionForIdentifier(dbc->connectionId()) : std::nullopt;
    return QStringLiteral("MySQL %1").arg(version && !version->isEmpty() ? *version : QStringLiteral("Unknown version"));
}

// Null details answer false, the same as a newer server, so callers that go on to use the details
// must test them separately.
bool isVersion4OrOlder(const std::shared_ptr<MorrowDBC>& dbc)
{
    return dbc && MySQLVersionHelper::sharedInstance().isVersion4OrOlder(dbc->connectionId());
}

} // namespace MySQLDatabaseTree

// The server.

void MySQLDatabaseTreeEntryServer::customInit()
{
    // Placeholder text that stays until a load delivers the version or a saved dictionary replaces
    // it.
    setDetails(QObject::tr("Loading version"));
    // Separate from loadSemaphore(), so a search refresh and a database load do not hold the same
    // lock.
    m_searchLoadSemaphore = std::make_shared<QBSemaphore>(QStringLiteral("MySQLDatabaseTreeEntryServer.search"), 1);
}

// The alias wins over the host: alias "Shop" with user "root" shows "Shop (root)", and without an
// alias "localhost (root)". A node without details falls back to the base class.
QString MySQLDatabaseTreeEntryServer::displayName() const
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details)
        return QBDatabaseTreeEntry::displayName();
    const QString name = details->alias().isEmpty() ? details->host() : details->alias();
    return QStringLiteral("%1 (%2)").arg(name, details->username());
}

QIcon MySQLDatabaseTreeEntryServer::image() const
{
    // An absent server icon is replaced by the general database one.
    const QIcon own = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Server-MySQL"));
    return own.isNull() ? databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database")) : own;
}

// Called in each load cycle, so the accounts folder is a new node after a refresh.
std::shared_ptr<QBDatabaseTreeEntry> MySQLDatabaseTreeEntryServer::createUsersSection()
{
    auto users = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntrySectionUsers>();
    QBDatabaseTreeLoading::adoptChild(users, shared_from_this());
    return users;
}

// Starts one load cycle and returns false at once if the node may not refresh. The first lambda
// does the queries on the worker, the second builds the child list from their result.
bool MySQLDatabaseTreeEntryServer::loadEntriesAsync(bool force)
{
    if (!canRefresh())
        return false;
    // The database the details name, once, limits what the tree shows.
    if (!m_allowedDatabaseNames && dbc() && !dbc()->database().isEmpty())
        m_allowedDatabaseNames = QStringList{dbc()->database()};
    // The worker holds the node weakly, so a tree closed during the load can be freed. Details and
    // the allowed names are copied here so that the worker does not read members the main thread
    // may change.
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::shared_ptr<MorrowDBC> details = dbc();
    const std::optional<QStringList> allowed = m_allowedDatabaseNames;
    // Written on the worker, read on the main thread after it.
    const auto names = std::make_shared<QSet<QString>>();
    // Stays empty if the query block never runs, which the finishing step reads as no news.
    const auto version = std::make_shared<QString>();
    return QBDatabaseTreeLoading::loadCycle(
        shared_from_this(), loadSemaphore(), force,
        [weakSelf, details, allowed, names, version](QBError* error) {
            // A node that is gone by now yields an empty list without touching the server.
            const auto self = std::static_pointer_cast<MySQLDatabaseTreeEntryServer>(weakSelf.lock());
            return self ? self->loadDatabases(details, allowed, names.get(), version.get(), error) : QBDatabaseTreeEntryList();
        },
        [names, version, forced = force](const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded,
                                          const QBError& error) {
            auto* self = static_cast<MySQLDatabaseTreeEntryServer*>(entry.get());
            // An empty version leaves the text from before in place, for example after a failed
            // refresh.
            if (!version->isEmpty())
                self->setDetails(*version);
            // A sample connection gets no accounts folder; for others it comes first, even when
            // the databases could not be loaded.
            const bool sample = self->dbc() && self->dbc()->isSampleDBC();
            QBDatabaseTreeEntryList children;
            if (!sample)
                children.append(self->createUsersSection());
            if (!error.isNull()) {
                QBLog(QStringLiteral("Load databases failed with error: %1.").arg(error.localizedDescription()));
                // Names from an earlier load are dropped, as they no longer describe what the tree
                // shows.
                self->setInternalDatabaseNames({});
                children.append(self->createErrorDetailsTreeEntry(error));
            } else if (!loaded.isEmpty()) {
                children.append(loaded);
                // names holds every database the server listed, while loaded holds only the
                // permitted ones.
                self->setLoadedDatabaseNames(*names);
                // The flag falls with the first load that yields a database, so a failed or empty
                // attempt does not use it up. A lone database is opened at once; later refreshes
                // leave the expansion alone.
                if (self->m_firstLoad) {
                    self->m_firstLoad = false;
                    if (loaded.size() == 1)
                        loaded.last()->setExpanded(true);
                }
            } else {
                // Reached without an error when nothing was listed or permitted, for example when
                // the allowed name is "shop" and the server has no such database.
                auto none = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntryNoDatabases>();
                none->setDbc(self->dbc());
                none->setDelegate(self->weakDelegate());
                none->setParent(entry);
                children.append(none);
            }
            // The children are set after this returns: the refresh takes the new ones.
            self->refreshSearchCache(databaseNamesOf(children), forced);
            return children;
        });
}

// Returns the permitted databases sorted by name, and through the pointers all names and the
// version text. allDatabaseNames and version are written without a check and must not be null. On
// failure the list is empty and error is set.
QBDatabaseTreeEntryList MySQLDatabaseTreeEntryServer::loadDatabases(const std::shared_ptr<MorrowDBC>& details,
                                                                    const std::optional<QStringList>& allowed,
                                                                    QSet<QString>* allDatabaseNames, QString* version, QBError* error)
{
    const std::optional<QString> listing = QBDatabaseTreeLoading::storedQuery(details, QStringLiteral("General_ListDatabases"));
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    const std::weak_ptr<QBDatabaseTreeEntryProtocol> delegate = weakDelegate();
    QBDatabaseTreeEntryList databases;
    QStringList shown;
    QBError failure;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // All outputs start empty in the block, so running it again would not add the same
            // rows twice.
            allDatabaseNames->clear();
            databases.clear();
            shown.clear();
            *version = MySQLDatabaseTree::versionText(client->dbc());
            // rows can be null when the query fails, hence the test before next(); the failure
            // itself arrives through blockError.
            const auto rows = client->executeQuery(listing.value_or(QString()), blockError);
            while (rows && rows->next(blockError)) {
                const QString name = rows->stringForColumnIndex(0).value_or(QString());
                // Recorded before the filter, so databases that are held back still count as
                // known.
                allDatabaseNames->insert(name);
                // No list and an empty list both mean no limit. Otherwise case is ignored: an
                // allowed "Shop" lets "shop" through but not "shop_old".
                const bool permitted = !allowed || allowed->isEmpty()
                                       || std::any_of(allowed->cbegin(), allowed->cend(), [&](const QString& one) {
                                              return one.compare(name, Qt::CaseInsensitive) == 0;
                                          });
                if (!permitted)
                    continue;
                shown.append(name);
                auto database = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntryDatabase>();
                database->setDatabaseName(name);
                database->setParent(self);
                database->setDelegate(delegate);
                // Each database gets its own copy because its name is written into the details; on
                // a shared object every node would end up bound to the last name.
                std::shared_ptr<MorrowDBC> bound = QBDatabaseTreeLoading::copyOf(details);
                if (bound)
                    bound->setDatabase(name);
                database->setDbc(bound);
                databases.append(database);
            }
        },
        QBDatabaseTreeLoading::queryIdentifier(className(), QStringLiteral("loadDatabases:allDatabaseNames:error:")), details, &failure);
    // Rows read before the failure are discarded, so the caller sees either the full list or an
    // error.
    if (!failure.isNull()) {
        MySQLClient::reportError(QBError(QStringLiteral("mysqsql.databaseTree.loadDatabases"), failure.code(), failure.userInfo()),
                                 {{QStringLiteral("Query"), listing.value_or(QString())}});
        QBSetError(error, failure);
        return {};
    }
    // Sorted by what the user reads, in locale order; stable, so equal names keep the server's
    // order.
    std::stable_sort(databases.begin(), databases.end(), [](const QBDatabaseTreeEntryPointer& a, const QBDatabaseTreeEntryPointer& b) {
        return QBDatabaseTreeLoading::localizedLessThan(a->displayName(), b->displayName());
    });
    // Autocompletion is asked for the permitted databases only, with its own copy of the details.
    // shown keeps the server's order, as only databases was sorted.
    if (details) {
        if (const std::shared_ptr<QBAutocompleteHelper> completion = details->sharedAutocompleteHelper())
            completion->requestEntriesForDBC(details->copyWithZone(), shown, QBAutocompleteHelper::connectTimestamp());
    }
    return databases;
}

// Fills in the options of the common server menu: no new query item, and an extra block with the
// flush commands.
QMenu* MySQLDatabaseTreeEntryServer::menu(QWidget* parent)
{
    ServerMenuItems items;
    items.newQuery = false;
    // Only this is captured, by value, since the function is stored in items and gets the menu as
    // its argument. The inner flush may capture by reference because it is not used after this
    // block.
    items.extra = [this](QMenu* made) {
        const auto flush = [&](const QString& item, const QString& title, const QString& query) {
            // Title and statement travel in the item's data under keys prefixed with the
            // application identifier.
            made->addAction(makeMenuItem(item, &QBDatabaseTreeContextHelper::executeQueryTab,
                                         QVariantMap{{QBApplicationIdentifier + QStringLiteral(".executeQueryTitle"), title},
                                                     {QBApplicationIdentifier + QStringLiteral(".executeQueryQuery"), query}},
                                         made));
        };
        flush(QStringLiteral("Flush Hosts"), QStringLiteral("Flush hosts"), QStringLiteral("FLUSH HOSTS;"));
        flush(QStringLiteral("Flush Tables"), QStringLiteral("Flush tables"), QStringLiteral("FLUSH TABLES;"));
        flush(QStringLiteral("Flush logs"), QStringLiteral("Flush logs"), QStringLiteral("FLUSH LOGS;"));
        made->addSeparator();
    };
    return serverMenu(parent, items);
}

// Restores the node from a saved tree, with a copy of the details so that the node does not share
// the caller's object.
void MySQLDatabaseTreeEntryServer::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                    const std::shared_ptr<MorrowDBC>& dbc)
{
    MorrowDatabaseTreeServerRootOf::initWithDictionaryRepresentation(dictionary, QBDatabaseTreeLoading::copyOf(dbc));
    // A dictionary without a saved version clears the text until the next load.
    setDetails(dictionary.value(QStringLiteral("mysqlVersion")).toString());
    // Last, because it reads the children and its background work reads dbc(), which the base
    // class call has to set up first.
    beginLoadingSearchResults(false);
}

QVariantMap MySQLDatabaseTreeEntryServer::dictionaryRepresentation() const
{
    QVariantMap dictionary = MorrowDatabaseTreeServerRootOf::dictionaryRepresentation();
    // The qualified call takes the base class's text even if a subclass overrides details(). It is
    // stored under mysqlVersion, the key read back on restore.
    const QString version = QBDatabaseTreeEntry::details();
    if (version.compare(QStringLiteral("Loading version"), Qt::CaseInsensitive) != 0
        && version.compare(QStringLiteral("Unknown version"), Qt::CaseInsensitive) != 0)
        dictionary.insert(QStringLiteral("mysqlVersion"), version);
    return dictionary;
}

// Turns a search hit into a node of the matching class under this server. The result is a fresh
// node, not one looked up among the loaded children.
QBDatabaseTreeEntryPointer MySQLDatabaseTreeEntryServer::treeEntryForMetadataObject(const MorrowMetadataObject& object)
{
    QBDatabaseTreeEntryPointer made;
    bool hit = true;
    switch (object.objectType) {
    // Both types share the table entry class; 512 sets the same flag that the views folder passes
    // for a view.
    case 4:
    case 512:
        made = MySQLDatabaseTreeEntryDatabaseTable::create(object.name, object.objectType == 512);
        break;
    case 256:
        made = MySQLDatabaseTreeEntryStoredProcedure::create(object.name, object.name);
        break;
    case 32:
        made = MySQLDatabaseTreeEntryFunction::create(object.name, object.name);
        break;
    case 8: {
        // A column needs more than its name: the table it belongs to, the key mark and a details
        // text are copied from the metadata object.
        auto column = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntryDatabaseTableColumn>();
        column->setColumnName(object.name);
        column->setTableName(object.tableName.value_or(QString()));
        column->setIsPrimaryKey(object.isPrimaryKey);
        column->setDetails(QBDatabaseTreeLoading::metadataColumnDetails(object));
        made = column;
        break;
    }
    // An unknown type still gives a plain node with the object's name, so the caller never gets
    // null, but it is not marked as a search result.
    default:
        made = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
        made->setDisplayName(object.name);
        hit = false;
        break;
    }
    // Done for known and unknown types alike, so the node is attached before it is returned.
    QBDatabaseTreeLoading::adoptChild(made, shared_from_this());
    if (hit)
        made->setIsSearchResult(true);
    return made;
}

void MySQLDatabaseTreeEntryServer::beginLoadingSearchResults(bool forceRefresh)
{
    // The snapshot of the databases is taken here, on the main thread.
    refreshSearchCache(databaseNamesOf(childTreeEntries().value_or(QBDatabaseTreeEntryList())), forceRefresh);
}

// Only database nodes count; the accounts folder, an error entry or the placeholder fail the cast.
// After a failed load the result is therefore empty.
QStringList MySQLDatabaseTreeEntryServer::databaseNamesOf(const QBDatabaseTreeEntryList& children)
{
    QStringList names;
    for (const QBDatabaseTreeEntryPointer& child : children)
        if (const auto database = std::dynamic_pointer_cast<MySQLDatabaseTreeEntryDatabase>(child))
            names.append(database->databaseName());
    return names;
}

// Takes the names as an argument because the load cycle calls it before its new children are set
// on the node.
void MySQLDatabaseTreeEntryServer::refreshSearchCache(const QStringList& names, bool forceRefresh)
{
    QBLog(QStringLiteral("MySQLDatabaseTreeEntryServer beginLoadingSearchResults (forceRefresh: %1)")
              .arg(forceRefresh ? QStringLiteral("YES") : QStringLiteral("NO")));
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    // The background step holds the node weakly and does nothing if it has been freed before its
    // turn.
    QBDatabaseTreeSearchCopy::refreshInBackground(&m_searchLoadSemaphore, QStringLiteral("MySQLDatabaseTreeEntryServer.search"),
                                                  [weakSelf, names, forceRefresh] {
                                                      QBError error;
                                                      if (const auto self = std::static_pointer_cast<MySQLDatabaseTreeEntryServer>(weakSelf.lock()))
                                                          self->updateSearchEntries(names, forceRefresh, &error);
                                                  });
}

// Reads the searchable objects of all databases with one query and hands them to the shared
// helper. databaseNames only decides whether the query runs. False is returned only for a server
// of version 4 or older; a failed query is reported, not returned.
bool MySQLDatabaseTreeEntryServer::updateSearchEntries(const QStringList& databaseNames, bool forceRefresh, QBError*)
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (MySQLDatabaseTree::isVersion4OrOlder(details))
        return false;
    // Nothing to search counts as done. This is also where null details stop, since the version
    // test above lets them pass.
    if (databaseNames.isEmpty() || !details)
        return true;
    QElapsedTimer timer;
    timer.start();
    const QString query = QBDatabaseTreeLoading::storedQuery(details, QStringLiteral("List_SearchableDatabaseEntries")).value_or(QString());
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    // The loader captures locals by reference, so it must be run before this call returns.
    MorrowSearchDatabaseHelper::sharedInstance().refreshBulkForConnectionId(
        details->connectionId(), details->username(), forceRefresh,
        [&](const QString&, const QString&, QBError*) -> std::optional<QHash<QString, QList<QVariantMap>>> {
            // Groups the rows by database: a row of "shop", "orders", "table" is added under
            // "shop" with "orders" as display and object name and "TABLE" as type.
            QHash<QString, QList<QVariantMap>> byDatabase;
            QBError failure;
            self->executeQueryBlock(
                [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                    // Emptied at the start of the block, so a repeated run does not list objects
                    // twice.
                    byDatabase.clear();
                    const auto rows = client->executeQuery(query, blockError);
                    while (rows && rows->next(blockError)) {
                        const QString name = rows->stringForColumnIndex(1).value_or(QString());
                        // The tree's scopes know the types in capitals.
                        byDatabase[rows->stringForColumnIndex(0).value_or(QString())].append(
                            QVariantMap{{QStringLiteral("display"), name},
                                        {QStringLiteral("objectName"), name},
                                        {QStringLiteral("type"), rows->stringForColumnIndex(2).value_or(QString()).toUpper()}});
                    }
                },
                QBDatabaseTreeLoading::queryIdentifier(className(), QStringLiteral("updateSearchEntriesModern:forceRefresh:error:")),
                details, &failure);
            // nullopt marks a failed read, which differs from an empty hash for a connection
            // without objects. Rows gathered before the failure are dropped.
            if (!failure.isNull()) {
                details->reportSQLError(failure, {{QStringLiteral("Query"), query}});
                return std::nullopt;
            }
            return byDatabase;
        },
        [timer] {
            // The timer is captured by value and keeps its starting point, so this measures from
            // the start above. Milliseconds become seconds: 7200 gives 7.2.
            QBLogHelper::sharedInstance().logErrorMessage(QStringLiteral("slow"), QStringLiteral("mysqsql.databaseTree.updateSearchEntries.slow"),
                                                          QVariantMap(), double(timer.elapsed()) / 1000.0, 5.0);
        });
    return true;
}

