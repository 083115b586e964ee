#include "bridge/ClickHouseColumnTypes.h"

#include <gtest/gtest.h>

// A type's facts are its base type's, read through Nullable and
// LowCardinality and without its arguments; names are told apart by case.
TEST(ClickHouseColumnTypes, FactsAreTheBaseTypesAsTheServerNamesIt)
{
    using T = ClickHouseColumnTypes;
    const struct {
        const char* type;
        const char* base;
        unsigned facts;
    } cases[] = {
        {"UInt64", "UInt64", T::Integer},
        {" LowCardinality( Nullable(Int8) ) ", "Int8", T::Integer},
        {"Nullable(DateTime64(3, 'UTC'))", "DateTime64", T::DateTime64},
        {"Decimal128(4)", "Decimal128", T::Decimal},
        {"Float32", "Float32", T::Float | T::SinglePrecision},
        {"Date32", "Date32", T::Day},
        {"Enum16('a' = 1)", "Enum16", T::Enumeration},
        {"Array(Nullable(String))", "Array", T::Array},
        {"Map(String, UInt8)", "Map", T::Map},
        {"Tuple(UInt8, String)", "Tuple", T::Tuple},
        // A wrapper left open is read as its own name.
        {"Nullable(Int8", "Nullable", T::Wrapper | T::Nullable},
        {"String", "String", 0},
        {"int64", "int64", 0},
        {"Int", "Int", 0},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        const QString type = QString::fromLatin1(c.type);
        EXPECT_EQ(T::baseTypeName(type), QString::fromLatin1(c.base)) << c.type;
        EXPECT_EQ(T::factsOf(T::baseTypeName(type)), c.facts) << c.type;
    }
    EXPECT_TRUE(T::has(QStringLiteral("Nullable(Decimal(9, 2))"), T::Number));
    EXPECT_TRUE(T::has(QStringLiteral("Nullable(Date)"), T::Moment));
    EXPECT_FALSE(T::has(QStringLiteral("Nullable(String)"), T::Number | T::Moment | T::Composite));
}
