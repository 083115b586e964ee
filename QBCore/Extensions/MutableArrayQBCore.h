#pragma once

#include "QBCoreExport.h"

#include <QList>
#include <QRandomGenerator>
#include <QVariantList>

#include <utility>

namespace QBMutableArray {

// A uniform random permutation (Fisher-Yates from the front).
template <typename T>
void shuffle(QList<T>& list)
{
    const qsizetype count = list.size();
    for (qsizetype i = 0; i + 1 < count; ++i) {
        const qsizetype other = i + qsizetype(QRandomGenerator::global()->bounded(quint64(count - i)));
        if (other != i)
            list.swapItemsAt(i, other);
    }
}

// Trims white space and line breaks off both ends of every string element.
QBCORE_EXPORT void trimAllStrings(QVariantList& list);

} // namespace QBMutableArray
