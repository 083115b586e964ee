/*
 * Builds the context menu of the Views folder and supplies the SQL skeleton its new-view item
 * passes on.
 */
#include "Tree/ClickHouseDatabaseTreeEntrySectionViews.h"

#include "Queries/ClickHouseSystemDatabaseQueries.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QMenu>

// Fixed text with placeholder names for the user to replace; nothing from the selected database
// goes into it.
QString ClickHouseDatabaseTreeEntrySectionViews::newViewTemplate()
{
    return QStringLiteral("CREATE VIEW view_name AS\nSELECT * FROM table_name");
}

QMenu* ClickHouseDatabaseTreeEntrySectionViews::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    // Creating a view changes the database, so the item is left out when the connection is
    // read-only.
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        made->addSeparator();
        made->addAction(makeMenuItem(QStringLiteral("New view..."),
                                     &QBDatabaseTreeContextHelper::addQueryTab, newViewTemplate(), made));
    }
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}
