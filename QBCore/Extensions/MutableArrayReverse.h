#pragma once

#include <QList>

namespace QBMutableArray {

// Reverses in place by exchanging pairs from both ends.
template <typename T>
void reverse(QList<T>& list)
{
    for (qsizetype front = 0, back = list.size() - 1; front < back; ++front, --back)
        list.swapItemsAt(front, back);
}

} // namespace QBMutableArray
