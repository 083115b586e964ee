/*
 * Lists the tables or views of one database as tree nodes and keeps the folder's database name
 * across saving and restoring. listsViews(), answered by the subclass, is the one switch between
 * the two kinds: it selects the query, the noun passed with it and the flag set on the nodes.
 * load() needs the name set beforehand, or it returns an empty list without asking the server.
 */
#include "Tree/ClickHouseDatabaseTreeEntrySection.h"

#include "Queries/ClickHouseSystemDatabaseQueries.h"
#include "Tree/ClickHouseDatabaseTreeEntrySection.h"
#include "Tree/ClickHouseDatabaseTreeSupport.h"
#include "Tree/ClickHouseTableEntry.h"
#include <MorrowClickHouseCore/Tree/ClickHouseTableEntry.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <QStringList>

#include <memory>

void ClickHouseDatabaseTreeEntrySection::setDatabaseName(const QString& name)
{
    m_databaseName = name;
    setDbc(ClickHouseDatabaseTree::detailsIn(dbc(), name));
}

QBDatabaseTreeEntryList ClickHouseDatabaseTreeEntrySection::load(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    // A restored folder that lost its database lists nothing rather than the wrong one.
    if (m_databaseName.isEmpty())
        return {};
    const bool views = listsViews();
    const QString query = ClickHouseSystemDatabaseQueries::filledQuery(
        details, views ? QStringLiteral("DatabaseTree_ListViews") : QStringLiteral("DatabaseTree_ListTables"), m_databaseName);
    return QBDatabaseTreeLoading::entriesForRows(
        *this, details, query, views ? QStringLiteral("views") : QStringLiteral("tables"),
        [&](DatabaseResultSet& rows) -> QBDatabaseTreeEntryPointer {
            // Column 0 holds the name; a row without one yields no node.
            const QString name = ClickHouseDatabaseTree::text(rows, 0);
            if (name.isEmpty())
                return nullptr;
            auto table = QBDatabaseTreeEntry::create<ClickHouseTableEntry>();
            table->setDisplayName(name);
            // The path is the bare name, as the database is carried by the details set below.
            table->setTablePath(QStringList{name});
            table->setIsView(views);
            // A copy per node, so changing one table's details does not touch its siblings'.
            table->setDbc(QBDatabaseTreeLoading::copyOf(details));
            return table;
        },
        error);
}

void ClickHouseDatabaseTreeEntrySection::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                          const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeCatalogSection::initWithDictionaryRepresentation(dictionary, dbc);
    // Follows the base call, as it reworks the details restored there. Without the key the name is
    // empty, and load() then lists nothing.
    setDatabaseName(dictionary.value(ClickHouseDatabaseTree::kDatabaseNameKey).toString());
}

QVariantMap ClickHouseDatabaseTreeEntrySection::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeCatalogSection::dictionaryRepresentation();
    dictionary.insert(ClickHouseDatabaseTree::kDatabaseNameKey, QBDatabaseTreeLoading::orEmpty(m_databaseName));
    return dictionary;
}
