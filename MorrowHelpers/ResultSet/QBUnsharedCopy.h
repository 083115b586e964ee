#pragma once

#include <QList>

// A copy with a buffer of its own, for lists handed to another thread and
// later changed in place under a lock. An implicitly shared copy would let the
// owner change the buffer after checking the share count with a relaxed load,
// which orders nothing against the other thread's reads.
template <typename T>
QList<T> QBUnsharedCopy(const QList<T>& list)
{
    return QList<T>(list.cbegin(), list.cend());
}
