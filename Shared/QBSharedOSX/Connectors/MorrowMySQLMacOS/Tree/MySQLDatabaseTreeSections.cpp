/*
 * Provides two helpers for the tree's folder nodes: one builds a search scope nested in the scope
 * of the folder's parent, the other orders table entries by name.
 */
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

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace MySQLDatabaseTreeSections {

std::shared_ptr<QBDatabaseTreeSearchScope> mySQLFolderScope(QBDatabaseTreeEntry& folder, const QString& name, const QStringList& types,
                                                            bool canHaveChildren)
{
    // A folder without a parent gets a scope with no enclosing scope.
    const QBDatabaseTreeEntryPointer up = folder.parent();
    // The lambda holds its own copy of the type list, so the scope can outlive the caller's
    // argument. Matching is exact and case-sensitive: with the list {"VIEW"}, "VIEW" is a hit and
    // "view" is not. The connection and the path list play no part in the match.
    return std::make_shared<QBDatabaseTreeSearchScope>(
        3, name, up ? up->searchScope() : nullptr, canHaveChildren,
        [types](const QString& type, const std::shared_ptr<MorrowDBC>&, const QStringList&) { return types.contains(type); });
}

// Takes the list by value and returns the sorted copy, leaving the caller's order alone. Entries
// whose names compare equal keep their relative order.
QBDatabaseTreeEntryList sortedByTableName(QBDatabaseTreeEntryList tables)
{
    // The casts are unchecked: every entry must be a non-null MySQLDatabaseTreeEntryDatabaseTable,
    // so a mixed child list must not be passed in.
    std::stable_sort(tables.begin(), tables.end(), [](const QBDatabaseTreeEntryPointer& a, const QBDatabaseTreeEntryPointer& b) {
        return QBDatabaseTreeLoading::localizedLessThan(static_cast<MySQLDatabaseTreeEntryDatabaseTable&>(*a).tableName(),
                                                        static_cast<MySQLDatabaseTreeEntryDatabaseTable&>(*b).tableName());
    });
    return tables;
}

} // namespace MySQLDatabaseTreeSections

