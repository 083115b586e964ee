// Printing of ranges for test failures.
#pragma once

#include <QBNXMultiCursorTextView/Model/QBNXRange.h>

#include <QList>
#include <QString>

#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// QBNXRange.
inline void PrintTo(const QBNXRange& range, std::ostream* os)
{
    *os << "(" << range.location << ", " << range.length << ")";
}

// Order and duplicates are kept, as the tests of merging need them.
inline QList<QBNXRange> carets(std::initializer_list<qint64> positions)
{
    QList<QBNXRange> ranges;
    for (const qint64 position : positions)
        ranges.append(QBNXRange{position, 0});
    return ranges;
}
