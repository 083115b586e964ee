#pragma once

#include "QBSharedExport.h"

#include <QString>

// One piece of an indent guide: a vertical line at xPos over a line's first
// row, with the character range of that row.
class QBSHARED_EXPORT QBLineEntry {
public:
    QBLineEntry() = default;
    QBLineEntry(double xPos, double yTop, double yBottom, quint64 characterStartIndex, quint64 characterEndIndex)
        : xPos(xPos), yTop(yTop), yBottom(yBottom), characterStartIndex(characterStartIndex),
          characterEndIndex(characterEndIndex)
    {
    }

    // "QBLineEntry: xPos: %.2f, yTop: %.2f, yBottom: %.2f, Character range: %lu,%lu".
    QString description() const;
    bool operator==(const QBLineEntry&) const = default;

    double xPos = 0;
    double yTop = 0;
    double yBottom = 0;
    quint64 characterStartIndex = 0;
    quint64 characterEndIndex = 0;
};
