#pragma once

#include "MorrowClickHouseCoreExport.h"

#include <MorrowCore/Schema/MorrowColumnTypeTable.h>

#include <QString>
#include <QStringView>

// What the program knows of ClickHouse's column types, in one table that
// the bridge's reading of values, the result set, the grid, its edits and
// the bulk insert read. Names are ClickHouse's own, told apart by case, as
// the server writes them in its results and catalogue.
class MORROWCLICKHOUSECORE_EXPORT ClickHouseColumnTypes {
public:
    enum Fact : unsigned {
        // Int8 to Int256 and UInt8 to UInt256.
        Integer = 1u << 0,
        // A binary floating-point number.
        Float = 1u << 1,
        // Float32: written again in single precision.
        SinglePrecision = 1u << 2,
        // An exact decimal: a bare number literal is a Float64 to the server,
        // which no decimal column takes in an UPDATE.
        Decimal = 1u << 3,
        // A day without a time: Date and Date32.
        Day = 1u << 4,
        // A date and time to the second.
        DateTime = 1u << 5,
        // A date and time with fractions of a second.
        DateTime64 = 1u << 6,
        Bool = 1u << 7,
        // Enum8 and Enum16.
        Enumeration = 1u << 8,
        // Composites, whose literal text the server reads only through a
        // cast to the type.
        Array = 1u << 9,
        Map = 1u << 10,
        Tuple = 1u << 11,
        // Nullable and LowCardinality: the type inside is the column's.
        Wrapper = 1u << 12,
        // Nullable: the column also holds NULL.
        Nullable = 1u << 13,
    };
    static constexpr unsigned Number = Integer | Float | Decimal;
    static constexpr unsigned Moment = Day | DateTime | DateTime64;
    static constexpr unsigned Composite = Array | Map | Tuple;

    // The facts of a type's name alone ("Nullable", "DateTime64"); none for
    // an unknown name.
    static unsigned factsOf(QStringView name) { return table().factsOf(name); }
    // The type inside Nullable(...) and LowCardinality(...), its arguments
    // cut off: "Nullable(DateTime64(3, 'UTC'))" reads "DateTime64".
    static QString baseTypeName(QStringView type);
    // Whether the type, as a result or the catalogue names it, has any of
    // the facts, read through Nullable and LowCardinality.
    static bool has(QStringView type, unsigned facts) { return (factsOf(baseTypeName(type)) & facts) != 0; }

private:
    static const MorrowColumnTypeTable& table();
};
