#pragma once

#include <QList>

// A copy to hand to another thread; a list gets a buffer of its own. The
// owner changes its lists in place under a lock, and an implicitly shared copy
// would let it do so after checking the share count with a relaxed load, which
// orders nothing against the other thread's earlier reads.
template <typename T>
T QBUnsharedCopy(const T& value)
{
    return value;
}

template <typename T>
QList<T> QBUnsharedCopy(const QList<T>& list)
{
    return QList<T>(list.cbegin(), list.cend());
}
