/*
 * Supplies the cursor's answers where a connector overrides nothing: a row copied cell by cell, no
 * further result and no known source table.
 */
#include "MorrowDatabaseResultSet.h"

#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRowBatch.h>

MorrowDatabaseResultSet::~MorrowDatabaseResultSet() = default;

void MorrowDatabaseResultSet::addCurrentRowTo(QBDatabaseResultSetRowBatch& batch)
{
    const quint64 count = columnCount();
    for (quint64 column = 0; column < count; ++column)
        batch.addValue(objectForColumnIndex(column));
    // Runs for a row without columns too, so each call ends exactly one row.
    batch.finishRow();
}

bool MorrowDatabaseResultSet::nextResultSet(QBError*)
{
    return false;
}

QStringList MorrowDatabaseResultSet::sourceTablePath()
{
    return {};
}
