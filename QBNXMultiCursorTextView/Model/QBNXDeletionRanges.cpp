/*
 * Turns insertion ranges into the ranges a delete command removes. A range is first clamped to the
 * text; a selection is then taken as it is, and only a caret is extended by the command. The list
 * form uses the single-range form and merges the results, so that carets reaching the same text do
 * not remove it twice.
 */
#include "Model/QBNXDeletionRanges.h"

#include "Model/QBNXSelectionNormalizer.h"
#include "Model/QBNXTextPositions.h"
#include "Model/QBNXTextSource.h"

#include <algorithm>

namespace {

QBNXRange between(qint64 from, qint64 to)
{
    return QBNXRange{from, to - from};
}

} // namespace

QBNXRange QBNXDeletionRanges::range(Command command, QBNXRange insertionRange, const QBNXTextSource& text)
{
    const qint64 size = text.length();
    const QBNXRange range = insertionRange.clampedTo(size);
    if (!range.isEmpty())
        return range;
    // From here on it is a caret between 0 and size; an empty result means there is nothing to
    // delete.
    const qint64 p = range.location;
    switch (command) {
    case Command::Backward:
        return p == 0 ? range : between(QBNXTextPositions::leftNeighbour(text, p), p);
    case Command::Forward:
        return p >= size ? range : between(p, std::min(size, QBNXTextPositions::rightNeighbour(text, p)));
    case Command::WordBackward: {
        if (p == 0)
            return range;
        // In "ab cd " with the caret at 6 the space is skipped, then cd, and i stops at 2, so the
        // result is {3, 3}.
        qint64 i = p - 1;
        while (i >= 1 && QBNXTextPositions::isWhitespace(text.at(i)))
            --i;
        while (i >= 1 && !QBNXTextPositions::isWhitespace(text.at(i)))
            --i;
        // The character at 0 is never looked at: reaching it deletes from 0.
        return between(i >= 1 ? i + 1 : 0, p);
    }
    case Command::WordForward: {
        qint64 i = p;
        while (i < size && QBNXTextPositions::isWhitespace(text.at(i)))
            ++i;
        while (i < size && !QBNXTextPositions::isWhitespace(text.at(i)))
            ++i;
        return between(p, i);
    }
    case Command::ToBeginningOfLine: {
        qint64 start = p;
        while (start > 0 && text.at(start - 1) != u'\n')
            --start;
        return between(start, p);
    }
    case Command::ToEndOfLine: {
        // With the caret right before a line feed this is empty, so the two lines are not joined.
        const qint64 lineFeed = text.indexOf(u'\n', p);
        return between(p, lineFeed < 0 ? size : lineFeed);
    }
    }
    return range;
}

QList<QBNXRange> QBNXDeletionRanges::ranges(Command command, const QList<QBNXRange>& insertionRanges,
                                            const QBNXTextSource& text)
{
    QList<QBNXRange> result;
    result.reserve(insertionRanges.size());
    for (const QBNXRange& insertion : insertionRanges) {
        // A word deletion at the very start passes the range on as it is.
        if (command == Command::WordBackward && insertion.location == 0)
            result.append(insertion.clampedTo(text.length()));
        else
            result.append(range(command, insertion, text));
    }
    // In "foo bar" carets at 5 and 7 give {4, 1} and {4, 3} for WordBackward, which become one
    // range {4, 3}.
    return QBNXSelectionNormalizer::disjointRanges(result);
}

QList<QBNXRange> QBNXDeletionRanges::composedCharacterRanges(bool forward, const QList<QBNXRange>& insertionRanges,
                                                             const QBNXTextSource& text)
{
    QList<QBNXRange> result;
    result.reserve(insertionRanges.size());
    for (const QBNXRange& insertion : insertionRanges) {
        const QBNXRange range = insertion.clampedTo(text.length());
        if (range.location == 0)
            result.append(range);
        else
            result.append(QBNXTextPositions::composedCharacterRange(text, forward ? range.location : range.location - 1));
    }
    return result;
}
