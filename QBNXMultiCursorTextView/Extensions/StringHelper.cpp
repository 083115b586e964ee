#include "Extensions/StringHelper.h"

#include <algorithm>

qint64 QBString::multiCursorInstancesOfCharacter(const QString& text, char16_t character)
{
    return multiCursorInstancesOfCharacter(text, character, QBNXRange{0, text.size()});
}

qint64 QBString::multiCursorInstancesOfCharacter(const QString& text, char16_t character, QBNXRange range)
{
    if (range.length <= 0)
        return 0;
    const qint64 size = text.size();
    qint64 end = 0;
    if (__builtin_add_overflow(range.location, range.length, &end))
        end = size;
    const qint64 start = std::clamp<qint64>(range.location, 0, size);
    end = std::clamp<qint64>(end, 0, size);
    if (end <= start)
        return 0;
    // Runs on every selection change of the editor: read the string's own
    // storage rather than one character at a time through an accessor.
    const QChar* data = text.constData();
    return std::count(data + start, data + end, QChar(character));
}
