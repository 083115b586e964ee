/*
 * Implements the root node of an Oracle connection. A load first reads the schema names, then
 * shows either one node per schema or four fixed sections, and afterwards starts a background
 * refresh of the rows used for searching. Those rows are cached per connection; a search turns the
 * matching ones into nodes under a separate copy of the server, leaving the live tree as it is.
 * Metadata hits found elsewhere are turned into similar nodes. Background work holds the server
 * weakly, so closing it isn't held up by a pending load.
 */
#include "Tree/OracleDatabaseTreeEntryServer.h"

#include "Connection/OracleDatabaseConnectionDetails.h"
#include "Tree/OracleDatabaseTreeEntryDatabaseTable.h"
#include "Tree/OracleDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/OracleDatabaseTreeEntryFunction.h"
#include "Tree/OracleDatabaseTreeEntrySectionProgrammability.h"
#include "Tree/OracleDatabaseTreeEntrySectionTables.h"
#include "Tree/OracleDatabaseTreeEntrySectionTypes.h"
#include "Tree/OracleDatabaseTreeEntrySectionViews.h"
#include "Tree/OracleDatabaseTreeEntryStoredProcedure.h"
#include "Tree/OracleDatabaseTreeSupport.h"
#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowConnectionHelper.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <MorrowCore/Metadata/MorrowSearchDatabaseHelper.h>
#include <MorrowOracle/Tree/OracleDatabaseTreeEntrySchema.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Timing/MachTimer.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryServerRoot.h>

#include <QMenu>
#include <QSet>
#include <QVariantMap>

#include <algorithm>
#include <memory>

// The server.

void OracleDatabaseTreeEntryServer::customInit()
{
    // A count of one admits a single search refresh at a time. It is separate from the semaphore
    // used for loading the tree, so the two don't wait for each other.
    m_searchLoadSemaphore = std::make_shared<QBSemaphore>(QStringLiteral("OracleDatabaseTreeEntryServer.searchLoadSemaphore"), 1);
}

// With no connection the stored name is used. Otherwise the alias is preferred over the host: an
// empty alias, host db1 and user scott give "db1 (scott)".
QString OracleDatabaseTreeEntryServer::displayName() const
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details)
        return QBDatabaseTreeEntry::displayName();
    return QStringLiteral("%1 (%2)").arg(details->alias().isEmpty() ? details->host() : details->alias(), details->username());
}

QString OracleDatabaseTreeEntryServer::details() const
{
    // Calls the base version explicitly, because a plain details() here would call itself without
    // end.
    const QString text = QBDatabaseTreeEntry::details();
    return text.isEmpty() ? QStringLiteral("Unknow server version") : text;
}

QIcon OracleDatabaseTreeEntryServer::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Server-Oracle"));
}

QStringList OracleDatabaseTreeEntryServer::allDatabaseNames() const
{
    // Details without a database name no database: the saved state keeps none.
    const QString database = dbc() ? dbc()->database() : QString();
    return database.isEmpty() ? QStringList() : QStringList{database};
}

// Also picks up the server version, if the connection already knows it, as the details text.
void OracleDatabaseTreeEntryServer::setDbc(const std::shared_ptr<MorrowDBC>& dbc)
{
    MorrowDatabaseTreeEntryServerRoot::setDbc(dbc);
    // A null connection, one of another type or one without a version leaves the details alone, so
    // a text restored from a saved tree isn't wiped out.
    if (const auto oracle = std::dynamic_pointer_cast<OracleDatabaseConnectionDetails>(dbc); oracle && !oracle->serverVersion().isEmpty())
        setDetails(oracle->serverVersion());
}

bool OracleDatabaseTreeEntryServer::loadEntriesAsync(bool force)
{
    // A copy holding search results never loads.
    if (!canRefresh())
        return false;
    // A refresh while a load runs answers true; one that starts a load answers
    // false, so the outline opens the root again at once.
    const bool running = isLoadingAsync();
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    // The connection is taken now and passed along, so the load stays with it even if setDbc is
    // called meanwhile.
    const std::shared_ptr<MorrowDBC> details = dbc();
    const bool answered = QBDatabaseTreeLoading::loadCycle(
        shared_from_this(), loadSemaphore(), force,
        [weakSelf, details](QBError*) {
            // If the server is gone by the time the load runs, the result is simply an empty list.
            const auto self = std::static_pointer_cast<OracleDatabaseTreeEntryServer>(weakSelf.lock());
            return self ? self->loadFirstLevel(details) : QBDatabaseTreeEntryList();
        },
        [force](const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded, const QBError&) {
            // The search refresh starts only after the first level has been read, and inherits the
            // force flag. The loaded entries pass through unchanged.
            static_cast<OracleDatabaseTreeEntryServer&>(*entry).beginLoadingSearchResults(force);
            return loaded;
        });
    return running && answered;
}

// Chooses the shape of the tree. Grouping 1 skips the schema query altogether; the other values
// need the names in order to decide.
QBDatabaseTreeEntryList OracleDatabaseTreeEntryServer::loadFirstLevel(const std::shared_ptr<MorrowDBC>& details)
{
    if (!details)
        return {};
    const qint64 grouping = MorrowConnectionHelper::sharedInstance().groupBySchemaTypeForDBC(*details);
    QStringList names;
    QBError error;
    if (grouping != 1)
        names = loadSchemaNames(details, &error);
    // Grouping 2 wants schema nodes as soon as one name exists, 1 never wants them, and any other
    // value wants at least two. A single schema HR thus gives one schema node with grouping 2, but
    // the four sections with grouping 0.
    const bool bySchema = grouping == 2 ? !names.isEmpty() : grouping == 1 ? false : names.size() >= 2;
    QBDatabaseTreeEntryList children;
    if (bySchema) {
        children = loadSchemasNodes(names);
    } else {
        const QBDatabaseTreeEntryPointer self = shared_from_this();
        // These sections are given no parent schema, unlike the ones made beneath a schema node.
        children = {QBDatabaseTreeEntry::create<OracleDatabaseTreeEntrySectionTables>(),
                    QBDatabaseTreeEntry::create<OracleDatabaseTreeEntrySectionViews>(),
                    QBDatabaseTreeEntry::create<OracleDatabaseTreeEntrySectionProgrammability>(),
                    QBDatabaseTreeEntry::create<OracleDatabaseTreeEntrySectionTypes>()};
        for (const QBDatabaseTreeEntryPointer& section : children)
            QBDatabaseTreeLoading::adoptChild(section, self);
    }
    // Asked for in both layouts. Completion works with a copy of the connection, so it doesn't
    // share the object used by the tree.
    if (const std::shared_ptr<QBAutocompleteHelper> completion = details->sharedAutocompleteHelper())
        completion->requestEntriesForDBC(details->copyWithZone(), QBAutocompleteHelper::connectTimestamp());
    return children;
}

// Returns the distinct schema names in localized order. After a failure the error is set and
// whatever was read up to then is still returned, so callers must look at the error and not just
// at the list.
QStringList OracleDatabaseTreeEntryServer::loadSchemaNames(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    QBError failure;
    const std::optional<QString> query = MorrowNamedQuery::filledQuery(
        details, QStringLiteral("Oracle_ListSchemas"),
        {{QStringLiteral("SCHEMA_CLAUSE"), OracleDatabaseTree::schemaClause(details, QString(), QStringLiteral("OWNER"))}}, &failure);
    // A set, as the same owner may turn up in several rows. It has no order, which is why the
    // names are sorted at the end.
    QSet<QString> names;
    if (query) {
        executeQueryBlock(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                // Starts from nothing each time the block runs, so names from an earlier attempt
                // can't mix with the new ones.
                names.clear();
                const auto rows = client->executeQuery(*query, blockError);
                // Ends at the last row, on an error from next, or at once when the query gave no
                // result set.
                while (rows && rows->next(blockError))
                    names.insert(OracleDatabaseTree::text(*rows, 0));
            },
            QBDatabaseTreeLoading::queryIdentifier(className(), QStringLiteral("loadSchemaNames:withError:")), details, &failure);
    }
    // Covers both a query that couldn't be filled in and one that failed to run; in the first case
    // the report carries an empty query text.
    if (!failure.isNull()) {
        QBDatabaseTreeLoading::reportFailure(details, QStringLiteral("oracle.databaseTree.loadSchemaNames"), failure,
                                             query.value_or(QString()));
        QBLog(QStringLiteral("OracleDatabaseTreeEntryServer::loadSchemaNames had error: %1").arg(failure.localizedDescription()));
        QBSetError(error, failure);
    }
    QStringList sorted(names.cbegin(), names.cend());
    std::sort(sorted.begin(), sorted.end(), QBDatabaseTreeLoading::localizedLessThan);
    return sorted;
}

QBDatabaseTreeEntryList OracleDatabaseTreeEntryServer::loadSchemasNodes(const QStringList& names)
{
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList nodes;
    for (const QString& name : names) {
        auto schema = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntrySchema>();
        // The schema is set before the node joins the tree, since its sections depend on it.
        schema->initWithParentSchema(name);
        QBDatabaseTreeLoading::adoptChild(schema, self);
        nodes.append(schema);
    }
    // A lone schema is opened straight away. From loadFirstLevel this happens only with grouping
    // 2, as the other grouped case needs two names or more.
    if (nodes.size() == 1)
        nodes.first()->setExpanded(true);
    return nodes;
}

// Refreshes the cached search rows off the calling path. The work holds only a weak reference and
// does nothing if the server has gone when it starts.
void OracleDatabaseTreeEntryServer::beginLoadingSearchResults(bool force)
{
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    // A refresh asked for while one runs is dropped.
    QBDatabaseTreeSearchCopy::refreshInBackground(&m_searchLoadSemaphore, QStringLiteral("OracleDatabaseTreeEntryServer.searchLoadSemaphore"),
                                                  [weakSelf, force] {
                                                      QBError error;
                                                      if (const auto self = std::static_pointer_cast<OracleDatabaseTreeEntryServer>(weakSelf.lock()))
                                                          self->updateSearchEntries(force, &error);
                                                  });
}

// Reads every searchable object in one query and gives the rows to the search helper, which keeps
// them per connection and user. The force flag is passed through to the helper.
bool OracleDatabaseTreeEntryServer::updateSearchEntries(bool force, QBError* error)
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details)
        return true;
    // Started before the query text is filled in, so that step counts towards the measured time.
    MachTimer timer;
    timer.start();
    QBError fillError;
    const std::optional<QString> query = MorrowNamedQuery::filledQuery(
        details, QStringLiteral("List_SearchableDatabaseEntries"),
        {{QStringLiteral("SCHEMA_CLAUSE"), OracleDatabaseTree::schemaClause(details, QString(), QStringLiteral("OWNER"))}}, &fillError);
    if (!query) {
        QBSetError(error, fillError);
        return true;
    }
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    MorrowSearchDatabaseHelper::sharedInstance().refreshBulkForConnectionId(
        details->connectionId(), details->username(), force,
        [&](const QString&, const QString&, QBError*) -> std::optional<QHash<QString, QList<QVariantMap>>> {
            QList<QVariantMap> entries;
            QBError failure;
            self->executeQueryBlock(
                [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                    // Clears rows left by an earlier run of the block, which would otherwise
                    // appear twice.
                    entries.clear();
                    const auto rows = client->executeQuery(*query, blockError);
                    while (rows && rows->next(blockError)) {
                        // These three keys are the contract with copyWithSearchResults, which
                        // reads the same names back from the cached rows.
                        entries.append(QVariantMap{{QStringLiteral("objectSchema"), OracleDatabaseTree::text(*rows, 0)},
                                                   {QStringLiteral("objectName"), OracleDatabaseTree::text(*rows, 1)},
                                                   {QStringLiteral("type"), OracleDatabaseTree::text(*rows, 2)}});
                    }
                },
                QBDatabaseTreeLoading::queryIdentifier(className(), QStringLiteral("updateSearchEntries:error:")), details, &failure);
            // A failure gives nullopt, whereas a query without rows gives a map holding an empty
            // list. This keeps a failed read distinct from a database with nothing to find.
            if (!failure.isNull()) {
                QBDatabaseTreeLoading::reportFailure(details, QStringLiteral("oracle.databaseTree.updateSearchEntries"), failure, *query);
                QBSetError(error, failure);
                return std::nullopt;
            }
            return QHash<QString, QList<QVariantMap>>{{QString(QStringLiteral("")), entries}};
        },
        [&timer] {
            // Measured once, so the log line above 2 seconds and the report with its limit of 5
            // use the same figure.
            const double seconds = timer.elapsedSeconds();
            if (seconds > 2)
                QBLog(QStringLiteral("Oracle updateSearchEntries took: %1.").arg(seconds));
            QBLogHelper::sharedInstance().logErrorMessage(QStringLiteral("slow"),
                                                          QStringLiteral("oracle.databaseTree.updateSearchEntries.slow"),
                                                          QVariantMap(), seconds, 5.0);
        });
    return true;
}

QList<QVariantMap> OracleDatabaseTreeEntryServer::searchResults()
{
    // One cache for the whole server: its schemas are not databases of their own.
    return QBDatabaseTreeSearchCopy::cachedDatabaseRows(dbc(), QStringLiteral(""));
}

bool OracleDatabaseTreeEntryServer::updateSearchResults(const QList<QVariantMap>& entries)
{
    QBDatabaseTreeSearchCopy::cacheDatabaseRows(entries, dbc(), QStringLiteral(""));
    return true;
}

QMenu* OracleDatabaseTreeEntryServer::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    made->addAction(disconnectMenuItem(made));
    made->addAction(closeConnectionsMenuItem(made));
    // Done last, once the menu holds its items.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void OracleDatabaseTreeEntryServer::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    MorrowDatabaseTreeEntryServerRoot::initWithDictionaryRepresentation(dictionary, dbc);
    // The saved text replaces whatever the base class set. If the key is missing, the details
    // become empty and details() answers with its fallback text.
    setDetails(dictionary.value(QStringLiteral("kDetails")).toString());
    // Not forced, since this merely follows from restoring a tree. It comes last because the
    // refresh reads the connection through dbc().
    beginLoadingSearchResults(false);
}

QVariantMap OracleDatabaseTreeEntryServer::dictionaryRepresentation() const
{
    QVariantMap dictionary = MorrowDatabaseTreeEntryServerRoot::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("kDetails"), details());
    return dictionary;
}

QBDatabaseTreeEntryPointer OracleDatabaseTreeEntryServer::copyWithDatabaseNodes(const QBDatabaseTreeEntryList& nodes)
{
    return pickerCopyWithNodes<OracleDatabaseTreeEntryServer>(nodes);
}

// Builds a second server node that holds just the hits, or returns null if there are none. The
// rows come from the cache, so no query runs here and objects not yet cached aren't found.
QBDatabaseTreeEntryPointer OracleDatabaseTreeEntryServer::copyWithSearchResults(const QString& text,
                                                                                const QBDatabaseTreeSearchScopeList& scope,
                                                                                qint32 searchType, bool ignoreCase)
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    const std::weak_ptr<QBDatabaseTreeEntryProtocol> delegate = weakDelegate();
    const QBDatabaseTreeEntryList nodes = QBDatabaseTreeSearchCopy::entriesForRows(
        searchResults(), text, scope, searchType, ignoreCase, details,
        [&](const QVariantMap& row) -> QBDatabaseTreeEntryPointer {
            const QString schema = row.value(QStringLiteral("objectSchema")).toString();
            const QString name = row.value(QStringLiteral("objectName")).toString();
            const QString type = row.value(QStringLiteral("type")).toString();
            // Used as the label for functions and procedures, such as HR.GET_PAY, while the bare
            // name is passed separately. Hits from different schemas can then be told apart.
            const QString joined = schema + u'.' + name;
            QBDatabaseTreeEntryPointer made;
            if (type.compare(QStringLiteral("TABLE"), Qt::CaseInsensitive) == 0
                || type.compare(QStringLiteral("VIEW"), Qt::CaseInsensitive) == 0) {
                auto table = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryDatabaseTable>();
                table->initWithTablePath({schema, name});
                // Tables and views get the schema in their label through this flag and not through
                // the joined text.
                table->setDisplaySchema(true);
                table->setIsView(type.compare(QStringLiteral("VIEW"), Qt::CaseInsensitive) == 0);
                made = table;
            } else if (type.compare(QStringLiteral("FUNCTION"), Qt::CaseInsensitive) == 0) {
                auto function = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryFunction>();
                function->initWithDisplayName(joined, name, QString());
                function->setOwner(schema);
                made = function;
            } else if (type.compare(QStringLiteral("PROCEDURE"), Qt::CaseInsensitive) == 0) {
                auto procedure = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryStoredProcedure>();
                procedure->initWithDisplayName(joined, name, QString());
                procedure->setOwner(schema);
                made = procedure;
            } else {
                // Other types, for instance SEQUENCE, are logged and yield a null entry.
                QBLog(QStringLiteral("Unknown: %1").arg(type));
                return nullptr;
            }
            made->setDelegate(delegate);
            // Hits need their own delegate and connection because they never pass through a
            // section's load.
            made->setDbc(QBDatabaseTreeLoading::copyOf(details));
            return made;
        },
        QStringLiteral("objectSchema"));
    if (nodes.isEmpty())
        return nullptr;
    auto copy = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryServer>();
    copy->initWithSearchResults(nodes);
    copy->setDbc(QBDatabaseTreeLoading::copyOf(details));
    copy->setDelegate(delegate);
    // Opened at once, so the hits are visible without a further click.
    copy->setExpanded(true);
    // Possible only now, as the parent is the copy, which is made after the nodes.
    for (const QBDatabaseTreeEntryPointer& node : nodes)
        node->setParent(copy);
    return copy;
}

// Turns one metadata object into the matching kind of node, chosen by its numeric type, and lets
// adoptMetadataHit finish it with this server as the owner.
QBDatabaseTreeEntryPointer OracleDatabaseTreeEntryServer::treeEntryForMetadataObject(const MorrowMetadataObject& object)
{
    const QString schema = object.schemaName.value_or(QString());
    QBDatabaseTreeEntryPointer made;
    switch (object.objectType) {
    case 4:
    case 512: {
        auto table = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryDatabaseTable>();
        // An object without a schema gets a path of one part, so no empty schema name ends up in
        // it. Type 512 with schema HR and name V_EMP gives {HR, V_EMP} marked as a view.
        table->initWithTablePath(schema.isEmpty() ? QStringList{object.name} : QStringList{schema, object.name});
        table->setIsView(object.objectType == 512);
        table->setDisplayName(object.name);
        made = table;
        break;
    }
    case 256: {
        auto procedure = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryStoredProcedure>();
        // The label is the bare name here, unlike in search results, and the schema is kept only
        // as the owner.
        procedure->initWithDisplayName(object.name, object.name, QString());
        procedure->setOwner(schema);
        made = procedure;
        break;
    }
    case 32: {
        auto function = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryFunction>();
        function->initWithDisplayName(object.name, object.name, QString());
        function->setOwner(schema);
        made = function;
        break;
    }
    case 8: {
        auto column = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryDatabaseTableColumn>();
        // A column is located by the path of its table plus its own name, so both must be set.
        column->setTablePath(QBDatabaseTreeLoading::metadataTablePath(object));
        column->setColumnName(object.name);
        column->setDisplayName(object.name);
        column->setIsPrimaryKey(object.isPrimaryKey);
        column->setDetails(QBDatabaseTreeLoading::metadataColumnDetails(object));
        made = column;
        break;
    }
    // Other types leave made null, and adoptMetadataHit is still called with it.
    default:
        break;
    }
    return QBDatabaseTreeLoading::adoptMetadataHit(made, object, shared_from_this());
}
