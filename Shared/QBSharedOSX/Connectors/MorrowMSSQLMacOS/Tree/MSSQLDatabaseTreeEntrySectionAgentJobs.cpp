#include "Tree/MSSQLDatabaseTreeEntrySectionAgentJobs.h"

#include "Tree/MSSQLDatabaseTreeContextHelper.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionProgrammability.h"
#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowMSSQLMacOS/Tree/MSSQLDatabaseTreeEntryAgentJob.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QMenu>
#include <QVariant>

bool MSSQLDatabaseTreeEntrySectionAgentJobs::loadEntriesAsync(bool force)
{
    if (childTreeEntries() && !force)
        return false;
    // A refresh shows no stale jobs while the list loads again.
    if (force && !isLoadingAsync())
        setChildTreeEntries(QBDatabaseTreeEntryList());
    return QBDatabaseTreeCatalogSection::loadEntriesAsync(true);
}

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntrySectionAgentJobs::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    return MSSQLDatabaseTree::programmabilityRows(
        *this, dbc, QStringLiteral("List_AgentJobs"), {}, QStringLiteral("loadJobs:error:"), QStringLiteral("mssqsql.databaseTree.loadJobs"),
        [](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            return MSSQLDatabaseTreeEntryAgentJob::create(row.objectForColumnIndex(0), MSSQLScript::text(row, 1));
        },
        error);
}

QMenu* MSSQLDatabaseTreeEntrySectionAgentJobs::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(makeMenuItem(QStringLiteral("New job"),
                                 &MSSQLDatabaseTreeContextHelper::SQLAgentCreateJob, QVariant::fromValue(shared_from_this()), made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}
