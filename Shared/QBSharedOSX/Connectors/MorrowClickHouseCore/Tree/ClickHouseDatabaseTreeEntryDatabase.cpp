/*
 * Handles a database node, which sits above a fixed pair of folders and needs no query to fill
 * them. The database name is the state the rest hangs on: setDatabaseName() keeps it and puts it
 * into the node's connection details, loadEntriesAsync() passes it to both folders, and the
 * dictionary methods save and restore it.
 */
#include "Tree/ClickHouseDatabaseTreeEntryDatabase.h"

#include "Queries/ClickHouseSystemDatabaseQueries.h"
#include "Tree/ClickHouseDatabaseTreeEntryDatabase.h"
#include "Tree/ClickHouseDatabaseTreeEntrySection.h"
#include "Tree/ClickHouseDatabaseTreeEntrySectionTables.h"
#include "Tree/ClickHouseDatabaseTreeEntrySectionViews.h"
#include "Tree/ClickHouseDatabaseTreeSupport.h"
#include <MorrowClickHouseCore/Tree/ClickHouseDatabaseTreeEntrySection.h>
#include <MorrowClickHouseCore/Tree/ClickHouseDatabaseTreeEntrySectionTables.h>
#include <MorrowClickHouseCore/Tree/ClickHouseDatabaseTreeEntrySectionViews.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QMenu>

#include <memory>

void ClickHouseDatabaseTreeEntryDatabase::setDatabaseName(const QString& name)
{
    m_databaseName = name;
    // Starts from the details the node holds now, so they must be in place before the name is set.
    setDbc(ClickHouseDatabaseTree::detailsIn(dbc(), name));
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
    // A read-only connection gets no drop item, nor the separator that would follow it.
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addAction(makeMenuItem(QStringLiteral("Drop database..."), &QBDatabaseTreeContextHelper::confirmDeleteDatabase,
                                     QVariant::fromValue(shared_from_this()), made));
        made->addSeparator();
    }
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

bool ClickHouseDatabaseTreeEntryDatabase::loadEntriesAsync(bool force)
{
    // Existing folders are kept unless force is set; with force, two new folder nodes are made.
    if (childTreeEntries() && !force)
        return false;
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    auto tables = QBDatabaseTreeEntry::create<ClickHouseDatabaseTreeEntrySectionTables>();
    auto views = QBDatabaseTreeEntry::create<ClickHouseDatabaseTreeEntrySectionViews>();
    // Both are cast to the shared base so that one loop can set them up; the braced list needs a
    // single element type.
    for (const std::shared_ptr<ClickHouseDatabaseTreeEntrySection>& section :
         {std::static_pointer_cast<ClickHouseDatabaseTreeEntrySection>(tables),
          std::static_pointer_cast<ClickHouseDatabaseTreeEntrySection>(views)}) {
        // Adoption comes first because setDatabaseName() builds on the details the section has at
        // that moment.
        QBDatabaseTreeLoading::adoptChild(section, self);
        section->setDatabaseName(m_databaseName);
    }
    QBDatabaseTreeLoading::setChildrenNow(*this, {tables, views});
    return false;
}

void ClickHouseDatabaseTreeEntryDatabase::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                           const std::shared_ptr<MorrowDBC>& dbc)
{
    // The base goes first, so that setDatabaseName() finds the restored details to work on.
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    // Older states kept only the shown name, which is the database's.
    setDatabaseName(dictionary.value(ClickHouseDatabaseTree::kDatabaseNameKey, dictionary.value(QStringLiteral("displayName"))).toString());
}

QVariantMap ClickHouseDatabaseTreeEntryDatabase::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    // Stored under the key that the restoring method tries first.
    dictionary.insert(ClickHouseDatabaseTree::kDatabaseNameKey, QBDatabaseTreeLoading::orEmpty(m_databaseName));
    return dictionary;
}
