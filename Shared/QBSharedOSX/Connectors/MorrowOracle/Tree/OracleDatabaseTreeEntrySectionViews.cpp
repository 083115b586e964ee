/*
 * Gives the views folder its query and its search scope, while the base class does the listing
 * that it shares with tables.
 */
#include "Tree/OracleDatabaseTreeEntrySectionViews.h"

#include "Tree/OracleDatabaseTreeEntryDatabaseTable.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <memory>

std::shared_ptr<QBDatabaseTreeSearchScope> OracleDatabaseTreeEntrySectionViews::searchScope()
{
    // Created by the first call and then reused; it covers entries of type VIEW.
    if (!m_searchScope)
        m_searchScope = QBDatabaseTreeLoading::folderSearchScope(*this, displayName(), QStringLiteral("VIEW"));
    return m_searchScope;
}

QBDatabaseTreeEntryList OracleDatabaseTreeEntrySectionViews::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    // Only the query and the labels used for reporting differ from the tables folder.
    return listTables(dbc, QStringLiteral("DatabaseTree_ListViews"), QStringLiteral("loadViews:"), QStringLiteral("oracle.databaseTree.loadViews"),
                      error);
}
