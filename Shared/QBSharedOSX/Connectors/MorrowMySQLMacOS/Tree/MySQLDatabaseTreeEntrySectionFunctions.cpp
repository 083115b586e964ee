/*
 * Lists the stored functions of the current database as a folder in the tree. The load method runs
 * one status query and turns each row into a function entry, while the menu offers a new function
 * and a refresh. The search scope is built on first use and kept for later calls.
 */
#include "Tree/MySQLDatabaseTreeEntrySectionFunctions.h"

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
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QMenu>

std::shared_ptr<QBDatabaseTreeSearchScope> MySQLDatabaseTreeEntrySectionFunctions::searchScope()
{
    // The scope covers just the FUNCTION kind, whereas the Programmability folder's scope takes in
    // procedures as well.
    if (!m_searchScope)
        m_searchScope = MySQLDatabaseTreeSections::mySQLFolderScope(*this, QStringLiteral("Functions"), {QStringLiteral("FUNCTION")}, false);
    return m_searchScope;
}

QBDatabaseTreeEntryList MySQLDatabaseTreeEntrySectionFunctions::load(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    // The filter uses the connection's current database. With none selected, DATABASE() is NULL,
    // the comparison matches no row and the folder comes out empty without an error.
    return QBDatabaseTreeLoading::entriesForRows(
        *this, details, QStringLiteral("SHOW FUNCTION STATUS WHERE Db = DATABASE();"), QStringLiteral("loadFunctions:error:"),
        [&](DatabaseResultSet& row) {
            // Indexes start at 0 and the status listing begins with Db, then Name, so 1 is the
            // function's name. A NULL there becomes an empty name.
            const QString name = row.stringForColumnIndex(1).value_or(QString());
            auto function = MySQLDatabaseTreeEntryFunction::create(name, name);
            // Each entry gets its own result of copyOf instead of the pointer used for the
            // listing.
            function->setDbc(QBDatabaseTreeLoading::copyOf(details));
            return function;
        },
        error);
}

QMenu* MySQLDatabaseTreeEntrySectionFunctions::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    // The separator belongs to this block, so a read-only menu doesn't show two in a row.
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addSeparator();
        made->addAction(makeMenuItem(QStringLiteral("New Function"), &QBDatabaseTreeContextHelper::addQueryTab,
                                     QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("NewFunction")).value_or(QString()), made));
    }
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}
