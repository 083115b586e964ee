/*
 * Represents one MySQL table or view in the database tree and supplies its children, menus and
 * saved form. A load request goes through loadEntriesAsync to loadColumnEntries, which turns the
 * server's column list into child entries and then adds the sections below them. The table name is
 * the shared state: it feeds the path, the children, the script loaders and the export selection,
 * so it is set through setTableName, which keeps name and path in step. The view flag decides the
 * icon, the scripts on offer and which menu items appear. Read-only connections get menus without
 * the items that change the server.
 */
#include "Tree/MySQLDatabaseTreeEntryDatabaseTable.h"
#include "Tree/MySQLDatabaseTreeContextHelper.h"
#include "Tree/MySQLDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/MySQLTreeEntrySectionTableIndexes.h"

#include "Tree/MySQLDatabaseTreeEntryServer.h"
#include "Tree/MySQLDatabaseTreeEntrySectionTriggers.h"

#include <MorrowMySQLCore/Designer/MySQLColumnModel.h>
#include <MorrowMySQLCore/Designer/MySQLAlterColumnsLogic.h>
#include <MorrowMySQLCore/Designer/MySQLAlterIndexLogic.h>
#include <MorrowMySQLCore/Designer/MySQLIndexModel.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptCreateViewQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptAlterViewQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptDropViewQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptCreateTableQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptDropTableQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptDropAndCreateTableQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptInsertPlaceholderForTableQueryLoader.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>
#include <QBSharedOSX/Export/MorrowExportWizardDefaultSelectionObject.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

// A table or view.

std::shared_ptr<MySQLDatabaseTreeEntryDatabaseTable> MySQLDatabaseTreeEntryDatabaseTable::create(const QString& tableName, bool isView)
{
    // Goes through setTableName instead of filling the field, so that the new entry has its table
    // path as well as its name.
    auto table = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntryDatabaseTable>();
    table->setTableName(tableName);
    table->setIsView(isView);
    return table;
}

void MySQLDatabaseTreeEntryDatabaseTable::setTableName(const QString& name)
{
    m_tableName = name;
    // An empty name clears the path instead of storing a list with one empty part. "orders" gives
    // the path {"orders"}, while "" gives no path, and fullTablePath then returns nothing too.
    setTablePath(name.isEmpty() ? std::nullopt : std::optional<QStringList>(QStringList{name}));
}

std::optional<QStringList> MySQLDatabaseTreeEntryDatabaseTable::fullTablePath() const
{
    // Works on a copy, so the stored path keeps the table name alone and repeated calls don't pile
    // up database names. With the database "shop" and the table "orders" the result is {"shop",
    // "orders"}; without a connection or a database name it stays {"orders"}.
    std::optional<QStringList> path = tablePath();
    if (path && dbc() && !dbc()->database().isEmpty())
        path->prepend(dbc()->database());
    return path;
}

QIcon MySQLDatabaseTreeEntryDatabaseTable::image() const
{
    return databaseTreeImageNamed(m_isView ? QStringLiteral("DatabaseTree-View") : QStringLiteral("DatabaseTree-Table"));
}

void MySQLDatabaseTreeEntryDatabaseTable::tableRenamed(const QString& newName)
{
    setTableName(newName);
    // Column entries carry their own copy of the table name, so a rename has to be passed on to
    // them. Other kinds of children fail the cast and are skipped, and a table whose children were
    // not loaded yet yields an empty list here.
    for (const QBDatabaseTreeEntryPointer& child : childTreeEntries().value_or(QBDatabaseTreeEntryList()))
        if (const auto column = std::dynamic_pointer_cast<MySQLDatabaseTreeEntryDatabaseTableColumn>(child))
            column->setTableName(newName);
}

void MySQLDatabaseTreeEntryDatabaseTable::cmdRight()
{
    // The beep is the only sign to the user that the designer did not open.
    if (!alterTableInDesigner())
        QApplication::beep();
}

bool MySQLDatabaseTreeEntryDatabaseTable::loadEntriesAsync(bool force)
{
    // loadColumnEntries is handed over as the work to run, together with this entry's semaphore.
    // It builds its own error entry into the list it returns, so the finisher passed here differs
    // from the one of the functions folder, which shows nothing on failure.
    return QBDatabaseTreeLoading::loadWith(*this, loadSemaphore(), force, &MySQLDatabaseTreeEntryDatabaseTable::loadColumnEntries,
                                           QBDatabaseTreeLoading::loadedAsIs);
}

QBDatabaseTreeEntryList MySQLDatabaseTreeEntryDatabaseTable::loadColumnEntries(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    // Requires that a shared pointer already owns this entry, so loading must not be started from
    // a constructor or on an entry on the stack.
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    // Names the table without its database, unlike fullTablePath. The columns, the indexes and the
    // triggers are all looked up with this same path, so the connection has to have the right
    // database selected.
    const QStringList path{m_tableName};
    // A local error lets the method tell a failed listing from a table without columns, whatever
    // the caller passed for its own error.
    QBError failure;
    const QList<std::shared_ptr<MySQLColumnModel>> columns = MySQLAlterColumnsLogic(path, details).loadColumns(&failure);
    QBDatabaseTreeEntryList children;
    // Runs before the failure is looked at, so any columns that did come back are still shown,
    // ahead of the error entry.
    for (const std::shared_ptr<MySQLColumnModel>& model : columns) {
        auto column = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntryDatabaseTableColumn>();
        column->setParent(self);
        column->setDelegate(weakDelegate());
        column->setTableName(m_tableName);
        column->setColumnName(model->columnName());
        column->setDbc(details);
        column->setIsPrimaryKey(model->isPrimaryKey());
        // The type text is worked out now, while the model is at hand; the entry receives the
        // finished string and not the model.
        column->setDetails(MySQLDatabaseTreeEntryDatabaseTableColumn::detailsFor(*model));
        children.append(column);
    }
    // A failure takes three ways: it is reported on the connection under this operation's name
    // with the original code and user info, shown as a child entry, and handed to the caller. The
    // method doesn't return here, so the sections below are still added.
    if (!failure.isNull()) {
        // The connection may be null, in which case the report is left out but the error entry
        // still appears.
        if (details)
            details->reportSQLError(QBError(QStringLiteral("mysql.databaseTree.loadColumnsForTable"), failure.code(), failure.userInfo()),
                                    {});
        children.append(createErrorDetailsTreeEntry(failure));
        QBSetError(error, failure);
    }
    auto indexes = QBDatabaseTreeEntry::create<MySQLTreeEntrySectionTableIndexes>();
    indexes->setTablePath(path);
    indexes->setIsView(m_isView);
    QBDatabaseTreeLoading::adoptChild(indexes, self);
    children.append(indexes);
    // MySQL gained triggers in the 5.0 series, so an older server has nothing this section could
    // list.
    if (!MySQLDatabaseTree::isVersion4OrOlder(details)) {
        auto triggers = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntrySectionTriggers>();
        triggers->setTablePath(path);
        QBDatabaseTreeLoading::adoptChild(triggers, self);
        children.append(triggers);
    }
    return children;
}

QMenu* MySQLDatabaseTreeEntryDatabaseTable::createScriptAsMenu(QWidget* parent)
{
    auto* submenu = new QMenu(QStringLiteral("Script as"), parent);
    const bool readOnly = QBDatabaseTreeLoading::isReadOnly(dbc());
    const QString shown = displayName();
    const std::shared_ptr<MorrowDBC> details = dbc();
    // Keeps the menu title and the query tab's title apart: tab is a pattern whose %1 takes the
    // displayed name, so "DROP %1" becomes "DROP orders". The captures are by reference, which
    // holds because the lambda is used only within this method.
    const auto add = [&](const QString& title, const QString& tab, const std::shared_ptr<QBQueryLoader>& loader) {
        submenu->addMenu(createScriptToOptionsMenu(title, tab.arg(shown), loader, submenu));
    };
    // A view offers CREATE, ALTER and DROP, a table CREATE, DROP and DROP and CREATE. On a
    // read-only connection just the CREATE script is left in both cases, since the others would
    // change the server when run.
    if (m_isView) {
        add(QObject::tr("CREATE to"), QStringLiteral("CREATE %1"), std::make_shared<MySQLScriptCreateViewQueryLoader>(m_tableName, details));
        if (!readOnly) {
            add(QObject::tr("ALTER to"), QStringLiteral("ALTER %1"), std::make_shared<MySQLScriptAlterViewQueryLoader>(m_tableName, details));
            add(QObject::tr("DROP to"), QStringLiteral("DROP %1"), std::make_shared<MySQLScriptDropViewQueryLoader>(m_tableName, details));
        }
    } else {
        add(QObject::tr("CREATE to"), QStringLiteral("CREATE %1"), std::make_shared<MySQLScriptCreateTableQueryLoader>(m_tableName, details));
        if (!readOnly) {
            add(QObject::tr("DROP to"), QStringLiteral("DROP %1"), std::make_shared<MySQLScriptDropTableQueryLoader>(m_tableName, details));
            add(QObject::tr("DROP and CREATE to"), QStringLiteral("DROP AND CREATE %1"),
                std::make_shared<MySQLScriptDropAndCreateTableQueryLoader>(m_tableName, details));
        }
    }
    return submenu;
}

QMenu* MySQLDatabaseTreeEntryDatabaseTable::createExportMenuItem(QWidget* parent)
{
    // An entry without a name has no path, and the shared export menu then receives an empty list.
    QMenu* submenu = makeTableExportMenu(tablePath().value_or(QStringList()), parent);
    submenu->addSeparator();
    // Tells the export wizard which object to preselect. The text is the folder and the name
    // joined by a dot, such as "Tables.orders", so it has to follow the wizard's naming if that
    // changes.
    MorrowExportWizardDefaultSelectionObject selection;
    selection.selectionType = MorrowExportWizardDefaultSelectionObject::SelectEntry;
    selection.selectionDisplay = QStringLiteral("Tables.%1").arg(m_tableName);
    submenu->addAction(makeMenuItem(QStringLiteral("MySQL"),
                                    &MySQLDatabaseTreeContextHelper::exportDatabaseAsMySQL, QVariant::fromValue(selection), submenu));
    return submenu;
}

QMenu* MySQLDatabaseTreeEntryDatabaseTable::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    // The variant holds a shared pointer, so an action that stores it keeps this entry alive even
    // if the tree drops it while the menu is open.
    const QVariant self = QVariant::fromValue(shared_from_this());
    const bool readOnly = QBDatabaseTreeLoading::isReadOnly(dbc());
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    // Everything that writes to the server sits in this block. Views get only the new table and
    // drop items; altering, renaming, duplicating, truncating and inserting are kept for tables.
    if (!readOnly) {
        made->addAction(makeMenuItem(QObject::tr("New table..."), &MySQLDatabaseTreeContextHelper::addNewTable, self, made));
        if (!m_isView) {
            made->addAction(makeMenuItem(QObject::tr("Alter table..."), &QBDatabaseTreeContextHelper::alterTable, self, made));
            made->addAction(makeMenuItem(QObject::tr("Rename table..."),
                                         &MySQLDatabaseTreeContextHelper::renameTable, self, made));
            made->addAction(makeMenuItem(QObject::tr("Duplicate table..."),
                                         &QBDatabaseTreeContextHelper::onDuplicateTable, self, made));
            made->addAction(makeMenuItem(QObject::tr("Truncate table..."),
                                         &QBDatabaseTreeContextHelper::confirmTruncateTable, self, made));
        }
        // Tables and views share one drop handler and differ only in the label, so the handler has
        // to tell them apart from the entry it is given.
        made->addAction(makeMenuItem(m_isView ? QObject::tr("Drop view...") : QObject::tr("Drop table..."),
                                     &MySQLDatabaseTreeContextHelper::confirmDropTable, self, made));
        // The loader is converted to a pointer to the base class before it goes into the variant.
        // A QVariant remembers the exact type it was given, so a handler asking for the base
        // pointer would not find a pointer to the derived loader.
        if (!m_isView)
            made->addAction(makeMenuItem(QObject::tr("Insert..."), &QBDatabaseTreeContextHelper::addQueryTabWithQueryLoader,
                                         QVariant::fromValue(std::shared_ptr<QBQueryLoader>(
                                             std::make_shared<MySQLScriptInsertPlaceholderForTableQueryLoader>(m_tableName, dbc()))),
                                         made));
    }
    made->addSeparator();
    made->addAction(makeMenuItem(QObject::tr("Select top 1,000 rows"),
                                 &QBDatabaseTreeContextHelper::addAndExecuteQueryTabWithQueryLoader,
                                 QVariant::fromValue(queryLoaderForSelectFromTree()), made));
    made->addAction(makeMenuItem(QStringLiteral("Copy %1 name").arg(m_isView ? QStringLiteral("view") : QStringLiteral("table")),
                                 &QBDatabaseTreeContextHelper::onCopyDisplayToClipboard, self, made));
    made->addMenu(createScriptAsMenu(made));
    // Export is offered for tables only. Import writes rows, so it needs a writable connection as
    // well.
    if (!m_isView) {
        made->addSeparator();
        made->addMenu(createExportMenuItem(made));
        if (!readOnly)
            made->addMenu(importMenuItem(made));
    }
    made->addSeparator();
    made->addAction(menuItemForRunCustomDefaultQuery(made));
    made->addAction(menuItemForSetDefaultQuery(made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    // Has to come after the last item is added, because it can only act on what the menu holds at
    // that moment.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void MySQLDatabaseTreeEntryDatabaseTable::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                           const std::shared_ptr<MorrowDBC>& dbc)
{
    MorrowDatabaseTreeEntryTable::initWithDictionaryRepresentation(dictionary, QBDatabaseTreeLoading::copyOf(dbc));
    // Comes after the base class has restored its part, so the path rebuilt from this name is the
    // one that stands. A missing "tableName" reads as an empty string and leaves the entry without
    // a path; a missing "isView" reads as false, which means a table.
    setTableName(dictionary.value(QStringLiteral("tableName")).toString());
    m_isView = dictionary.value(QStringLiteral("isView")).toBool();
}

QVariantMap MySQLDatabaseTreeEntryDatabaseTable::dictionaryRepresentation() const
{
    QVariantMap dictionary = MorrowDatabaseTreeEntryTable::dictionaryRepresentation();
    // Both keys must stay the same as those read in initWithDictionaryRepresentation, or a saved
    // entry comes back without its name or as the wrong kind.
    dictionary.insert(QStringLiteral("tableName"), QBDatabaseTreeLoading::orEmpty(m_tableName));
    dictionary.insert(QStringLiteral("isView"), m_isView);
    return dictionary;
}

