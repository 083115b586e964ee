#pragma once

#include "MorrowSnowflakeCoreExport.h"

#include <MorrowCore/Schema/MorrowColumnTypeTable.h>

#include <QString>
#include <QStringList>

// What the program knows of Snowflake's column types, in one table the
// designer's Type list and the grid's edits read.
class MORROWSNOWFLAKECORE_EXPORT SnowflakeColumnTypes {
public:
    enum Fact : unsigned {
        // Holds a number: an edited value that reads as one is written bare.
        Number = 1u << 0,
    };
    // The designer's Type list, in its order.
    static const QStringList& names() { return table().names(); }
    // Whether the type (any case; its size and words after its name, as in
    // NUMBER(38,0) or DOUBLE PRECISION, are not read) has the fact.
    static bool has(const QString& type, Fact fact);

private:
    static const MorrowColumnTypeTable& table();
};
