/*
 * Converts index sets to lists and text, and shifts the indexes above a threshold. The lists come
 * out ascending because the set is iterated in order.
 */
#include "IndexSetQBCore.h"

#include "Platform/QBRange.h"

namespace QBIndexSet {

QString toCSV(const std::set<quint64>& indexes)
{
    return toStringArray(indexes).join(u',');
}

QList<quint64> toArray(const std::set<quint64>& indexes)
{
    return QList<quint64>(indexes.begin(), indexes.end());
}

QStringList toStringArray(const std::set<quint64>& indexes)
{
    QStringList strings;
    strings.reserve(qsizetype(indexes.size()));
    for (quint64 index : indexes)
        strings.append(QString::number(index));
    return strings;
}

std::set<quint64> indexSetWithOffset(const std::set<quint64>& indexes, qint64 offset, qint64 forIndexesGreaterThan)
{
    if (forIndexesGreaterThan == QBNotFound)
        return indexes;
    // Negated as unsigned, because negating the smallest qint64 would overflow; -3 gives 3.
    const quint64 magnitude = offset >= 0 ? quint64(offset) : quint64(0) - quint64(offset);
    // Indexes that meet merge: 5 and 6 with offset -1 above 5 leave a single 5.
    std::set<quint64> shifted;
    for (quint64 index : indexes) {
        // A negative threshold moves every index; tested first, as the cast would make it huge.
        const bool moves = forIndexesGreaterThan < 0 || index > quint64(forIndexesGreaterThan);
        if (!moves) {
            shifted.insert(index);
        } else if (offset >= 0) {
            shifted.insert(index + magnitude);
        } else if (index >= magnitude) {
            shifted.insert(index - magnitude);
        }
    }
    return shifted;
}

} // namespace QBIndexSet
