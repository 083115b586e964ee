#pragma once

#include "MorrowSQLiteExport.h"

#include <QList>
#include <QString>

#include <optional>

// One run of a character diff: what happened to `text` going from the first
// text to the second.
struct MORROWSQLITE_EXPORT MorrowDiffEntry {
    enum Operation { Delete = 1, Insert = 2, Equal = 3 };
    Operation operation = Equal;
    QString text;

    bool operator==(const MorrowDiffEntry& other) const = default;
};

// The character diff of the change previews and the schema comparison.
// Joining the Equal and Delete texts in order gives the first text, the
// Equal and Insert texts the second; within a changed stretch the deletions
// come before the insertions. There is no time limit: the shortest edit
// script is always found.
namespace MorrowTextDiff {

// A null text (missing) gives no list and a log line; two equal texts give
// one Equal entry, none when both are empty.
MORROWSQLITE_EXPORT std::optional<QList<MorrowDiffEntry>> diff(const QString& first, const QString& second);

// Every entry's text in order: the merged text of both sides.
MORROWSQLITE_EXPORT QString mergedText(const QList<MorrowDiffEntry>& entries);
// The side the entries were made from: Delete+Equal, or Insert+Equal.
MORROWSQLITE_EXPORT QString firstText(const QList<MorrowDiffEntry>& entries);
MORROWSQLITE_EXPORT QString secondText(const QList<MorrowDiffEntry>& entries);

} // namespace MorrowTextDiff
