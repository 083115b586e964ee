#pragma once

#include "MorrowCoreExport.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class MorrowEscapingProtocol;

// One column of an index as a server catalogue lists it, in the table
// designers of the server connectors.
class MORROWCORE_EXPORT MorrowDesignerIndexColumnEntry {
public:
    // Same name; sub-part, collation and cardinality count only when both
    // sides have them; the position and the null mark take no part.
    bool operator==(const MorrowDesignerIndexColumnEntry& other) const;
    // The prefix length; none for absent or 0.
    bool hasSubpart() const;
    // "name (prefix)" with the name escaped, or the bare name.
    QString displayString(const MorrowEscapingProtocol& escaper) const;

    QString name;
    QVariant subpart;
    QVariant sequenceInIndex;
    QString collation;
    QString cardinality;
    QString null;
};

// Two entry lists of the same length whose entries are pairwise equal.
template <typename Entry>
bool morrowDesignerSameIndexColumns(const QList<std::shared_ptr<Entry>>& a, const QList<std::shared_ptr<Entry>>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!(*a.at(i) == *b.at(i)))
            return false;
    return true;
}
