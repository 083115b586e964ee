/*
 * Fills, searches and saves the tree node of one database. A load runs from loadEntriesAsync
 * through the shared load cycle to loadEntriesForDatabase, which asks loadSchemaNames for the
 * schemas and then builds either schema nodes or sections. Search is a separate path:
 * updateSearchResults queries the server and stores the rows in a shared cache, and
 * copyWithSearchResults later filters those cached rows into a second node. Until
 * updateSearchResults has filled that cache, a search has no rows from here to match. The
 * dictionary methods save the database name and put it back into a private copy of the connection
 * details.
 */
#include "Tree/SnowflakeDatabaseTreeEntryDatabase.h"

#include "Tree/SnowflakeDatabaseTreeEntryDatabase.h"
#include "Tree/SnowflakeDatabaseTreeEntryDatabaseTable.h"
#include "Tree/SnowflakeDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/SnowflakeDatabaseTreeEntrySchema.h"
#include "Tree/SnowflakeDatabaseTreeEntrySectionTableColumns.h"
#include "Tree/SnowflakeDatabaseTreeEntrySectionTableIndexes.h"
#include "Tree/SnowflakeDatabaseTreeEntrySectionTableKeys.h"
#include "Tree/SnowflakeDatabaseTreeEntrySectionTables.h"
#include "Tree/SnowflakeDatabaseTreeEntryServer.h"
#include "Tree/SnowflakeDatabaseTreeEntryTableIndex.h"
#include "Tree/SnowflakeDatabaseTreeSections.h"
#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowConnectionHelper.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowSnowflakeCore/Connection/SnowflakeDatabaseConnectionDetails.h>
#include <MorrowSnowflakeCore/Version/SnowflakeDefaultSchemaHelper.h>
#include <MorrowSnowflakeCore/Version/SnowflakeVersionHelper.h>
#include <MorrowSnowflakeMacOS/Tree/SnowflakeDatabaseTreeEntrySchema.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QElapsedTimer>
#include <QMenu>
#include <QSet>

#include <algorithm>
#include <memory>

// The icon is looked up on the first call and then shared by all database nodes.
QIcon SnowflakeDatabaseTreeEntryDatabase::image() const
{
    static const QIcon icon = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database"));
    return icon;
}

// Starts a load and returns at once; the result is false on both paths, so it does not tell
// whether a load began. The new children arrive through the load cycle instead.
bool SnowflakeDatabaseTreeEntryDatabase::loadEntriesAsync(bool force)
{
    const bool hasChildren = !childTreeEntries().value_or(QBDatabaseTreeEntryList()).isEmpty();
    // A node with children reloads only when forced. A node without children loads whenever it can
    // be refreshed, forced or not; if it can't, nothing happens.
    if ((!canRefresh() && !hasChildren) || (hasChildren && !force))
        return false;
    // The load block holds the node weakly and gives an empty list when the node is gone by the
    // time it runs. The connection details are taken here, before the cycle starts, so the block
    // works with the ones the node had at the call.
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::shared_ptr<MorrowDBC> details = dbc();
    QBDatabaseTreeLoading::loadCycle(
        shared_from_this(), loadSemaphore(), true,
        [weakSelf, details, force](QBError*) {
            const auto self = std::static_pointer_cast<SnowflakeDatabaseTreeEntryDatabase>(weakSelf.lock());
            return self ? self->loadEntriesForDatabase(details, force) : QBDatabaseTreeEntryList();
        },
        QBDatabaseTreeLoading::loadedAsIs);
    return false;
}

// Chooses the shape of the children. Grouping 2 asks for schema nodes whatever their number, 0
// decides by count, and other values give sections. For example, with grouping 0 two schemas
// become two nodes, while one schema gives sections limited to it. An empty schema list ends in
// sections under every setting.
QBDatabaseTreeEntryList SnowflakeDatabaseTreeEntryDatabase::loadEntriesForDatabase(const std::shared_ptr<MorrowDBC>& details,
                                                                                 bool force)
{
    // Without connection details the grouping counts as 0, the choice by number of schemas.
    const qint64 grouping = details ? MorrowConnectionHelper::sharedInstance().groupBySchemaTypeForDBC(*details) : 0;
    QBError error;
    // A failure was reported: the sections then cover every schema.
    const QStringList schemas = loadSchemaNames(details, force, &error, *this);
    const bool group = grouping == 2 || (grouping == 0 && schemas.size() >= 2);
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    if (group && !schemas.isEmpty()) {
        QBDatabaseTreeEntryList nodes;
        for (const QString& schema : schemas) {
            auto node = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntrySchema>();
            node->setSchema(schema);
            node->setParent(self);
            node->setDelegate(weakDelegate());
            // Each node gets its own copy of the details, so a later change to one node's
            // connection does not reach its siblings or this node.
            node->setDbc(QBDatabaseTreeLoading::copyOf(details));
            nodes.append(node);
        }
        // A single node can only come from grouping 2, since grouping 0 needs at least two
        // schemas. It is opened at once because there is nothing to choose between.
        if (nodes.size() == 1)
            nodes.first()->setExpanded(true);
        return nodes;
    }
    // One schema: the sections cover it; none or several: every schema.
    return SnowflakeDatabaseTree::sectionsFor(schemas.size() == 1 ? schemas.first() : QString(), self, details);
}

// Gathers names in a set, from the cache or the server, so duplicates fall together; the order is
// made at the end. The method is static and borrows the runner only to execute the query, so other
// nodes can call it too.
QStringList SnowflakeDatabaseTreeEntryDatabase::loadSchemaNames(const std::shared_ptr<MorrowDBC>& details, bool force,
                                                                QBError* error, QBDatabaseTreeEntry& runner)
{
    QElapsedTimer timer;
    timer.start();
    QSet<QString> collected;
    bool cached = false;
    if (!force && details) {
        if (const std::shared_ptr<QBAutocompleteHelper> helper = details->sharedAutocompleteHelper()) {
            // An empty cached list counts as a miss and leads to the query, so a cache that has
            // not been filled yet does not hide the schemas.
            if (const auto entries = helper->schemasForDBC(details); entries && !entries->isEmpty()) {
                for (const auto& entry : *entries)
                    collected.insert(entry->entryName());
                cached = true;
            }
        }
    }
    if (!cached && details) {
        const std::shared_ptr<MorrowEscapingProtocol> escaper = details->escaper();
        const QString database = details->database();
        // The name is placed in the statement as an identifier, so it has to pass through the
        // escaper. With no name or no escaper, the word UNKNOWN takes its place.
        const QString statement = QStringLiteral("SHOW SCHEMAS IN DATABASE %1")
                                      .arg(database.isEmpty() || !escaper ? QStringLiteral("UNKNOWN") : escaper->escapeObject(database));
        // SHOW names its database: the session needs none.
        std::shared_ptr<MorrowDBC> listing = QBDatabaseTreeLoading::copyOf(details);
        // Clearing the database is done on a copy; on the shared details it would change the
        // connection of whoever else holds them.
        listing->setDatabase(QString());
        QBError failure;
        runner.executeQueryBlock(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                // Starting from an empty set keeps names from a broken-off run out of the result
                // if the block is run again.
                collected.clear();
                const std::shared_ptr<DatabaseResultSet> rows = client->executeQuery(statement, blockError);
                while (rows && rows->next(blockError))
                    collected.insert(rows->stringForColumn(QStringLiteral("name")).value_or(QString()));
            },
            QBDatabaseTreeLoading::queryIdentifier(QStringLiteral("SnowflakeDatabaseTreeEntryDatabase"),
                                                   QStringLiteral("loadSchemaNames:forceRefresh:withError:")),
            listing, &failure);
        if (!failure.isNull()) {
            QBDatabaseTreeLoading::reportFailure(details, QStringLiteral("snowflake.databaseTree.loadSchemaNames"), failure, statement);
            QBLog(QStringLiteral("SnowflakeDatabaseTreeEntryDatabase::loadSchemaNames had error: %1").arg(failure.localizedDescription()));
            QBSetError(error, failure);
            // Names read before the failure are dropped, so the caller gets no list rather than a
            // partial one that could pass for complete.
            collected.clear();
        }
    }
    // Applies to cached and queried names alike. An empty name must not get through, because the
    // caller passes an empty schema to the sections to mean every schema.
    collected.remove(QString());
    QStringList names(collected.cbegin(), collected.cend());
    std::sort(names.begin(), names.end(), QBDatabaseTreeLoading::localizedLessThan);
    QBLog(QStringLiteral("SnowflakeDatabaseTreeEntryDatabase loadSchemaNames took %1 seconds. (%2 entries). %3.")
              .arg(QString::number(timer.elapsed() / 1000.0, 'f', 2), QString::number(names.size()),
                   cached ? QStringLiteral("used cache") : QStringLiteral("not cached")));
    return names;
}

// Builds a fresh menu on each call. Importing, renaming and dropping are offered only when the
// connection is not read-only; a new query and refresh are there in both cases.
QMenu* SnowflakeDatabaseTreeEntryDatabase::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addMenu(importMenuItem(made));
        made->addSeparator();
        // The variant holds a strong reference to this node and is handed to both items, so they
        // name this entry as their target.
        const QVariant represented = QVariant::fromValue(shared_from_this());
        made->addAction(makeMenuItem(QStringLiteral("Rename database..."),
                                     &QBDatabaseTreeContextHelper::confirmRenameDatabase, represented, made));
        made->addAction(makeMenuItem(QStringLiteral("Drop database..."),
                                     &QBDatabaseTreeContextHelper::confirmDeleteDatabase, represented, made));
        made->addSeparator();
    }
    made->addAction(refreshMenuItem(made));
    // Has to come after the last item is added, so that it covers the whole menu.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

// Runs the stored query and turns its rows into maps. The columns are read by position: 0 is the
// schema, 1 the name, 2 the type. A row of PUBLIC, ORDERS, BASE TABLE gives ORDERS as both display
// and objectName. A change to the column order in the query must be matched here.
QList<QVariantMap> SnowflakeDatabaseTreeEntryDatabase::fetchSearchEntries(QBError* error)
{
    const QString identifier =
        QBDatabaseTreeLoading::queryIdentifier(className(), QStringLiteral("fetchSearchEntries:"));
    const std::shared_ptr<MorrowDBC> details = dbc();
    const QString query = QBDatabaseTreeLoading::storedQuery(details, QStringLiteral("List_SearchableDatabaseEntries")).value_or(QString());
    QList<QVariantMap> entries;
    QElapsedTimer timer;
    timer.start();
    QBError failure;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            entries.clear();
            const std::shared_ptr<DatabaseResultSet> rows = client->executeQuery(query, blockError);
            while (rows && rows->next(blockError)) {
                const QString name = rows->stringForColumnIndex(1).value_or(QString());
                entries.append({{QStringLiteral("display"), name},
                                {QStringLiteral("schema"), rows->stringForColumnIndex(0).value_or(QString())},
                                {QStringLiteral("objectName"), name},
                                {QStringLiteral("type"), rows->stringForColumnIndex(2).value_or(QString())}});
            }
        },
        identifier, details, &failure, false);
    if (!failure.isNull()) {
        QBLog(QStringLiteral("%1 Error executing query. %2.").arg(identifier, failure.localizedDescription()));
        QBSetError(error, failure);
    }
    const double seconds = timer.elapsed() / 1000.0;
    QBLog(QStringLiteral("-- <Exit %1> took %2 seconds%3.")
              .arg(identifier, QString::number(seconds, 'f', 2), seconds > 1.0 ? QStringLiteral("(slow)") : QString()));
    return entries;
}

// Goes to the server and replaces nothing in the tree; the rows go to the cache under this node's
// connection details, where searchResults finds them without a query.
qsizetype SnowflakeDatabaseTreeEntryDatabase::updateSearchResults(QBError* error)
{
    const QList<QVariantMap> entries = fetchSearchEntries(error);
    return QBDatabaseTreeSearchCopy::cacheDatabaseRows(entries, dbc());
}

QList<QVariantMap> SnowflakeDatabaseTreeEntryDatabase::searchResults()
{
    return QBDatabaseTreeSearchCopy::cachedDatabaseRows(dbc());
}

// Builds a separate database node holding only the matching tables and views, and leaves this
// node's own children as they are. It works from cached rows and sends no query itself.
QBDatabaseTreeEntryPointer SnowflakeDatabaseTreeEntryDatabase::copyWithSearchResults(const QString& text,
                                                                                   const QBDatabaseTreeSearchScopeList& scope,
                                                                                   qint32 searchType, bool ignoreCase)
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    const QString defaultSchema = SnowflakeDatabaseTree::defaultSchemaOf(details);
    const std::weak_ptr<QBDatabaseTreeEntryProtocol> delegate = weakDelegate();
    const QBDatabaseTreeEntryList hits = QBDatabaseTreeSearchCopy::entriesForRows(
        searchResults(), text, scope, searchType, ignoreCase, details, [&](const QVariantMap& row) -> QBDatabaseTreeEntryPointer {
            const QString type = row.value(QStringLiteral("type")).toString();
            // The catalogue names tables "BASE TABLE".
            const bool table = type.compare(QStringLiteral("TABLE"), Qt::CaseInsensitive) == 0
                               || type.compare(QStringLiteral("BASE TABLE"), Qt::CaseInsensitive) == 0;
            const bool view = type.compare(QStringLiteral("VIEW"), Qt::CaseInsensitive) == 0;
            // Rows of other types, such as a function, are logged and give no entry.
            if (!table && !view) {
                QBLog(QStringLiteral("Unknown"));
                return nullptr;
            }
            auto made = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryDatabaseTable>();
            made->initInSchema(row.value(QStringLiteral("schema")).toString(), row.value(QStringLiteral("objectName")).toString(),
                               defaultSchema, 1);
            made->setIsView(view);
            made->setDelegate(delegate);
            made->setDbc(QBDatabaseTreeLoading::copyOf(details));
            return made;
        });
    // Null tells the caller that nothing in this database matched, so no empty database node is
    // made.
    if (hits.isEmpty())
        return nullptr;
    auto copy = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryDatabase>();
    copy->initWithSearchResults(hits);
    copy->setDisplayName(displayName());
    copy->setDatabaseName(m_databaseName);
    copy->setDbc(QBDatabaseTreeLoading::copyOf(details));
    copy->setExpanded(true);
    // The hits were made before the copy existed, so their parent can only be set now.
    for (const QBDatabaseTreeEntryPointer& hit : hits)
        hit->setParent(copy);
    return copy;
}

void SnowflakeDatabaseTreeEntryDatabase::initWithSearchResults(const QBDatabaseTreeEntryList& entries)
{
    // With refresh off, an empty list does not start a load; with hits in place, only a forced one
    // does.
    setCanRefresh(false);
    setChildTreeEntries(entries);
}

void SnowflakeDatabaseTreeEntryDatabase::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                          const std::shared_ptr<MorrowDBC>& dbc)
{
    std::shared_ptr<MorrowDBC> details = QBDatabaseTreeLoading::copyOf(dbc);
    // The saved name must be in the copy before the base class receives it, so that the node's
    // connection points at this database. The caller's details stay unchanged.
    if (details)
        details->setDatabase(dictionary.value(QStringLiteral("databaseName")).toString());
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, details);
    setCanRefresh(true);
    // The name is read back from the details, so without details it is empty even if the
    // dictionary has one.
    m_databaseName = details ? details->database() : QString();
}

// The key must stay the same as the one read when the node is restored, or saved trees lose their
// database.
QVariantMap SnowflakeDatabaseTreeEntryDatabase::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("databaseName"), m_databaseName);
    return dictionary;
}
