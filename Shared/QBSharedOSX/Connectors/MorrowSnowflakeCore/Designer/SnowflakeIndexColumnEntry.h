#pragma once

#include "MorrowSnowflakeCoreExport.h"

#include <QVariant>

#include <memory>

class MorrowDBC;

class MORROWSNOWFLAKECORE_EXPORT SnowflakeIndexColumnEntry {
public:
    QString name;
    // Prefix length; 0 or none for the whole column.
    QVariant subpart;
    QVariant sequenceInIndex;
    QString collation;
    QString cardinality;
    QString null;

    // The bare name, or the escaped name and "(n)" for a prefix.
    QString displayString(const std::shared_ptr<MorrowDBC>& dbc) const;
    bool operator==(const SnowflakeIndexColumnEntry& other) const;
};
