/*
 * Fills the ClickHouse tree level by level: the server lists databases, a database makes its two
 * folders without a query, a folder lists tables or views, and a table lists its columns. The
 * chosen database travels downwards inside copies of the connection details, so a node's details
 * must be in place before its database name is set. Loads that query the server keep whatever they
 * managed to read when an error occurs. The dictionary methods save the database name, without
 * which a restored folder or table would load nothing.
 */
#include "Tree/ClickHouseDatabaseTreeEntryServer.h"

#include "Queries/ClickHouseSystemDatabaseQueries.h"
#include "Tree/ClickHouseRenameTableWindowController.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Sheets/MorrowPreviewQueryModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace {

// Shared by the database, folder and table nodes for both writing and reading; states saved under
// another key would lose their database.
const QString kClickHouseDatabaseNameKey = QStringLiteral("databaseName");

// Catalogue failures show nothing: what the load read is what the node shows.
QBDatabaseTreeEntryList clickHouseLoadedAsIs(const QBDatabaseTreeEntryPointer&, const QBDatabaseTreeEntryList& loaded,
                                            const QBError&)
{
    return loaded;
}

// The details in the database (a copy; none stays none).
std::shared_ptr<MorrowDBC> clickHouseDetailsIn(const std::shared_ptr<MorrowDBC>& dbc, const QString& database)
{
    // Works on a copy so that the caller's details, which a parent node may still use, keep their
    // own database.
    std::shared_ptr<MorrowDBC> copy = QBDatabaseTreeLoading::copyOf(dbc);
    if (copy)
        copy->setDatabase(database);
    return copy;
}

QString clickHouseText(DatabaseResultSet& rows, qint32 column)
{
    // A missing value becomes an empty string. Name listings skip such rows, while a column type
    // or the server version is simply left blank.
    return rows.stringForColumnIndex(column).value_or(QString());
}

} // namespace

namespace ClickHouseDatabaseTree {

// Ties each class name to a factory, so that a node can be made from its name alone. The common
// section class is left out because its listsViews() is pure virtual and it cannot be created.
void registerClasses()
{
    // The static initialiser runs once, even with several threads calling, so repeated calls
    // register nothing twice.
    static const bool registered = [] {
// #Class turns the type name into the key: ClickHouseColumnEntry is registered as
// "ClickHouseColumnEntry", the same text its className() returns. Renaming a class therefore
// changes its key too.
#define MORROW_CLICKHOUSE_TREE_CLASS(Class) \
    QBDatabaseTreeEntry::registerEntryClass(QStringLiteral(#Class), [] { return QBDatabaseTreeEntry::create<Class>(); })
        MORROW_CLICKHOUSE_TREE_CLASS(ClickHouseDatabaseTreeEntryServerRoot);
        MORROW_CLICKHOUSE_TREE_CLASS(ClickHouseDatabaseTreeEntryDatabase);
        MORROW_CLICKHOUSE_TREE_CLASS(ClickHouseDatabaseTreeEntrySectionTables);
        MORROW_CLICKHOUSE_TREE_CLASS(ClickHouseDatabaseTreeEntrySectionViews);
        MORROW_CLICKHOUSE_TREE_CLASS(ClickHouseTableEntry);
        MORROW_CLICKHOUSE_TREE_CLASS(ClickHouseColumnEntry);
#undef MORROW_CLICKHOUSE_TREE_CLASS
        return true;
    }();
    Q_UNUSED(registered)
}

} // namespace ClickHouseDatabaseTree

// The server.

void ClickHouseDatabaseTreeEntryServerRoot::customInit()
{
    // Placeholder text that stays until the first load finishes and puts the server version in its
    // place.
    setDetails(QStringLiteral("Loading..."));
}

QString ClickHouseDatabaseTreeEntryServerRoot::displayName() const
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    if (!details)
        return MorrowDatabaseTreeEntryServerRoot::displayName();
    const QString alias = details->alias();
    // With alias "Prod" and user "default" this gives "Prod (default)"; with no alias and host
    // "db1" it gives "db1 (default)". Passing both values to one arg() call keeps a "%2" inside an
    // alias from being replaced.
    return QStringLiteral("%1 (%2)").arg(alias.isEmpty() ? details->host() : alias, details->username());
}

QIcon ClickHouseDatabaseTreeEntryServerRoot::image() const
{
    const QIcon own = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Server-ClickHouse"));
    // Falls back to the general database icon when the ClickHouse one cannot be found.
    return own.isNull() ? databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database")) : own;
}

QMenu* ClickHouseDatabaseTreeEntryServerRoot::menu(QWidget* parent)
{
    ServerMenuItems items;
    // The other switches keep their defaults; only the one for creating a database is turned off.
    items.createDatabase = false;
    return serverMenu(parent, items);
}

// Runs both queries in one block on one client. Names come back in server order without empty
// ones, and the version goes out through the pointer, which must not be null.
QStringList ClickHouseDatabaseTreeEntryServerRoot::loadDatabases(const std::shared_ptr<MorrowDBC>& dbc, QString* version,
                                                                  QBError* error)
{
    const QString listing = ClickHouseSystemDatabaseQueries::filledQuery(dbc, QStringLiteral("General_ListDatabases"));
    const QString versionQuery = ClickHouseSystemDatabaseQueries::filledQuery(dbc, QStringLiteral("General_ServerVersion"));
    QStringList names;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // The block starts by clearing what it fills, so running it again would not list names
            // twice.
            names.clear();
            version->clear();
            const auto rows = client->executeQuery(listing, blockError);
            // A null result skips the loop. An error part way through ends it, and the names read
            // so far stay in the list.
            while (rows && rows->next(blockError)) {
                const QString name = clickHouseText(*rows, 0);
                if (!name.isEmpty())
                    names.append(name);
            }
            // The version is asked whatever the listing gave; its failure only leaves it empty.
            QBError versionError;
            // Uses its own error object so that a failing version query does not make the database
            // listing look failed.
            const auto versionRows = client->executeQuery(versionQuery, &versionError);
            if (versionRows && versionRows->next(&versionError))
                *version = clickHouseText(*versionRows, 0);
        },
        QStringLiteral("ClickHouse:init"), dbc, error);
    return names;
}

// Splits the load in two: the first function queries and builds nodes on the worker, the second
// updates this node on the main thread. The two shared values carry the names and the version from
// one to the other.
bool ClickHouseDatabaseTreeEntryServerRoot::loadEntriesAsync(bool force)
{
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    // Taken before the worker starts, so the query does not depend on later changes to the node's
    // details.
    const std::shared_ptr<MorrowDBC> details = dbc();
    // Written on the worker, read on the main thread after it.
    const auto names = std::make_shared<QStringList>();
    const auto version = std::make_shared<QString>();
    return QBDatabaseTreeLoading::loadCycle(
        shared_from_this(), loadSemaphore(), force,
        [weakSelf, details, names, version](QBError* error) {
            // The closure holds the node weakly and locks it only for the time it runs. If the
            // node has gone, there is nothing to list.
            const auto self = std::static_pointer_cast<ClickHouseDatabaseTreeEntryServerRoot>(weakSelf.lock());
            if (!self)
                return QBDatabaseTreeEntryList();
            *names = self->loadDatabases(details, version.get(), error);
            // Sorted before the nodes are made, so the children and the name list kept below share
            // one order.
            std::sort(names->begin(), names->end(), QBDatabaseTreeLoading::localizedLessThan);
            QBDatabaseTreeEntryList databases;
            for (const QString& name : std::as_const(*names)) {
                auto database = QBDatabaseTreeEntry::create<ClickHouseDatabaseTreeEntryDatabase>();
                QBDatabaseTreeLoading::adoptChild(database, self);
                // Set after adoption, because it derives the database's details from those the
                // node already holds.
                database->setDatabaseName(name);
                databases.append(database);
            }
            return databases;
        },
        [names, version](const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded, const QBError&) {
            // The entry is the node that started the load, which is why the unchecked cast holds.
            auto* self = static_cast<ClickHouseDatabaseTreeEntryServerRoot*>(entry.get());
            // Replaces the whole list on each finished load, so names of databases that have
            // disappeared do not linger.
            self->m_internalDatabaseNames = *names;
            // Also runs when the listing failed, which ends the "Loading..." text. If the version
            // is empty, the text is "ClickHouse " with nothing after the space.
            self->setDetails(QStringLiteral("ClickHouse %1").arg(*version));
            return loaded;
        });
}

// A database.

void ClickHouseDatabaseTreeEntryDatabase::setDatabaseName(const QString& name)
{
    m_databaseName = name;
    // The old details object is replaced and not altered, so others holding it see no change.
    // Without details the name is still kept, but there is no connection to go with it.
    setDbc(clickHouseDetailsIn(dbc(), name));
}

QIcon ClickHouseDatabaseTreeEntryDatabase::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database"));
}

QMenu* ClickHouseDatabaseTreeEntryDatabase::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    // Dropping is a write, so a read-only connection sees just the query and refresh items.
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addAction(makeMenuItem(QStringLiteral("Drop database..."), "confirmDeleteDatabase",
                                     QVariant::fromValue(shared_from_this()), made));
        made->addSeparator();
    }
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

bool ClickHouseDatabaseTreeEntryDatabase::loadEntriesAsync(bool force)
{
    // Opening the node again costs nothing: the folders are made once and then kept until a forced
    // reload.
    if (childTreeEntries() && !force)
        return false;
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    auto tables = QBDatabaseTreeEntry::create<ClickHouseDatabaseTreeEntrySectionTables>();
    auto views = QBDatabaseTreeEntry::create<ClickHouseDatabaseTreeEntrySectionViews>();
    for (const std::shared_ptr<ClickHouseDatabaseTreeEntrySection>& section :
         {std::static_pointer_cast<ClickHouseDatabaseTreeEntrySection>(tables),
          std::static_pointer_cast<ClickHouseDatabaseTreeEntrySection>(views)}) {
        QBDatabaseTreeLoading::adoptChild(section, self);
        // Hands the name down, since a folder without one returns an empty list.
        section->setDatabaseName(m_databaseName);
    }
    QBDatabaseTreeLoading::setChildrenNow(*this, {tables, views});
    // The folders are already in place here, so there is no background load to report.
    return false;
}

void ClickHouseDatabaseTreeEntryDatabase::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                           const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    // Older states kept only the shown name, which is the database's.
    setDatabaseName(dictionary.value(kClickHouseDatabaseNameKey, dictionary.value(QStringLiteral("displayName"))).toString());
}

QVariantMap ClickHouseDatabaseTreeEntryDatabase::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(kClickHouseDatabaseNameKey, QBDatabaseTreeLoading::orEmpty(m_databaseName));
    return dictionary;
}

// The Tables and Views folders.

void ClickHouseDatabaseTreeEntrySection::setDatabaseName(const QString& name)
{
    m_databaseName = name;
    setDbc(clickHouseDetailsIn(dbc(), name));
}

bool ClickHouseDatabaseTreeEntrySection::loadEntriesAsync(bool force)
{
    // Passes loadEntries() as the work and the pass-through function as the finish, so an error
    // adds no entry of its own.
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &ClickHouseDatabaseTreeEntrySection::loadEntries,
                                           &clickHouseLoadedAsIs);
}

QBDatabaseTreeEntryList ClickHouseDatabaseTreeEntrySection::loadEntries(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    // A restored folder that lost its database lists nothing rather than the wrong one.
    if (m_databaseName.isEmpty())
        return {};
    // Read once, so the query, the noun and the flag on each node agree.
    const bool views = listsViews();
    const QString query = ClickHouseSystemDatabaseQueries::filledQuery(
        details, views ? QStringLiteral("DatabaseTree_ListViews") : QStringLiteral("DatabaseTree_ListTables"), m_databaseName);
    // The lambda captures by reference, which holds because the finished list is returned from
    // this very call.
    return QBDatabaseTreeLoading::entriesForRows(
        *this, details, query, views ? QStringLiteral("views") : QStringLiteral("tables"),
        [&](DatabaseResultSet& rows) -> QBDatabaseTreeEntryPointer {
            const QString name = clickHouseText(rows, 0);
            if (name.isEmpty())
                return nullptr;
            auto table = QBDatabaseTreeEntry::create<ClickHouseTableEntry>();
            table->setDisplayName(name);
            // Only the table name goes in. fullTablePath() puts the database in front of it, taken
            // from the details.
            table->setTablePath(QStringList{name});
            table->setIsView(views);
            // Each node owns its details, already set to this folder's database, and needs them
            // later to list its columns.
            table->setDbc(QBDatabaseTreeLoading::copyOf(details));
            return table;
        },
        error);
}

void ClickHouseDatabaseTreeEntrySection::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                          const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeFolderEntry::initWithDictionaryRepresentation(dictionary, dbc);
    // No fallback to the shown name here: that is "Tables" or "Views", not a database.
    setDatabaseName(dictionary.value(kClickHouseDatabaseNameKey).toString());
}

QVariantMap ClickHouseDatabaseTreeEntrySection::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeFolderEntry::dictionaryRepresentation();
    dictionary.insert(kClickHouseDatabaseNameKey, QBDatabaseTreeLoading::orEmpty(m_databaseName));
    return dictionary;
}

QMenu* ClickHouseDatabaseTreeEntrySectionTables::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    // Import writes to the database, so it is withheld on a read-only connection.
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addSeparator();
        made->addMenu(importMenuItem(made));
    }
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

QString ClickHouseDatabaseTreeEntrySectionViews::newViewTemplate()
{
    return QStringLiteral("CREATE VIEW view_name AS\nSELECT * FROM table_name");
}

QMenu* ClickHouseDatabaseTreeEntrySectionViews::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addSeparator();
        // The template travels as the item's argument and is meant for a query tab, so choosing
        // the item does not itself create a view.
        made->addAction(makeMenuItem(QStringLiteral("New view..."), "addQueryTab", newViewTemplate(), made));
    }
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

// A table or view.

std::optional<QStringList> ClickHouseTableEntry::fullTablePath() const
{
    // For database "sales" and table "orders" the result is "sales", "orders". With no details or
    // no database set, the stored path is returned as it is.
    const QString database = dbc() ? dbc()->database() : QString();
    if (database.isEmpty())
        return tablePath();
    return QStringList{database, tableName()};
}

QIcon ClickHouseTableEntry::image() const
{
    return databaseTreeImageNamed(m_isView ? QStringLiteral("DatabaseTree-View") : QStringLiteral("DatabaseTree-Table"));
}

// Only prepares the rename for a preview; no statement is run here. Needs details, since the
// escaper is taken from them without a check.
std::shared_ptr<MorrowPreviewQueryModel> ClickHouseTableEntry::renamePreviewModel(const QString& newName)
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc()->escaper();
    const QString name = tableName();
    // Names are escaped for the SQL but shown raw in the messages. Neither is qualified with a
    // database, so the statement relies on the details passed along being set to the right one.
    const QString sql = QStringLiteral("RENAME TABLE %1 TO %2").arg(escaper->escapeObject(name), escaper->escapeObject(newName));
    return std::make_shared<MorrowPreviewQueryModel>(
        QStringLiteral("Rename table '%1' to '%2'?").arg(name, newName), QStringLiteral("This will rename the table."),
        QStringLiteral("Rename"), QStringLiteral("Renaming table '%1'").arg(name), QStringLiteral("Rename table"),
        std::make_shared<MorrowStaticQueryLoader>(sql), dbc());
}

// Like the rename model, this describes the statement without running it and needs details to be
// present. The statement names the table alone and takes its database from dbc().
std::shared_ptr<MorrowPreviewQueryModel> ClickHouseTableEntry::dropPreviewModel()
{
    const QString name = tableName();
    const QString sql = QStringLiteral("DROP TABLE %1").arg(dbc()->escaper()->escapeObject(name));
    return std::make_shared<MorrowPreviewQueryModel>(
        QStringLiteral("Do you really want to drop the table '%1'?").arg(name),
        QStringLiteral("Once a table has been removed, it cannot be recovered."), QStringLiteral("Drop"),
        QStringLiteral("Dropping table '%1'").arg(name), QStringLiteral("Drop table"), std::make_shared<MorrowStaticQueryLoader>(sql),
        dbc());
}

void ClickHouseTableEntry::onRenameTable()
{
    auto* helper = qobject_cast<QBDatabaseTreeContextHelper*>(contextHelper());
    // The cast yields null for a helper of another type. Without a window to attach to, or without
    // details, nothing opens.
    QWidget* window = helper ? helper->targetWindow() : nullptr;
    if (!window || !dbc())
        return;
    auto* sheet = new ClickHouseRenameTableWindowController(tableName());
    // The callback runs after this method has returned, when the node, the helper or the sheet may
    // already be gone. Weak pointers let it find out instead of using a dead object.
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const QPointer<QBDatabaseTreeContextHelper> weakHelper(helper);
    const QPointer<ClickHouseRenameTableWindowController> weakSheet(sheet);
    sheet->beginSheetModalForWindow(window, [weakSelf, weakHelper, weakSheet](int code) {
        // The name is read before the sheet is handed over for deletion.
        const QString newName = weakSheet ? weakSheet->userEnteredTableName() : QString();
        // Done ahead of the checks below, so the sheet is released on cancel as well as on OK.
        if (weakSheet)
            weakSheet->deleteLater();
        const auto self = std::static_pointer_cast<ClickHouseTableEntry>(weakSelf.lock());
        if (code != QBModalResponseOK || !self || !weakHelper || newName.isEmpty())
            return;
        // The slot is looked up by name at run time, so its name and its QVariant parameter must
        // match this call exactly; the compiler does not check them.
        QMetaObject::invokeMethod(weakHelper.data(), "onPreviewQuery",
                                  Q_ARG(QVariant, QVariant::fromValue(self->renamePreviewModel(newName))));
    });
}

QMenu* ClickHouseTableEntry::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    const QVariant self = QVariant::fromValue(shared_from_this());
    const bool readOnly = QBDatabaseTreeLoading::isReadOnly(dbc());
    const QString name = tableName();
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    // The name is escaped whenever there are details to supply an escaper. The limit in the SQL
    // must stay in step with the "1,000" in the item's label.
    auto select = std::make_shared<MorrowStaticQueryLoader>(
        QStringLiteral("SELECT * FROM %1 LIMIT 1000").arg(dbc() ? dbc()->escaper()->escapeObject(name) : name));
    select->setQueryTitle(QStringLiteral("SELECT %1").arg(name));
    // Wrapped as a pointer to the base class on purpose: QVariant remembers the exact type stored,
    // and a receiver asking for the base pointer would not get the derived one.
    made->addAction(makeMenuItem(QStringLiteral("Select top 1,000 rows"), "addAndExecuteQueryTabWithQueryLoader",
                                 QVariant::fromValue(std::shared_ptr<QBQueryLoader>(select)), made));
    made->addAction(makeMenuItem(QStringLiteral("Copy table name"), "onCopyDisplayToClipboard", self, made));
    // The check for details matters even before a click, because dropPreviewModel() is called
    // while the menu is built and uses them at once.
    if (!readOnly && dbc()) {
        made->addSeparator();
        // The sheet is the node's own: the context helper only lends its window.
        QAction* rename = made->addAction(QStringLiteral("Rename table..."));
        // The connection does not keep the node alive, and a click after the node has gone does
        // nothing. Having the action as context ends the connection when the action is destroyed.
        const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
        QObject::connect(rename, &QAction::triggered, rename, [weakSelf] {
            if (const auto table = std::static_pointer_cast<ClickHouseTableEntry>(weakSelf.lock()))
                table->onRenameTable();
        });
        // The preview is made now and not on the click, so it names the table as it was when the
        // menu opened.
        made->addAction(makeMenuItem(QStringLiteral("Drop table..."), "onPreviewQuery", QVariant::fromValue(dropPreviewModel()), made));
        made->addSeparator();
        made->addAction(makeMenuItem(QStringLiteral("Truncate table..."), "confirmTruncateTable", self, made));
    }
    made->addSeparator();
    auto* exportMenu = new QMenu(QStringLiteral("Export"), made);
    // The export items get the stored path, not fullTablePath(); a node without a path passes an
    // empty list.
    const QStringList path = tablePath().value_or(QStringList());
    exportMenu->addAction(makeMenuItem(QStringLiteral("CSV..."), "exportTableAsCSV", path, exportMenu));
    exportMenu->addAction(makeMenuItem(QStringLiteral("JSON..."), "exportTableAsJSON", path, exportMenu));
    made->addMenu(exportMenu);
    // Export stays available on a read-only connection because it only reads; import does not.
    if (!readOnly)
        made->addMenu(importMenuItem(made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}

bool ClickHouseTableEntry::loadEntriesAsync(bool force)
{
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &ClickHouseTableEntry::loadColumns, &clickHouseLoadedAsIs);
}

// Reads the primary key names first and the columns second, so that each column node can be marked
// as it is made.
QBDatabaseTreeEntryList ClickHouseTableEntry::loadColumns(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    const QString database = details ? details->database() : QString();
    const QString table = tableName();
    // Both names are needed to fill in the queries. If either is empty the result is an empty
    // list, with no query run and no error set.
    if (database.isEmpty() || table.isEmpty())
        return {};
    const QString columnsQuery =
        ClickHouseSystemDatabaseQueries::filledQuery(details, QStringLiteral("DatabaseTree_ListColumnsForTable"), database, table);
    const QString keysQuery =
        ClickHouseSystemDatabaseQueries::filledQuery(details, QStringLiteral("List_PrimaryKeysForTable"), database, table);
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList columns;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Cleared inside the block, so a second run would start over and not append to the
            // first.
            columns.clear();
            QSet<QString> keys;
            // An empty key query means there is nothing to ask, and the columns are listed
            // unmarked.
            if (!keysQuery.isEmpty()) {
                // A failed key listing leaves every column unmarked.
                QBError keysError;
                const auto keyRows = client->executeQuery(keysQuery, &keysError);
                while (keyRows && keyRows->next(&keysError)) {
                    const QString key = clickHouseText(*keyRows, 0);
                    if (!key.isEmpty())
                        keys.insert(key);
                }
            }
            const auto rows = client->executeQuery(columnsQuery, blockError);
            // The type is read from the second result column, so a listing with names alone leaves
            // the details empty.
            const bool typed = rows && rows->columnNames().size() >= 2;
            while (rows && rows->next(blockError)) {
                const QString name = clickHouseText(*rows, 0);
                // A nameless row is skipped and the rest are still read.
                if (name.isEmpty())
                    continue;
                auto column = QBDatabaseTreeEntry::create<ClickHouseColumnEntry>();
                column->setDisplayName(name);
                column->setColumnName(name);
                column->setDetails(typed ? clickHouseText(*rows, 1) : QString());
                // The match is exact and case-sensitive: a key "id" marks the column "id" but not
                // "ID".
                column->setIsPrimaryKey(keys.contains(name));
                QBDatabaseTreeLoading::adoptChild(column, self);
                columns.append(column);
            }
        },
        QStringLiteral("ClickHouse:columns"), details, error);
    // Columns read before an error are returned along with it, in the order the server gave them.
    return columns;
}

void ClickHouseTableEntry::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    MorrowDatabaseTreeEntryTable::initWithDictionaryRepresentation(dictionary, dbc);
    // The parameter hides the method of the same name, hence this->dbc(), which reads what the
    // base call has stored. A dictionary without a database leaves it empty, and loadColumns()
    // then lists nothing.
    setDbc(clickHouseDetailsIn(this->dbc(), dictionary.value(kClickHouseDatabaseNameKey).toString()));
    // A missing entry reads as false, so such a node is restored as a table.
    m_isView = dictionary.value(QStringLiteral("isView")).toBool();
}

QVariantMap ClickHouseTableEntry::dictionaryRepresentation() const
{
    QVariantMap dictionary = MorrowDatabaseTreeEntryTable::dictionaryRepresentation();
    // The database lives only in the details, so it is read from there; without details an empty
    // text is saved.
    dictionary.insert(kClickHouseDatabaseNameKey, QBDatabaseTreeLoading::orEmpty(dbc() ? dbc()->database() : QString()));
    dictionary.insert(QStringLiteral("isView"), m_isView);
    return dictionary;
}

// A column.

QIcon ClickHouseColumnEntry::image() const
{
    // The flag is set by loadColumns(), so a column shows the key icon only after a key listing
    // has named it.
    return databaseTreeImageNamed(m_isPrimaryKey ? QStringLiteral("DatabaseTree-PK") : QStringLiteral("DatabaseTree-Column"));
}

QMenu* ClickHouseColumnEntry::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    // The node itself is the argument, so it must already be owned by a shared pointer when the
    // menu is built.
    made->addAction(makeMenuItem(QStringLiteral("Copy column name"), "onCopyDisplayToClipboard",
                                 QVariant::fromValue(shared_from_this()), made));
    QBDatabaseTreeLoading::disableUnansweredItems(made);
    return made;
}
