/*
 * Sorts and merges lists of ranges so that the rest of the program can rely on ascending order.
 * Each entry point first sorts by location with a stable sort, then walks the list once, comparing
 * a range only with the last one kept. Two of them clamp to the text length first and share
 * mergedRuns; disjointRanges works on positions as given and has its own merge rule. No state is
 * kept between calls.
 */
#include "Model/QBNXSelectionNormalizer.h"

#include <algorithm>

namespace {

// Compares starts only, so ranges at one location count as equal and a stable sort leaves them in
// the order they were given.
bool byLocation(const QBNXRange& a, const QBNXRange& b)
{
    return a.location < b.location;
}

// Sorted non-empty ranges merged where they overlap, or also where they touch.
QList<QBNXRange> mergedRuns(const QList<QBNXRange>& sorted, bool mergeTouching)
{
    // The input must already be sorted by location, because a range is only compared with the last
    // merged one.
    QList<QBNXRange> merged;
    for (const QBNXRange& range : sorted) {
        if (range.isEmpty())
            continue;
        if (!merged.isEmpty()) {
            QBNXRange& last = merged.last();
            if (range.location < last.end() || (mergeTouching && range.location == last.end())) {
                // The larger end is taken because a range can lie wholly inside the one before:
                // {0,10} and {2,3} stay {0,10}, while touching {0,4} and {4,2} become {0,6}.
                last.length = std::max(last.end(), range.end()) - last.location;
                continue;
            }
        }
        merged.append(range);
    }
    return merged;
}

} // namespace

void QBNXSelectionNormalizer::prepareForSelectionUpdate(const QList<QBNXRange>& proposal, qint64 textLength,
                                                        QList<QBNXRange>* outSelectedRanges,
                                                        QList<qint64>* outInsertionLocations)
{
    // Results are built in locals and moved out at the end, so an empty proposal still overwrites
    // both outputs with empty lists.
    QList<QBNXRange> selected;
    QList<qint64> carets;
    if (!proposal.isEmpty()) {
        QList<QBNXRange> ranges;
        ranges.reserve(proposal.size());
        for (const QBNXRange& range : proposal)
            ranges.append(range.clampedTo(textLength));
        // The sort must be stable: std::unique keeps the first of equal neighbours, which is then
        // the first proposed. With {2,0} proposed before {2,3}, the caret wins and the selection
        // is dropped.
        std::stable_sort(ranges.begin(), ranges.end(), byLocation);
        // Of ranges at one location the first proposed wins, whatever the lengths.
        ranges.erase(std::unique(ranges.begin(), ranges.end(),
                                 [](const QBNXRange& a, const QBNXRange& b) { return a.location == b.location; }),
                     ranges.end());

        selected = mergedRuns(ranges, true);

        // A caret stays unless the character before it is selected.
        qsizetype run = 0;
        // Carets and merged selections both ascend, so run only moves forward and one pass serves
        // all carets. With {2,3} selected, a caret at 5 is dropped (2 < 5 and 5 <= 5) and one at 6
        // stays.
        for (const QBNXRange& range : std::as_const(ranges)) {
            if (!range.isEmpty())
                continue;
            const qint64 p = range.location;
            while (run < selected.size() && selected.at(run).end() < p)
                ++run;
            const bool covered = run < selected.size() && selected.at(run).location < p && p <= selected.at(run).end();
            if (!covered)
                carets.append(p);
        }
        // A non-empty proposal thus always yields at least one selected range. Carets at 3 and 8
        // give the selection {3,0} and one extra caret at 8.
        if (selected.isEmpty() && !carets.isEmpty())
            selected.append(QBNXRange{carets.takeFirst(), 0});
    }
    // Either output pointer may be null when the caller needs just the other list.
    if (outSelectedRanges)
        *outSelectedRanges = std::move(selected);
    if (outInsertionLocations)
        *outInsertionLocations = std::move(carets);
}

QList<QBNXRange> QBNXSelectionNormalizer::platformSelection(const QList<QBNXRange>& ranges, qint64 textLength)
{
    QList<QBNXRange> clamped;
    clamped.reserve(ranges.size());
    for (const QBNXRange& range : ranges)
        clamped.append(range.clampedTo(textLength));
    // A single range is returned even when empty, since merging would discard it and lose the
    // caret.
    if (clamped.size() <= 1)
        return clamped;
    std::stable_sort(clamped.begin(), clamped.end(), byLocation);
    QList<QBNXRange> merged = mergedRuns(clamped, true);
    // All ranges were empty, so the caret with the lowest location stands for the list.
    if (merged.isEmpty())
        merged.append(clamped.first());
    return merged;
}

QList<QBNXRange> QBNXSelectionNormalizer::disjointRanges(QList<QBNXRange> ranges)
{
    std::stable_sort(ranges.begin(), ranges.end(), byLocation);
    QList<QBNXRange> result;
    result.reserve(ranges.size());
    for (const QBNXRange& range : std::as_const(ranges)) {
        if (!result.isEmpty()) {
            QBNXRange& last = result.last();
            // The strict comparison keeps touching ranges apart: {0,4} and {4,2} remain two edits,
            // and {2,3} followed by a caret at 5 does too.
            if (range.location < last.end()) {
                last.length = std::max(last.end(), range.end()) - last.location;
                continue;
            }
            // Two ranges starting at one spot would edit it twice: the wider one stays.
            if (range.location == last.location) {
                // Reached when the kept range is still empty, as with {3,0} then {3,5}, which
                // gives {3,5}.
                last.length = std::max(last.length, range.length);
                continue;
            }
        }
        result.append(range);
    }
    return result;
}
