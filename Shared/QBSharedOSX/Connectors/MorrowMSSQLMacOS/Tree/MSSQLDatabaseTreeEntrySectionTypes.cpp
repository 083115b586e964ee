/*
 * Builds the Types folder from two fixed subfolders without asking the server; their rows are
 * loaded later by the subfolders themselves.
 */
#include "Tree/MSSQLDatabaseTreeEntrySectionTypes.h"

#include "Tree/MSSQLDatabaseTreeEntrySectionProgrammability.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionTypeSection.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionTypes.h"
#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowMSSQLMacOS/Tree/MSSQLDatabaseTreeEntrySectionTypeSection.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QMenu>

bool MSSQLDatabaseTreeEntrySectionTypes::loadEntriesAsync(bool)
{
    // The force flag is ignored: once children are set, even as an empty list, the existing
    // sections stay.
    if (childTreeEntries())
        return false;
    QBDatabaseTreeEntryList sections;
    for (const qint32 kind : {0, 1}) {
        auto section = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionTypeSection>();
        // The kind is set before the section is shown, as its title depends on it.
        section->typeType = kind;
        MSSQLDatabaseTree::adopt(section, shared_from_this());
        sections.append(section);
    }
    QBDatabaseTreeLoading::setChildrenNow(*this, sections);
    // Returns false here too, because the children are already in place.
    return false;
}

QMenu* MSSQLDatabaseTreeEntrySectionTypes::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(refreshMenuItem(made));
    return made;
}
