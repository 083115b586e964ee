/*
 * Turns one table or view into a tree entry whose children are its columns. Loading looks up a
 * stored query, puts the table name into it and reads the rows into column entries that show type,
 * nullability and key membership. The name lives both in m_tableName and in the table path, and
 * setTableName() keeps the two in step when an entry is created, renamed or restored. The menus
 * are put together from m_isView and the connection's read-only flag, so a view or a read-only
 * connection gets no editing items.
 */
#include "Tree/SQLiteDatabaseTreeEntryTable.h"

#include "Tree/SQLiteDatabaseTreeContextHelper.h"
#include "Tree/SQLiteDatabaseTreeEntryColumn.h"
#include "Tree/SQLiteDatabaseTreeEntries.h"
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Scripts/SQLiteScriptCreateTableQueryLoader.h>
#include <MorrowSQLite/Schema/SQLiteTableColumn.h>
#include <MorrowSQLite/Scripts/SQLiteScriptDropTableQueryLoader.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>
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

#include <QMenu>
#include <QSet>

namespace {

const QString kColumnsInTable = QStringLiteral("DatabaseTree_ColumnsInTable");

} // namespace

// Tables and views.

std::shared_ptr<SQLiteDatabaseTreeEntryTable> SQLiteDatabaseTreeEntryTable::create(const QString& tableName, bool isView)
{
    auto entry = QBDatabaseTreeEntry::create<SQLiteDatabaseTreeEntryTable>();
    // Goes through the setter so that the table path is filled in together with the name.
    entry->setTableName(tableName);
    entry->setIsView(isView);
    entry->setCanHaveChildren(true);
    return entry;
}

void SQLiteDatabaseTreeEntryTable::setTableName(const QString& name)
{
    m_tableName = name;
    // A null name means no path at all, while an empty name still gives a path with one empty
    // part.
    setTablePath(name.isNull() ? std::nullopt : std::optional<QStringList>(QStringList{name}));
}

QIcon SQLiteDatabaseTreeEntryTable::image() const
{
    return databaseTreeImageNamed(m_isView ? QStringLiteral("DatabaseTree-View") : QStringLiteral("DatabaseTree-Table"));
}

void SQLiteDatabaseTreeEntryTable::tableRenamed(const QString& newName)
{
    // Only the name and, through the setter, the path are changed here. This method starts no
    // reload.
    setTableName(newName);
}

bool SQLiteDatabaseTreeEntryTable::loadEntriesAsync(bool force)
{
    // The old columns stay until the new ones arrive; the catalogue's order is kept.
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    // Read before the work is handed over, so the loader uses the details the entry had when
    // loading was asked for.
    const std::shared_ptr<MorrowDBC> details = dbc();
    return loadChildrenAsync(
        force,
        [weakSelf, details](QBError* error) {
            // If the entry is gone by the time the loader runs, the cast gives null and an empty
            // list is returned without an error.
            const auto table = std::dynamic_pointer_cast<SQLiteDatabaseTreeEntryTable>(weakSelf.lock());
            return table ? table->loadColumns(details, error) : QBDatabaseTreeEntryList();
        },
        [](const QBDatabaseTreeEntryList& loaded) { return loaded; }, LoadErrorDisplay::OnlyWhenEmpty);
}

QBDatabaseTreeEntryList SQLiteDatabaseTreeEntryTable::loadColumns(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    QBDatabaseTreeEntryList columns;
    const std::optional<QString> text = QBDatabaseTreeLoading::storedQuery(details, kColumnsInTable);
    const std::shared_ptr<MorrowEscapingProtocol> escaper = details ? details->escaper() : nullptr;
    // Both the query text and an escaper are needed before anything runs. Null details yield no
    // escaper, so they end here as well and never reach the query block.
    if (!text || !escaper) {
        QBSetError(error, QBError::withDescription(QStringLiteral("sqlite.databaseTree.loadColumns"), 0,
                                                   QObject::tr("This connection cannot list the columns of a table.")));
        return columns;
    }
    // The name is written as a quoted literal by the escaper, in one pass:
    // it names exactly this table whatever quotes it holds.
    const std::optional<QString> query = MorrowQueryTemplate::fill(
        *text, {{QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(m_tableName)}}, *escaper, error);
    // fill() was given the error pointer, so this return adds no message of its own.
    if (!query)
        return columns;
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::weak_ptr<QBDatabaseTreeEntryProtocol> weakDelegate = this->weakDelegate();
    QBError failure;
    executeQueryBlock([&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
        // The list is cleared, and the set and key list below are local to the block, so each run
        // of it starts afresh.
        columns.clear();
        const QBDatabaseTreeEntryPointer self = weakSelf.lock();
        const auto cursor = client->executeQuery(*query, blockError);
        QSet<QString> seen;
        QList<std::pair<std::shared_ptr<SQLiteDatabaseTreeEntryColumn>, QString>> keys;
        while (cursor && cursor->next(blockError)) {
            const QString name = cursor->stringForColumn(QStringLiteral("name")).value_or(QString());
            // The first row with a name wins and later ones are skipped whole. This has to come
            // before the key handling: a repeated key column would otherwise be counted twice, and
            // the test for a single key column after the loop would fail.
            if (seen.contains(name))
                continue;
            seen.insert(name);
            const QString type = cursor->stringForColumn(QStringLiteral("type")).value_or(QString()).trimmed();
            const bool notNull = cursor->boolForColumn(QStringLiteral("notnull")).toBool();
            // The column names are those of SQLite's table_info, where pk is 0 outside the primary
            // key and otherwise the column's place in it. A key on (a, b) gives 1 and 2, so any
            // value but 0 marks a key column.
            const qint64 pk = cursor->numberForColumn(QStringLiteral("pk")).toLongLong();
            auto column = QBDatabaseTreeEntry::create<SQLiteDatabaseTreeEntryColumn>();
            column->setParent(self);
            column->setDelegate(weakDelegate);
            column->setColumnName(name);
            column->setDisplayName(name);
            column->setDbc(QBDatabaseTreeLoading::copyOf(details));
            // The text is lowered as a whole: VARCHAR(20) with notnull set reads "varchar(20), not
            // null", and a column declared without a type reads "unspecified, nullable". Both
            // marks are filled by one arg() call, so a percent sign inside the type is not taken
            // for a mark.
            column->setDetails(QStringLiteral("%1, %2")
                                   .arg(type.isEmpty() ? QStringLiteral("unspecified") : type,
                                        notNull ? QStringLiteral("not null") : QStringLiteral("nullable"))
                                   .toLower());
            column->setIsPrimaryKey(pk != 0);
            // Key columns are kept with their declared type because the rowid alias can only be
            // told once the number of key columns is known. SQLite reports notnull as 0 for a
            // plain "id INTEGER PRIMARY KEY", so it first reads "integer, nullable" and is
            // corrected after the loop. With two key columns both keep their declared text.
            if (pk != 0)
                keys.append({column, type});
            columns.append(column);
        }
        // The rowid alias is never NULL, whatever it declares.
        if (keys.size() == 1 && SQLiteTableColumn::isRowIdAlias(keys.first().second, 1))
            keys.first().first->setDetails(QStringLiteral("integer, not null"));
    }, QBDatabaseTreeLoading::queryIdentifier(className(), QStringLiteral("loadColumns:error:")), details, &failure);
    // The failure goes two ways: it is reported together with the query text, and it is handed to
    // the caller. Columns read before it are still returned.
    if (!failure.isNull()) {
        QBDatabaseTreeLoading::reportFailure(details, QStringLiteral("sqlite.databaseTree.loadColumns"), failure, *query);
        QBSetError(error, failure);
    }
    return columns;
}

QMenu* SQLiteDatabaseTreeEntryTable::newVirtualTableMenuItem(QWidget* parent, const QString& title)
{
    // The submenu is a child of the given widget, so Qt deletes it along with that widget.
    auto* submenu = new QMenu(QObject::tr("New Virtual Table"), parent);
    submenu->addAction(makeMenuItem(title,
                                    &SQLiteDatabaseTreeContextHelper::onNewVirtualCSVTable, QVariant::fromValue(shared_from_this()), submenu));
    return submenu;
}

QMenu* SQLiteDatabaseTreeEntryTable::createScriptAsMenu(QWidget* parent)
{
    auto* submenu = new QMenu(QStringLiteral("Script as"), parent);
    const auto sqlite = SQLiteDatabaseTreeEntries::sqliteDetails(dbc());
    // Both script loaders get the same path, which has the table name as its only part.
    const QStringList path{m_tableName};
    submenu->addMenu(createScriptToOptionsMenu(QStringLiteral("CREATE to"), QStringLiteral("CREATE %1").arg(displayName()),
                                               std::make_shared<SQLiteScriptCreateTableQueryLoader>(path, sqlite), submenu));
    // Only the DROP loader is told whether this is a view, since SQL has separate DROP TABLE and
    // DROP VIEW statements.
    submenu->addMenu(createScriptToOptionsMenu(QStringLiteral("DROP to"), QStringLiteral("DROP %1").arg(displayName()),
                                               std::make_shared<SQLiteScriptDropTableQueryLoader>(path, m_isView, sqlite),
                                               submenu));
    return submenu;
}

QMenu* SQLiteDatabaseTreeEntryTable::createExportMenuItem(QWidget* parent)
{
    // The submenu comes from makeTableExportMenu() and the SQL script item is added to its end. An
    // entry without a path passes an empty list.
    QMenu* submenu = makeTableExportMenu(tablePath().value_or(QStringList()), parent);
    MorrowExportWizardDefaultSelectionObject selection;
    selection.selectionType = MorrowExportWizardDefaultSelectionObject::SelectEntry;
    // Group and name are joined with a dot: the table orders gives Tables.orders, the view
    // big_orders gives Views.big_orders. The group words must stay the same as those in the
    // section's export item.
    selection.selectionDisplay = QStringLiteral("%1.%2").arg(m_isView ? QStringLiteral("Views") : QStringLiteral("Tables"), m_tableName);
    submenu->addAction(makeMenuItem(QStringLiteral("SQL Script..."),
                                    &QBDatabaseTreeContextHelper::exportObjects, QVariant::fromValue(selection), submenu));
    return submenu;
}

QMenu* SQLiteDatabaseTreeEntryTable::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    const QVariant self = QVariant::fromValue(shared_from_this());
    // An entry without connection details counts as writable.
    const bool readOnly = dbc() && dbc()->readOnly() != 0;
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    // The editing items need both a table and a writable connection. A view still gets the select,
    // copy, script, export and refresh items below.
    if (!m_isView) {
        if (!readOnly) {
            made->addAction(makeMenuItem(QObject::tr("New Table..."), &SQLiteDatabaseTreeContextHelper::addNewTable, self, made));
            made->addMenu(newVirtualTableMenuItem(made, QStringLiteral("From CSV")));
            made->addAction(makeMenuItem(QObject::tr("Alter Table..."), &QBDatabaseTreeContextHelper::alterTable, self, made));
            made->addAction(makeMenuItem(QObject::tr("Drop Table..."),
                                         &SQLiteDatabaseTreeContextHelper::confirmDropTable, self, made));
            made->addAction(makeMenuItem(QObject::tr("Truncate table..."),
                                         &SQLiteDatabaseTreeContextHelper::confirmTruncateTable, self, made));
            made->addSeparator();
        }
    }
    // The query loader is made now, while the menu is built, so the item carries the loader and
    // not the entry.
    made->addAction(makeMenuItem(QStringLiteral("Select top 1,000 rows"),
                                 &QBDatabaseTreeContextHelper::addAndExecuteQueryTabWithQueryLoader,
                                 QVariant::fromValue(queryLoaderForSelectFromTree()), made));
    made->addAction(makeMenuItem(QStringLiteral("Copy %1 name").arg(m_isView ? QStringLiteral("view") : QStringLiteral("table")),
                                 &SQLiteDatabaseTreeContextHelper::onCopyDisplayToClipboard, self, made));
    made->addSeparator();
    made->addMenu(createScriptAsMenu(made));
    made->addSeparator();
    made->addMenu(createExportMenuItem(made));
    // Import writes into the table, so it is held to the same two conditions as the editing items.
    if (!m_isView && !readOnly)
        made->addMenu(importMenuItem(made));
    made->addSeparator();
    made->addAction(menuItemForRunCustomDefaultQuery(made));
    made->addAction(menuItemForSetDefaultQuery(made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    return made;
}

void SQLiteDatabaseTreeEntryTable::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                    const std::shared_ptr<MorrowDBC>& dbc)
{
    MorrowDatabaseTreeEntryTable::initWithDictionaryRepresentation(dictionary, dbc);
    // Set through the setter, after the base class has restored its own part, so that the path
    // follows the saved name. A missing key gives an empty name, not a null one.
    setTableName(dictionary.value(QStringLiteral("tableName"), QString(QStringLiteral(""))).toString());
    m_isView = dictionary.value(QStringLiteral("isView")).toBool();
}

QVariantMap SQLiteDatabaseTreeEntryTable::dictionaryRepresentation() const
{
    QVariantMap dictionary = MorrowDatabaseTreeEntryTable::dictionaryRepresentation();
    // A null name is written as an empty string, so after saving and restoring it comes back
    // empty, with a path of one empty part.
    dictionary.insert(QStringLiteral("tableName"), m_tableName.isNull() ? QString(QStringLiteral("")) : m_tableName);
    dictionary.insert(QStringLiteral("isView"), m_isView);
    return dictionary;
}
