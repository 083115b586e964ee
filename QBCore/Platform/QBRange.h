/*
 * Defines a half-open range of 64-bit positions and a "not found" location.
 */
#pragma once

#include <QtGlobal>

#include <limits>

// The "not found" location: the largest signed 64-bit integer.
inline constexpr qint64 QBNotFound = std::numeric_limits<qint64>::max();

struct QBRange {
    qint64 location = QBNotFound;
    qint64 length = 0;

    // The position just past the range: location 5 and length 3 give 8, so contains accepts 5 to
    // 7.
    constexpr qint64 end() const { return location + length; }
    constexpr bool contains(qint64 position) const { return position >= location && position < end(); }
    constexpr bool operator==(const QBRange&) const = default;
};

inline constexpr QBRange QBMakeRange(qint64 location, qint64 length) { return QBRange{location, length}; }
