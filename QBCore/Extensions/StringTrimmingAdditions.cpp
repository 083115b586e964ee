/*
 * Removes characters of a given set from one or both ends of a text. The one-sided forms share a
 * search for the first character to keep, walking from the end concerned; the two-sided form
 * narrows a start and an end index instead. The set must hold a callable, since calling an empty
 * std::function throws.
 */
#include "StringTrimmingAdditions.h"

#include "Extensions/StringFastEnumeration.h"

namespace QBString {

namespace {

// The index of the first character outside the set in walk order, or -1.
qint64 firstOutside(const QString& text, const CharacterSet& set, bool reverse)
{
    qint64 found = -1;
    enumerateCharactersWithBlock(
        text,
        [&](char16_t, char16_t current, char16_t, qint64 index, bool& stop) {
            if (!set(current)) {
                found = index;
                stop = true;
            }
        },
        reverse, QBMakeRange(0, text.size()));
    return found;
}

} // namespace

QString stringByTrimmingLeadingCharactersInSet(const QString& text, const CharacterSet& set)
{
    const qint64 found = firstOutside(text, set, false);
    // 0 means there is nothing to trim, -1 that no character lies outside the set; both give the
    // text back.
    return found <= 0 ? text : text.mid(found);
}

QString stringByTrimmingTrailingCharactersInSet(const QString& text, const CharacterSet& set)
{
    const qint64 found = firstOutside(text, set, true);
    // "ab" followed by two spaces finds index 1, so 2 characters are kept.
    return found < 0 ? text : text.left(found + 1);
}

QString stringByTrimmingTrailingCharacter(const QString& text, char character)
{
    // Through unsigned char, '\xE9' becomes 0x00E9; a signed char would extend to 0xFFE9 and miss
    // "é".
    const char16_t trimmed = static_cast<unsigned char>(character);
    return stringByTrimmingTrailingCharactersInSet(text, [trimmed](char16_t c) { return c == trimmed; });
}

QString stringByTrimmingCharactersInSet(const QString& text, const CharacterSet& set)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && set(text.at(start).unicode()))
        ++start;
    while (end > start && set(text.at(end - 1).unicode()))
        --end;
    return text.mid(start, end - start);
}

QString stringByTrimmingLineBreaks(const QString& text)
{
    return stringByTrimmingCharactersInSet(text, [](char16_t c) { return c == u'\r' || c == u'\n'; });
}

} // namespace QBString
