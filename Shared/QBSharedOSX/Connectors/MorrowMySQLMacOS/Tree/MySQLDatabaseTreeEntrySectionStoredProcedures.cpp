/*
 * Fills the stored procedures folder of a database and builds its context menu. load asks the
 * server for the procedures of the current database and turns each row into an entry with its own
 * copy of the connection details. menu offers a template for a new procedure and a refresh, and
 * searchScope makes the folder's search scope on first use and then keeps it.
 */
#include "Tree/MySQLDatabaseTreeEntrySectionStoredProcedures.h"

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

// Stored procedures and functions.

std::shared_ptr<QBDatabaseTreeSearchScope> MySQLDatabaseTreeEntrySectionStoredProcedures::searchScope()
{
    // Made on first request because it needs this finished node; later calls hand out the same
    // object.
    if (!m_searchScope)
        m_searchScope = MySQLDatabaseTreeSections::mySQLFolderScope(*this, QStringLiteral("Stored Procedures"), {QStringLiteral("PROCEDURE")}, false);
    return m_searchScope;
}

QBDatabaseTreeEntryList MySQLDatabaseTreeEntrySectionStoredProcedures::load(const std::shared_ptr<MorrowDBC>& details,
                                                                                      QBError* error)
{
    // DATABASE() is the connection's current database, so the details must already be bound to
    // one. With none selected it is NULL, the comparison matches no row and the folder stays
    // empty.
    return QBDatabaseTreeLoading::entriesForRows(
        *this, details, QStringLiteral("SHOW PROCEDURE STATUS WHERE Db = DATABASE();"), QStringLiteral("loadProcedures:error:"),
        [&](DatabaseResultSet& row) {
            // Column 0 of this listing is the database, column 1 the procedure's name; a NULL name
            // becomes an empty string.
            const QString name = row.stringForColumnIndex(1).value_or(QString());
            auto procedure = MySQLDatabaseTreeEntryStoredProcedure::create(name, name);
            procedure->setDbc(QBDatabaseTreeLoading::copyOf(details));
            return procedure;
        },
        error);
}

QMenu* MySQLDatabaseTreeEntrySectionStoredProcedures::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    // The template text travels as the item's data, and a template that isn't found gives an empty
    // string.
    made->addAction(makeMenuItem(QStringLiteral("New Stored Procedure"), &QBDatabaseTreeContextHelper::addQueryTab,
                                 QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("NewStoredProcedure")).value_or(QString()),
                                 made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    // Comes last so that it sees the items added above.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}
