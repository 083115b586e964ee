/*
 * Groups stored procedures and functions under one folder. Its two children are fixed, so they are
 * created on the spot without a query, and each of them loads its own content later. The search
 * scope spans both kinds and is created once.
 */
#include "Tree/MySQLDatabaseTreeEntrySectionProgrammability.h"

#include "Tree/MySQLDatabaseTreeSections.h"

#include "Tree/MySQLDatabaseTreeEntrySectionFunctions.h"
#include "Tree/MySQLDatabaseTreeEntrySectionStoredProcedures.h"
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

// Programmability.

std::shared_ptr<QBDatabaseTreeSearchScope> MySQLDatabaseTreeEntrySectionProgrammability::searchScope()
{
    if (!m_searchScope)
        m_searchScope = MySQLDatabaseTreeSections::mySQLFolderScope(*this, QStringLiteral("Programmability"),
                                         {QStringLiteral("FUNCTION"), QStringLiteral("PROCEDURE")}, true);
    return m_searchScope;
}

bool MySQLDatabaseTreeEntrySectionProgrammability::loadEntriesAsync(bool)
{
    // The force argument is ignored: once the children are set, even a forced load returns false
    // and keeps them, since the two sections don't change.
    if (childTreeEntries())
        return false;
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    // The order here is the order in the tree, procedures before functions.
    QBDatabaseTreeEntryList sections{QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntrySectionStoredProcedures>(),
                                     QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntrySectionFunctions>()};
    // The sections are adopted before they are published as children, so that they are tied to
    // this folder by the time the tree sees them.
    for (const QBDatabaseTreeEntryPointer& section : sections)
        QBDatabaseTreeLoading::adoptChild(section, self);
    QBDatabaseTreeLoading::setChildrenNow(*this, sections);
    return true;
}
