/*
 * Works out line moves, line copies and extra carets as plain values, without changing the text. A
 * LineMove is applied in order: take out removed, put inserted in at insertionPoint, which counts
 * in the text after the removal, then set selection. moveUp takes out the line above and puts it
 * back below, while moveDown takes out the selected lines themselves. Where there is nothing to
 * move, no value comes back.
 */
#include "Model/QBNXLineCommands.h"

#include "Model/QBNXTextPositions.h"
#include "Model/QBNXTextSource.h"

#include <algorithm>

namespace {

// The text as it reads once a range is removed.
struct AfterRemoval {
    const QBNXTextSource& text;
    QBNXRange removed;

    qint64 length() const { return text.length() - removed.length; }
    char16_t at(qint64 i) const { return text.at(i < removed.location ? i : i + removed.length); }
    bool endsWithLineFeed() const { return length() > 0 && at(length() - 1) == u'\n'; }
};

// The range from q of at most length units, cut before the first line break.
QBNXRange cutAtLineBreak(const QBNXTextSource& text, qint64 q, qint64 length)
{
    // std::clamp needs q to be no greater than the text length; both callers check this first.
    const qint64 limit = std::clamp<qint64>(length, 0, text.length() - q);
    qint64 kept = 0;
    while (kept < limit && text.at(q + kept) != u'\n' && text.at(q + kept) != u'\r')
        ++kept;
    return QBNXRange{q, kept};
}

} // namespace

// The selection must already be clamped, as its last unit is read. A final line feed is left out
// so that the line after it is not counted: {0, 3} in "ab\ncd" gives 2, which stays on the first
// line.
qint64 QBNXLineCommands::linesLength(const QBNXTextSource& text, QBNXRange selection)
{
    if (selection.length >= 2 && text.at(selection.end() - 1) == u'\n')
        return selection.length - 1;
    return selection.length;
}

std::optional<QBNXLineCommands::LineMove> QBNXLineCommands::moveUp(const QBNXTextSource& text, QBNXRange mainSelection)
{
    const QBNXRange selection = mainSelection.clampedTo(text.length());
    const qint64 p = selection.location;
    const qint64 ls = QBNXTextPositions::beginningOfLine(text, p);
    if (ls == QBNXNotFound || ls == 0)
        return std::nullopt;
    const qint64 le = QBNXTextPositions::endOfLine(text, p + linesLength(text, selection));

    // CR LF counts as one line end of two units; ls - terminator then lies at the end of the line
    // above, before both.
    const qint64 terminator = ls >= 3 && text.at(ls - 2) == u'\r' && text.at(ls - 1) == u'\n' ? 2 : 1;
    const qint64 ps = QBNXTextPositions::beginningOfLine(text, ls - terminator);
    LineMove move;
    move.removed = QBNXRange{ps, ls - ps};
    move.inserted = text.mid(ps, ls - ps);

    const AfterRemoval after{text, move.removed};
    // The removed line lies wholly before le, so positions after it shift left by its length. The
    // steps below then pass the line end.
    qint64 point = le - move.removed.length;
    if (point < after.length() && after.at(point) == u'\r')
        ++point;
    if (point < after.length() && after.at(point) == u'\n')
        ++point;
    // The lines become the last without a line end of their own, as the last
    // line was: the text keeps whether it ended in one, and the line end
    // that was theirs goes between.
    if (point == after.length() && !after.endsWithLineFeed())
        move.inserted = text.mid(ls - terminator, terminator) + text.mid(ps, ls - terminator - ps);
    // In "one\ntwo" with the caret at 5, {0, 4} is removed and a line feed followed by one goes in
    // at 3, giving "two\none" and the caret at 1.
    move.insertionPoint = point;
    move.selection = QBNXRange{ps + (p - ls), selection.length};
    return move;
}

std::optional<QBNXLineCommands::LineMove> QBNXLineCommands::moveDown(const QBNXTextSource& text,
                                                                     QBNXRange mainSelection)
{
    const qint64 size = text.length();
    const QBNXRange selection = mainSelection.clampedTo(size);
    const qint64 p = selection.location;
    const qint64 ls = QBNXTextPositions::beginningOfLine(text, p);
    if (ls == QBNXNotFound)
        return std::nullopt;
    const qint64 le = QBNXTextPositions::endOfLine(text, p + linesLength(text, selection));
    qint64 ns = le;
    if (ns < size && text.at(ns) == u'\r')
        ++ns;
    if (ns < size && text.at(ns) == u'\n')
        ++ns;
    // Nothing follows the lines, or only the empty place after a final line feed, so there is
    // nothing to move past.
    if (ns == size || ls >= size)
        return std::nullopt;
    const qint64 ne = QBNXTextPositions::endOfLine(text, ns);

    LineMove move;
    move.removed = QBNXRange{ls, ns - ls};
    move.inserted = text.mid(ls, ns - ls);
    const AfterRemoval after{text, move.removed};
    qint64 point = ne - move.removed.length + 1;
    qint64 offset = 0;
    if (point >= after.length()) {
        point = after.length();
        // The next line was the last without a line end: the moved lines
        // now are, their line end going before them.
        if (!after.endsWithLineFeed()) {
            // A CR LF pair is one line end, whichever of its two the line's end is at.
            const qint64 end = le > ls && text.at(le - 1) == u'\r' ? le - 1 : le;
            offset = ns - end;
            move.inserted = text.mid(end, ns - end) + text.mid(ls, end - ls);
        }
    }
    move.insertionPoint = point;
    // In "one\ntwo" with the caret at 1, the point is 3 and the offset 1 for the line feed now in
    // front, so the caret lands at 5.
    move.selection = QBNXRange{point + (p - ls) + offset, selection.length};
    return move;
}

std::optional<QBNXLineCommands::Duplicate> QBNXLineCommands::duplicate(const QBNXTextSource& text,
                                                                      QBNXRange mainSelection)
{
    const QBNXRange selection = mainSelection.clampedTo(text.length());
    const qint64 ls = QBNXTextPositions::beginningOfLine(text, selection.location);
    if (ls == QBNXNotFound)
        return std::nullopt;
    // The lines the selection touches, as the line moves take them.
    const qint64 le = QBNXTextPositions::endOfLine(text, selection.location + linesLength(text, selection));
    Duplicate duplicate;
    duplicate.insertionPoint = ls;
    duplicate.copy = text.mid(ls, le - ls) + QStringLiteral("\r\n");
    // If the line's end is at the LF of a CR LF pair, the copied text already ends in CR; the
    // doubled CR is made one again.
    duplicate.copy.replace(QStringLiteral("\r\r"), QStringLiteral("\r"));
    return duplicate;
}

QList<QBNXRange> QBNXLineCommands::endOfLineCarets(const QBNXTextSource& text, QBNXRange selection)
{
    const qint64 size = text.length();
    const QBNXRange range = selection.clampedTo(size);
    const qint64 e = range.end();
    QList<QBNXRange> carets;
    qint64 from = range.location;
    while (from < size && from < e) {
        qint64 found = -1;
        for (qint64 i = from; i < e; ++i) {
            if (QBNXTextPositions::isNewline(text.at(i))) {
                found = i;
                break;
            }
        }
        if (found <= 0)
            break;
        carets.append(QBNXRange{found, 0});
        from = found + 1;
    }
    if (carets.isEmpty())
        return carets;
    // The last piece has no line break inside the selection, so its caret goes at the selection's
    // end: "ab\ncd" selected whole gives 2 and 5.
    if (carets.last().location != e)
        carets.append(QBNXRange{e, 0});
    return carets;
}

std::optional<QBNXRange> QBNXLineCommands::rangeAbove(const QBNXTextSource& text, const QList<QBNXRange>& ranges,
                                                      qint64 q)
{
    if (ranges.isEmpty() || q == QBNXNotFound || q < 0 || q > text.length())
        return std::nullopt;
    const qint64 first = ranges.first().location;
    if (q >= first)
        return std::nullopt;
    const qint64 lineFeed = text.indexOf(u'\n', q);
    if (lineFeed < 0 || lineFeed >= first)
        return std::nullopt;
    // The length is that of the range farthest from q, so a neighbour cut short by a short line
    // does not narrow this one. With {7, 3} in "abc\nde\nxyz" and q at 4 the result is {4, 2}.
    return cutAtLineBreak(text, q, ranges.last().length);
}

std::optional<QBNXRange> QBNXLineCommands::rangeBelow(const QBNXTextSource& text, const QList<QBNXRange>& ranges,
                                                      qint64 q)
{
    if (ranges.isEmpty() || q == QBNXNotFound || q < 0 || q > text.length())
        return std::nullopt;
    const qint64 lastEnd = ranges.last().end();
    if (q == lastEnd || text.indexOf(u'\n', lastEnd) < 0)
        return std::nullopt;
    // The same rule seen from below: here the first range is the farthest one.
    return cutAtLineBreak(text, q, ranges.first().length);
}
