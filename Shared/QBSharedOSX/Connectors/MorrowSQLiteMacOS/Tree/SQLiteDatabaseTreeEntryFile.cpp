/*
 * Forms the root of an SQLite connection in the tree. Its children are normally two sections, one
 * for tables and one for views, built at once and without a query; the sections list their own
 * contents. When another connection changes the same file, a notification makes the sections that
 * are already listed load again. A search does not filter this root but returns a second one,
 * whose children are the matching tables and views themselves. Entries made here get this root as
 * parent, along with its delegate and connection details, before they are handed out.
 */
#include "Tree/SQLiteDatabaseTreeEntryFile.h"

#include "Tree/SQLiteDatabaseTreeEntrySectionTables.h"
#include "Tree/SQLiteDatabaseTreeEntryTable.h"
#include "Tree/SQLiteDatabaseTreeEntryColumn.h"
#include "Tree/SQLiteDatabaseTreeEntries.h"
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Notifications/SQLiteChangeNotification.h>
#include <MorrowSQLite/Notifications/SQLiteChangeNotificationObject.h>
#include <MorrowSQLite/Scripts/SQLiteScriptCreateTableQueryLoader.h>
#include <MorrowSQLite/Schema/SQLiteTableColumn.h>
#include <MorrowSQLite/Scripts/SQLiteScriptDropTableQueryLoader.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Export/MorrowExportWizardDefaultSelectionObject.h>

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QThread>

#include <algorithm>

namespace {

// Key of the stored query used by the search. Its rows are read by position: column 0 is the name
// and column 1 the type.
const QString kListTablesAndViews = QStringLiteral("DatabaseTree_ListTablesAndViews");

} // namespace

// The file.

QUrl SQLiteDatabaseTreeEntryFile::databaseURL() const
{
    // An entry with no connection, or with one of another connector, gives an empty URL. The
    // methods below take that as the sign to use the base's answer or an empty list.
    const auto sqlite = SQLiteDatabaseTreeEntries::sqliteDetails(dbc());
    return sqlite ? sqlite->databaseURL() : QUrl();
}

QString SQLiteDatabaseTreeEntryFile::displayName() const
{
    const QUrl url = databaseURL();
    if (url.isEmpty())
        return QBDatabaseTreeEntry::displayName();
    // The tree shows only the file name and leaves the full path to details(): /data/shop.db
    // appears as shop.db.
    return QFileInfo(url.toLocalFile()).fileName();
}

QString SQLiteDatabaseTreeEntryFile::details() const
{
    const QUrl url = databaseURL();
    return url.isEmpty() ? QBDatabaseTreeEntry::details() : url.toLocalFile();
}

QIcon SQLiteDatabaseTreeEntryFile::image() const
{
    const QIcon own = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Server-SQLite"));
    return own.isNull() ? databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database")) : own;
}

QStringList SQLiteDatabaseTreeEntryFile::allDatabaseNames() const
{
    const QUrl url = databaseURL();
    if (url.isEmpty())
        return {};
    return {QFileInfo(url.toLocalFile()).fileName()};
}

namespace {

// Resolves links and relative parts so that two spellings of one file compare equal; on macOS
// /tmp/a.db becomes /private/tmp/a.db. Qt returns an empty canonical path for a file that does not
// exist, and the absolute path then stands in.
QString canonicalPathOf(const QUrl& url)
{
    const QFileInfo info(url.toLocalFile());
    return info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
}

} // namespace

void SQLiteDatabaseTreeEntryFile::customInitNotifications()
{
    MorrowDatabaseTreeEntryServerRoot::customInitNotifications();
    // The observer holds the entry weakly, as a shared pointer would keep the root alive for as
    // long as it is registered. The entry must already be owned by a shared_ptr here; otherwise
    // the weak pointer is empty and every notice is dropped.
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    QBNotificationCenter& center = QBNotificationCenter::defaultCenter();
    m_changeObservations.emplace_back(center, center.addObserver(SQLiteChangeNotification::notificationName(),
                                                                 [weakSelf](const QBNotification& notification) {
        // A notice may be posted from another thread, so it moves to the main thread before the
        // entry is locked and used. If the entry is gone by then, nothing happens.
        fc_executeOnMainThread([weakSelf, notification] {
            if (const auto self = std::dynamic_pointer_cast<SQLiteDatabaseTreeEntryFile>(weakSelf.lock()))
                self->onSQLiteChange(notification);
        });
    }));
}

// Decides whether a change notice concerns this root and reloads its listed sections if so. The
// cheap tests come first, and paths are resolved on disk only for a local file changed through
// another connection.
void SQLiteDatabaseTreeEntryFile::onSQLiteChange(const QBNotification& notification)
{
    const auto object = notification.object.value<SQLiteChangeNotificationObjectPointer>();
    const QUrl url = databaseURL();
    // Only a change written into this very file counts (a document's
    // write-back of its working copy, another connection to the file); this
    // root's own connection changes what its tabs already follow.
    if (!object || !object->fileChanged() || !object->dbc() || !dbc() || !canRefresh() || !url.isLocalFile()
        || object->connectionId() == dbc()->connectionId())
        return;
    const QUrl changed = object->dbc()->databaseURL();
    if (!changed.isLocalFile() || canonicalPathOf(changed) != canonicalPathOf(url))
        return;
    for (const QBDatabaseTreeEntryPointer& section : childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
        // A section that has not listed anything yet holds nothing stale, so it is left to load
        // when it is needed.
        if (section->childTreeEntries())
            section->loadEntriesAsync(true);
    }
}

// Builds the two sections on the spot and ignores its argument. Existing children are kept, which
// also protects the hits of a search root: they were set as its children and must not be replaced
// by sections.
bool SQLiteDatabaseTreeEntryFile::loadEntriesAsync(bool)
{
    if (childTreeEntries())
        return false;
    QBDatabaseTreeEntryList sections;
    // The order fixes the display: tables first (false), then views (true).
    for (const bool views : {false, true}) {
        auto section = QBDatabaseTreeEntry::create<SQLiteDatabaseTreeEntrySectionTables>();
        section->setIsViews(views);
        section->setParent(shared_from_this());
        section->setDelegate(weakDelegate());
        section->setDbc(QBDatabaseTreeLoading::copyOf(dbc()));
        section->setExpanded(true);
        sections.append(section);
    }
    setChildTreeEntries(sections);
    return false;
}

QMenu* SQLiteDatabaseTreeEntryFile::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    made->addAction(connectMenuItem(made));
    made->addAction(disconnectMenuItem(made));
    made->addSeparator();
    // The selection travels in the action's variant and asks for everything, since the root stands
    // for the whole file.
    MorrowExportWizardDefaultSelectionObject selection;
    selection.selectionType = MorrowExportWizardDefaultSelectionObject::SelectAll;
    made->addAction(makeMenuItem(QObject::tr("Export as SQL Script..."),
                                 &QBDatabaseTreeContextHelper::exportObjects, QVariant::fromValue(selection), made));
    return made;
}

// Sets the hits directly as children, with no sections between. Because children are then present,
// loadEntriesAsync leaves them alone.
void SQLiteDatabaseTreeEntryFile::initWithSearchResults(const QBDatabaseTreeEntryList& entries)
{
    setChildTreeEntries(entries);
}

// Gathers names and types, keeps those that pass the scope and match the text, and returns them
// under a new root; this one is unchanged. Where the names come from depends on the calling
// thread: the loaded sections on the main thread, a catalogue query elsewhere.
QBDatabaseTreeEntryPointer SQLiteDatabaseTreeEntryFile::copyWithSearchResults(const QString& text,
                                                                              const QBDatabaseTreeSearchScopeList& scope,
                                                                              qint32 searchType, bool ignoreCase)
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    // Name and type of every table and view.
    QList<std::pair<QString, QString>> rows;
    // Sections not loaded yet add no rows here, so a search on the main thread can find fewer
    // objects than one on a background thread.
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        // The main thread never waits for the pool, which may be busy with a
        // long query of this connection: it searches what the sections listed.
        for (const QBDatabaseTreeEntryPointer& section : childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
            for (const QBDatabaseTreeEntryPointer& entry : section->childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
                if (const auto table = std::dynamic_pointer_cast<SQLiteDatabaseTreeEntryTable>(entry))
                    rows.append({table->tableName(), table->isView() ? QStringLiteral("view") : QStringLiteral("table")});
            }
        }
    } else if (const std::optional<QString> query = QBDatabaseTreeLoading::storedQuery(details, kListTablesAndViews)) {
        QBError failure;
        // The block captures locals by reference, so it has to finish before executeQueryBlock
        // returns; the rows are read right after.
        executeQueryBlock([&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Starts from an empty list, so that rows are not doubled if the block is run more
            // than once.
            rows.clear();
            const auto cursor = client->executeQuery(*query, blockError);
            // A null cursor skips the loop, leaving no rows and the cause in blockError.
            while (cursor && cursor->next(blockError))
                rows.append({cursor->stringForColumnIndex(0).value_or(QString()),
                             cursor->stringForColumnIndex(1).value_or(QString(QStringLiteral("")))});
        }, QBDatabaseTreeLoading::queryIdentifier(className(),
                                                  QStringLiteral("copyWithSearchResults:usingScope:searchType:ignoreCase:")),
           details, &failure);
        QBDatabaseTreeLoading::reportFailure(details, QStringLiteral("sqlite.databaseTree.loadTables"), failure, *query);
    }
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList hits;
    for (const auto& [name, type] : rows) {
        if (name.isEmpty())
            continue;
        const QStringList path{name};
        // An empty scope lets everything through. Otherwise one accepting level is enough, and
        // null levels are passed over.
        const bool eligible = scope.isEmpty() || std::any_of(scope.begin(), scope.end(), [&](const auto& level) {
            return level && level->validateEntryType(type, details, path);
        });
        if (!eligible)
            continue;
        const auto result = QBDatabaseTreeSearchMatches(name, text, searchType, ignoreCase);
        if (!result)
            continue;
        auto table = SQLiteDatabaseTreeEntryTable::create(name, SQLiteDatabaseTreeEntries::isViewType(type));
        // The parent is the root that was searched, not the new one that lists the hits.
        table->setParent(self);
        table->setDelegate(weakDelegate());
        table->setDbc(QBDatabaseTreeLoading::copyOf(details));
        table->setSearchResult(result);
        hits.append(table);
    }
    auto made = QBDatabaseTreeEntry::create<SQLiteDatabaseTreeEntryFile>();
    // Hits are sorted together, so tables and views are mixed rather than grouped by kind.
    made->initWithSearchResults(sortEntries(hits));
    made->setDbc(details);
    made->setExpanded(true);
    return made;
}

// Builds a detached entry for a metadata object: type 4 gives a table, 512 a view, 8 a column, and
// any other type a plain base entry with just a name. The caller receives it with this root as
// parent, but it is not added to the root's children.
QBDatabaseTreeEntryPointer SQLiteDatabaseTreeEntryFile::treeEntryForMetadataObject(const MorrowMetadataObject& object)
{
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    if (object.objectType == 4 || object.objectType == 512) {
        auto table = SQLiteDatabaseTreeEntryTable::create(object.name, object.objectType == 512);
        table->setIsSearchResult(true);
        table->setParent(self);
        table->setDelegate(weakDelegate());
        table->setDbc(QBDatabaseTreeLoading::copyOf(dbc()));
        return table;
    }
    if (object.objectType == 8) {
        // The primary key flag is not set here, so a column made this way shows the ordinary
        // column icon even if it is a key.
        auto column = QBDatabaseTreeEntry::create<SQLiteDatabaseTreeEntryColumn>();
        column->setColumnName(object.name);
        column->setDisplayName(object.name);
        column->setDetails(object.details.value_or(QString(QStringLiteral(""))));
        column->setIsSearchResult(true);
        column->setParent(self);
        column->setDelegate(weakDelegate());
        column->setDbc(QBDatabaseTreeLoading::copyOf(dbc()));
        return column;
    }
    auto plain = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
    plain->setDisplayName(object.name);
    plain->setDbc(QBDatabaseTreeLoading::copyOf(dbc()));
    plain->setParent(self);
    plain->setDelegate(weakDelegate());
    return plain;
}
