#pragma once

#include "MorrowCoreExport.h"

#include <QString>
#include <QVariant>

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
