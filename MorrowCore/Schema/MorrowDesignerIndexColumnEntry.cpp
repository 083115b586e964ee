/*
 * Compares index columns and formats them for display, treating a detail that either side lacks as
 * no difference.
 */
#include "MorrowDesignerIndexColumnEntry.h"

#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBNull.h>

bool MorrowDesignerIndexColumnEntry::operator==(const MorrowDesignerIndexColumnEntry& other) const
{
    if (name != other.name)
        return false;
    // Compared as numbers, so the text "10" equals the integer 10.
    if (subpart.isValid() && other.subpart.isValid() && subpart.toLongLong() != other.subpart.toLongLong())
        return false;
    if (!collation.isNull() && !other.collation.isNull() && collation != other.collation)
        return false;
    // Equality is not transitive: an entry without a cardinality equals both one with "5" and one
    // with "9".
    return cardinality.isNull() || other.cardinality.isNull() || cardinality == other.cardinality;
}

bool MorrowDesignerIndexColumnEntry::hasSubpart() const
{
    return subpart.isValid() && !isQBNull(subpart) && subpart.toLongLong() != 0;
}

QString MorrowDesignerIndexColumnEntry::displayString(const MorrowEscapingProtocol& escaper) const
{
    if (!hasSubpart())
        return name;
    return QStringLiteral("%1 (%2)").arg(escaper.escapeObject(name), subpart.toString());
}
