/*
 * Turns the table's stored rows into an in-memory result set that is already marked finished, so a
 * reader has nothing to wait for.
 */
#include "ScriptedTable.h"

#include <MorrowCore/Client/MorrowMemoryResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>

std::shared_ptr<DatabaseResultSet> ScriptedTable::cursor(qsizetype limit) const
{
    auto set = std::make_shared<QBDatabaseResultSet>();
    set->setColumnNames(columns);
    QVariantList typeNames;
    for (const QString& type : types)
        typeNames.append(type);
    set->setColumnTypes(typeNames);
    QList<QBDatabaseResultSetRowPtr> list;
    // mid() clips at the end: with 3 rows, limit 10 gives all 3 and limit 0 gives none.
    for (const QVariantList& row : limit < 0 ? rows : rows.mid(0, limit))
        list.append(QBDatabaseResultSetRow::rowWithArray(row));
    set->addRows(list);
    set->setFinished(true);
    return std::make_shared<MorrowMemoryResultSet>(set);
}
