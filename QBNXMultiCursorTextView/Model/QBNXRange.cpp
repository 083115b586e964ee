#include "Model/QBNXRange.h"

#include <algorithm>

qint64 QBNXClampPosition(qint64 position, qint64 textLength)
{
    // A position computed as one before 0 wraps to a huge value on the
    // unsigned platform; both forms land on 0.
    if (position < 0 || position >= QBNXNotFound)
        return 0;
    return std::min(position, std::max<qint64>(textLength, 0));
}

QBNXRange QBNXRange::clampedTo(qint64 textLength) const
{
    const qint64 start = QBNXClampPosition(location, textLength);
    const qint64 room = std::max<qint64>(textLength, 0) - start;
    return QBNXRange{start, std::clamp<qint64>(length, 0, room)};
}
