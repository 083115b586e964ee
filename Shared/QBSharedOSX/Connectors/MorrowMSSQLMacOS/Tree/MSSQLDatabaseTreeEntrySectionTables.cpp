/*
 * Lists the tables of a database, adds single tables without a reload, and offers the section's
 * menu. load() and addObject() share m_defaultSchemaName: the first passes it to the loader, the
 * second fills it from the connection when it is missing and uses it to complete short names. The
 * same value is saved in the dictionary form. Duplicate checks look only at children already in
 * the tree.
 */
#include "Tree/MSSQLDatabaseTreeEntrySectionTables.h"

#include "Tree/MSSQLDatabaseTreeContextHelper.h"
#include "Tree/MSSQLDatabaseTreeEntryDatabaseTable.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionTables.h"
#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowMSSQLCore/Tree/MSSQLTreeLoaders.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>
#include <QBSharedOSX/Export/MorrowExportWizardDefaultSelectionObject.h>

#include <QMenu>

#include <memory>
#include <optional>

std::shared_ptr<QBDatabaseTreeSearchScope> MSSQLDatabaseTreeEntrySectionTables::searchScope()
{
    // Created once and then reused for every later call.
    if (!m_searchScope)
        m_searchScope = QBDatabaseTreeLoading::folderSearchScope(*this, QStringLiteral("Tables"), QStringLiteral("TABLE"));
    return m_searchScope;
}

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntrySectionTables::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    // An unset default schema is passed as an empty string.
    const QList<QStringList> tables = MSSQLTreeLoaders::loadTables(dbc, m_defaultSchemaName.value_or(QString()), error);
    const QStringList hidden = MSSQLDatabaseTree::hiddenSchemas(dbc);
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList entries;
    for (const QStringList& path : tables) {
        // Only a path with a schema in front can be hidden. With "audit" hidden, {"audit", "Log"}
        // is skipped, while {"Log"} stays because its first part is the table name.
        if (path.size() > 1 && !path.first().isEmpty() && hidden.contains(path.first()))
            continue;
        auto table = MSSQLDatabaseTreeEntryDatabaseTable::create(path);
        MSSQLDatabaseTree::adopt(table, self);
        entries.append(table);
    }
    return entries;
}

// Returns the new entry, or null if nothing was added. alreadyExists may be null; when given, it
// tells a duplicate from an object type not handled here.
QBDatabaseTreeEntryPointer MSSQLDatabaseTreeEntrySectionTables::addObject(const QStringList& objectPath, qint32 objectType,
                                                                         bool* alreadyExists)
{
    QStringList path = objectPath;
    // A lone name gets the default schema in front: {"Orders"} becomes {"dbo", "Orders"} if that
    // is "dbo". Longer paths are left alone.
    if (path.size() == 1) {
        // value(0) gives an empty string when the connection has no default schemas. The path then
        // keeps its single part, and the lookup is tried again next time.
        if (m_defaultSchemaName.value_or(QString()).isEmpty() && dbc())
            m_defaultSchemaName = dbc()->defaultSchemas().value(0);
        if (!m_defaultSchemaName.value_or(QString()).isEmpty())
            path.prepend(*m_defaultSchemaName);
    }
    // Must follow the completion of the path, as the comparison covers all parts: {"Orders"} would
    // not match a child stored as {"dbo", "Orders"}.
    const bool exists = objectExists(path, objectType);
    if (alreadyExists)
        *alreadyExists = exists;
    // Type 2 is the only one that makes an entry. The flag above is set before this return, so it
    // is valid for other types too.
    if (exists || objectType != 2)
        return nullptr;
    auto table = MSSQLDatabaseTreeEntryDatabaseTable::create(path);
    // The parent, delegate and connection are set before the table joins the children, so it is
    // fully linked when the tree sees it.
    table->setParent(shared_from_this());
    table->setDelegate(weakDelegate());
    table->setDbc(dbc());
    QBDatabaseTreeEntryList children = childTreeEntries().value_or(QBDatabaseTreeEntryList());
    children.append(table);
    // The whole list is sorted again, so the new table takes its sorted place instead of staying
    // last.
    setChildTreeEntries(sortEntries(children));
    return table;
}

// The type argument is ignored. Paths must be equal part by part, and QString compares with case,
// so "orders" and "Orders" count as different.
bool MSSQLDatabaseTreeEntrySectionTables::objectExists(const QStringList& path, qint32)
{
    for (const QBDatabaseTreeEntryPointer& child : childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
        // Children of another type give a null cast and are passed over.
        const auto table = std::dynamic_pointer_cast<MSSQLDatabaseTreeEntryDatabaseTable>(child);
        if (table && table->path() == path)
            return true;
    }
    return false;
}

QMenu* MSSQLDatabaseTreeEntrySectionTables::menu(QWidget* parent)
{
    // Read once, so that both conditions below agree within one menu.
    const bool readOnly = QBDatabaseTreeLoading::isReadOnly(dbc());
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    if (!readOnly) {
        made->addAction(makeMenuItem(QStringLiteral("New table..."),
                                     &MSSQLDatabaseTreeContextHelper::addNewTable, QVariant(), made));
        made->addSeparator();
    }
    auto* exportMenu = made->addMenu(QStringLiteral("Export"));
    exportMenu->addAction(makeMenuItem(QStringLiteral("MSSQL"), &MSSQLDatabaseTreeContextHelper::exportDatabaseAsMSSQL,
                                       QVariant::fromValue(MorrowExportWizardDefaultSelectionObject{
                                           MorrowExportWizardDefaultSelectionObject::SelectGroup, QStringLiteral("Tables")}),
                                       exportMenu));
    // No preselected object is passed for this item, unlike the MSSQL export above, which names
    // the "Tables" group.
    MSSQLDatabaseTree::addMySQLExportItem(*this, exportMenu, std::nullopt);
    if (!readOnly)
        made->addMenu(importMenuItem(made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void MSSQLDatabaseTreeEntrySectionTables::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                           const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    // Without the key the member is left untouched, so "no default schema saved" is not turned
    // into an empty one.
    if (dictionary.contains(QStringLiteral("defaultSchemaName")))
        m_defaultSchemaName = dictionary.value(QStringLiteral("defaultSchemaName")).toString();
}

QVariantMap MSSQLDatabaseTreeEntrySectionTables::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    // Written only when set, which mirrors the contains() check on reading. An empty but set name
    // is saved as well.
    if (m_defaultSchemaName)
        dictionary.insert(QStringLiteral("defaultSchemaName"), *m_defaultSchemaName);
    return dictionary;
}
