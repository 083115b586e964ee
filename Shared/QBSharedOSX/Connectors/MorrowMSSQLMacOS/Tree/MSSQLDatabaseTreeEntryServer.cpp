/*
 * Runs the root of a SQL Server tree: it lists databases, adds the Agent folder where available,
 * and keeps the search entries up to date. loadEntriesAsync starts a cycle in which loadDatabases
 * queries on a worker, and a second step on the main thread turns the result into children, an
 * error entry or a "no databases" entry. That step, a restore from a saved map and object
 * notifications lead to beginLoadingSearchResults, which runs updateSearchEntries in the
 * background. The version text shown as the entry's details is also what the search step uses to
 * recognise the server. The namespace helpers serve the other entry classes too.
 */
#include "Tree/MSSQLDatabaseTreeEntryServer.h"

#include "Tree/MSSQLDatabaseTreeEntryAgentJob.h"
#include "Tree/MSSQLDatabaseTreeEntryDatabaseTable.h"
#include "Tree/MSSQLDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/MSSQLDatabaseTreeEntryFederation.h"
#include "Tree/MSSQLDatabaseTreeEntryFunction.h"
#include "Tree/MSSQLDatabaseTreeEntryProgrammabilityType.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionAgent.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionAgentJobs.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionFederations.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionFunctions.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionFunctionsSection.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionProgrammability.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionStoredProcedures.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionTableColumns.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionTableConstraints.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionTableIndexes.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionTableKeys.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionTableTriggers.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionTables.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionTypeSection.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionTypes.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionViews.h"
#include "Tree/MSSQLDatabaseTreeEntryStoredProcedure.h"
#include "Tree/MSSQLDatabaseTreeEntryStoredProcedureParameter.h"
#include "Tree/MSSQLDatabaseTreeEntryTableConstraint.h"
#include "Tree/MSSQLDatabaseTreeEntryTableIndex.h"
#include "Tree/MSSQLDatabaseTreeEntryTableTrigger.h"
#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowMSSQLCore/Connection/MSSQLDatabaseConnectionDetails.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptSupport.h>
#include <MorrowMSSQLCore/Version/MSSQLVersionCache.h>
#include <MorrowMSSQLMacOS/Tree/MSSQLDatabaseTreeEntryDatabase.h>
#include <MorrowMSSQLMacOS/Tree/MSSQLDatabaseTreeEntryNoDatabases.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QElapsedTimer>
#include <QMenu>
#include <QSet>

#include <algorithm>
#include <memory>
#include <optional>

namespace MSSQLDatabaseTree {

// Registers a factory for the entry classes of this tree under their class names. A new entry
// class must be added to the list to be created by name.
void registerClasses()
{
    // The static initialiser runs once, even with calls from several threads, so calling this
    // again registers nothing twice.
    static const bool registered = [] {
// #Class turns the macro argument into the registered name, so renaming a class changes the name
// it is looked up by and must go together with its className().
#define MORROW_MSSQL_TREE_CLASS(Class) \
    QBDatabaseTreeEntry::registerEntryClass(QStringLiteral(#Class), [] { return QBDatabaseTreeEntry::create<Class>(); })
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntryServer);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntryDatabase);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntryNoDatabases);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntrySectionTables);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntrySectionViews);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntryDatabaseTable);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntrySectionTableColumns);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntrySectionTableKeys);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntrySectionTableIndexes);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntrySectionTableTriggers);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntrySectionTableConstraints);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntryDatabaseTableColumn);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntryTableIndex);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntryTableTrigger);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntryTableConstraint);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntrySectionProgrammability);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntrySectionStoredProcedures);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntryStoredProcedure);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntryStoredProcedureParameter);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntrySectionFunctions);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntrySectionFunctionsSection);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntryFunction);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntrySectionTypes);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntrySectionTypeSection);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntryProgrammabilityType);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntrySectionAgent);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntrySectionAgentJobs);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntryAgentJob);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntrySectionFederations);
        MORROW_MSSQL_TREE_CLASS(MSSQLDatabaseTreeEntryFederation);
#undef MORROW_MSSQL_TREE_CLASS
        return true;
    }();
    Q_UNUSED(registered)
}

// Returns null for null details or for details of another kind, so callers have to test the
// result.
std::shared_ptr<MSSQLDatabaseConnectionDetails> mssqlDetails(const std::shared_ptr<MorrowDBC>& dbc)
{
    return std::dynamic_pointer_cast<MSSQLDatabaseConnectionDetails>(dbc);
}

// Details that are not SQL Server details give an empty list, so nothing is hidden.
QStringList hiddenSchemas(const std::shared_ptr<MorrowDBC>& dbc)
{
    const auto details = mssqlDetails(dbc);
    return details ? details->hiddenSchemas() : QStringList();
}

// Hands the parent's delegate and details to the child as they are at this moment, so the parent
// needs both set beforehand. Neither pointer may be null. The child is not added to the parent's
// children; that remains with the caller.
void adopt(const QBDatabaseTreeEntryPointer& child, const QBDatabaseTreeEntryPointer& parent)
{
    child->setParent(parent);
    child->setDelegate(parent->weakDelegate());
    child->setDbc(QBDatabaseTreeLoading::copyOf(parent->dbc()));
}

} // namespace MSSQLDatabaseTree

// The server.

void MSSQLDatabaseTreeEntryServer::customInit()
{
    // A placeholder that stays until a load brings back a version that is not empty.
    setDetails(QStringLiteral("Loading version"));
}

QString MSSQLDatabaseTreeEntryServer::displayName() const
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details)
        return QBDatabaseTreeEntry::displayName();
    // A federation member's root names the federation beside its host.
    if (const QString federation = federationName(); !federation.isEmpty())
        return QStringLiteral("%1: %2").arg(details->host(), federation);
    // Alias "Prod", host "db1" and user "sa" give "Prod (sa)"; without an alias it is "db1 (sa)".
    // In a federation named "Orders" the branch above gives "db1: Orders" instead.
    return QStringLiteral("%1 (%2)").arg(details->alias().isEmpty() ? details->host() : details->alias(), details->username());
}

QString MSSQLDatabaseTreeEntryServer::federationName() const
{
    const auto mssql = MSSQLDatabaseTree::mssqlDetails(dbc());
    return mssql ? mssql->federationName() : QString();
}

QString MSSQLDatabaseTreeEntryServer::tableCellIdentifier() const
{
    // The second identifier is the one prepareCell fills, so the two strings must stay equal.
    return federationName().isEmpty() ? QStringLiteral("MorrowServerDetailsTableCellView") : QStringLiteral("SQLServerTableCellView");
}

bool MSSQLDatabaseTreeEntryServer::prepareCell(QVariantMap* cell)
{
    // Other cells are left untouched, and false tells the caller that nothing was filled in.
    if (!cell || cell->value(QStringLiteral("cellIdentifier")).toString() != u"SQLServerTableCellView")
        return false;
    const std::shared_ptr<MorrowDBC> details = dbc();
    cell->insert(QStringLiteral("serverHostTextField"), details ? details->host() : displayName());
    // The qualified call is needed because the local variable details hides the inherited method
    // of that name. The text is the server version once loaded.
    cell->insert(QStringLiteral("serverVersionTextField"), QBDatabaseTreeEntry::details());
    cell->insert(QStringLiteral("federatedTextField"), federationName());
    return true;
}

QIcon MSSQLDatabaseTreeEntryServer::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Server-MSSQL"));
}

bool MSSQLDatabaseTreeEntryServer::loadEntriesAsync(bool force)
{
    // Entries that cannot refresh, such as search copies, do not start a load.
    if (!canRefresh())
        return false;
    // The named database, once learnt, limits what the tree shows.
    if (!m_allowedDatabaseNames && dbc() && !dbc()->database().isEmpty())
        m_allowedDatabaseNames = QStringList{dbc()->database()};
    // A weak pointer keeps a waiting load from holding the entry alive after the tree has dropped
    // it.
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    // Taken before the worker starts, so the whole load uses the same details object even if the
    // entry is given another one meanwhile.
    const std::shared_ptr<MorrowDBC> details = dbc();
    // Written on the worker, read on the main thread after it.
    const auto names = std::make_shared<QSet<QString>>();
    const auto version = std::make_shared<QString>();
    return QBDatabaseTreeLoading::loadCycle(
        shared_from_this(), loadSemaphore(), force,
        [weakSelf, details, names, version](QBError* error) {
            const auto self = std::static_pointer_cast<MSSQLDatabaseTreeEntryServer>(weakSelf.lock());
            // An entry that is gone by now yields an empty list without any query.
            return self ? self->loadDatabases(details, names.get(), version.get(), error) : QBDatabaseTreeEntryList();
        },
        [names, version, forced = force](const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded, const QBError& error) {
            auto* self = static_cast<MSSQLDatabaseTreeEntryServer*>(entry.get());
            // Done before the error check, so a version learnt in a load that later failed is
            // still shown. An empty version leaves the earlier text alone.
            if (!version->isEmpty())
                self->setDetails(*version);
            if (!error.isNull()) {
                // With children on show, the error joins them and the known database names stay.
                // Without children, the names are cleared and the error becomes the sole entry.
                if (!self->childTreeEntries().value_or(QBDatabaseTreeEntryList()).isEmpty())
                    return QBDatabaseTreeLoading::errorBesideShown(entry, loaded, error);
                self->setInternalDatabaseNames({});
                return QBDatabaseTreeEntryList{self->createErrorDetailsTreeEntry(error)};
            }
            // The Agent folder, when the server has one, comes last.
            const bool agent = !loaded.isEmpty() && dynamic_cast<MSSQLDatabaseTreeEntrySectionAgent*>(loaded.last().get());
            // Three databases and the Agent folder make a list of 4 and a count of 3. A list with
            // just the Agent folder counts 0, so the "no databases" entry takes its place.
            const qsizetype databaseCount = loaded.size() - (agent ? 1 : 0);
            if (databaseCount == 0) {
                self->setInternalDatabaseNames({});
                auto none = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryNoDatabases>();
                MSSQLDatabaseTree::adopt(none, entry);
                return QBDatabaseTreeEntryList{none};
            }
            // These names can outnumber the entries shown, because loadDatabases collects them
            // before it applies the allowed names.
            self->setLoadedDatabaseNames(*names);
            // A single database is opened straight away.
            if (databaseCount == 1)
                loaded.first()->setExpanded(true);
            // An empty database name means that the search entries of all loaded databases are
            // refreshed. The version must be set by now, as the search step reads it from the
            // entry.
            self->beginLoadingSearchResults(loaded, QString(), forced);
            return loaded;
        });
}

// Runs on the worker and hands its results back through the returned list and through names and
// version, which must not be null. The entries are built here but become children only in the main
// thread step of loadEntriesAsync.
QBDatabaseTreeEntryList MSSQLDatabaseTreeEntryServer::loadDatabases(const std::shared_ptr<MorrowDBC>& details,
                                                                    QSet<QString>* names, QString* version, QBError* error)
{
    const auto mssql = MSSQLDatabaseTree::mssqlDetails(details);
    const std::optional<QStringList> allowed = m_allowedDatabaseNames;
    const std::optional<QString> listing = QBDatabaseTreeLoading::storedQuery(details, QStringLiteral("General_ListDatabases"));
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList databases;
    QStringList completion;
    QBError failure;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Clearing the output first means that running the block again starts afresh instead
            // of adding the same databases twice.
            databases.clear();
            completion.clear();
            names->clear();
            // The version is cached by host and port, for example "db1:1433", so connections to
            // the same server share it whatever their user.
            const QString key = details->host() + u':' + QString::number(details->port());
            *version = MSSQLVersionCache::versionFor(key, [&]() -> std::optional<QString> {
                           // Errors are not collected here: if the version cannot be read, the
                           // text stays empty and the database listing still goes ahead.
                           const auto text = QBDatabaseTreeLoading::storedQuery(details, QStringLiteral("DatabaseTree_ServerVersion"));
                           const auto rows = text ? client->executeQuery(*text, nullptr) : nullptr;
                           return rows && rows->next(nullptr) ? rows->stringForColumnIndex(0) : std::nullopt;
                       }).value_or(QString());
            const bool azure = MSSQLVersionCache::isAzure(*version);
            const auto rows = client->executeQuery(listing.value_or(QString()), blockError);
            const QStringList columns = rows ? rows->columnNames() : QStringList();
            // Results without this column are accepted; no database then counts as offline.
            const bool hasState = columns.contains(QStringLiteral("state_desc"), Qt::CaseInsensitive);
            static const QStringList systemNames{QStringLiteral("model"), QStringLiteral("master"), QStringLiteral("msdb"),
                                                 QStringLiteral("tempdb")};
            while (rows && rows->next(blockError)) {
                const QString name = MSSQLScript::text(*rows, 0);
                if (name.isEmpty())
                    continue;
                // System databases need the setting switched on. Details of another kind cannot
                // have it, so these names are left out for them as well. The match is
                // case-sensitive.
                if (!(mssql && mssql->enableSystemDatabases()) && systemNames.contains(name))
                    continue;
                const std::optional<QString> state = hasState ? rows->stringForColumn(QStringLiteral("state_desc")) : std::nullopt;
                // A missing or empty state counts as online; any other text than "ONLINE", in any
                // case, counts as offline.
                const bool offline = state && !state->isEmpty() && state->compare(QStringLiteral("ONLINE"), Qt::CaseInsensitive) != 0;
                // Column 2 decides only for a database that is online on a server other than
                // Azure. An offline database counts as accessible, so the hiding rule below does
                // not remove it.
                const bool access = offline || azure || MSSQLScript::flag(*rows, 2);
                if (!access && mssql && mssql->hideDatabasesUserCannotAccess()) {
                    QBLog(QStringLiteral("MSSQLDatabaseTreeEntryServer:loadDatabases hiding database %1 because the user does not have access.")
                              .arg(name));
                    continue;
                }
                // The position matters: hidden system and inaccessible databases are already out,
                // but names not on the allowed list are still recorded.
                names->insert(name);
                const bool federation = mssql && !mssql->federationStatement().isEmpty();
                // If "Sales" is allowed, a row named "sales" stays and "HR" is dropped; an empty
                // list lets everything through. Federation rows skip this test, because their
                // entries connect to the database in the details and not to the row's name.
                if (allowed && !allowed->isEmpty() && !federation
                    && std::none_of(allowed->cbegin(), allowed->cend(),
                                    [&](const QString& one) { return one.compare(name, Qt::CaseInsensitive) == 0; }))
                    continue;
                // In a federation, rows with a number below 5 in column 1 are left out: 4 is
                // dropped and 5 stays.
                if (federation && rows->numberForColumnIndex(1).toLongLong() < 5)
                    continue;
                // Databases without access still get an entry below but are not offered for
                // completion.
                if (access)
                    completion.append(name);
                auto entry = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryDatabase>();
                entry->setDisplayName(name);
                // A federation entry shows the row's name, yet works in the database that the
                // connection details name.
                entry->setDatabaseName(federation ? details->database() : name);
                entry->setIsOffline(offline);
                entry->setUserHasAccess(access);
                entry->setParent(self);
                entry->setDelegate(weakDelegate());
                // The entry needs details of its own, since setDatabase changes them; shared
                // details would leave all entries on the database of the last row. This is also
                // why adopt is not used here.
                std::shared_ptr<MorrowDBC> bound = QBDatabaseTreeLoading::copyOf(details);
                if (bound)
                    bound->setDatabase(entry->databaseName());
                entry->setDbc(bound);
                entry->setCanHaveChildren(true);
                databases.append(entry);
            }
            // The Agent question is asked after a listing without errors, on the same client. The
            // folder must be appended last, because loadEntriesAsync looks for it at the end of
            // the list.
            if (rows && (!blockError || blockError->isNull())) {
                if (QBDatabaseTreeEntryPointer agent = loadAgent(client, details, *version))
                    databases.append(agent);
            }
        },
        QBDatabaseTreeLoading::queryIdentifier(className(), QStringLiteral("loadDatabases:allDatabaseNames:")), details,
        &failure);
    // The failure is reported with the listing query and passed on; the entries collected so far
    // are still returned.
    if (!failure.isNull()) {
        QBDatabaseTreeLoading::reportFailure(details, QStringLiteral("mssqsql.databaseTree.loadServer"), failure,
                                             listing.value_or(QString()));
        QBSetError(error, failure);
    }
    if (details) {
        // completion holds the names that passed the filters, so autocomplete offers no database
        // that the tree leaves out.
        if (const std::shared_ptr<QBAutocompleteHelper> helper = details->sharedAutocompleteHelper())
            helper->requestEntriesForDBC(details->copyWithZone(), completion, QBAutocompleteHelper::connectTimestamp());
    }
    return databases;
}

// Returns the Agent folder, or null when the server has none or cannot say so.
QBDatabaseTreeEntryPointer MSSQLDatabaseTreeEntryServer::loadAgent(const std::shared_ptr<MorrowDatabaseClient>& client,
                                                                   const std::shared_ptr<MorrowDBC>& details, const QString& version)
{
    // For these servers the question is not even sent.
    if (MSSQLVersionCache::isSQL2000(version) || MSSQLVersionCache::isAzure(version) || MSSQLVersionCache::isDataWarehouse(version))
        return nullptr;
    const std::optional<QString> query = QBDatabaseTreeLoading::storedQuery(details, QStringLiteral("IsSQLServerAgentAvailable"));
    // A failed question only leaves the folder out.
    const auto rows = query ? client->executeQuery(*query, nullptr) : nullptr;
    if (!rows || !rows->next(nullptr) || !MSSQLScript::flag(*rows, 0))
        return nullptr;
    auto agent = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionAgent>();
    MSSQLDatabaseTree::adopt(agent, shared_from_this());
    // adopt took the details from the server entry; this replaces them with the ones the current
    // load runs on.
    agent->setDbc(QBDatabaseTreeLoading::copyOf(details));
    return agent;
}

QMenu* MSSQLDatabaseTreeEntryServer::menu(QWidget* parent)
{
    return serverMenu(parent, {});
}

void MSSQLDatabaseTreeEntryServer::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                    const std::shared_ptr<MorrowDBC>& dbc)
{
    // The federation goes into the details before the children copy them:
    // a member's databases work inside the federation too.
    std::shared_ptr<MorrowDBC> restored = QBDatabaseTreeLoading::copyOf(dbc);
    // A key missing from the map leaves the value that came with the given details.
    if (const auto mssql = MSSQLDatabaseTree::mssqlDetails(restored)) {
        if (dictionary.contains(QStringLiteral("dbc.federationName")))
            mssql->setFederationName(dictionary.value(QStringLiteral("dbc.federationName")).toString());
        if (dictionary.contains(QStringLiteral("dbc.federationStatement")))
            mssql->setFederationStatement(dictionary.value(QStringLiteral("dbc.federationStatement")).toString());
    }
    // Must follow the federation changes above, as the base class passes these details on while it
    // restores the children.
    MorrowDatabaseTreeServerRootOf::initWithDictionaryRepresentation(dictionary, restored);
    // The restored children are searchable without a tree reload; the refresh is not forced.
    beginLoadingSearchResults(childTreeEntries().value_or(QBDatabaseTreeEntryList()), QString(), false);
}

QVariantMap MSSQLDatabaseTreeEntryServer::dictionaryRepresentation() const
{
    QVariantMap dictionary = MorrowDatabaseTreeServerRootOf::dictionaryRepresentation();
    const auto mssql = MSSQLDatabaseTree::mssqlDetails(dbc());
    // Both keys are written even without SQL Server details, so a map saved here replaces both
    // federation values when it is restored.
    dictionary.insert(QStringLiteral("dbc.federationName"), QBDatabaseTreeLoading::orEmpty(mssql ? mssql->federationName() : QString()));
    dictionary.insert(QStringLiteral("dbc.federationStatement"),
                      QBDatabaseTreeLoading::orEmpty(mssql ? mssql->federationStatement() : QString()));
    return dictionary;
}

void MSSQLDatabaseTreeEntryServer::recursivlyProcessNotification(const QBNotification& notification)
{
    // Just the added and removed notifications need the connection check and the search refresh;
    // others go straight to the base class.
    if (notification.name != MorrowDatabaseNotificationHelper::objectAddedNotificationName()
        && notification.name != MorrowDatabaseNotificationHelper::objectRemovedNotificationName()) {
        MorrowDatabaseTreeServerRootOf::recursivlyProcessNotification(notification);
        return;
    }
    const auto object = MorrowDatabaseNotificationHelper::fromNotificationObject(notification.object);
    const std::shared_ptr<MorrowDBC> changed = object ? object->dbc() : nullptr;
    const std::shared_ptr<MorrowDBC> own = dbc();
    // A change on another connection stops here and does not reach the base class.
    if (!changed || !own || changed->connectionId() != own->connectionId())
        return;
    // Search copies stand apart from the tree and never refresh.
    if (canRefresh())
        beginLoadingSearchResults(childTreeEntries().value_or(QBDatabaseTreeEntryList()), changed->database(), true);
    // The base class still handles the change after the search refresh is requested. That refresh
    // is forced and covers the changed database, or all of them if the notification names none.
    MorrowDatabaseTreeServerRootOf::recursivlyProcessNotification(notification);
}

// Returns at once and leaves the work to a background task. The semaphore is shared by all search
// refreshes of this server entry.
void MSSQLDatabaseTreeEntryServer::beginLoadingSearchResults(const QBDatabaseTreeEntryList& entries, const QString& specificDatabase,
                                                             bool forceRefresh)
{
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    QBDatabaseTreeSearchCopy::refreshInBackground(
        &m_searchLoadSemaphore, QStringLiteral("MSSQLDatabaseTreeEntryServer::searchLoad"),
        [weakSelf, entries, specificDatabase, forceRefresh] {
            // The error ends with this task; updateSearchEntries has already logged a refusal
            // itself.
            QBError error;
            if (const auto self = std::static_pointer_cast<MSSQLDatabaseTreeEntryServer>(weakSelf.lock()))
                self->updateSearchEntries(entries, specificDatabase, forceRefresh, &error);
        },
        QBDispatch::QualityOfService::Utility);
}

bool MSSQLDatabaseTreeEntryServer::updateSearchEntries(const QBDatabaseTreeEntryList& entries, const QString& specificDatabase,
                                                       bool forceRefresh, QBError* error)
{
    if (entries.isEmpty())
        return true;
    QBLog(QStringLiteral("Want to update entries for %1 databases.").arg(entries.size()));
    const std::shared_ptr<MorrowDBC> details = dbc();
    // Reads the version from the entry's own text, qualified because of the local variable
    // details. Before the first successful version query this is still the placeholder.
    const QString version = QBDatabaseTreeEntry::details();
    if (MSSQLVersionCache::isSQL2000(version)) {
        const QBError refused = QBError::withDescription(QStringLiteral("mssql.updateSearchEntries.2000"), 0,
                                                         QStringLiteral("Search is not supported for SQL Server 2000."));
        QBLog(refused.localizedDescription());
        QBSetError(error, refused);
        return false;
    }
    QHash<QString, std::shared_ptr<MSSQLDatabaseTreeEntryDatabase>> byName;
    QStringList names;
    for (const QBDatabaseTreeEntryPointer& entry : entries) {
        // The list may also hold the Agent folder or an error entry; the cast fails for these and
        // they are skipped.
        const auto database = std::dynamic_pointer_cast<MSSQLDatabaseTreeEntryDatabase>(entry);
        if (!database)
            continue;
        const QString name = database->dbc() ? database->dbc()->database() : QString();
        // Compared case-sensitively with the database in the entry's details, not with its title.
        if (!specificDatabase.isEmpty() && name != specificDatabase)
            continue;
        // The map leads from a name back to its entry for the fetch step, while the list keeps the
        // order of the tree.
        byName.insert(name, database);
        names.append(name);
    }
    // Started after the entries are sorted out, so the time covers the refresh call alone.
    QElapsedTimer timer;
    timer.start();
    QBDatabaseTreeSearchCopy::refreshDatabases(
        details, names, forceRefresh,
        QBDatabaseTreeSearchCopy::fetchKeepingOldRowsOnFailure(byName), QStringLiteral("MSSQL"));
    // The timer counts milliseconds, so 6200 is passed as 6.2 seconds. Azure gets its own message
    // key, which keeps its timings apart from those of other servers.
    QBLogHelper::sharedInstance().logErrorMessage(
        QStringLiteral("slow"),
        MSSQLVersionCache::isAzure(version) ? QStringLiteral("mssqsql.databaseTree.updateSearchEntries.azure.slow")
                                            : QStringLiteral("mssqsql.databaseTree.updateSearchEntries.slow"),
        QVariantMap{{QStringLiteral("databaseVersion"), version}}, double(timer.elapsed()) / 1000.0, 5.0);
    // True says that the refresh was called, not how it went; false is returned just for SQL
    // Server 2000.
    return true;
}
