/*
 * Represents one SQL Server database in the tree and supplies its sections, context menu, search
 * hits and saved form. Searching has two stages: a server query fills a row cache, and later text
 * searches match against that cache without another query. Hits are hung below a separate copy of
 * the entry, so the live entry keeps its own children. The offline flag cuts across everything: it
 * changes the cell and icon, blocks loading and shortens the menu. Loading, menus and metadata
 * hits use shared_from_this, so an instance must already be owned by a shared_ptr.
 */
#include "Tree/MSSQLDatabaseTreeEntryDatabase.h"

#include "Tree/MSSQLDatabaseTreeContextHelper.h"
#include "Tree/MSSQLDatabaseTreeEntryAgentJob.h"
#include "Tree/MSSQLDatabaseTreeEntryDatabase.h"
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
#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include "Tree/MSSQLDatabaseTreeEntryStoredProcedure.h"
#include "Tree/MSSQLDatabaseTreeEntryStoredProcedureParameter.h"
#include "Tree/MSSQLDatabaseTreeEntryTableConstraint.h"
#include "Tree/MSSQLDatabaseTreeEntryTableIndex.h"
#include "Tree/MSSQLDatabaseTreeEntryTableTrigger.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowMSSQLCore/Connection/MSSQLDatabaseConnectionDetails.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptSupport.h>
#include <MorrowMSSQLCore/Version/MSSQLVersionCache.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>
#include <QBSharedOSX/Export/MorrowExportWizardDefaultSelectionObject.h>

#include <QMenu>

#include <memory>
#include <optional>

// An offline entry also has the text "offline" in details() and a row height of 26 instead of 19,
// so the cell type has to change together with those two.
QString MSSQLDatabaseTreeEntryDatabase::tableCellIdentifier() const
{
    return m_isOffline ? QStringLiteral("MorrowColumnDetailsTableCellView") : QStringLiteral("MorrowGeneralTableCellView");
}

// Both icons are looked up once, on the first call, and then shared by all databases. If the
// offline image is missing, the ordinary database icon stands in, so an offline entry does not end
// up with a null icon on that account.
QIcon MSSQLDatabaseTreeEntryDatabase::image() const
{
    static const QIcon online = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database"));
    static const QIcon offline = [] {
        const QIcon own = databaseTreeImageNamed(QStringLiteral("DatabaseTree-DatabaseOffline"));
        return own.isNull() ? databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database")) : own;
    }();
    return m_isOffline ? offline : online;
}

std::shared_ptr<QBDatabaseTreeSearchScope> MSSQLDatabaseTreeEntryDatabase::searchScope()
{
    // The scope is built on first use and then kept. The name, the parent's scope and the
    // connection's database are read at that moment, so a later setDatabaseName or a move to
    // another parent does not reach a scope that already exists.
    if (!m_searchScope) {
        const QBDatabaseTreeEntryPointer up = parent();
        const QString database = dbc() ? dbc()->database() : QString();
        m_searchScope = std::make_shared<QBDatabaseTreeSearchScope>(
            1, m_databaseName, up ? up->searchScope() : nullptr, true,
            [database](const QString&, const std::shared_ptr<MorrowDBC>& details, const QStringList&) {
                return (details ? details->database() : QString()) == database;
            });
    }
    return m_searchScope;
}

bool MSSQLDatabaseTreeEntryDatabase::loadEntriesAsync(bool force)
{
    // Copies made for search results have canRefresh switched off, so this test also keeps a
    // forced refresh from replacing their hits with the ordinary sections.
    if (!canRefresh() || m_isOffline)
        return false;
    // An existing child list counts as loaded even when it is empty; only force builds the
    // sections again.
    if (childTreeEntries() && !force)
        return false;
    QBDatabaseTreeLoading::setChildrenNow(*this, loadEntriesForDatabase());
    if (force) {
        // A refresh also renews what the search finds in this database.
        const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
        // The search query runs on the global queue so that the refresh need not wait for it. The
        // weak pointer lets the entry go away in the meantime, in which case the block does
        // nothing; once locked, the entry stays alive until the update is done. The error is local
        // to the block and goes no further.
        QBDispatch::globalQueue()->async([weakSelf] {
            if (const auto self = std::static_pointer_cast<MSSQLDatabaseTreeEntryDatabase>(weakSelf.lock())) {
                QBError error;
                self->updateSearchResults(&error);
            }
        });
    }
    return false;
}

// Creates new section objects on each call and gives them this entry as parent, but does not
// attach them; loadEntriesAsync does that with the returned list.
QBDatabaseTreeEntryList MSSQLDatabaseTreeEntryDatabase::loadEntriesForDatabase()
{
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList sections{QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionTables>(),
                                     QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionViews>(),
                                     QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionProgrammability>()};
    // Federations exist on Azure only, and a member's own connection lists none.
    const QBDatabaseTreeEntryPointer server = parent();
    const auto mssql = MSSQLDatabaseTree::mssqlDetails(dbc());
    // Azure is recognised by the word "azure" in the server entry's details text, in any letter
    // case. The federation statement must also be empty, so a connection that already points into
    // a federation gets no Federations section. Without a parent or MSSQL details the section is
    // left out.
    if (server && server->details().contains(QStringLiteral("azure"), Qt::CaseInsensitive) && mssql
        && mssql->federationStatement().isEmpty())
        sections.append(QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionFederations>());
    for (const QBDatabaseTreeEntryPointer& section : sections)
        MSSQLDatabaseTree::adopt(section, self);
    return sections;
}

QMenu* MSSQLDatabaseTreeEntryDatabase::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    // An offline database keeps just the new query item; everything below this point, the refresh
    // item included, is skipped.
    if (m_isOffline)
        return made;
    const bool readOnly = QBDatabaseTreeLoading::isReadOnly(dbc());
    made->addSeparator();
    auto* exportMenu = made->addMenu(QStringLiteral("Export"));
    exportMenu->addAction(makeMenuItem(QStringLiteral("MSSQL..."), &MSSQLDatabaseTreeContextHelper::exportDatabaseAsMSSQL,
                                       QVariant::fromValue(MorrowExportWizardDefaultSelectionObject{
                                           MorrowExportWizardDefaultSelectionObject::SelectAll, QString()}),
                                       exportMenu));
    // The empty optional selects the script for all tables; a table entry passes its own path here
    // instead.
    MSSQLDatabaseTree::addMySQLExportItem(*this, exportMenu, std::nullopt);
    if (!readOnly)
        made->addMenu(importMenuItem(made));
    made->addSeparator();
    auto* scripts = made->addMenu(QStringLiteral("Script"));
    const QList<std::pair<QString, QString>> named{{QStringLiteral("Clear database"), QStringLiteral("Script_ClearDatabase")},
                                                   {QStringLiteral("sp_who3"), QStringLiteral("Script_SPWHO3")},
                                                   {QStringLiteral("Table sizes"), QStringLiteral("Script_TableSizes")},
                                                   {QStringLiteral("Long running queries"), QStringLiteral("Script_LongRunningQueries")},
                                                   {QStringLiteral("List connections"), QStringLiteral("Script_ListConnections")}};
    // The script texts are looked up while the menu is being built. A query that is not found
    // becomes an empty text, and its submenu is still added.
    for (const auto& [title, query] : named) {
        const QString text = QBDatabaseTreeLoading::storedQuery(dbc(), query).value_or(QString());
        scripts->addMenu(createScriptToOptionsMenu(title, title, std::make_shared<MorrowStaticQueryLoader>(text), scripts));
    }
    if (!readOnly) {
        made->addSeparator();
        // The variant holds a shared pointer to this entry, so the entry lives at least as long as
        // the actions that carry it, even if the tree drops it while the menu is open.
        const QVariant self = QVariant::fromValue(shared_from_this());
        made->addAction(makeMenuItem(QStringLiteral("Rename database..."),
                                     &QBDatabaseTreeContextHelper::confirmRenameDatabase, self, made));
        made->addAction(makeMenuItem(QStringLiteral("Duplicate database..."),
                                     &QBDatabaseTreeContextHelper::confirmDuplicateDatabase, self, made));
        made->addAction(makeMenuItem(QStringLiteral("Drop database..."),
                                     &QBDatabaseTreeContextHelper::confirmDeleteDatabase, self, made));
    }
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    // This comes last because it works on the finished menu; an item added after it would not be
    // looked at.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

QList<QVariantMap> MSSQLDatabaseTreeEntryDatabase::fetchSearchEntries(QBError* error)
{
    // Missing access is not treated as an error: the result is empty and error stays untouched.
    // updateSearchResults then hands an empty list to the cache.
    if (!m_userHasAccess)
        return {};
    const std::shared_ptr<MorrowDBC> details = dbc();
    const QString query = QBDatabaseTreeLoading::storedQuery(details, QStringLiteral("List_SearchableDatabaseEntries")).value_or(QString());
    QList<QVariantMap> entries;
    // The block writes into the local list by reference and the list is returned right afterwards,
    // so the call has to finish the block before it comes back. It must not be turned into a call
    // that returns early.
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Starting from an empty list means that a repeated run of the block cannot leave the
            // same objects in the result twice.
            entries.clear();
            const auto rows = client->executeQuery(query, blockError);
            if (!rows) {
                QBLog(blockError && !blockError->isNull()
                          ? QStringLiteral("Error executing query. %1.").arg(blockError->localizedDescription())
                          : QStringLiteral("Error executing searchabledatabaseentries query."));
                return;
            }
            while (rows->next(blockError)) {
                // The columns are read by position, so the stored query must deliver schema, name
                // and type in that order. The name fills both "display" and "objectName"; the
                // schema is kept apart, and copyWithSearchResults joins the two where it needs
                // them.
                const QString objectName = MSSQLScript::text(*rows, 1);
                entries.append({{QStringLiteral("display"), objectName},
                                {QStringLiteral("schema"), MSSQLScript::text(*rows, 0)},
                                {QStringLiteral("objectName"), objectName},
                                {QStringLiteral("type"), MSSQLScript::text(*rows, 2)}});
            }
            QBLog(QStringLiteral("MSSQL pre-search (%1) found %2 entries.")
                      .arg(details ? details->connectionId() : QString(), QString::number(entries.size())));
        },
        QBDatabaseTreeLoading::queryIdentifier(className(), QStringLiteral("fetchSearchEntries:")), details, error, false);
    return entries;
}

// Fetches first and then replaces what searchResults reads. The fetch waits for a server query,
// which is why loadEntriesAsync calls this from a background queue.
qsizetype MSSQLDatabaseTreeEntryDatabase::updateSearchResults(QBError* error)
{
    const QList<QVariantMap> entries = fetchSearchEntries(error);
    return QBDatabaseTreeSearchCopy::cacheDatabaseRows(entries, dbc());
}

// Reads the cache only, so objects created on the server since the last updateSearchResults do not
// appear here.
QList<QVariantMap> MSSQLDatabaseTreeEntryDatabase::searchResults()
{
    return QBDatabaseTreeSearchCopy::cachedDatabaseRows(dbc());
}

QBDatabaseTreeEntryPointer MSSQLDatabaseTreeEntryDatabase::copyWithSearchResults(const QString& text,
                                                                                 const QBDatabaseTreeSearchScopeList& scope,
                                                                                 qint32 searchType, bool ignoreCase)
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    const std::weak_ptr<QBDatabaseTreeEntryProtocol> delegate = weakDelegate();
    // The callback turns a row into an entry and picks the class by the type text. Those texts are
    // compared exactly, in upper case, and a row of another type is logged and yields no entry.
    const QBDatabaseTreeEntryList hits = QBDatabaseTreeSearchCopy::entriesForRows(
        searchResults(), text, scope, searchType, ignoreCase, details, [&](const QVariantMap& row) -> QBDatabaseTreeEntryPointer {
            const QString type = row.value(QStringLiteral("type")).toString();
            const QString schema = row.value(QStringLiteral("schema")).toString();
            const QString name = row.value(QStringLiteral("objectName")).toString();
            QBDatabaseTreeEntryPointer made;
            if (type == u"TABLE" || type == u"VIEW") {
                made = MSSQLDatabaseTreeEntryDatabaseTable::create({schema, name}, type == u"VIEW");
            } else if (type == u"FUNCTION") {
                const QString display = row.value(QStringLiteral("display")).toString();
                // A display text without a dot gets the schema in front: schema "dbo" and name
                // "fnTax" give "dbo.fnTax". A text that already contains a dot is taken as it is.
                made = MSSQLDatabaseTreeEntryFunction::create(
                    display.contains(u'.') ? display : QStringLiteral("%1.%2").arg(schema, name), schema, name);
            } else if (type == u"PROCEDURE") {
                made = MSSQLDatabaseTreeEntryStoredProcedure::create(schema, name);
            } else {
                QBLog(QStringLiteral("Unknown search entry type"));
                return nullptr;
            }
            made->setDelegate(delegate);
            // Each hit receives its own copy of the connection details, so a change to one entry's
            // details does not spread to the other hits or to this database.
            made->setDbc(QBDatabaseTreeLoading::copyOf(details));
            return made;
        });
    // Null tells the caller that nothing matched, so no empty database has to be shown among the
    // results.
    if (hits.isEmpty())
        return nullptr;
    auto copy = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryDatabase>();
    // Called with an empty list just to switch off refreshing and set the search flag. The real
    // hits are attached further down, after each has been given the copy as its parent.
    copy->initWithSearchResults({});
    copy->setDisplayName(displayName());
    copy->setDatabaseName(m_databaseName);
    copy->m_userHasAccess = m_userHasAccess;
    copy->setDbc(QBDatabaseTreeLoading::copyOf(details));
    for (const QBDatabaseTreeEntryPointer& hit : hits)
        hit->setParent(copy);
    copy->setChildTreeEntries(hits);
    copy->setExpanded(true);
    return copy;
}

void MSSQLDatabaseTreeEntryDatabase::initWithSearchResults(const QBDatabaseTreeEntryList& entries)
{
    // With canRefresh off, loadEntriesAsync returns before it touches the children, even when
    // forced.
    setCanRefresh(false);
    setIsSearchResult(true);
    setChildTreeEntries(entries);
}

// Chooses the entry class by the numeric object type: 4 is a table, 512 a view, 256 a stored
// procedure, 32 a function and 8 a column. Unlike copyWithSearchResults, it places the result
// below this live database and not below a copy, and it does not add it to the child list.
QBDatabaseTreeEntryPointer MSSQLDatabaseTreeEntryDatabase::treeEntryForMetadataObject(const MorrowMetadataObject& object)
{
    const QString schema = object.schemaName.value_or(QString());
    // An empty schema is left out and not kept as an empty first part. A function "fnTax" in "dbo"
    // is therefore named "dbo.fnTax", while one without a schema is named "fnTax" with no leading
    // dot.
    const QStringList path = schema.isEmpty() ? QStringList{object.name} : QStringList{schema, object.name};
    QBDatabaseTreeEntryPointer made;
    switch (object.objectType) {
    case 4:
    case 512: {
        auto table = MSSQLDatabaseTreeEntryDatabaseTable::create(path, object.objectType == 512);
        table->setDisplayName(object.name);
        made = table;
        break;
    }
    case 256:
        made = MSSQLDatabaseTreeEntryStoredProcedure::create(schema, object.name);
        break;
    case 32:
        made = MSSQLDatabaseTreeEntryFunction::create(path.join(u'.'), schema, object.name);
        break;
    case 8: {
        auto column = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryDatabaseTableColumn>();
        column->setColumnName(object.name);
        column->setDisplayName(object.name);
        // A column keeps schema and table as separate fields, because its parent here is the
        // database and not a table entry it could ask. A missing table name becomes an empty
        // string.
        column->schema = schema;
        column->tableName = object.tableName.value_or(QString());
        column->isPrimaryKey = object.isPrimaryKey;
        column->setDetails(QBDatabaseTreeLoading::metadataColumnDetails(object));
        made = column;
        break;
    }
    default:
        // Other object types still give a plain entry with a name, so the caller does not get
        // null. Such an entry is not marked as a search result below.
        made = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
        made->setDisplayName(object.name);
        break;
    }
    MSSQLDatabaseTree::adopt(made, shared_from_this());
    // The mark changes how a table or view is shown: its displayName() then returns the last path
    // part, "Orders" in place of "dbo.Orders". A new case in the switch needs its number added
    // here as well.
    made->setIsSearchResult(object.objectType == 4 || object.objectType == 512 || object.objectType == 256 || object.objectType == 32
                            || object.objectType == 8);
    return made;
}

void MSSQLDatabaseTreeEntryDatabase::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                      const std::shared_ptr<MorrowDBC>& dbc)
{
    // The stored database name is written into a copy, so the details passed in by the caller keep
    // their own database. This happens before the base class receives them. Null details stay
    // null.
    std::shared_ptr<MorrowDBC> bound = QBDatabaseTreeLoading::copyOf(dbc);
    if (bound)
        bound->setDatabase(dictionary.value(QStringLiteral("dbc.database")).toString());
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, bound);
    // A missing key reads as an empty name or as false, so a dictionary without these flags gives
    // an online database without access, which is also what a new object starts with.
    m_databaseName = dictionary.value(QStringLiteral("databaseName")).toString();
    m_userHasAccess = dictionary.value(QStringLiteral("userHasAccess")).toBool();
    m_isOffline = dictionary.value(QStringLiteral("isOffline")).toBool();
}

QVariantMap MSSQLDatabaseTreeEntryDatabase::dictionaryRepresentation() const
{
    // Starts from the base class's map and adds the keys that initWithDictionaryRepresentation
    // reads, so a key must be renamed in both places. The search scope is not stored; it is built
    // again on demand.
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("dbc.database"), QBDatabaseTreeLoading::orEmpty(dbc() ? dbc()->database() : QString()));
    dictionary.insert(QStringLiteral("databaseName"), QBDatabaseTreeLoading::orEmpty(m_databaseName));
    dictionary.insert(QStringLiteral("userHasAccess"), m_userHasAccess);
    dictionary.insert(QStringLiteral("isOffline"), m_isOffline);
    return dictionary;
}
