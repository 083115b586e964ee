/*
 * Narrows a range from both ends over the plain string, then cuts the styled text once.
 */
#include "Controls/AttributedStringTrimming.h"

namespace QBAttributedString {

QBStyledText attributedStringByTrimming(const QBStyledText& text, const QBString::CharacterSet& set)
{
    const QString& string = text.string();
    qint64 first = 0;
    qint64 last = string.size() - 1;
    while (first <= last && set(string.at(first).unicode()))
        ++first;
    if (first > last)
        return text;
    // Needs no bounds check: first rests on a character outside the set, so last stops there at
    // the latest.
    while (set(string.at(last).unicode()))
        --last;
    return text.attributedSubstring(QBMakeRange(first, last - first + 1));
}

} // namespace QBAttributedString
