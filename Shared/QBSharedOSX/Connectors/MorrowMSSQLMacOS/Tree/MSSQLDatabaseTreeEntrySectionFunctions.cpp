#include "Tree/MSSQLDatabaseTreeEntrySectionFunctions.h"

#include "Tree/MSSQLDatabaseTreeEntrySectionFunctions.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionFunctionsSection.h"
#include "Tree/MSSQLDatabaseTreeEntrySectionProgrammability.h"
#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowMSSQLMacOS/Tree/MSSQLDatabaseTreeEntrySectionFunctionsSection.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QMenu>

#include <memory>

std::shared_ptr<QBDatabaseTreeSearchScope> MSSQLDatabaseTreeEntrySectionFunctions::searchScope()
{
    if (!m_searchScope)
        m_searchScope = QBDatabaseTreeLoading::folderSearchScope(*this, QStringLiteral("Functions"), QStringLiteral("FUNCTION"));
    return m_searchScope;
}

bool MSSQLDatabaseTreeEntrySectionFunctions::loadEntriesAsync(bool)
{
    if (childTreeEntries())
        return false;
    QBDatabaseTreeEntryList sections;
    for (const qint32 kind : {0, 1}) {
        auto section = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntrySectionFunctionsSection>();
        section->functionType = kind;
        MSSQLDatabaseTree::adopt(section, shared_from_this());
        sections.append(section);
    }
    QBDatabaseTreeLoading::setChildrenNow(*this, sections);
    return false;
}

QMenu* MSSQLDatabaseTreeEntrySectionFunctions::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addAction(makeMenuItem(QStringLiteral("New Function"), &QBDatabaseTreeContextHelper::addQueryTab,
                                     QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("NewFunction")).value_or(QString()), made));
        made->addSeparator();
    }
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}
