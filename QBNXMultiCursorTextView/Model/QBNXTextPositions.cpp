/*
 * Computes line bounds, neighbouring caret positions and grapheme ranges by reading code units
 * from a text source, without changing anything. The line functions scan outward from the position
 * until a break, so their cost grows with the length of the line, and smartBeginningOfLine builds
 * on beginningOfLine. Results are plain positions, and some can lie outside the text, so callers
 * have to check them before use.
 */
#include "Model/QBNXTextPositions.h"

#include "Model/QBNXTextSource.h"

#include <QChar>
#include <QTextBoundaryFinder>

#include <algorithm>

qint64 QBNXTextPositions::beginningOfLine(const QBNXTextSource& text, qint64 position)
{
    if (position == 0 || position == QBNXNotFound)
        return position;
    const qint64 size = text.length();
    if (position < 0 || position > size)
        return QBNXNotFound;
    // The scan looks at the unit before k, so a position just after a break is already a line
    // start. Line feed is tested first, which ends the scan after a whole pair: in "a\r\nb"
    // position 3 gives 3.
    for (qint64 k = position; k > 0; --k) {
        const char16_t c = text.at(k - 1);
        if (c == u'\n')
            return k;
        if (c == u'\r') {
            // Nothing follows a carriage return at the very end, so the look-ahead at index k must
            // not run there.
            if (k == size)
                return k;
            return text.at(k) == u'\n' ? k + 1 : k;
        }
    }
    return 0;
}

qint64 QBNXTextPositions::smartBeginningOfLine(const QBNXTextSource& text, qint64 position)
{
    // With four spaces before "foo", position 6 goes to 4, position 4 goes to 0, and position 2
    // inside the indentation moves forward to 4.
    const qint64 start = beginningOfLine(text, position);
    if (start == QBNXNotFound)
        return start;
    const qint64 size = text.length();
    qint64 first = start;
    while (first < size && (text.at(first) == u' ' || text.at(first) == u'\t'))
        ++first;
    // Reaching the end of the text or a break means the line holds only spaces and tabs; the size
    // test comes first because at(first) needs a valid index.
    const bool blank = first == size || text.at(first) == u'\n' || text.at(first) == u'\r';
    return blank || position == first ? start : first;
}

qint64 QBNXTextPositions::endOfLine(const QBNXTextSource& text, qint64 position)
{
    if (position == QBNXNotFound)
        return position;
    const qint64 size = text.length();
    // A negative position scans from 0, and one past the end skips the loop and gives the text
    // length.
    for (qint64 i = std::max<qint64>(position, 0); i < size; ++i) {
        const char16_t c = text.at(i);
        if (c == u'\n')
            return i;
        if (c == u'\r') {
            if (i == size - 1)
                return i;
            // For "a\r\nb" the result is 2, between the two characters; for a lone carriage return
            // it is the index of that character.
            return text.at(i + 1) == u'\n' ? i + 1 : i;
        }
    }
    return size;
}

qint64 QBNXTextPositions::leftNeighbour(const QBNXTextSource& text, qint64 position)
{
    const qint64 size = text.length();
    // No clamping happens here: position 0 gives -1, so the caller must handle a result before the
    // text.
    if (position <= 0 || position > size)
        return position - 1;
    if (position >= 2 && QChar::isLowSurrogate(text.at(position - 1)) && QChar::isHighSurrogate(text.at(position - 2)))
        return position - 2;
    return position - 1;
}

qint64 QBNXTextPositions::rightNeighbour(const QBNXTextSource& text, qint64 position)
{
    const qint64 size = text.length();
    // The last code unit has no partner to its right, so no pair test is needed. At the end of the
    // text the result is length + 1, which the caller must handle.
    if (position < 0 || position + 1 >= size)
        return position + 1;
    if (QChar::isHighSurrogate(text.at(position)) && QChar::isLowSurrogate(text.at(position + 1)))
        return position + 2;
    return position + 1;
}

QBNXRange QBNXTextPositions::composedCharacterRange(const QBNXTextSource& text, qint64 index)
{
    const qint64 size = text.length();
    // An index outside the text gives an empty range at the nearer edge, so a negative one yields
    // {0,0}.
    if (index < 0 || index >= size)
        return QBNXRange{std::clamp<qint64>(index, 0, size), 0};
    // A grapheme never spans this far; look at a window around the index only.
    constexpr qint64 window = 64;
    const qint64 from = std::max<qint64>(0, index - window);
    const qint64 to = std::min(size, index + window);
    const QString piece = text.mid(from, to - from);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, piece);
    // Finder positions are relative to the window, hence the subtraction of from here and its
    // addition in the result.
    finder.setPosition(int(index - from));
    qint64 start = index - from;
    if (!finder.isAtBoundary())
        start = finder.toPreviousBoundary();
    // The search for the start may have moved the finder, so it is put back before looking for the
    // end. For "e" followed by a combining accent, index 1 gives start 0 and end 2.
    finder.setPosition(int(index - from));
    const qint64 end = finder.toNextBoundary();
    // The finder reports -1 when it has no boundary to give; one code unit is then returned so
    // that the range still covers the index.
    if (start < 0 || end < 0 || end <= start)
        return QBNXRange{index, 1};
    return QBNXRange{from + start, end - start};
}

bool QBNXTextPositions::isWhitespace(char16_t character)
{
    if (character < 128)
        return character == u' ' || (character >= u'\t' && character <= u'\r');
    return QChar(character).isSpace();
}

bool QBNXTextPositions::isNewline(char16_t character)
{
    // The first test spans code units 10 to 13; tab, at 9, is white space but no newline.
    return (character >= u'\n' && character <= u'\r') || character == 0x0085 || character == 0x2028
        || character == 0x2029;
}
