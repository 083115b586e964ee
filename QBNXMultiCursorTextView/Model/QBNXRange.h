#pragma once

#include "QBNXMultiCursorTextViewExport.h"

#include <QList>
#include <QtGlobal>

#include <limits>

// Positions and lengths count UTF-16 code units; a missing location is this value.
inline constexpr qint64 QBNXNotFound = std::numeric_limits<qint64>::max();

// Which side of a line break a caret at the break belongs to.
enum class QBNXSelectionAffinity { Upstream = 0, Downstream = 1 };

struct QBNXMULTICURSORTEXTVIEW_EXPORT QBNXRange {
    qint64 location = 0;
    qint64 length = 0;

    constexpr qint64 end() const { return location + length; }
    constexpr bool isEmpty() const { return length == 0; }
    constexpr bool operator==(const QBNXRange&) const = default;

    // The range inside a text of the given length: a negative or not-found
    // location becomes 0, one past the end the end; the length never reaches
    // past the end and is never negative.
    QBNXRange clampedTo(qint64 textLength) const;
};

// A position inside a text of the given length, by the same rule.
QBNXMULTICURSORTEXTVIEW_EXPORT qint64 QBNXClampPosition(qint64 position, qint64 textLength);
