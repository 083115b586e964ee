/*
 * Lists the foreign keys of one table. The section's stored table path is turned into the values
 * of a named catalogue query, and each row that comes back becomes a key entry carrying its own
 * [owner, name] path, the path of the table and the connection.
 */
#include "Tree/OracleDatabaseTreeSectionForeignKeys.h"

#include "Tree/OracleDatabaseTreeSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowOracle/Tree/OracleDatabaseTreeEntryTableForeignKey.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>

QBDatabaseTreeEntryList OracleDatabaseTreeSectionForeignKeys::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    const QStringList table = tablePath();
    // This has to come before the first() and last() calls below, which need a list with at least
    // one name.
    if (table.isEmpty()) {
        QBSetError(error, OracleDatabaseTree::missingNameError());
        return {};
    }
    // A known owner filters the keys' own owner; otherwise the system schemas are left out.
    const MorrowQueryTemplateValue clause = table.size() == 2
                                                ? OracleDatabaseTree::schemaClause(dbc, table.first(), QStringLiteral("a.OWNER"))
                                                : OracleDatabaseTree::schemaClause(dbc, QString(), QStringLiteral("TABLE_OWNER"));
    return OracleDatabaseTree::catalogEntries(
        *this, dbc, QStringLiteral("DatabaseTree_ListForeignKeysForTable"),
        {{QStringLiteral("SCHEMA_CLAUSE"), clause}, {QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(table.last())}},
        QStringLiteral("loadForeignKeysForTable:error:"), QStringLiteral("oracle.databaseTree.loadForeignKeys"),
        [&](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            auto key = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryTableForeignKey>();
            // The query must yield the key's owner in column 0 and its name in column 1. The name
            // alone is displayed, the owner stays in the path.
            key->initWithKey({OracleDatabaseTree::text(row, 0), OracleDatabaseTree::text(row, 1)}, table);
            key->setDisplayName(OracleDatabaseTree::text(row, 1));
            key->setDbc(dbc);
            return key;
        },
        error);
}
