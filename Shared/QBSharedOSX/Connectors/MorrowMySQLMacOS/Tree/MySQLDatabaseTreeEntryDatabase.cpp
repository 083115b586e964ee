/*
 * Gives one database's tree entry its children, context menu, saved form and filtered search copy.
 * Loading forks on the server version: version 4 or older lists tables through a background cycle,
 * later ones get three section entries at once. Menu items pair a context helper method with a
 * variant that method receives as its sender. A search turns cached rows into entries and hangs
 * them below a second database entry, which is barred from refreshing so that a load cannot
 * replace the hits.
 */
#include "Tree/MySQLDatabaseTreeEntryDatabase.h"

#include "Tree/MySQLDatabaseTreeContextHelper.h"
#include "Tree/MySQLDatabaseTreeEntryServer.h"
#include "Tree/MySQLDatabaseTreeEntryDatabaseTable.h"
#include "Tree/MySQLDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/MySQLTreeEntrySectionTableIndexes.h"
#include "Tree/MySQLTreeEntryTableIndex.h"
#include "Tree/MySQLDatabaseTreeEntryStoredProcedure.h"
#include "Tree/MySQLDatabaseTreeEntryFunction.h"
#include "Tree/MySQLDatabaseTreeEntrySectionTables.h"
#include "Tree/MySQLDatabaseTreeEntrySectionViews.h"
#include "Tree/MySQLDatabaseTreeEntrySectionProgrammability.h"

#include <MorrowMySQLCore/Client/MySQLClient.h>
#include <MorrowMySQLCore/Version/MySQLVersionHelper.h>

#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <MorrowCore/Metadata/MorrowSearchDatabaseHelper.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Extensions/DateQBNX.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>
#include <QBSharedOSX/Export/MorrowExportWizardDefaultSelectionObject.h>

#include <QAction>
#include <QMenu>

#include <algorithm>

// A database.

QIcon MySQLDatabaseTreeEntryDatabase::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Database"));
}

// Built on the first call and then kept, so a later change of parent or of the connection's
// database does not reach a scope that already exists. The name comes from the connection, not
// from m_databaseName; without a connection it is empty.
std::shared_ptr<QBDatabaseTreeSearchScope> MySQLDatabaseTreeEntryDatabase::searchScope()
{
    if (!m_searchScope) {
        const QBDatabaseTreeEntryPointer up = parent();
        const QString name = dbc() ? dbc()->database() : QString();
        // The check captures the name by value and not the entry, so the scope may outlive the
        // entry. It ignores type and path: with the name "shop", a connection set to "shop" passes
        // whatever the type, and a null connection counts as an empty name.
        m_searchScope = std::make_shared<QBDatabaseTreeSearchScope>(
            1, name, up ? up->searchScope() : nullptr, true,
            [name](const QString&, const std::shared_ptr<MorrowDBC>& details, const QStringList&) {
                return (details ? details->database() : QString()) == name;
            });
    }
    return m_searchScope;
}

// The result is true only if the background cycle reports it; false covers a refused load,
// children that are already there, and sections that were set before returning.
bool MySQLDatabaseTreeEntryDatabase::loadEntriesAsync(bool force)
{
    // Tested before force, so even a forced reload leaves the hits of a search copy alone.
    if (!canRefresh())
        return false;
    if (childTreeEntries() && !force)
        return false;
    if (MySQLDatabaseTree::isVersion4OrOlder(dbc())) {
        // The connection is fetched here and captured, so the loader does not have to ask the
        // entry for it later. The loader itself holds the entry weakly and yields an empty list if
        // it is gone.
        const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
        const std::shared_ptr<MorrowDBC> details = dbc();
        return QBDatabaseTreeLoading::loadCycle(
            shared_from_this(), loadSemaphore(), true,
            [weakSelf, details](QBError* error) {
                const auto self = weakSelf.lock();
                return self ? MySQLDatabaseTreeEntrySectionTables::loadTablesWithDBC(details, *self, error) : QBDatabaseTreeEntryList();
            },
            QBDatabaseTreeLoading::errorReplacesList);
    }
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList sections{QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntrySectionTables>(),
                                     QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntrySectionViews>(),
                                     QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntrySectionProgrammability>()};
    // Each section is tied to this entry before the list is set, so no section shows up in the
    // tree without its parent.
    for (const QBDatabaseTreeEntryPointer& section : sections)
        QBDatabaseTreeLoading::adoptChild(section, self);
    QBDatabaseTreeLoading::setChildrenNow(*this, sections);
    return false;
}

QAction* MySQLDatabaseTreeEntryDatabase::createExportMenuItem(QObject* parent)
{
    // Unlike the other items made here, this one carries an export selection covering everything
    // instead of the entry.
    MorrowExportWizardDefaultSelectionObject selection;
    selection.selectionType = MorrowExportWizardDefaultSelectionObject::SelectAll;
    return makeMenuItem(QStringLiteral("MySQL"),
                        &MySQLDatabaseTreeContextHelper::exportDatabaseAsMySQL, QVariant::fromValue(selection), parent);
}

// On a read-only connection the creating, altering, duplicating, dropping and importing items are
// left out; new query, export and refresh remain.
QMenu* MySQLDatabaseTreeEntryDatabase::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    const bool readOnly = QBDatabaseTreeLoading::isReadOnly(dbc());
    // The variant holds a shared pointer, so an item that stores it keeps the entry alive even if
    // the tree drops it meanwhile.
    const QVariant self = QVariant::fromValue(shared_from_this());
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    if (!readOnly) {
        made->addAction(makeMenuItem(QObject::tr("New table..."), &MySQLDatabaseTreeContextHelper::addNewTable, self, made));
        made->addSeparator();
        made->addAction(makeMenuItem(QStringLiteral("Create database..."),
                                     &MySQLDatabaseTreeContextHelper::openCreateDatabaseDialog, self, made));
        made->addAction(makeMenuItem(QStringLiteral("Alter database..."),
                                     &MySQLDatabaseTreeContextHelper::openAlterDatabaseDialog, self, made));
        made->addAction(makeMenuItem(QStringLiteral("Duplicate database..."),
                                     &QBDatabaseTreeContextHelper::confirmDuplicateDatabase, self, made));
        made->addAction(makeMenuItem(QStringLiteral("Drop database..."),
                                     &QBDatabaseTreeContextHelper::confirmDeleteDatabase, self, made));
        // Added inside the block, as a read-only menu would otherwise show two separators in a
        // row.
        made->addSeparator();
    }
    auto* exportMenu = made->addMenu(QStringLiteral("Export"));
    exportMenu->addAction(createExportMenuItem(exportMenu));
    if (!readOnly)
        made->addMenu(importMenuItem(made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    // Has to come last: it works on the menu as filled so far, so an item added afterwards would
    // be missed.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void MySQLDatabaseTreeEntryDatabase::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                      const std::shared_ptr<MorrowDBC>& dbc)
{
    // The base gets a copy because the database is set on it below; with the caller's own object,
    // that change would reach everyone sharing it.
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, QBDatabaseTreeLoading::copyOf(dbc));
    m_databaseName = dictionary.value(QStringLiteral("databaseName")).toString();
    // Needs this->, since the parameter hides the method of the same name. A dictionary without
    // the key sets an empty database name.
    if (const std::shared_ptr<MorrowDBC> details = this->dbc())
        details->setDatabase(m_databaseName);
}

QVariantMap MySQLDatabaseTreeEntryDatabase::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    // The key must stay the same as the one read in initWithDictionaryRepresentation, or saved
    // entries come back without a name.
    dictionary.insert(QStringLiteral("databaseName"), m_databaseName);
    return dictionary;
}

void MySQLDatabaseTreeEntryDatabase::initWithSearchResults(const QBDatabaseTreeEntryList& entries)
{
    // This is what makes loadEntriesAsync return early and keep the given entries.
    setCanRefresh(false);
    setChildTreeEntries(entries);
}

QBDatabaseTreeEntryPointer MySQLDatabaseTreeEntryDatabase::entryForSearchRow(const QVariantMap& row)
{
    // Upper-cased for the comparisons, so "view" and "VIEW" both give a table entry with its view
    // flag set.
    const QString type = row.value(QStringLiteral("type")).toString().toUpper();
    const QString display = row.value(QStringLiteral("display")).toString();
    const QString name = row.value(QStringLiteral("objectName")).toString();
    if (type == QStringLiteral("TABLE") || type == QStringLiteral("VIEW"))
        return MySQLDatabaseTreeEntryDatabaseTable::create(name, type == QStringLiteral("VIEW"));
    if (type == QStringLiteral("FUNCTION"))
        return MySQLDatabaseTreeEntryFunction::create(display, name);
    if (type == QStringLiteral("PROCEDURE"))
        return MySQLDatabaseTreeEntryStoredProcedure::create(display, name);
    QBLog(QStringLiteral("Unknown: %1").arg(row.value(QStringLiteral("type")).toString()));
    return nullptr;
}

QBDatabaseTreeEntryPointer MySQLDatabaseTreeEntryDatabase::copyWithSearchResults(const QString& text,
                                                                                 const QBDatabaseTreeSearchScopeList& scope,
                                                                                 qint32 searchType, bool ignoreCase)
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    const QList<QVariantMap> rows = QBDatabaseTreeSearchCopy::cachedDatabaseRows(details, m_databaseName);
    QBDatabaseTreeEntryList hits;
    for (const QVariantMap& row : rows) {
        const QString type = row.value(QStringLiteral("type")).toString();
        // An empty scope list lets each row through. Otherwise one accepting scope is enough; null
        // scopes are passed over, so a list of nothing but nulls rejects every row.
        if (!scope.isEmpty()
            && std::none_of(scope.cbegin(), scope.cend(), [&](const std::shared_ptr<QBDatabaseTreeSearchScope>& one) {
                   return one && one->validateEntryType(type, details, QStringList{type});
               }))
            continue;
        std::shared_ptr<QBDatabaseTreeEntrySearchResult> match;
        // With empty text the row is kept and its match stays null, so a search by scope alone
        // still gives results.
        if (!text.isEmpty()) {
            match = QBDatabaseTreeSearchMatches(row.value(QStringLiteral("display")).toString(), text, searchType, ignoreCase);
            if (!match)
                continue;
        }
        const QBDatabaseTreeEntryPointer entry = entryForSearchRow(row);
        if (!entry)
            continue;
        entry->setDelegate(weakDelegate());
        // Each hit gets its own connection copy, so changing one does not affect its siblings or
        // this entry.
        entry->setDbc(QBDatabaseTreeLoading::copyOf(details));
        entry->setSearchResult(match);
        hits.append(entry);
    }
    if (hits.isEmpty())
        return nullptr;
    auto copy = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntryDatabase>();
    copy->setDatabaseName(m_databaseName);
    copy->setDbc(QBDatabaseTreeLoading::copyOf(details));
    copy->setDelegate(weakDelegate());
    hits = sortEntries(hits);
    // The parent is the copy and not this entry, so walking up from a hit stays within the search
    // result.
    for (const QBDatabaseTreeEntryPointer& hit : hits)
        hit->setParent(copy);
    copy->initWithSearchResults(hits);
    // Opened at once so that the hits show without a click.
    copy->setExpanded(true);
    return copy;
}
