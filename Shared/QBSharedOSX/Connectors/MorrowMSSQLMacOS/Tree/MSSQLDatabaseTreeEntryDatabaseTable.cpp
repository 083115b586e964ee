/*
 * Represents a table or view in the tree, and also holds the script and separator helpers that
 * other entries' menus share. The table path is the central state: the shown name, the dragged
 * text, the child sections and the generated scripts are all derived from it. The sections are
 * created on the first load, and later refreshes are passed on to them. Script menu items capture
 * the path and connection details by value and hand them to query loaders, so they do not depend
 * on the entry staying unchanged.
 */
#include "Tree/MSSQLDatabaseTreeEntryDatabaseTable.h"

#include "Tree/MSSQLDatabaseTreeContextHelper.h"
#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptQueryLoaders.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptSupport.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptTablesAsMySQL.h>
#include <MorrowMSSQLMacOS/Tree/MSSQLDatabaseTreeEntryDatabaseTableColumn.h>
#include <MorrowMSSQLMacOS/Tree/MSSQLDatabaseTreeEntrySectionTableColumns.h>
#include <MorrowMSSQLMacOS/Tree/MSSQLDatabaseTreeEntrySectionTableConstraints.h>
#include <MorrowMSSQLMacOS/Tree/MSSQLDatabaseTreeEntrySectionTableIndexes.h>
#include <MorrowMSSQLMacOS/Tree/MSSQLDatabaseTreeEntrySectionTableKeys.h>
#include <MorrowMSSQLMacOS/Tree/MSSQLDatabaseTreeEntrySectionTableTriggers.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>
#include <QBSharedOSX/Export/MorrowExportWizardDefaultSelectionObject.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryTable.h>

#include <QAction>
#include <QMenu>

#include <memory>
#include <optional>

namespace MSSQLDatabaseTree {

// The %1 in tabTitle is replaced by the entry's display name: "DROP %1" becomes "DROP dbo.Orders".
// Name and connection are taken when the menu is built, while the text comes from the block given
// to the loader.
void addScriptItem(QBDatabaseTreeEntry& entry, QMenu* menu, const QString& title, const QString& tabTitle,
                   MSSQLScriptQueryLoaders::TextBlock text)
{
    menu->addMenu(entry.createScriptToOptionsMenu(title, tabTitle.arg(entry.displayName()),
                                                  MSSQLScriptQueryLoaders::loader(entry.dbc(), std::move(text)), menu));
}

void addMySQLExportItem(QBDatabaseTreeEntry& entry, QMenu* menu, const std::optional<QStringList>& tablePath)
{
    const std::shared_ptr<MorrowDBC> details = entry.dbc();
    addScriptItem(entry, menu, QStringLiteral("MySQL"), QStringLiteral("MySQL: %1"),
                  [tablePath, details](QBError* error) -> std::optional<QString> {
                      if (tablePath)
                          return MSSQLScriptTablesAsMySQL::scriptForTable(*tablePath, true, true, true, details, error);
                      return MSSQLScriptTablesAsMySQL::scriptForAllTables(details, error);
                  });
}

// Counterpart of addScriptItem for a text that is already known, so there is no block that could
// fail and no connection is needed.
void addStaticScriptItem(QBDatabaseTreeEntry& entry, QMenu* menu, const QString& title, const QString& tabTitle,
                         const QString& text)
{
    menu->addMenu(entry.createScriptToOptionsMenu(title, tabTitle.arg(entry.displayName()),
                                                  std::make_shared<MorrowStaticQueryLoader>(text), menu));
}

// Removes separators at the start, at the end and in runs. For example separator, A, separator,
// separator, B, separator becomes A, separator, B. Only the given menu is tidied, not its
// submenus.
void tidySeparators(QMenu* menu)
{
    QAction* previous = nullptr;
    // actions() returns a list by value, so removing from the menu does not disturb the loop.
    // removeAction takes the action out of the menu without deleting it.
    for (QAction* item : menu->actions()) {
        if (item->isSeparator() && (!previous || previous->isSeparator())) {
            menu->removeAction(item);
            continue;
        }
        // Holds the last action that was kept. A removed separator does not get here, so the next
        // action is still compared with what really precedes it in the menu.
        previous = item;
    }
    // Runs are already reduced to one separator by now, so a single removal is enough at the end.
    if (previous && previous->isSeparator())
        menu->removeAction(previous);
}

} // namespace MSSQLDatabaseTree

// A table or view.

std::shared_ptr<MSSQLDatabaseTreeEntryDatabaseTable> MSSQLDatabaseTreeEntryDatabaseTable::create(const QStringList& path, bool isView)
{
    auto made = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryDatabaseTable>();
    made->setTablePath(path);
    made->m_isView = isView;
    made->setCanHaveChildren(true);
    return made;
}

// Puts the connection's database in front of the path: {dbo, Orders} in "Sales" becomes {Sales,
// dbo, Orders}. Without details or a database name the plain path is returned, so the optional
// holds a value in either case.
std::optional<QStringList> MSSQLDatabaseTreeEntryDatabaseTable::fullTablePath() const
{
    QStringList full = path();
    if (dbc() && !dbc()->database().isEmpty())
        full.prepend(dbc()->database());
    return full;
}

// Changes the entries in memory and sends nothing to the server. Columns keep their table's name
// in a field of their own, so loaded ones have to be updated along with the path.
void MSSQLDatabaseTreeEntryDatabaseTable::tableRenamedToPath(const QStringList& newPath)
{
    setTablePath(newPath);
    // value() gives an empty string for an empty path, where last() would be invalid.
    const QString name = newPath.value(newPath.size() - 1);
    // Columns sit below a section and not directly below the table, so the walk has to descend. It
    // is a std::function because the lambda calls itself by name. A branch that has not been
    // loaded counts as an empty list and ends the descent.
    std::function<void(const QBDatabaseTreeEntryList&)> walk = [&](const QBDatabaseTreeEntryList& entries) {
        for (const QBDatabaseTreeEntryPointer& entry : entries) {
            if (auto* column = dynamic_cast<MSSQLDatabaseTreeEntryDatabaseTableColumn*>(entry.get()))
                column->tableName = name;
            walk(entry->childTreeEntries().value_or(QBDatabaseTreeEntryList()));
        }
    };
    walk(childTreeEntries().value_or(QBDatabaseTreeEntryList()));
}

QString MSSQLDatabaseTreeEntryDatabaseTable::displayName() const
{
    const QStringList parts = path();
    // Search results drop the schema: {dbo, Orders} shows as "Orders", elsewhere as "dbo.Orders".
    // The scripts' tab titles use this name too and so follow the same rule.
    if (isSearchResult() && parts.size() >= 2)
        return parts.last();
    return parts.join(u'.');
}

QIcon MSSQLDatabaseTreeEntryDatabaseTable::image() const
{
    return databaseTreeImageNamed(m_isView ? QStringLiteral("DatabaseTree-View") : QStringLiteral("DatabaseTree-Table"));
}

std::optional<QString> MSSQLDatabaseTreeEntryDatabaseTable::dragDropString() const
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc() ? dbc()->escaper() : nullptr;
    // Without an escaper the display name is used unquoted, so dragging still gives some text when
    // there is no connection.
    if (!escaper)
        return displayName();
    const QStringList parts = path();
    // The default schema is left out, in any letter case: with "dbo" as default, {DBO, Orders} is
    // dropped as Orders alone and {sales, Orders} keeps both parts. The size test prevents a
    // single-part path from having its only part taken for a schema. An empty default keeps the
    // full path.
    if (!m_defaultSchemaName.isEmpty() && parts.size() > 1 && parts.first().compare(m_defaultSchemaName, Qt::CaseInsensitive) == 0)
        return escaper->escapeObjectPath({parts.last()});
    return escaper->escapeObjectPath(parts);
}

bool MSSQLDatabaseTreeEntryDatabaseTable::loadEntriesAsync(bool force)
{
    // Existing sections are kept, and a forced refresh reloads each of them in place. Replacing
    // them would throw away the section objects along with everything loaded below them.
    if (const auto& children = childTreeEntries()) {
        if (force) {
            for (const QBDatabaseTreeEntryPointer& child : *children)
                child->loadEntriesAsync(true);
        }
        return false;
    }
    const QStringList parts = path();
    // Keys, indexes and triggers receive a list of exactly two strings, the first and last path
    // parts, whereas columns and constraints get the path as it stands. value() fills in empty
    // strings for an empty path and so avoids an index out of range.
    const QStringList schemaAndName{parts.value(0), parts.value(parts.size() - 1)};
    auto columns = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionTableColumns>();
    columns->setTablePath(parts);
    auto keys = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionTableKeys>();
    keys->setTablePath(schemaAndName);
    auto indexes = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionTableIndexes>();
    indexes->setTablePath(schemaAndName);
    indexes->setIsView(m_isView);
    auto triggers = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionTableTriggers>();
    triggers->setTablePath(schemaAndName);
    auto constraints = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionTableConstraints>();
    constraints->setTablePath(parts);
    const QBDatabaseTreeEntryList sections{columns, keys, indexes, triggers, constraints};
    // Every section is tied to this entry before the list is attached, so none is seen in the tree
    // without its parent.
    for (const QBDatabaseTreeEntryPointer& section : sections)
        MSSQLDatabaseTree::adopt(section, shared_from_this());
    QBDatabaseTreeLoading::setChildrenNow(*this, sections);
    return false;
}

void MSSQLDatabaseTreeEntryDatabaseTable::cmdRight()
{
    alterTableInDesigner();
}

// Three cases shape the upper part: a writable table gets the editing items, a writable view gets
// alter and drop, and a read-only connection gets neither. Selecting, copying, scripting and
// exporting stay available in all three.
QMenu* MSSQLDatabaseTreeEntryDatabaseTable::menu(QWidget* parent)
{
    using namespace MSSQLDatabaseTree;
    const bool readOnly = QBDatabaseTreeLoading::isReadOnly(dbc());
    const QVariant self = QVariant::fromValue(shared_from_this());
    const QStringList parts = path();
    const std::shared_ptr<MorrowDBC> details = dbc();
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    if (!readOnly && !m_isView) {
        made->addAction(makeMenuItem(QStringLiteral("New table..."),
                                     &MSSQLDatabaseTreeContextHelper::addNewTable, QVariant(), made));
        made->addAction(makeMenuItem(QStringLiteral("Alter table..."), &QBDatabaseTreeContextHelper::alterTable, self, made));
        made->addAction(makeMenuItem(QStringLiteral("Rename table..."),
                                     &MSSQLDatabaseTreeContextHelper::renameTable, self, made));
        made->addAction(makeMenuItem(QStringLiteral("Duplicate table..."),
                                     &QBDatabaseTreeContextHelper::onDuplicateTable, self, made));
        made->addAction(makeMenuItem(QStringLiteral("Drop table..."),
                                     &MSSQLDatabaseTreeContextHelper::confirmDropTable, self, made));
        made->addAction(makeMenuItem(QStringLiteral("Truncate table..."),
                                     &QBDatabaseTreeContextHelper::confirmTruncateTable, self, made));
        made->addAction(makeMenuItem(QStringLiteral("Insert row..."),
                                     &MSSQLDatabaseTreeContextHelper::displayInsertDialog, self, made));
        made->addSeparator();
    } else if (!readOnly) {
        // The item carries a query loader and not the entry, since it opens a query tab with the
        // script. Path and details are copied into the block, which can then run after this
        // function has returned.
        made->addAction(makeMenuItem(
            QStringLiteral("Alter view..."), &QBDatabaseTreeContextHelper::addQueryTabWithQueryLoader,
            QVariant::fromValue(MSSQLScriptQueryLoaders::loader(
                details, [parts, details](QBError* error) -> std::optional<QString> { return MSSQLScriptQueryLoaders::alterView(parts, details, error); })),
            made));
        made->addAction(makeMenuItem(QStringLiteral("Drop view..."),
                                     &MSSQLDatabaseTreeContextHelper::confirmDropView, self, made));
        made->addSeparator();
    }
    made->addAction(makeMenuItem(QStringLiteral("Select top 1,000 rows"),
                                 &QBDatabaseTreeContextHelper::addAndExecuteQueryTabWithQueryLoader,
                                 QVariant::fromValue(queryLoaderForSelectFromTree()), made));
    made->addAction(makeMenuItem(QStringLiteral("Copy %1 name").arg(m_isView ? QStringLiteral("view") : QStringLiteral("table")),
                                 &QBDatabaseTreeContextHelper::onCopyDisplayToClipboard, self, made));
    auto* script = made->addMenu(QStringLiteral("Script as"));
    if (m_isView) {
        addScriptItem(*this, script, QStringLiteral("CREATE to"), QStringLiteral("CREATE %1"),
                      [parts, details](QBError* error) -> std::optional<QString> { return MSSQLScriptQueryLoaders::createView(parts, details, error); });
        addScriptItem(*this, script, QStringLiteral("DROP to"), QStringLiteral("DROP %1"),
                      [parts, details](QBError*) -> std::optional<QString> { return MSSQLScriptQueryLoaders::dropView(parts, details); });
        addScriptItem(*this, script, QStringLiteral("DROP and CREATE to"), QStringLiteral("DROP AND CREATE %1"),
                      [parts, details](QBError* error) { return MSSQLScriptQueryLoaders::dropAndCreateView(parts, details, error); });
    } else {
        // The CREATE script is the combined script with its DROP part cut off the front. This
        // relies on the combined text beginning with exactly what dropTable returns: if that is 40
        // characters long, the result starts at index 40. A change to the drop text in just one of
        // the two functions would move the cut. When the combined script fails, nothing is
        // returned and the error stays as the loader function set it.
        addScriptItem(*this, script, QStringLiteral("CREATE to"), QStringLiteral("CREATE %1"),
                      [parts, details](QBError* error) -> std::optional<QString> {
                          const std::optional<QString> both = MSSQLScriptQueryLoaders::dropAndCreateTable(parts, details, error);
                          if (!both)
                              return std::nullopt;
                          return both->mid(MSSQLScriptQueryLoaders::dropTable(parts, details).size());
                      });
        addScriptItem(*this, script, QStringLiteral("DROP to"), QStringLiteral("DROP %1"),
                      [parts, details](QBError*) -> std::optional<QString> { return MSSQLScriptQueryLoaders::dropTable(parts, details); });
        addScriptItem(*this, script, QStringLiteral("DROP AND CREATE to"), QStringLiteral("DROP AND CREATE %1"),
                      [parts, details](QBError* error) { return MSSQLScriptQueryLoaders::dropAndCreateTable(parts, details, error); });
        script->addSeparator();
        // The tab is titled with the table's name alone. The 1000 passed here is the same number
        // of rows as in the "Select top 1,000 rows" item above.
        addScriptItem(*this, script, QStringLiteral("SELECT to"), QStringLiteral("%1"),
                      [parts, details](QBError* error) { return MSSQLScriptQueryLoaders::selectScript(parts, details, true, 1000, error); });
    }
    made->addSeparator();
    QMenu* exportMenu = makeTableExportMenu(parts, made);
    made->addMenu(exportMenu);
    exportMenu->addSeparator();
    // The selection names the object by kind and path, such as "Tables.dbo.Orders" or
    // "Views.dbo.OpenOrders", so the export wizard can start with this object chosen. The database
    // entry's menu asks for everything instead.
    exportMenu->addAction(makeMenuItem(
        QStringLiteral("MSSQL"), &MSSQLDatabaseTreeContextHelper::exportDatabaseAsMSSQL,
        QVariant::fromValue(MorrowExportWizardDefaultSelectionObject{
            MorrowExportWizardDefaultSelectionObject::SelectEntry,
            (m_isView ? QStringLiteral("Views.%1") : QStringLiteral("Tables.%1")).arg(parts.join(u'.'))}),
        exportMenu));
    // Passing the path limits the MySQL script to this one object.
    addMySQLExportItem(*this, exportMenu, parts);
    if (!readOnly && !m_isView)
        made->addMenu(importMenuItem(made));
    made->addSeparator();
    made->addAction(menuItemForRunCustomDefaultQuery(made));
    made->addAction(menuItemForSetDefaultQuery(made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    // Both final passes need the complete menu, so new items belong above them.
    tidySeparators(made);
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void MSSQLDatabaseTreeEntryDatabaseTable::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                           const std::shared_ptr<MorrowDBC>& dbc)
{
    MorrowDatabaseTreeEntryTable::initWithDictionaryRepresentation(dictionary, dbc);
    // The path is overwritten only when the key is present; a dictionary without it keeps whatever
    // path the base class has restored. The other two values have no such test and fall back to
    // false and an empty string.
    if (dictionary.contains(QStringLiteral("objectPath")))
        setTablePath(dictionary.value(QStringLiteral("objectPath")).toStringList());
    m_isView = dictionary.value(QStringLiteral("isView")).toBool();
    m_defaultSchemaName = dictionary.value(QStringLiteral("defaultSchemaName")).toString();
    setCanHaveChildren(true);
}

QVariantMap MSSQLDatabaseTreeEntryDatabaseTable::dictionaryRepresentation() const
{
    QVariantMap dictionary = MorrowDatabaseTreeEntryTable::dictionaryRepresentation();
    // The path is saved as a list and not as joined text, so a part that itself contains a dot, as
    // in {dbo, a.b}, comes back as two parts and not three.
    dictionary.insert(QStringLiteral("objectPath"), path());
    dictionary.insert(QStringLiteral("isView"), m_isView);
    dictionary.insert(QStringLiteral("defaultSchemaName"), QBDatabaseTreeLoading::orEmpty(m_defaultSchemaName));
    return dictionary;
}
