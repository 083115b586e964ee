/*
 * Counts characters and line ends and finds the n-th occurrence within a range of UTF-16 units.
 * The ranged functions first cut their range to the text through one helper, and the forms without
 * a range pass the whole text to them. A range that cannot be used becomes {0, 0}, so the loops
 * run zero times.
 */
#include "StringCharacterCounting.h"

namespace QBString {

namespace {

// The part of the range inside the text, as [start, end).
std::pair<qint64, qint64> clamped(const QString& text, QBRange range)
{
    const qint64 length = text.size();
    if (range.length <= 0 || range.location < 0 || range.location >= length)
        return {0, 0};
    // Comparing with the room left avoids adding location and length, which could overflow: with 5
    // characters, location 3 and a huge length, 2 are left and the end is 5.
    return {range.location, range.length > length - range.location ? length : range.end()};
}

} // namespace

qint64 instancesOfCharacter(const QString& text, char16_t character)
{
    return instancesOfCharacter(text, character, QBMakeRange(0, text.size()));
}

qint64 lineEnds(const QString& text, QBRange range)
{
    const auto [start, end] = clamped(text, range);
    const QStringView part = QStringView(text).mid(start, end - start);
    qint64 count = part.count(u'\n');
    for (qsizetype at = part.indexOf(u'\r'); at >= 0; at = part.indexOf(u'\r', at + 1)) {
        // Looks in the whole text, not just the part: in "a\r\nb" the range {0, 2} counts 0,
        // because an LF follows the CR.
        const qint64 next = start + at + 1;
        count += next >= text.size() || text.at(next) != u'\n';
    }
    return count;
}

qint64 instancesOfCharacter(const QString& text, char16_t character, QBRange range)
{
    const auto [start, end] = clamped(text, range);
    const char16_t* characters = reinterpret_cast<const char16_t*>(text.utf16());
    qint64 count = 0;
    for (qint64 i = start; i < end; ++i)
        count += characters[i] == character;
    return count;
}

qint64 findNth(const QString& text, quint64 n, char16_t character)
{
    return findNth(text, n, character, QBMakeRange(0, text.size()));
}

qint64 findNth(const QString& text, quint64 n, char16_t character, QBRange range)
{
    const auto [start, end] = clamped(text, range);
    if (n == 0)
        return QBNotFound;
    const char16_t* characters = reinterpret_cast<const char16_t*>(text.utf16());
    quint64 seen = 0;
    for (qint64 i = start; i < end; ++i) {
        // In "a,b,c" with the range {2, 3}, the first comma is at 3, so the result is 1.
        if (characters[i] == character && ++seen == n)
            return i - start;
    }
    return QBNotFound;
}

} // namespace QBString
