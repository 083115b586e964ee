#include "StringHelper.h"

#include <QStringView>

#include <algorithm>

namespace QBString {

qsizetype multiCursorInstancesOfCharacter(const QString& text, QChar character)
{
    return text.count(character);
}

qsizetype multiCursorInstancesOfCharacter(const QString& text, QChar character, qint64 location, qint64 length)
{
    if (location < 0 || length <= 0 || location >= text.size())
        return 0;
    const qint64 end = std::min<qint64>(text.size(), location + std::min<qint64>(length, text.size()));
    return QStringView(text).sliced(location, end - location).count(character);
}

} // namespace QBString
