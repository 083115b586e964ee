/*
 * Lists the constraints of a table, each shown with its column and default value. The base class's
 * rowsOf runs the named query and calls the row maker here, which copies three text columns into
 * an entry.
 */
#include "Tree/MSSQLDatabaseTreeEntrySectionTableConstraints.h"

#include "Tree/MSSQLDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowMSSQLCore/Scripts/MSSQLScriptSupport.h>
#include <MorrowMSSQLMacOS/Tree/MSSQLDatabaseTreeEntryTableConstraint.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeCatalogSection.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <QMenu>

#include <memory>

QBDatabaseTreeEntryList MSSQLDatabaseTreeEntrySectionTableConstraints::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    // Read once and captured by value, so the row maker needs no access to this section and all
    // entries of one load get the same path.
    const QStringList path = tablePath();
    return rowsOf(dbc, QStringLiteral("List_ConstraintsForTable"), QStringLiteral("mssqsql.databaseTree.loadConstraints"),
                  [path](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
                      auto constraint = QBDatabaseTreeEntry::create<MSSQLDatabaseTreeEntryTableConstraint>();
                      constraint->tablePath = path;
                      constraint->constraintName = MSSQLScript::text(row, 0);
                      constraint->targetColumn = MSSQLScript::text(row, 1);
                      // The default is cleaned before it is stored, so the details below show the
                      // cleaned text, not the one the server returned.
                      constraint->defaultValue = MSSQLDatabaseTreeEntryTableConstraint::cleanedDefault(MSSQLScript::text(row, 2));
                      constraint->setDisplayName(constraint->constraintName);
                      // Column "Qty" with the default "0" reads "Qty = 0". Passing both values in
                      // one arg() call matters: a "%2" inside the column name is then not taken
                      // for a placeholder.
                      constraint->setDetails(QStringLiteral("%1 = %2").arg(constraint->targetColumn, constraint->defaultValue));
                      return constraint;
                  },
                  error);
}

QMenu* MSSQLDatabaseTreeEntrySectionTableConstraints::menu(QWidget* parent)
{
    return QBDatabaseTreeLoading::queryAndRefreshMenu(*this, parent);
}
