#include "Tree/MSSQLDatabaseTreeEntrySectionFederations.h"

#include "Tree/MSSQLDatabaseTreeEntrySectionProgrammability.h"
#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowMSSQLMacOS/Tree/MSSQLDatabaseTreeEntryFederation.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <QMenu>

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntrySectionFederations::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    return MSSQLDatabaseTree::programmabilityRows(
        *this, dbc, QStringLiteral("List_Federations"), {}, QStringLiteral("loadFederations:error:"),
        QStringLiteral("mssqsql.databaseTree.loadFederations"),
        [](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            auto made = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryFederation>();
            made->setDisplayName(MSSQLScript::text(row, 1));
            made->distributionName = MSSQLScript::text(row, 2);
            made->distributionDataType = MSSQLScript::text(row, 3);
            made->distributionType = MSSQLScript::text(row, 4);
            return made;
        },
        error);
}

QMenu* MSSQLDatabaseTreeEntrySectionFederations::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(refreshMenuItem(made));
    return made;
}
