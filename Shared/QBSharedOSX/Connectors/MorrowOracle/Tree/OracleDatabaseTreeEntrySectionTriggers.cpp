/*
 * Lists the triggers of one table, with the table taken from the path that the base section keeps.
 * Each row becomes a trigger node that knows its own path and that of its table.
 */
#include "Tree/OracleDatabaseTreeEntrySectionTriggers.h"

#include "Tree/OracleDatabaseTreeSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowOracle/Tree/OracleDatabaseTreeEntryTableTrigger.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>

QBDatabaseTreeEntryList OracleDatabaseTreeEntrySectionTriggers::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    // The last part is the table name. Only a path of exactly two parts supplies a schema: {HR,
    // EMP} filters on HR and EMP, while {EMP} passes an empty schema to the clause.
    const QStringList table = tablePath();
    if (table.isEmpty()) {
        QBSetError(error, OracleDatabaseTree::missingNameError());
        return {};
    }
    return OracleDatabaseTree::catalogEntries(
        *this, dbc, QStringLiteral("DatabaseTree_ListTriggersForTable"),
        {{QStringLiteral("SCHEMA_CLAUSE"),
          OracleDatabaseTree::schemaClause(dbc, table.size() == 2 ? table.first() : QString(), QStringLiteral("TABLE_OWNER"))},
         {QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(table.last())}},
        QStringLiteral("loadTriggersForTable:error:"), QStringLiteral("oracle.databaseTree.loadTriggers"),
        [&](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            auto trigger = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryTableTrigger>();
            // Columns 0 and 1 together form the trigger's path, and column 1 alone is its label.
            trigger->initWithTrigger({OracleDatabaseTree::text(row, 0), OracleDatabaseTree::text(row, 1)}, table);
            trigger->setDisplayName(OracleDatabaseTree::text(row, 1));
            trigger->setDetails(OracleDatabaseTree::text(row, 2));
            trigger->setDbc(dbc);
            return trigger;
        },
        error);
}
