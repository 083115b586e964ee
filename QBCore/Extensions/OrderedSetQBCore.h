#pragma once

#include <QList>

// Ordered sets are QLists of distinct elements.
namespace QBOrderedSet {

// Equal when both hold as many elements, pairwise equal position by position.
template <typename T>
bool isEqual(const QList<T>& set, const QList<T>& other)
{
    return set == other;
}

} // namespace QBOrderedSet
