#pragma once

#include "MorrowOracleExport.h"

#include <MorrowCore/Schema/MorrowColumnTypeTable.h>

#include <QStringView>

// What the program knows of Oracle's column types, in one table the result
// set (which columns hold numbers) and the grid (how a cell is shown and
// filtered) read.
class MORROWORACLE_EXPORT OracleColumnTypes {
public:
    enum Fact : unsigned {
        // Holds a number.
        Number = 1u << 0,
        // Holds text.
        Text = 1u << 1,
        // Holds a point in time (DATE, and TIMESTAMP in all its forms).
        Moment = 1u << 2,
    };

    // Whether the type, as the catalogue or a result names it (its
    // precision, as in NUMBER(8,2), not read), has the fact.
    static bool has(QStringView type, Fact fact);

private:
    static const MorrowColumnTypeTable& table();
};
