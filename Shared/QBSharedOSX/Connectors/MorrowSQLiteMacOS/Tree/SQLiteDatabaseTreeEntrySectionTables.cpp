/*
 * Lists the tables or the views of a SQLite database as children of one folder entry. The flag
 * m_isViews picks the stored query, the title, the search scope and the object type that may be
 * added. A load first empties the section, then the base class takes over and load() builds the
 * children from a cursor, passing failures out through its error argument. addObject() puts a
 * single entry into the current list without a query, and objectExists() turns duplicates away.
 * The flag is also part of the dictionary form, so a restored section keeps its kind.
 */
#include "Tree/SQLiteDatabaseTreeEntrySectionTables.h"

#include "Tree/SQLiteDatabaseTreeContextHelper.h"
#include "Tree/SQLiteDatabaseTreeEntryTable.h"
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

namespace {

const QString kListTables = QStringLiteral("DatabaseTree_ListTables");
const QString kListViews = QStringLiteral("DatabaseTree_ListViews");

} // namespace

// Sections.

QString SQLiteDatabaseTreeEntrySectionTables::displayName() const
{
    return m_isViews ? QObject::tr("Views") : QObject::tr("Tables");
}

QIcon SQLiteDatabaseTreeEntrySectionTables::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Folder"));
}

bool SQLiteDatabaseTreeEntrySectionTables::loadEntriesAsync(bool force)
{
    // An unforced call returns false and starts nothing once a list is present, even an empty one.
    // std::nullopt, not an empty list, means that nothing has been loaded.
    if (childTreeEntries() && !force)
        return false;
    // A section empties at once: a reload shows its spinner, not stale names.
    setChildTreeEntries(std::nullopt);
    // Passed as true because the decision to load has been made above, whatever the caller's own
    // argument was.
    return QBDatabaseTreeCatalogSection::loadEntriesAsync(true);
}

QBDatabaseTreeEntryList SQLiteDatabaseTreeEntrySectionTables::load(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    QBDatabaseTreeEntryList tables;
    const std::optional<QString> query = QBDatabaseTreeLoading::storedQuery(details, m_isViews ? kListViews : kListTables);
    // The query is looked up by name for this connection. Without one, the error is set and an
    // empty list goes back before a client is ever used.
    if (!query) {
        QBSetError(error, QBError::withDescription(QStringLiteral("sqlite.databaseTree.loadTables"), 0,
                                                   QObject::tr("This connection cannot list its tables.")));
        return tables;
    }
    // The children get their parent through a weak pointer that is locked inside the block. If the
    // section can no longer be locked by then, they receive a null parent.
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::weak_ptr<QBDatabaseTreeEntryProtocol> weakDelegate = this->weakDelegate();
    QBError failure;
    // The block captures locals by reference and the lines below it read them, so it has to be
    // finished when executeQueryBlock() returns.
    executeQueryBlock([&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
        // Starting from an empty list keeps the rows of an earlier run out, should the block run
        // more than once.
        tables.clear();
        const QBDatabaseTreeEntryPointer self = weakSelf.lock();
        const auto cursor = client->executeQuery(*query, blockError);
        // A null cursor skips the loop and leaves the list empty. The query and each step report
        // into the same blockError.
        while (cursor && cursor->next(blockError)) {
            // Values are read by position, so the stored queries must select the name first and
            // the type second. A NULL name becomes a null string, a NULL type an empty one.
            const QString name = cursor->stringForColumnIndex(0).value_or(QString());
            const QString type = cursor->stringForColumnIndex(1).value_or(QString(QStringLiteral("")));
            // Whether an entry is a view is decided from the type in its own row, not from
            // m_isViews.
            auto table = SQLiteDatabaseTreeEntryTable::create(name, SQLiteDatabaseTreeEntries::isViewType(type));
            table->setParent(self);
            table->setDelegate(weakDelegate);
            table->setDbc(QBDatabaseTreeLoading::copyOf(details));
            tables.append(table);
        }
    }, QBDatabaseTreeLoading::queryIdentifier(className(), QStringLiteral("loadTables:error:")), details, &failure);
    // Rows read before the failure stay in the returned list, so a caller must look at the error
    // and not at the size of the list.
    if (!failure.isNull()) {
        QBDatabaseTreeLoading::reportFailure(details, QStringLiteral("sqlite.databaseTree.loadTables"), failure, *query);
        QBSetError(error, failure);
    }
    return tables;
}

// Compares whole paths with the children now in memory, so a section that has not been loaded
// answers false for every path. The object type is ignored: a child whose path is {orders} matches
// {orders} whatever type is passed.
bool SQLiteDatabaseTreeEntrySectionTables::objectExists(const QStringList& path, qint32)
{
    for (const QBDatabaseTreeEntryPointer& child : childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
        const auto table = std::dynamic_pointer_cast<SQLiteDatabaseTreeEntryTable>(child);
        if (!table)
            continue;
        const QStringList mine = table->tablePath().value_or(QStringList());
        if (mine.size() != path.size())
            continue;
        bool same = true;
        // The loop stops at the first part that differs. Parts are compared with case, so Orders
        // and orders count as two names here.
        for (qsizetype i = 0; same && i < mine.size(); ++i)
            same = (mine[i].isNull() && path[i].isNull()) || mine[i] == path[i];
        if (same)
            return true;
    }
    return false;
}

// Returns the new entry, or null for a duplicate, an empty path or an object type that does not
// belong in this section. Only a duplicate sets alreadyExists to true, which lets the caller tell
// it from the other refusals.
QBDatabaseTreeEntryPointer SQLiteDatabaseTreeEntrySectionTables::addObject(const QStringList& path, qint32 objectType,
                                                                          bool* alreadyExists)
{
    if (alreadyExists)
        *alreadyExists = false;
    // Tested before the type, so a path that is already listed is reported as a duplicate even
    // when objectType is the wrong one.
    if (objectExists(path, objectType)) {
        if (alreadyExists)
            *alreadyExists = true;
        return nullptr;
    }
    // Type 4 is a view and 2 a table, as in SQLiteDatabaseTreeEntryTable::SQLObjectType(). A
    // Tables section that is given type 4 therefore returns null.
    if (path.isEmpty() || objectType != (m_isViews ? 4 : 2))
        return nullptr;
    auto table = SQLiteDatabaseTreeEntryTable::create(path.last(), objectType == 4);
    table->setParent(shared_from_this());
    table->setDelegate(weakDelegate());
    table->setDbc(dbc());
    QBDatabaseTreeEntryList children = childTreeEntries().value_or(QBDatabaseTreeEntryList());
    children.append(table);
    // The list is sorted and set as a whole, so the new entry takes its sorted place instead of
    // the end.
    setChildTreeEntries(sortEntries(children));
    return table;
}

QMenu* SQLiteDatabaseTreeEntrySectionTables::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    const QVariant self = QVariant::fromValue(shared_from_this());
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    // With no connection details the section counts as writable and the editing items are shown.
    if (!(dbc() && dbc()->readOnly() != 0)) {
        made->addAction(makeMenuItem(QObject::tr("New Table..."), &SQLiteDatabaseTreeContextHelper::addNewTable, self, made));
        auto* virtualTable = new QMenu(QObject::tr("New Virtual Table"), made);
        virtualTable->addAction(makeMenuItem(QStringLiteral("From CSV..."),
                                             &SQLiteDatabaseTreeContextHelper::onNewVirtualCSVTable, self, virtualTable));
        made->addMenu(virtualTable);
        made->addSeparator();
        made->addMenu(importMenuItem(made));
        made->addSeparator();
    }
    MorrowExportWizardDefaultSelectionObject selection;
    selection.selectionType = MorrowExportWizardDefaultSelectionObject::SelectGroup;
    // Not translated, unlike displayName(). It is the same word that a table's own export item
    // puts before its name, as in Views.big_orders.
    selection.selectionDisplay = m_isViews ? QStringLiteral("Views") : QStringLiteral("Tables");
    made->addAction(makeMenuItem(QObject::tr("Export as SQL Script..."),
                                 &QBDatabaseTreeContextHelper::exportObjects, QVariant::fromValue(selection), made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    return made;
}

std::shared_ptr<QBDatabaseTreeSearchScope> SQLiteDatabaseTreeEntrySectionTables::searchScope()
{
    // Built on first use and then kept. The title and the accepted type are fixed at that moment,
    // so setIsViews() has to come before the first call.
    if (!m_searchScope) {
        const QBDatabaseTreeEntryPointer root = parent();
        const QString accepted = m_isViews ? QStringLiteral("VIEW") : QStringLiteral("TABLE");
        m_searchScope = std::make_shared<QBDatabaseTreeSearchScope>(
            3, displayName(), root ? root->searchScope() : nullptr, false,
            [accepted](const QString& entryType, const std::shared_ptr<MorrowDBC>&, const QStringList&) {
                // Case does not matter: both "view" and "VIEW" pass in a Views section. The
                // connection and the path play no part in the answer.
                return entryType.compare(accepted, Qt::CaseInsensitive) == 0;
            });
    }
    return m_searchScope;
}

void SQLiteDatabaseTreeEntrySectionTables::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                            const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    // A dictionary without this key gives false, which makes the section a Tables section.
    m_isViews = dictionary.value(QStringLiteral("isViews")).toBool();
}

QVariantMap SQLiteDatabaseTreeEntrySectionTables::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("isViews"), m_isViews);
    return dictionary;
}
