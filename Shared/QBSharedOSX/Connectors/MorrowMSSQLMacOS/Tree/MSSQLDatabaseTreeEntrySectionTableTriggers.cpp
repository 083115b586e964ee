/*
 * Lists the triggers of a table, each with its SQL text, and offers a menu for creating new ones.
 * The row maker passed to rowsOf builds complete entries, including a placeholder text when the
 * server gives no definition. Creating a trigger only opens a query tab with a stored template.
 */
#include "Tree/MSSQLDatabaseTreeEntrySectionTableTriggers.h"

#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptSupport.h>
#include <MorrowMSSQLCore/Tree/MSSQLTreeLoaders.h>
#include <MorrowMSSQLMacOS/Tree/MSSQLDatabaseTreeEntryTableTrigger.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QMenu>

#include <memory>
#include <optional>

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntrySectionTableTriggers::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    // As in the indexes section, table is the schema and name the table's name. They are copied
    // here, and the lambda also holds dbc, so that it stays alive for as long as the row maker
    // does.
    const QString table = schema();
    const QString name = tableName();
    return rowsOf(dbc, QStringLiteral("List_TriggersForTableWithDetails"), QStringLiteral("mssqsql.databaseTree.loadTriggers"),
                  [table, name, dbc](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
                      auto trigger = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryTableTrigger>();
                      // The DROP text escapes with the connection's escaper.
                      trigger->setDbc(dbc);
                      trigger->triggerName = MSSQLScript::text(row, 0);
                      // Has to come before the SQL text is set, because the placeholder below
                      // reads the display name back.
                      trigger->setDisplayName(trigger->triggerName);
                      trigger->schema = table;
                      // A null in column 3 leads to the placeholder; an empty definition does not
                      // and is stored as an empty string. For schema "dbo", table "Orders" and
                      // trigger "trgAudit" the name put in is "dbo.Orders.trgAudit". It passes
                      // through commentText first, as it lands in a "--" comment, which a line
                      // break would end.
                      const std::optional<QString> sql = row.stringForColumnIndex(3);
                      // An encrypted trigger has no readable definition.
                      trigger->setTriggerSQL(sql ? sql->trimmed()
                                                 : QStringLiteral("-- Failed to load trigger SQL for %1.")
                                                       .arg(SQLEscaper::commentText(
                                                           QStringList{table, name, trigger->displayName()}.join(u'.'))));
                      return trigger;
                  },
                  error);
}

QMenu* MSSQLDatabaseTreeEntrySectionTableTriggers::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    // The template is looked up each time the menu is built; without one the item carries an empty
    // string.
    made->addAction(makeMenuItem(QStringLiteral("New trigger"), &QBDatabaseTreeContextHelper::addQueryTab,
                                 QBDatabaseTreeLoading::storedQuery(dbc(), QStringLiteral("NewTrigger")).value_or(QString()), made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    // Must stay after the last item is added, or that item would be left out of the check.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}
