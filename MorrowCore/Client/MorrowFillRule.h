#pragma once

#include "MorrowCoreExport.h"

#include <QList>

// How a connector's fetch hands rows to its result set: a first hand-over of
// firstHandOver rows, then one every handOverSize rows, then the rest. Each
// hand-over takes the grid's lock once and calls the new-results callback.
// A first hand-over of 0 is an empty one made as soon as the first row is
// read (the grid learns the result has rows). SQLite hands over from the
// first row, {1, 100}; MySQL {99, 100}; PostgreSQL {0, 100}.
struct MORROWCORE_EXPORT MorrowFillRule {
    qint64 firstHandOver = 1;
    qint64 handOverSize = 100;
    // The column types are those of the first row's values (SQLite's storage
    // classes): empty until a row is read, then set once.
    bool columnTypesFromFirstRow = false;

    // True when the rows read so far (1 or more) end a hand-over.
    bool endsHandOver(qint64 rowsRead) const;
    // The first row count past rowsRead (0 or more) that ends a hand-over:
    // a fetch compares its count with it instead of asking at every row.
    qint64 nextHandOverAfter(qint64 rowsRead) const;
    // The sizes of the hand-overs of a result of that many rows, in order.
    QList<qint64> handOverSizes(qint64 rows) const;
};
