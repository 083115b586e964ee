/*
 * Keeps the selected ranges and the extra carets consistent with each other and with the text. The
 * first selected range is the main selection, so that list may be out of text order, while the
 * carets stay ascending and unique. insertionRanges merges both into one ascending list; the move
 * and extend computations walk it and hand back proposals without changing any state. Recorded
 * origins tell a later extension which end of a range is fixed, and adjustForTextChange shifts the
 * stored positions after an outside edit.
 */
#include "Model/QBNXMultiCursorSelection.h"

#include "Model/QBNXSelectionNormalizer.h"
#include "Model/QBNXTextSource.h"

#include <algorithm>
#include <optional>

void QBNXMultiCursorSelection::setSelectedRanges(const QList<QBNXRange>& ranges, QBNXSelectionAffinity affinity,
                                                 qint64 textLength)
{
    // An empty result leaves the affinity alone as well as the ranges, so mainSelection(), which
    // reads the first entry, still has one.
    QList<QBNXRange> kept = QBNXSelectionNormalizer::platformSelection(ranges, textLength);
    if (kept.isEmpty())
        return;
    m_selectedRanges = std::move(kept);
    m_affinity = affinity;
}

void QBNXMultiCursorSelection::setInsertionLocations(QList<qint64> locations, qint64 textLength)
{
    // Clamping comes before the sort because it can create duplicates: in a text of length 10,
    // carets 12 and 15 both become 10. std::unique drops only neighbouring equals, hence the sort.
    for (qint64& location : locations)
        location = QBNXClampPosition(location, textLength);
    // Two carets at one position would type everything twice there.
    std::sort(locations.begin(), locations.end());
    locations.erase(std::unique(locations.begin(), locations.end()), locations.end());
    m_insertionLocations = std::move(locations);
}

QList<QBNXRange> QBNXMultiCursorSelection::insertionRanges() const
{
    QList<QBNXRange> ranges;
    ranges.reserve(m_selectedRanges.size() + m_insertionLocations.size());
    // Sorts a copy, since reordering the member would change which range is the main selection.
    // Selections (5, 2) and (1, 1) with a caret at 5 give (1, 1), (5, 2), (5, 0).
    QList<QBNXRange> selected = m_selectedRanges;
    std::stable_sort(selected.begin(), selected.end(),
                     [](const QBNXRange& a, const QBNXRange& b) { return a.location < b.location; });
    // Both lists are ascending: merge them, a selection before a caret at one location.
    qsizetype s = 0;
    for (const qint64 caret : m_insertionLocations) {
        while (s < selected.size() && selected.at(s).location <= caret)
            ranges.append(selected.at(s++));
        ranges.append(QBNXRange{caret, 0});
    }
    while (s < selected.size())
        ranges.append(selected.at(s++));
    return ranges;
}

qsizetype QBNXMultiCursorSelection::removeInsertionLocationsTouchingSelections()
{
    QList<QBNXRange> selected = m_selectedRanges;
    std::sort(selected.begin(), selected.end(),
              [](const QBNXRange& a, const QBNXRange& b) { return a.location < b.location; });
    const qsizetype before = m_insertionLocations.size();
    qsizetype s = 0;
    QList<qint64> kept;
    kept.reserve(before);
    for (const qint64 caret : std::as_const(m_insertionLocations)) {
        // The carets ascend, so a range that ends before this one cannot touch a later one, and s
        // need not go back.
        while (s < selected.size() && selected.at(s).end() < caret)
            ++s;
        bool touches = false;
        for (qsizetype i = s; i < selected.size() && selected.at(i).location <= caret; ++i) {
            // Both ends count as touching: beside the range (4, 3), carets 4, 5 and 7 go, while 3
            // and 8 stay.
            if (caret <= selected.at(i).end()) {
                touches = true;
                break;
            }
        }
        if (!touches)
            kept.append(caret);
    }
    m_insertionLocations = std::move(kept);
    return before - m_insertionLocations.size();
}

QBNXRange QBNXMultiCursorSelection::selectedLineRange(const QBNXTextSource& text) const
{
    if (m_selectedRanges.isEmpty() || mainSelection().location == QBNXNotFound)
        return QBNXRange{QBNXNotFound, QBNXNotFound};
    const qint64 size = text.length();
    const qint64 start = std::clamp<qint64>(mainSelection().location, 0, size);
    const qint64 end = std::clamp<qint64>(
        m_insertionLocations.isEmpty() ? m_selectedRanges.last().end() : m_insertionLocations.last(), 0, size);
    const qint64 firstLine = text.lineFeedsBefore(start);
    const qint64 inside = text.lineFeedsIn(start, end);
    // In "a\nb\n" the selection (0, 2) holds one line feed, so this gives 2; as it ends right
    // after that line feed, the count drops back to 1.
    qint64 count = inside + 1;
    // A selection of whole lines ends after a line feed: the line after it is not selected.
    if (size > 0 && end > 0 && text.at(end - 1) == u'\n' && end - start >= 2)
        count = inside;
    return QBNXRange{firstLine, count};
}

QList<QBNXRange> QBNXMultiCursorSelection::movedInsertionRanges(const std::function<qint64(qint64, qint64)>& block) const
{
    QList<QBNXRange> proposal;
    const QList<QBNXRange> ranges = insertionRanges();
    proposal.reserve(ranges.size());
    // Results are neither clamped nor merged here: two carets that land on one position both stay
    // in the proposal.
    for (const QBNXRange& range : ranges)
        proposal.append(QBNXRange{block(range.location, range.length), 0});
    return proposal;
}

QBNXMultiCursorSelection::Extension QBNXMultiCursorSelection::extendedInsertionRanges(
    bool forward, const std::function<qint64(qint64)>& block, qint64 textLength) const
{
    Extension extension;
    // A working copy: a matched origin is erased from it, so it cannot serve a second range.
    QList<qint64> origins = m_selectionOrigins;
    const QList<QBNXRange> ranges = insertionRanges();
    extension.ranges.reserve(ranges.size());
    extension.origins.reserve(ranges.size());
    for (const QBNXRange& range : ranges) {
        const qint64 s = range.location;
        const qint64 e = range.end();
        std::optional<qint64> origin;
        const auto found = std::find_if(origins.begin(), origins.end(), [&](qint64 o) { return o == e || o == s; });
        if (found != origins.end()) {
            origin = *found;
            origins.erase(found);
        }
        qint64 anchor = 0;
        qint64 moving = 0;
        // Without a recorded origin the direction decides which end moves.
        if (forward) {
            // Range (3, 4) with origin 7 keeps 7 fixed and moves 3: if the block answers 4, the
            // result is (4, 3). Without an origin 3 is fixed, and 7 moving to 8 gives (3, 5).
            const bool anchoredAtEnd = origin && *origin == e;
            anchor = anchoredAtEnd ? e : s;
            moving = anchoredAtEnd ? s : e;
        } else {
            const bool anchoredAtStart = origin && *origin == s;
            anchor = anchoredAtStart ? s : e;
            moving = anchoredAtStart ? e : s;
        }
        const qint64 moved = QBNXClampPosition(block(moving), textLength);
        // The moving end may cross the anchor, so the two are ordered first: anchor 7 with a moved
        // end of 9 gives (7, 2).
        const qint64 from = std::min(moved, anchor);
        extension.ranges.append(QBNXRange{from, std::max(moved, anchor) - from});
        extension.origins.append(origin.value_or(anchor));
    }
    return extension;
}

void QBNXMultiCursorSelection::adjustForTextChange(qint64 position, qint64 removed, qint64 added)
{
    // Replacing 3 characters at 4 by 1 sends 7 to 5, pulls 6 back to 5 and leaves 4 alone. A pure
    // insertion at 4 pushes a caret at 4 behind the new text.
    const auto moved = [&](qint64 p) {
        if (p >= position + removed)
            return p + added - removed;
        // Inside the changed part a position stays as long as the new text
        // reaches it: a change of formats alone (as much in as out) moves nothing.
        return p > position ? std::min(p, position + added) : p;
    };
    for (qint64& caret : m_insertionLocations)
        caret = moved(caret);
    // The mapping preserves order, so the carets are still ascending and equal ones are
    // neighbours.
    m_insertionLocations.erase(std::unique(m_insertionLocations.begin(), m_insertionLocations.end()),
                               m_insertionLocations.end());
    for (qsizetype i = 1; i < m_selectedRanges.size(); ++i) {
        QBNXRange& range = m_selectedRanges[i];
        const qint64 start = moved(range.location);
        range = QBNXRange{start, std::max<qint64>(moved(range.end()) - start, 0)};
    }
    // Origins are matched to range ends by value, so they have to shift by the same rule as the
    // ranges.
    for (qint64& origin : m_selectionOrigins)
        origin = moved(origin);
}
