#pragma once

#include "QBCoreExport.h"

#include <QString>

#include <functional>

namespace QBString {

// A set of characters, as a membership test.
using CharacterSet = std::function<bool(char16_t)>;

// Each returns the text itself when it is empty or made only of characters of the set.
QBCORE_EXPORT QString stringByTrimmingLeadingCharactersInSet(const QString& text, const CharacterSet& set);
QBCORE_EXPORT QString stringByTrimmingTrailingCharactersInSet(const QString& text, const CharacterSet& set);
QBCORE_EXPORT QString stringByTrimmingTrailingCharacter(const QString& text, char character);
// Without the characters of the set at both ends; unlike the one-sided
// forms, a text made only of them becomes empty.
QBCORE_EXPORT QString stringByTrimmingCharactersInSet(const QString& text, const CharacterSet& set);
// The same for carriage returns and line feeds.
QBCORE_EXPORT QString stringByTrimmingLineBreaks(const QString& text);
// Whether the character ends a line: line feed, vertical tab, form feed,
// carriage return, next line, line and paragraph separator.
inline bool isLineBreak(char16_t c)
{
    return (c >= u'\n' && c <= u'\r') || c == 0x85 || c == 0x2028 || c == 0x2029;
}

} // namespace QBString
