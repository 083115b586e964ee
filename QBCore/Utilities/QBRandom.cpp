/*
 * Draws a random integer from a range that includes both ends.
 */
#include "QBRandom.h"

#include <QRandomGenerator>

quint64 QBRandom::randomBetween(quint64 a, quint64 upToAndIncluding)
{
    Q_ASSERT(a <= upToAndIncluding);
    if (upToAndIncluding <= a)
        return a;
    // The limit of bounded() is exclusive, hence the + 1: 3 to 5 draws 0 to 2 and adds 3.
    return a + QRandomGenerator::global()->bounded(upToAndIncluding - a + 1);
}
