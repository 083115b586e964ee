/*
 * Lists the views of a database and builds the menu of their folder. load asks for views only,
 * wraps each in the same entry class that tables use but with the view flag set, and returns them
 * sorted by name. searchScope makes its scope on first use and keeps it in the node.
 */
#include "Tree/MySQLDatabaseTreeEntrySectionViews.h"

#include "Tree/MySQLDatabaseTreeContextHelper.h"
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
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QMenu>

// Views.

std::shared_ptr<QBDatabaseTreeSearchScope> MySQLDatabaseTreeEntrySectionViews::searchScope()
{
    // Kept after the first call, so repeated searches get the same object.
    if (!m_searchScope)
        m_searchScope = MySQLDatabaseTreeSections::mySQLFolderScope(*this, QStringLiteral("Views"), {QStringLiteral("VIEW")}, false);
    return m_searchScope;
}

QBDatabaseTreeEntryList MySQLDatabaseTreeEntrySectionViews::load(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    // The statement names no database, so it covers the one the connection is using. System views
    // are asked for by their own type, since "VIEW" is compared as a whole and would not match
    // them.
    const QBDatabaseTreeEntryList views = QBDatabaseTreeLoading::entriesForRows(
        *this, details, QStringLiteral("SHOW FULL TABLES WHERE Table_Type = 'VIEW' OR Table_Type = 'SYSTEM VIEW'"),
        QStringLiteral("loadTables:error:"),
        [&](DatabaseResultSet& row) {
            // The second argument, true, marks the entry as a view; the tables folder leaves it
            // out when it makes entries from the same class.
            auto view = MySQLDatabaseTreeEntryDatabaseTable::create(row.stringForColumnIndex(0).value_or(QString()), true);
            view->setDbc(details);
            return view;
        },
        error);
    return MySQLDatabaseTreeSections::sortedByTableName(views);
}

QMenu* MySQLDatabaseTreeEntrySectionViews::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    // Creating items are left out on a read-only connection, leaving a new query and refresh.
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addSeparator();
        // A table can be started from here too; the folder is passed along as the data, as in the
        // tables folder.
        made->addAction(makeMenuItem(QObject::tr("New table..."),
                                     &MySQLDatabaseTreeContextHelper::addNewTable, QVariant::fromValue(shared_from_this()), made));
        made->addAction(makeMenuItem(QObject::tr("New view"), &QBDatabaseTreeContextHelper::addQueryTab,
                                     QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("NewView")).value_or(QString()), made));
    }
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    // Needs the complete menu, so it follows the last addAction.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}
