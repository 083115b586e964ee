/*
 * Supplies default text queries built on length() and at() alone, so a new source needs to
 * implement just those two. The counting and copying defaults can be overridden where the storage
 * offers something quicker.
 */
#include "Model/QBNXTextSource.h"

#include "Extensions/StringHelper.h"

#include <algorithm>

QString QBNXTextSource::mid(qint64 position, qint64 count) const
{
    QString result;
    result.reserve(count);
    for (qint64 i = position; i < position + count; ++i)
        result.append(QChar(at(i)));
    return result;
}

// Positions past the end count the whole text, and zero or negative ones give 0.
qint64 QBNXTextSource::lineFeedsBefore(qint64 position) const
{
    qint64 count = 0;
    const qint64 end = std::min(position, length());
    for (qint64 i = 0; i < end; ++i)
        count += at(i) == u'\n';
    return count;
}

qint64 QBNXTextSource::lineFeedsIn(qint64 from, qint64 to) const
{
    if (to <= from)
        return 0;
    // Both counts go through the virtual lineFeedsBefore, so an override serves here too. In
    // "a\nb\nc" the range [2, 4) gives 2 - 1 = 1.
    return lineFeedsBefore(to) - lineFeedsBefore(from);
}

qint64 QBNXTextSource::indexOf(char16_t character, qint64 from) const
{
    const qint64 size = length();
    // A negative start searches from 0, and a start at or past the end finds nothing.
    for (qint64 i = std::max<qint64>(from, 0); i < size; ++i) {
        if (at(i) == character)
            return i;
    }
    return -1;
}

qint64 QBNXStringTextSource::lineFeedsBefore(qint64 position) const
{
    return QBString::multiCursorInstancesOfCharacter(m_text, u'\n', QBNXRange{0, position});
}
