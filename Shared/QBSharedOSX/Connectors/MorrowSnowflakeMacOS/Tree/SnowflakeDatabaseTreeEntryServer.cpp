/*
 * Builds the root entry of a server's tree: it lists the databases, binds a connection to each and
 * keeps the search copy in step with them. loadEntriesAsync gives loadCycle two functions: one
 * gathers databases, names and version on a worker, the other publishes them on the main thread or
 * puts an error or placeholder entry in their place. The second also starts a background refresh
 * that asks each database for its search entries. The namespace functions hold what the Snowflake
 * entries share: class registration, the default schema and case-blind comparison.
 */
#include "Tree/SnowflakeDatabaseTreeEntryServer.h"

#include "Tree/SnowflakeDatabaseTreeEntryDatabaseFunction.h"
#include "Tree/SnowflakeDatabaseTreeEntryDatabaseTable.h"
#include "Tree/SnowflakeDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/SnowflakeDatabaseTreeEntrySectionFunctions.h"
#include "Tree/SnowflakeDatabaseTreeEntrySectionTableColumns.h"
#include "Tree/SnowflakeDatabaseTreeEntrySectionTableIndexes.h"
#include "Tree/SnowflakeDatabaseTreeEntrySectionTableKeys.h"
#include "Tree/SnowflakeDatabaseTreeEntrySectionTables.h"
#include "Tree/SnowflakeDatabaseTreeEntrySectionViews.h"
#include "Tree/SnowflakeDatabaseTreeEntryTableIndex.h"
#include "Tree/SnowflakeDatabaseTreeSections.h"
#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowConnectionHelper.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <MorrowSnowflakeCore/Connection/SnowflakeDatabaseConnectionDetails.h>
#include <MorrowSnowflakeCore/Version/SnowflakeDefaultSchemaHelper.h>
#include <MorrowSnowflakeCore/Version/SnowflakeVersionHelper.h>
#include <MorrowSnowflakeMacOS/Tree/SnowflakeDatabaseTreeEntryDatabase.h>
#include <MorrowSnowflakeMacOS/Tree/SnowflakeDatabaseTreeEntryNoDatabases.h>
#include <MorrowSnowflakeMacOS/Tree/SnowflakeDatabaseTreeEntrySchema.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QElapsedTimer>
#include <QMenu>
#include <QSet>

#include <algorithm>
#include <memory>

namespace SnowflakeDatabaseTree {

// Registers a factory under each class name. The work sits in the initializer of a static, so it
// runs once even if several threads call this, and later calls do nothing.
void registerClasses()
{
    static const bool registered = [] {
// #Class makes the key from the type's own name, so renaming a class also changes the key it is
// registered under.
#define MORROW_SNOWFLAKE_TREE_CLASS(Class) \
    QBDatabaseTreeEntry::registerEntryClass(QStringLiteral(#Class), [] { return QBDatabaseTreeEntry::create<Class>(); })
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntryServer);
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntryDatabase);
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntrySchema);
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntryNoDatabases);
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntrySectionViews);
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntrySectionFunctions);
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntryDatabaseFunction);
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntrySectionTables);
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntryDatabaseTable);
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntryDatabaseTableColumn);
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntrySectionTableColumns);
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntrySectionTableKeys);
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntrySectionTableIndexes);
        MORROW_SNOWFLAKE_TREE_CLASS(SnowflakeDatabaseTreeEntryTableIndex);
#undef MORROW_SNOWFLAKE_TREE_CLASS
        return true;
    }();
    Q_UNUSED(registered)
}

// Null for a null pointer and for details of another connection type, so callers must check the
// result.
std::shared_ptr<SnowflakeDatabaseConnectionDetails> snowflakeDetails(const std::shared_ptr<MorrowDBC>& dbc)
{
    return std::dynamic_pointer_cast<SnowflakeDatabaseConnectionDetails>(dbc);
}

// Without a connection the answer is an empty string, which sortTables takes as no default schema.
QString defaultSchemaOf(const std::shared_ptr<MorrowDBC>& dbc)
{
    return dbc ? SnowflakeDefaultSchemaHelper::sharedInstance().schemaForDBC(dbc) : QString();
}

// Both sides are lower-cased and then compared by locale: ORDERS and orders give 0, otherwise the
// sign tells the order.
int compareIgnoringCase(const QString& first, const QString& second)
{
    return QString::localeAwareCompare(first.toLower(), second.toLower());
}

} // namespace SnowflakeDatabaseTree

// The server.

void SnowflakeDatabaseTreeEntryServer::customInit()
{
    // Shown until the main-thread step of a load writes the version over it.
    setDetails(QStringLiteral("Loading version"));
}

// The alias wins over the host: alias Sales with user reader gives "Sales (reader)", and without
// an alias the host takes its place.
QString SnowflakeDatabaseTreeEntryServer::displayName() const
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details)
        return QBDatabaseTreeEntry::displayName();
    const QString name = details->alias().isEmpty() ? details->host() : details->alias();
    return QStringLiteral("%1 (%2)").arg(name, details->username());
}

// Both icons are made on the first call and then shared by all server entries. The fallback is
// used when the Snowflake image is null.
QIcon SnowflakeDatabaseTreeEntryServer::image() const
{
    static const QIcon own = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Server-Snowflake"));
    static const QIcon fallback = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database"));
    return own.isNull() ? fallback : own;
}

// A null is logged and ignored, so the entry keeps the connection it had.
void SnowflakeDatabaseTreeEntryServer::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    if (!dbc) {
        QBLog(QStringLiteral("Cannot set database connection details to be nil."));
        return;
    }
    MorrowDatabaseTreeServerRootOf::setDbc(dbc);
}

// Gives up at once only if the entry can't refresh and has no children either. Otherwise the
// worker function reads the server and the main-thread function turns the outcome into children;
// the two share only the names and version objects.
bool SnowflakeDatabaseTreeEntryServer::loadEntriesAsync(bool force)
{
    const bool hasChildren = !childTreeEntries().value_or(QBDatabaseTreeEntryList()).isEmpty();
    if (!canRefresh() && !hasChildren)
        return false;
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    // Read once here, so the worker need not ask the entry for its connection.
    const std::shared_ptr<MorrowDBC> details = dbc();
    // Written on the worker, read on the main thread after it.
    const auto names = std::make_shared<QSet<QString>>();
    const auto version = std::make_shared<QString>();
    return QBDatabaseTreeLoading::loadCycle(
        shared_from_this(), loadSemaphore(), force,
        [weakSelf, details, names, version](QBError* error) {
            // The function itself holds only a weak pointer, so an entry that is gone gives an
            // empty list. Once locked, the entry stays alive until its databases are read.
            const auto self = std::static_pointer_cast<SnowflakeDatabaseTreeEntryServer>(weakSelf.lock());
            if (!self)
                return QBDatabaseTreeEntryList();
            QElapsedTimer timer;
            timer.start();
            // The version stays empty when the details are not Snowflake's.
            if (const auto snowflake = SnowflakeDatabaseTree::snowflakeDetails(details))
                *version = SnowflakeVersionHelper::sharedInstance().versionForDBC(snowflake);
            QBDatabaseTreeEntryList loaded = self->loadDatabases(details, names.get(), error);
            QBLog(QStringLiteral("SnowflakeDatabaseTreeEntryServer load databases took %1 seconds. (%2 entries).")
                      .arg(timer.elapsed() / 1000.0, 0, 'f', 2)
                      .arg(loaded.size()));
            return loaded;
        },
        [names, version, forced = force](const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded,
                                         const QBError& error) {
            auto* self = static_cast<SnowflakeDatabaseTreeEntryServer*>(entry.get());
            self->setDetails(*version);
            QBDatabaseTreeEntryList children = loaded;
            QStringList sorted(names->cbegin(), names->cend());
            // An error with no earlier children shows an error entry, and an empty list without an
            // error shows the no-databases entry. In both cases the names are cleared, since no
            // database is listed. In the remaining cases, an error over existing children among
            // them, the loaded list and its names go through unchanged.
            if (!error.isNull() && self->childTreeEntries().value_or(QBDatabaseTreeEntryList()).isEmpty()) {
                children = {self->createErrorDetailsTreeEntry(error)};
                sorted.clear();
            } else if (error.isNull() && loaded.isEmpty()) {
                auto none = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryNoDatabases>();
                QBDatabaseTreeLoading::adoptChild(none, entry);
                children = {none};
                sorted.clear();
            }
            // Gets the final children, placeholders included; updateSearchEntries passes over what
            // is not a database.
            self->beginLoadingSearchResults(children, forced);
            // A lone entry is opened at once, be it the only database or a placeholder; with two
            // or more, none is opened here.
            if (children.size() == 1)
                children.first()->setExpanded(true);
            // The names come out of a hash set in no fixed order, so they are sorted before they
            // are published.
            std::sort(sorted.begin(), sorted.end(), QBDatabaseTreeLoading::localizedLessThan);
            self->setInternalDatabaseNames(sorted);
            return children;
        });
}

// Fills names and the returned list from the same rows. After a failure it reports the error,
// passes it on and still returns the databases read so far.
QBDatabaseTreeEntryList SnowflakeDatabaseTreeEntryServer::loadDatabases(const std::shared_ptr<MorrowDBC>& details,
                                                                        QSet<QString>* names, QBError* error)
{
    const bool showSystem = QBUserDefaults::standardUserDefaults().boolForKey(SnowflakeDatabaseTree::displaySystemDatabasesKey);
    static const QStringList systemNames{QStringLiteral("model"), QStringLiteral("master"), QStringLiteral("msdb"),
                                         QStringLiteral("tempdb")};
    const QString query = QBDatabaseTreeLoading::storedQuery(details, QStringLiteral("General_ListDatabases")).value_or(QString());
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList databases;
    QBError failure;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Both are cleared together, so a repeated run of the block can't leave names without
            // entries.
            names->clear();
            databases.clear();
            const std::shared_ptr<DatabaseResultSet> rows = client->executeQuery(query, blockError);
            while (rows && rows->next(blockError)) {
                const QString name = rows->stringForColumn(QStringLiteral("name")).value_or(QString());
                // Nameless rows are skipped. The system names are matched whole and only while the
                // setting hides them: master is dropped, masterdata stays.
                if (name.isEmpty() || (!showSystem && systemNames.contains(name)))
                    continue;
                names->insert(name);
                auto database = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryDatabase>();
                database->setParent(self);
                database->setDelegate(weakDelegate());
                database->setDisplayName(name);
                database->setDatabaseName(name);
                // setDatabase is called on this database's own copy; on shared details each pass
                // would move the earlier databases to the latest name.
                std::shared_ptr<MorrowDBC> bound = QBDatabaseTreeLoading::copyOf(details);
                if (bound)
                    bound->setDatabase(name);
                database->setDbc(bound);
                databases.append(database);
            }
        },
        QBDatabaseTreeLoading::queryIdentifier(className(), QStringLiteral("loadDatabases:allDatabaseNames:")), details, &failure);
    if (!failure.isNull()) {
        QBDatabaseTreeLoading::reportFailure(details, QStringLiteral("snowflake.databaseTree.loadServer"), failure, query);
        QBSetError(error, failure);
    }
    // Autocompletion gets the names after a failure too, with those read until then, possibly
    // none.
    if (details) {
        if (const std::shared_ptr<QBAutocompleteHelper> helper = details->sharedAutocompleteHelper())
            helper->requestEntriesForDBC(details->copyWithZone(), QStringList(names->cbegin(), names->cend()),
                                         QBAutocompleteHelper::connectTimestamp());
    }
    return databases;
}

// The background task holds the entries strongly but the server weakly: if the server is gone when
// the task runs, nothing is refreshed. The error stays local to the task.
void SnowflakeDatabaseTreeEntryServer::beginLoadingSearchResults(const QBDatabaseTreeEntryList& entries, bool forceRefresh)
{
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    QBDatabaseTreeSearchCopy::refreshInBackground(
        &m_searchLoadSemaphore, QStringLiteral("SnowflakeDatabaseTreeEntryServer::searchLoad"),
        [weakSelf, entries, forceRefresh] {
            QBError error;
            if (const auto self = std::static_pointer_cast<SnowflakeDatabaseTreeEntryServer>(weakSelf.lock()))
                self->updateSearchEntries(entries, forceRefresh, &error);
        },
        QBDispatch::QualityOfService::Utility);
}

// Maps each database's name to its entry, then lets refreshDatabases ask for one name at a time
// through the callback. The error parameter is unused and the result is always true, so it tells a
// caller nothing about a failed fetch.
bool SnowflakeDatabaseTreeEntryServer::updateSearchEntries(const QBDatabaseTreeEntryList& entries, bool forceRefresh, QBError*)
{
    QHash<QString, std::shared_ptr<SnowflakeDatabaseTreeEntryDatabase>> byName;
    QStringList names;
    for (const QBDatabaseTreeEntryPointer& entry : entries) {
        const auto database = std::dynamic_pointer_cast<SnowflakeDatabaseTreeEntryDatabase>(entry);
        if (!database)
            continue;
        // The name comes from the bound connection, where loadDatabases put it, and not from the
        // displayed text.
        const QString name = database->dbc() ? database->dbc()->database() : QString();
        byName.insert(name, database);
        names.append(name);
    }
    QBDatabaseTreeSearchCopy::refreshDatabases(
        dbc(), names, forceRefresh,
        [byName](const QString& databaseName, QBError* blockError) -> std::optional<QList<QVariantMap>> {
            // A name with no entry gives nullopt, which keeps "no list" apart from an empty list.
            const auto database = byName.value(databaseName);
            if (!database)
                return std::nullopt;
            // A failed fetch still stores its (empty) list: the database's old hits go.
            return database->fetchSearchEntries(blockError);
        },
        QStringLiteral("Snowflake"));
    return true;
}

QMenu* SnowflakeDatabaseTreeEntryServer::menu(QWidget* parent)
{
    ServerMenuItems items;
    // The refresh item follows canRefresh() at the moment the menu is built.
    items.refresh = canRefresh();
    return serverMenu(parent, items);
}

void SnowflakeDatabaseTreeEntryServer::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                        const std::shared_ptr<MorrowDBC>& dbc)
{
    MorrowDatabaseTreeServerRootOf::initWithDictionaryRepresentation(dictionary, dbc);
    // Must follow the base call, which restores the children this reads. The refresh is not
    // forced, as nothing was loaded from the server.
    beginLoadingSearchResults(childTreeEntries().value_or(QBDatabaseTreeEntryList()), false);
}

// Turns a metadata object into an entry: 4 is a table, 512 a view, 8 a column, and other types
// give a plain entry with just the name. These are not the numbers the folders use, where
// addObject takes 2 for a table and the views folder reacts to 4.
QBDatabaseTreeEntryPointer SnowflakeDatabaseTreeEntryServer::treeEntryForMetadataObject(const MorrowMetadataObject& object)
{
    QBDatabaseTreeEntryPointer made;
    if (object.objectType == 4 || object.objectType == 512) {
        auto table = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryDatabaseTable>();
        // Mode 0 is the one listObjects uses under a single schema. The default schema is left
        // empty.
        table->initInSchema(object.schemaName.value_or(QString()), object.name, QString(), 0);
        table->setIsView(object.objectType == 512);
        table->setIsSearchResult(true);
        made = table;
    } else if (object.objectType == 8) {
        auto column = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryDatabaseTableColumn>();
        column->setColumnName(object.name);
        column->setDisplayName(object.name);
        QStringList parts;
        // Details NUMBER on a nullable column give "NUMBER, null"; without details the text is
        // just "null" or "not null".
        if (object.details && !object.details->isEmpty())
            parts.append(*object.details);
        parts.append(object.isNullable ? QStringLiteral("null") : QStringLiteral("not null"));
        column->setDetails(parts.join(QStringLiteral(", ")));
        column->setIsSearchResult(true);
        made = column;
    } else {
        made = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
        made->setDisplayName(object.name);
    }
    // Common to all three branches. The entry names the server as its parent but is not put among
    // the server's children.
    made->setParent(shared_from_this());
    made->setDelegate(weakDelegate());
    made->setDbc(QBDatabaseTreeLoading::copyOf(dbc()));
    return made;
}
