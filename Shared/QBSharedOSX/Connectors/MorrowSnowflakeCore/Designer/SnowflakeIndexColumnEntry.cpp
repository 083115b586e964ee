/*
 * Writes an index column for display and for the index statements, and compares two entries
 * loosely, so that details one side lacks do not make them differ.
 */
#include "Designer/SnowflakeIndexColumnEntry.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBNull.h>

#include <QVariant>

#include <memory>

QString SnowflakeIndexColumnEntry::displayString(const std::shared_ptr<MorrowDBC>& dbc) const
{
    // A prefix that does not convert to a number reads as 0 and so means the whole column.
    if (subpart.isValid() && !isQBNull(subpart) && subpart.toLongLong() != 0)
        return QStringLiteral("%1 (%2)").arg(dbc->escaper()->escapeObject(name), subpart.toString());
    return name;
}

bool SnowflakeIndexColumnEntry::operator==(const SnowflakeIndexColumnEntry& other) const
{
    // An entry with a null name equals nothing, not even itself. The position in the index is not
    // compared.
    if (name.isNull() || other.name.isNull() || name != other.name)
        return false;
    const auto has = [](const QVariant& value) { return value.isValid() && !isQBNull(value); };
    if (has(subpart) && has(other.subpart) && subpart.toLongLong() != other.subpart.toLongLong())
        return false;
    if (!collation.isNull() && !other.collation.isNull() && collation != other.collation)
        return false;
    if (!cardinality.isNull() && !other.cardinality.isNull() && cardinality != other.cardinality)
        return false;
    return true;
}
