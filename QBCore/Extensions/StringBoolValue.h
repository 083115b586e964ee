#pragma once

#include <QString>

namespace QBString {

// A text's truth value as the platform reads it: after white space, a sign
// and leading zeros, a leading Y, y, T, t or non-zero digit means true;
// anything else (an empty text too) false.
inline bool boolValue(const QString& text)
{
    qsizetype index = 0;
    while (index < text.size() && text.at(index).isSpace())
        ++index;
    if (index < text.size() && (text.at(index) == u'+' || text.at(index) == u'-'))
        ++index;
    while (index < text.size() && text.at(index) == u'0')
        ++index;
    if (index >= text.size())
        return false;
    const QChar c = text.at(index);
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

} // namespace QBString
