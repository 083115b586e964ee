#pragma once

#include "MorrowSQLiteExport.h"

#include <QRegularExpression>

// The fixed expressions applied to the CREATE texts SQLite stores in its
// catalogue. Compiled once per process; read-only, so any thread may use them.
class MORROWSQLITE_EXPORT SQLiteRegex {
public:
    SQLiteRegex() = delete;

    // Group 1: the type name; group 3 (may be absent): the size text.
    static const QRegularExpression& dataTypeLengthRegex();
    // Group 2: the module clause ("USING" and what follows).
    static const QRegularExpression& tableVirtualModRegex();
    // Group 1: the column list of one table-level UNIQUE constraint.
    static const QRegularExpression& uniqueColumnRegex();
    static const QRegularExpression& withoutRowIdRegex();
    // Group 1: a column name; group 2: "AUTOINCREMENT" or "COLLATE <name>".
    static const QRegularExpression& uniqueOrAutoIncrementRegex();
    // Group 1: the trigger name as written, quotes included.
    static const QRegularExpression& triggerNameRegex();
    // Case-insensitive, dot matching line ends (the value 9 of the stored texts' readers).
    static QRegularExpression::PatternOptions regexOptions();
    static constexpr int regexOptionsValue = 9;
};
