/*
 * Implements the tree entry of one database: it loads its children, offers its menu, saves and
 * restores itself and answers searches. loadEntriesAsync decides by the connection's grouping
 * setting whether the children are schema entries or object folders, and a notification from the
 * connection helper forces a reload. Searching takes another path: fetchSearchEntries reads rows
 * from the server, while copyWithSearchResults builds a separate entry from the hits of
 * searchResults, one that cannot refresh. Closures that outlive a call hold the entry weakly.
 */
#include "Tree/PostgresDatabaseTreeEntryDatabase.h"

#include "Tree/PostgresDatabaseTreeContextHelper.h"
#include "Tree/PostgresDatabaseTreeEntrySchema.h"
#include "Tree/PostgresDatabaseTreeEntryDatabaseTable.h"
#include "Tree/PostgresDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/PostgresDatabaseTreeEntryFunction.h"
#include "Tree/PostgresDatabaseTreeSupport.h"

#include <MorrowPostgresCore/Client/PostgresDatabaseClient.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Grid/PostgresEnumTypeHelper.h>

#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowConnectionHelper.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseEntry.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Extensions/DateQBNX.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Extensions/StringCompareToVersion.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>
#include <QBSharedOSX/Export/MorrowExportWizardDefaultSelectionObject.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QMenu>

#include <algorithm>

// A database.

void PostgresDatabaseTreeEntryDatabase::customInit()
{
    // Held weakly, so the observer does not keep a removed entry alive. weak_from_this gives
    // nothing until a shared_ptr owns the entry, so this method must run after construction, not
    // within it.
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    QBNotificationCenter& center = QBNotificationCenter::defaultCenter();
    m_observations.emplace_back(center, center.addObserver(MorrowConnectionHelper::notificationName(),
                                                           [weakSelf](const QBNotification&) {
        // The entry is locked only once on the main thread; one that has gone by then is skipped.
        fc_executeOnMainThread([weakSelf] {
            if (const auto self = std::static_pointer_cast<PostgresDatabaseTreeEntryDatabase>(weakSelf.lock()))
                self->onToggleGroupBySchema();
        });
    }));
}

// Forced, because an unforced load returns at once when children are there; the load then reads
// the grouping setting afresh.
void PostgresDatabaseTreeEntryDatabase::onToggleGroupBySchema()
{
    loadEntriesAsync(true);
}

QIcon PostgresDatabaseTreeEntryDatabase::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database"));
}

// Built on first use and kept, with the name as it is at that moment. A connection matches by
// database name without regard to case, so Shop matches shop; a missing connection does not match.
std::shared_ptr<QBDatabaseTreeSearchScope> PostgresDatabaseTreeEntryDatabase::searchScope()
{
    if (!m_searchScope) {
        const QBDatabaseTreeEntryPointer up = parent();
        const QString name = m_databaseName;
        m_searchScope = std::make_shared<QBDatabaseTreeSearchScope>(
            1, name, up ? up->searchScope() : nullptr, true,
            [name](const QString&, const std::shared_ptr<MorrowDBC>& details, const QStringList&) {
                return details && details->database().compare(name, Qt::CaseInsensitive) == 0;
            });
    }
    return m_searchScope;
}

// Returns false on each path, so the result tells nothing about the load; the children come
// through loadCycle. Search copies stop at canRefresh, which keeps their hits from being replaced.
bool PostgresDatabaseTreeEntryDatabase::loadEntriesAsync(bool force)
{
    if (!canRefresh())
        return false;
    // An empty list counts as loaded here; only nullopt asks for a load.
    if (childTreeEntries() && !force)
        return false;
    setChildTreeEntries(std::nullopt);
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::shared_ptr<MorrowDBC> details = dbc();
    PostgresDatabaseTree::loadCycle(
        shared_from_this(), loadSemaphore(), true,
        [weakSelf, details](QBError*) {
            const auto self = std::static_pointer_cast<PostgresDatabaseTreeEntryDatabase>(weakSelf.lock());
            if (!self || !details)
                return QBDatabaseTreeEntryList();
            // Setting 0 shows schemas when there are at least two, setting 2 when there is at
            // least one, and any other setting skips the query. A database with the single schema
            // public gets plain folders under 0 and one schema entry under 2.
            const qint64 grouping = MorrowConnectionHelper::sharedInstance().groupBySchemaTypeForDBC(*details);
            if (grouping == 0 || grouping == 2) {
                // A failed schema query was reported; the folders of the whole database stand in.
                QBError ignored;
                const QStringList names = self->loadSchemaNames(details, &ignored);
                if (!names.isEmpty() && (grouping == 2 || names.size() >= 2))
                    return self->loadSchemasNodes(names);
            }
            return PostgresDatabaseTree::makeFolders(QString(), self);
        },
        QBDatabaseTreeLoading::loadedAsIs);
    return false;
}

// Collects the names of ordinary schemas and, where the server supports external tables, of
// external ones too. The set keeps a name found by both queries once; it has no order, so the list
// is sorted at the end. A failure of the first query is reported, logged and passed to the caller.
QStringList PostgresDatabaseTreeEntryDatabase::loadSchemaNames(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    const QString query = PostgresDatabaseTree::storedQuery(details, QStringLiteral("Postgres_ListSchemas")).value_or(QString());
    const auto postgres = PostgresDatabaseTree::postgresDetails(details);
    QSet<QString> names;
    QBError failure;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Cleared so that another run of the block would start from nothing instead of adding
            // to a part result.
            names.clear();
            {
                // The cursor ends before the next statement goes out on the client.
                const auto rows = client->executeQuery(query, blockError);
                while (rows && rows->next(blockError))
                    names.insert(rows->stringForColumnIndex(0).value_or(QString()));
            }
            // The second query goes out only after the first succeeded and when the details say
            // that external tables are supported.
            if (!blockError->isNull() || !postgres || !postgres->supportsExternalTables())
                return;
            // Kept apart from blockError: a failure here is logged but does not make the whole
            // lookup fail, and the ordinary names remain.
            QBError external;
            const std::optional<QString> externalQuery =
                PostgresDatabaseTree::storedQuery(details, QStringLiteral("Postgres_ListExternalTableSchemas"));
            const auto externalRows = client->executeQuery(externalQuery.value_or(QString()), &external);
            while (externalRows && externalRows->next(&external))
                names.insert(externalRows->stringForColumnIndex(0).value_or(QString()));
            if (!external.isNull())
                QBLog(QStringLiteral("PostgresDatabaseTreeEntryDatabase::loadSchemas failed to load external schemas. Error: %1")
                          .arg(external.localizedDescription()));
        },
        PostgresDatabaseTree::queryIdentifier(className(), QStringLiteral("loadSchemaNames:withError:")), details, &failure);
    if (!failure.isNull()) {
        PostgresDatabaseTree::reportFailure(details, QStringLiteral("postgres.databaseTree.loadSchemaNames"), failure, query);
        QBLog(QStringLiteral("PostgresDatabaseTreeEntryDatabase::loadSchemaNames had error: %1").arg(failure.localizedDescription()));
        QBSetError(error, failure);
    }
    QStringList sorted(names.cbegin(), names.cend());
    std::sort(sorted.begin(), sorted.end(), PostgresDatabaseTree::localizedLessThan);
    return sorted;
}

// Each schema entry gets its parent, its delegate and its own copy of the connection before its
// load begins, so that the load can use them.
QBDatabaseTreeEntryList PostgresDatabaseTreeEntryDatabase::loadSchemasNodes(const QStringList& names)
{
    QBDatabaseTreeEntryList schemas;
    for (const QString& name : names) {
        auto schema = PostgresDatabaseTreeEntrySchema::create(name);
        schema->setParent(shared_from_this());
        schema->setDelegate(weakDelegate());
        schema->setDbc(PostgresDatabaseTree::copyOf(dbc()));
        // The folders exist before the outline first asks for them.
        schema->loadEntriesAsync(false);
        schemas.append(schema);
    }
    // A lone schema opens by itself, which saves the user one level.
    if (schemas.size() == 1)
        schemas.first()->setExpanded(true);
    return schemas;
}

// The two items carry different senders: the Postgres item a selection of everything, which
// exportObjects receives, the SQLite item this entry, which its handler leaves unread in favour of
// the selected entry.
QMenu* PostgresDatabaseTreeEntryDatabase::exportMenu(QWidget* parent)
{
    auto* submenu = new QMenu(QStringLiteral("Export"), parent);
    MorrowExportWizardDefaultSelectionObject all;
    all.selectionType = MorrowExportWizardDefaultSelectionObject::SelectAll;
    submenu->addAction(makeMenuItem(QStringLiteral("Postgres..."),
                                    &PostgresDatabaseTreeContextHelper::exportDatabaseAsPostgreSQL, QVariant::fromValue(all), submenu));
    submenu->addAction(makeMenuItem(QStringLiteral("SQLite..."),
                                    &PostgresDatabaseTreeContextHelper::exportDatabaseAsSQLite, QVariant::fromValue(shared_from_this()),
                                    submenu));
    return submenu;
}

// On a read-only connection the menu keeps new query, export and refresh, and leaves out new
// table, import, rename, duplicate and drop.
QMenu* PostgresDatabaseTreeEntryDatabase::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    // The drop handler takes its entry from this value, not from the selection, so it must hold a
    // pointer type that the handler's canConvert check accepts.
    const QVariant self = QVariant::fromValue(shared_from_this());
    const bool readOnly = PostgresDatabaseTree::isReadOnly(dbc());
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    if (!readOnly) {
        made->addAction(makeMenuItem(QObject::tr("New table..."), &PostgresDatabaseTreeContextHelper::addNewTable,
                                     PostgresDatabaseTree::storedQuery(dbc(), QStringLiteral("NewTable")).value_or(QString()), made));
        made->addSeparator();
        made->addMenu(importMenuItem(made));
    }
    made->addMenu(exportMenu(made));
    if (!readOnly) {
        made->addSeparator();
        made->addAction(makeMenuItem(QObject::tr("Rename database..."),
                                     &QBDatabaseTreeContextHelper::confirmRenameDatabase, self, made));
        made->addAction(makeMenuItem(QObject::tr("Duplicate database..."),
                                     &QBDatabaseTreeContextHelper::confirmDuplicateDatabase, self, made));
        made->addAction(makeMenuItem(QObject::tr("Drop database..."),
                                     &PostgresDatabaseTreeContextHelper::confirmDropDatabase, self, made));
    }
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    // Comes after the last item was added, since items added later would not be looked at.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

// Binds a copy of the given connection to the saved database, so entries of several databases
// restored from one connection do not rebind each other. The key "database" is the one
// dictionaryRepresentation writes; the two must change together.
void PostgresDatabaseTreeEntryDatabase::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                         const std::shared_ptr<MorrowDBC>& dbc)
{
    std::shared_ptr<MorrowDBC> bound = PostgresDatabaseTree::copyOf(dbc);
    const QString database = dictionary.value(QStringLiteral("database"), QString(QStringLiteral(""))).toString();
    if (bound)
        bound->setDatabase(database);
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, bound);
    setCanRefresh(true);
    m_databaseName = database;
}

QVariantMap PostgresDatabaseTreeEntryDatabase::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("database"), m_databaseName.isNull() ? QString(QStringLiteral("")) : m_databaseName);
    return dictionary;
}

// Turning refresh off is what protects the hits: loadEntriesAsync then returns before it clears
// the children, even when forced.
void PostgresDatabaseTreeEntryDatabase::initWithSearchResults(const QBDatabaseTreeEntryList& entries)
{
    setCanRefresh(false);
    setChildTreeEntries(entries);
}

QList<QVariantMap> PostgresDatabaseTreeEntryDatabase::searchResults() const
{
    return QBDatabaseTreeSearchCopy::cachedDatabaseRows(dbc(), m_databaseName);
}

// Picks the stored query by server version: 9.6 gives List_SearchableDatabaseEntries, 8.3 the same
// title with _Pre8.4 added. A version that is not plain numbers with dots, such as an empty one,
// also takes the _Pre8.4 query.
QString PostgresDatabaseTreeEntryDatabase::searchableEntriesTitle(const QString& serverVersion)
{
    const QString title = QStringLiteral("List_SearchableDatabaseEntries");
    static const QRegularExpression numbered(QStringLiteral("^\\d+(\\.\\d+)*$"));
    if (!numbered.match(serverVersion.trimmed()).hasMatch() || QBString::isOlderThanVersion(serverVersion.trimmed(), QStringLiteral("8.4")))
        return title + QStringLiteral("_Pre8.4");
    return title;
}

// Reads the searchable objects from the server. An empty list means that no usable row came back,
// nullopt that the query failed, in which case the error is reported with the query text and
// passed on.
std::optional<QList<QVariantMap>> PostgresDatabaseTreeEntryDatabase::fetchSearchEntries(QBError* error)
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    const QString identifier = PostgresDatabaseTree::queryIdentifier(className(), QStringLiteral("fetchSearchEntries:"));
    QList<QVariantMap> entries;
    // Lives outside the block so that the failure report can include the query, which is chosen
    // only once a client has told its version.
    QString queryText;
    QBError failure;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            entries.clear();
            const auto postgres = std::dynamic_pointer_cast<PostgresDatabaseClient>(client);
            const QString title = searchableEntriesTitle(postgres ? postgres->postgresVersion() : QString());
            queryText = PostgresDatabaseTree::storedQuery(details, title).value_or(QString());
            QElapsedTimer timer;
            timer.start();
            const auto rows = client->executeQuery(queryText, blockError);
            QBLog(QStringLiteral("%1 executeQuery took %2 seconds.")
                      .arg(identifier, QString::number(double(timer.elapsed()) / 1000.0, 'f', 2)));
            if (!rows || (blockError && !blockError->isNull())) {
                QBLog(QStringLiteral("%1 Error executing query. %2.")
                          .arg(identifier, blockError ? blockError->localizedDescription() : QString()));
                return;
            }
            while (rows->next(blockError)) {
                QList<std::optional<QString>> cells;
                // Columns 0 to 6 must all have a value or the row is skipped. Column 7, the oid,
                // may be missing and is then stored as empty text, so a row is not lost for it.
                for (int column = 0; column < 7; ++column)
                    cells.append(rows->stringForColumnIndex(column));
                if (std::any_of(cells.cbegin(), cells.cend(), [](const std::optional<QString>& cell) { return !cell; })) {
                    QBLog(QStringLiteral("updateSearchResults had a nil value. Skipping entry."));
                    continue;
                }
                // Column 1 serves as both display text and object name; copyWithSearchResults
                // reads type, schema, objectName, oid and details back by these keys.
                entries.append({{QStringLiteral("display"), *cells[1]},
                                {QStringLiteral("schema"), *cells[0]},
                                {QStringLiteral("objectName"), *cells[1]},
                                {QStringLiteral("type"), *cells[2]},
                                {QStringLiteral("sortOrder"), cells[3]->toLongLong()},
                                {QStringLiteral("defaultSchema"), *cells[4]},
                                {QStringLiteral("search"), *cells[5]},
                                {QStringLiteral("details"), *cells[6]},
                                {QStringLiteral("oid"), rows->stringForColumnIndex(7).value_or(QString(QStringLiteral("")))}});
            }
        },
        identifier, details, &failure, false);
    if (!failure.isNull()) {
        PostgresDatabaseTree::reportFailure(details, QStringLiteral("postgres.databaseTree.updateSearchResults"), failure, queryText);
        QBSetError(error, failure);
        return std::nullopt;
    }
    return entries;
}

// Turns matching rows into entries under a new, expanded copy of this database, leaving the
// children of this entry untouched. Returns null when nothing matches, so the caller gets no
// database without hits.
QBDatabaseTreeEntryPointer PostgresDatabaseTreeEntryDatabase::copyWithSearchResults(const QString& text,
                                                                                    const QBDatabaseTreeSearchScopeList& scope,
                                                                                    qint32 searchType, bool ignoreCase)
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    const std::weak_ptr<QBDatabaseTreeEntryProtocol> delegate = weakDelegate();
    const QBDatabaseTreeEntryList hits = QBDatabaseTreeSearchCopy::entriesForRows(
        searchResults(), text, scope, searchType, ignoreCase, details, [&](const QVariantMap& row) -> QBDatabaseTreeEntryPointer {
            const QString type = row.value(QStringLiteral("type")).toString();
            const QString schema = row.value(QStringLiteral("schema")).toString();
            const QString name = row.value(QStringLiteral("objectName")).toString();
            QBDatabaseTreeEntryPointer made;
            // A view becomes a table entry with the view type; a row of a type other than these
            // three is logged and gives no entry.
            if (type.compare(QLatin1String("TABLE"), Qt::CaseInsensitive) == 0)
                made = PostgresDatabaseTreeEntryDatabaseTable::create(schema, name, true);
            else if (type.compare(QLatin1String("VIEW"), Qt::CaseInsensitive) == 0)
                made = PostgresDatabaseTreeEntryDatabaseTable::create(schema, name, true, PostgresTableType::view);
            else if (type.compare(QLatin1String("FUNCTION"), Qt::CaseInsensitive) == 0)
                made = PostgresDatabaseTreeEntryFunction::create({schema, name}, row.value(QStringLiteral("oid")).toString(),
                                                                 row.value(QStringLiteral("details")).toString(), true, QStringLiteral("f"));
            if (!made) {
                QBLog(QStringLiteral("Unknown"));
                return nullptr;
            }
            made->setDelegate(delegate);
            made->setDbc(PostgresDatabaseTree::copyOf(details));
            return made;
        });
    if (hits.isEmpty())
        return nullptr;
    auto copy = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryDatabase>();
    // Called with an empty list just to switch refresh off; the hits are set below, once they have
    // the copy as parent.
    copy->initWithSearchResults({});
    copy->setDisplayName(displayName());
    copy->setDatabaseName(m_databaseName);
    copy->setDbc(PostgresDatabaseTree::copyOf(details));
    copy->setDelegate(delegate);
    for (const QBDatabaseTreeEntryPointer& hit : hits)
        hit->setParent(copy);
    copy->setChildTreeEntries(hits);
    copy->setExpanded(true);
    return copy;
}
