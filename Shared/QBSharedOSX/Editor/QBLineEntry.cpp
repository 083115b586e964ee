/*
 * Turns an indent guide piece into one line of text, with its coordinates at two decimals.
 */
#include "Editor/QBLineEntry.h"

QString QBLineEntry::description() const
{
    // %lu needs an unsigned long, which quint64 is not on every platform, hence the casts.
    return QString::asprintf("QBLineEntry: xPos: %.2f, yTop: %.2f, yBottom: %.2f, Character range: %lu,%lu", xPos, yTop,
                             yBottom, static_cast<unsigned long>(characterStartIndex),
                             static_cast<unsigned long>(characterEndIndex));
}
