#include "Tree/MSSQLDatabaseTreeEntrySectionAgent.h"

#include "Tree/MSSQLDatabaseTreeEntrySectionProgrammability.h"
#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowMSSQLMacOS/Tree/MSSQLDatabaseTreeEntrySectionAgentJobs.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

// The Agent folder.

bool MSSQLDatabaseTreeEntrySectionAgent::loadEntriesAsync(bool)
{
    if (childTreeEntries() && !childTreeEntries()->isEmpty())
        return false;
    auto jobs = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionAgentJobs>();
    MSSQLDatabaseTree::adopt(jobs, shared_from_this());
    setChildTreeEntries(QBDatabaseTreeEntryList{jobs});
    return false;
}
