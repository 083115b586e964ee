/*
 * Finds a column type by a linear search and answers both the fact and the known-name queries from
 * that one search.
 */
#include "MorrowColumnTypeTable.h"

#include <algorithm>

MorrowColumnTypeTable::MorrowColumnTypeTable(QList<Type> listed, QList<Type> aliases,
                                             Qt::CaseSensitivity caseSensitivity)
    : m_listed(std::move(listed))
    , m_aliases(std::move(aliases))
    , m_caseSensitivity(caseSensitivity)
{
    // Reads the member, since the parameter has been moved from.
    for (const Type& type : std::as_const(m_listed))
        m_names.append(type.name);
}

const MorrowColumnTypeTable::Type* MorrowColumnTypeTable::find(QStringView name) const
{
    // Listed types come first, so one wins over an alias of the same name.
    for (const QList<Type>* types : {&m_listed, &m_aliases}) {
        const auto found = std::find_if(types->cbegin(), types->cend(),
                                        [&](const Type& type) { return type.name.compare(name, m_caseSensitivity) == 0; });
        if (found != types->cend())
            return &*found;
    }
    return nullptr;
}

unsigned MorrowColumnTypeTable::factsOf(QStringView name) const
{
    const Type* type = find(name);
    // 0 can also mean a known type without facts; isKnown() tells them apart.
    return type ? type->facts : 0;
}

bool MorrowColumnTypeTable::isKnown(QStringView name) const
{
    return find(name) != nullptr;
}
