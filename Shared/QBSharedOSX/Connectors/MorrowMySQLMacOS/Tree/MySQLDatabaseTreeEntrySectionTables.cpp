/*
 * Lists the base tables of a database, adds single tables to the list without a reload, and builds
 * the folder's menu and export item. load passes itself as parent to the static loadTablesWithDBC,
 * which fills a stored query, drops the views from its rows and sorts what remains. addObject and
 * objectExists work on the children already in the tree and send nothing to the server. The menu
 * leaves out the items that create or import when the connection is read-only.
 */
#include "Tree/MySQLDatabaseTreeEntrySectionTables.h"

#include "Tree/MySQLDatabaseTreeContextHelper.h"
#include "Tree/MySQLDatabaseTreeSections.h"

#include "Tree/MySQLDatabaseTreeEntryDatabaseTable.h"
#include "Tree/MySQLDatabaseTreeEntryStoredProcedure.h"
#include "Tree/MySQLDatabaseTreeEntryFunction.h"
#include "Tree/MySQLTreeEntryTriggerIndex.h"
#include "Tree/MySQLDatabaseTreeEntryUser.h"

#include <MorrowMySQLCore/Designer/MySQLAlterTriggersLogic.h>
#include <MorrowMySQLCore/Designer/MySQLTriggerModel.h>
#include <MorrowMySQLCore/Tree/MySQLUserHelper.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>
#include <QBSharedOSX/Export/MorrowExportWizardDefaultSelectionObject.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QAction>
#include <QMenu>

// Tables.

std::shared_ptr<QBDatabaseTreeSearchScope> MySQLDatabaseTreeEntrySectionTables::searchScope()
{
    // Created once and reused, so callers share a single scope for this node.
    if (!m_searchScope)
        m_searchScope = MySQLDatabaseTreeSections::mySQLFolderScope(*this, QStringLiteral("Tables"), {QStringLiteral("TABLE")}, false);
    return m_searchScope;
}

QBDatabaseTreeEntryList MySQLDatabaseTreeEntrySectionTables::load(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    return loadTablesWithDBC(details, *this, error);
}

// Static, so a node other than this folder can list tables under itself by passing itself as
// parent. An empty list can mean no details, a query that could not be filled, or simply no
// tables; error tells the second case apart.
QBDatabaseTreeEntryList MySQLDatabaseTreeEntrySectionTables::loadTablesWithDBC(const std::shared_ptr<MorrowDBC>& dbc,
                                                                               QBDatabaseTreeEntry& parent, QBError* error)
{
    // The lines below dereference dbc for its database name and escaper.
    if (!dbc)
        return {};
    const std::optional<QString> text = QBDatabaseTreeLoading::storedQuery(dbc, QStringLiteral("ListTables"));
    const QString database = dbc->database();
    // The same name goes in twice because SQL quotes it differently by place: as a string literal
    // where it is compared, as an identifier where it names the schema. A missing stored query is
    // filled as empty text.
    const std::optional<QString> query = MorrowQueryTemplate::fill(
        text.value_or(QString()),
        {{QStringLiteral("DATABASE_NAME"), MorrowQueryTemplateValue::literal(database)},
         {QStringLiteral("DATABASE_IDENTIFIER"), MorrowQueryTemplateValue::identifier(database)}},
        *dbc->escaper(), error);
    if (!query)
        return {};
    QBDatabaseTreeEntryList tables = QBDatabaseTreeLoading::entriesForRows(
        parent, dbc, *query, QStringLiteral("MySQLDatabaseTreeEntrySectionTables:loadTablesWithDBC:parent:error:"),
        [&](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            // The listing names views too; they have a section of their own.
            if (row.stringForColumnIndex(1).value_or(QString()).contains(QStringLiteral("VIEW"), Qt::CaseInsensitive))
                return nullptr;
            // Column 0 is the table name and column 1 the type. The substring test above catches
            // both "VIEW" and "SYSTEM VIEW", while "BASE TABLE" passes and becomes an entry here.
            auto table = MySQLDatabaseTreeEntryDatabaseTable::create(row.stringForColumnIndex(0).value_or(QString()));
            table->setDbc(dbc);
            return table;
        },
        error);
    return MySQLDatabaseTreeSections::sortedByTableName(tables);
}

// Looks only through the children loaded so far, so it answers false for an existing table while
// the folder has not been loaded. The whole path must match exactly, including case; the object
// type plays no part. Children of another class, such as an error entry, fail the cast and are
// passed over.
bool MySQLDatabaseTreeEntrySectionTables::objectExists(const QStringList& path, qint32)
{
    for (const QBDatabaseTreeEntryPointer& child : childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
        const auto table = std::dynamic_pointer_cast<MySQLDatabaseTreeEntryDatabaseTable>(child);
        if (table && table->tablePath() == std::optional<QStringList>(path))
            return true;
    }
    return false;
}

// Puts one table into the loaded list and returns its entry. A null result means either that it
// was there already or that the request did not fit; alreadyExists tells the two apart.
QBDatabaseTreeEntryPointer MySQLDatabaseTreeEntrySectionTables::addObject(const QStringList& path, qint32 objectType,
                                                                          bool* alreadyExists)
{
    const bool exists = objectExists(path, objectType);
    // Written before the early return so the caller gets the answer on that path too; the pointer
    // may be null.
    if (alreadyExists)
        *alreadyExists = exists;
    // isEmpty is tested before last(), which must not be called on an empty list.
    if (exists || objectType != 2 || path.isEmpty() || path.last().isEmpty())
        return nullptr;
    // Only the last part names the entry: {"shop", "orders"} gives "orders".
    auto table = MySQLDatabaseTreeEntryDatabaseTable::create(path.last());
    table->setParent(shared_from_this());
    table->setDelegate(weakDelegate());
    table->setDbc(dbc());
    // Works on a copy of the list and sets it back sorted, so the new table lands in its place and
    // not at the end.
    QBDatabaseTreeEntryList updated = childTreeEntries().value_or(QBDatabaseTreeEntryList());
    updated.append(table);
    setChildTreeEntries(sortEntries(updated));
    return table;
}

QAction* MySQLDatabaseTreeEntrySectionTables::createExportMenuItem(QObject* parent)
{
    // The selection rides along as the item's data, telling the export to start with the whole
    // "Tables" group chosen.
    MorrowExportWizardDefaultSelectionObject selection;
    selection.selectionType = MorrowExportWizardDefaultSelectionObject::SelectGroup;
    selection.selectionDisplay = QStringLiteral("Tables");
    return makeMenuItem(QStringLiteral("MySQL"),
                        &MySQLDatabaseTreeContextHelper::exportDatabaseAsMySQL, QVariant::fromValue(selection), parent);
}

QMenu* MySQLDatabaseTreeEntrySectionTables::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    // Read once and used for both the creating items and the import submenu; export and refresh
    // stay available on a read-only connection.
    const bool readOnly = QBDatabaseTreeLoading::isReadOnly(dbc());
    made->addAction(newQueryMenuItem(made));
    if (!readOnly) {
        made->addSeparator();
        // The folder itself is passed as data, as a shared pointer that keeps the node alive while
        // the action exists.
        made->addAction(makeMenuItem(QObject::tr("New table..."),
                                     &MySQLDatabaseTreeContextHelper::addNewTable, QVariant::fromValue(shared_from_this()), made));
        made->addAction(makeMenuItem(QObject::tr("New view"), &QBDatabaseTreeContextHelper::addQueryTab,
                                     QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("NewView")).value_or(QString()), made));
    }
    made->addSeparator();
    auto* exportMenu = made->addMenu(QStringLiteral("Export"));
    exportMenu->addAction(createExportMenuItem(exportMenu));
    if (!readOnly)
        made->addMenu(importMenuItem(made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    // Runs after the last item has been added, since it works on the finished menu.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}
