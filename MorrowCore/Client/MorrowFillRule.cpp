/*
 * Works out the row counts at which a fetch hands over its rows; a step below 1 is raised to 1, so
 * no division is by zero.
 */
#include "MorrowFillRule.h"

#include <algorithm>

bool MorrowFillRule::endsHandOver(qint64 rowsRead) const
{
    const qint64 size = std::max<qint64>(handOverSize, 1);
    return rowsRead >= 1 && rowsRead >= firstHandOver && (rowsRead - firstHandOver) % size == 0;
}

qint64 MorrowFillRule::nextHandOverAfter(qint64 rowsRead) const
{
    const qint64 size = std::max<qint64>(handOverSize, 1);
    const qint64 start = std::max({rowsRead + 1, firstHandOver, qint64(1)});
    // Rounds up to whole steps: for {99, 100} after 99 rows, start is 100, steps is (1 + 99) / 100
    // = 1 and the answer is 199.
    const qint64 steps = (start - firstHandOver + size - 1) / size;
    return firstHandOver + steps * size;
}

QList<qint64> MorrowFillRule::handOverSizes(qint64 rows) const
{
    QList<qint64> sizes;
    if (rows <= 0)
        return sizes;
    if (firstHandOver == 0)
        sizes.append(0);
    qint64 pending = 0;
    for (qint64 read = 1; read <= rows; ++read) {
        ++pending;
        // With {0, 100} and 250 rows the list becomes 0, 100, 100, 50.
        if (endsHandOver(read)) {
            sizes.append(pending);
            pending = 0;
        }
    }
    if (pending > 0)
        sizes.append(pending);
    return sizes;
}
