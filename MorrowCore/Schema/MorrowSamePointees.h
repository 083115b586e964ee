#pragma once

#include <QList>

#include <memory>

// Two lists of the same length whose models are pairwise equal by value
// (the designers' index entries and foreign-key column maps).
template <typename Model>
bool morrowSamePointees(const QList<std::shared_ptr<Model>>& a, const QList<std::shared_ptr<Model>>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!(*a.at(i) == *b.at(i)))
            return false;
    return true;
}
