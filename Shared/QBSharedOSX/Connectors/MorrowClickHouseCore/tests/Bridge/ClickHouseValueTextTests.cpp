/*
 * Checks how a field of the server's tab-separated output becomes the text the grid shows or the
 * JSON an export writes. A type name goes through parseType(), and the resulting Type steers
 * render(), which answers no value for NULL and reports a broken array, map or tuple through its
 * malformed flag. literalAsJSON() works from the literal alone, without a type. Further tests hold
 * the functions to their limits: a foreign numeric locale, input cut at awkward places and types
 * nested a hundred thousand deep.
 */
#include "bridge/ClickHouseValueText.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

// A field as it arrives, its type and the text expected for it. C++ doubles the backslashes: "\\N"
// below is the two characters \N, the server's NULL, while an empty field is an empty string.
struct ValueCase {
    const char* type;
    const char* field;
    const char* text; // nullptr: NULL
};

// Fields as the server writes them in tab-separated output, newer types too.
const ValueCase kValueCases[] = {
    {"Float64", "1234567", "1.234567e+06"},
    {"Float64", "123456", "123456"},
    {"Float64", "0.00001", "1e-05"},
    {"Float64", "0.0001", "0.0001"},
    {"Float64", "3.25", "3.25"},
    {"Float64", "-1e300", "-1e+300"},
    {"Float64", "nan", "NaN"},
    {"Float64", "inf", "+Inf"},
    {"Float64", "-inf", "-Inf"},
    {"Float32", "0.1", "0.1"},
    // Decimals keep the scale the server wrote.
    {"Decimal(9, 2)", "12.50", "12.50"},
    {"Decimal(9, 2)", "12.00", "12.00"},
    {"Decimal(12, 3)", "10.010", "10.010"},
    {"Decimal(9, 2)", "-0.10", "-0.10"},
    // Arrays, maps, dates and times in ClickHouse's literal form, which reads back as the same value.
    {"Array(String)", "['a','b']", "['a','b']"},
    {"Array(String)", "['a,b','c\"d']", "['a,b','c\"d']"},
    // The server writes these with the literal's own escapes, no tab-separated escaping over them.
    {"Array(String)", "['it\\'s','x y','back\\\\']", "['it\\'s','x y','back\\\\']"},
    {"Array(String)", "['it''s','t\\tb','z\\0z','\\x41\\xfF','\\a\\b\\f\\v\\r\\n']",
     "['it''s','t\\tb','z\\0z','\\x41\\xfF','\\a\\b\\f\\v\\r\\n']"},
    {"Array(Array(String))", "[['it\\'s'],['a\\\\b']]", "[['it\\'s'],['a\\\\b']]"},
    {"Tuple(String, Array(UInt8))", "('t\\'',[1,2])", "('t\\'',[1,2])"},
    {"Array(Tuple(String, UInt8))", "[('a\\'b',1),('c)',2)]", "[('a\\'b',1),('c)',2)]"},
    {"Array(Array(UInt8))", "[[1,2],[]]", "[[1,2],[]]"},
    {"Array(Nullable(Float64))", "[1234567,NULL,0.5]", "[1234567,NULL,0.5]"},
    {"Map(String, UInt8)", "{'b':2,'a':1}", "{'b':2,'a':1}"},
    {"Map(UInt8, String)", "{10:'x\\ty',9:'y\\'s'}", "{10:'x\\ty',9:'y\\'s'}"},
    {"Date", "2024-03-05", "2024-03-05"},
    {"Date32", "1900-01-01", "1900-01-01"},
    {"DateTime", "2024-03-05 07:08:09", "2024-03-05 07:08:09"},
    {"DateTime64(3, 'UTC')", "2024-03-05 07:08:09.123", "2024-03-05 07:08:09.123"},
    {"Bool", "true", "true"},
    {"Bool", "0", "false"},
    {"Int256", "-57896044618658097711785492504343953926634992332820282019728792003956564819968",
     "-57896044618658097711785492504343953926634992332820282019728792003956564819968"},
    {"Nullable(String)", "\\N", nullptr},
    {"Nullable(Nothing)", "\\N", nullptr},
    {"String", "", ""},
    {"String", "a\\tb\\nc\\\\", "a\tb\nc\\"},
    {"LowCardinality(Nullable(String))", "x", "x"},
    {"Enum8('a' = 1)", "a", "a"},
};

} // namespace

TEST(ClickHouseValueText, RendersEachTypeAsTheConnectorShowsIt)
{
    // The type decides the form: 1234567 as Float64 becomes 1.234567e+06, but inside
    // Array(Nullable(Float64)) it stays 1234567, because a valid literal is passed on as written.
    // Likewise \t turns into a real tab in a String and stays a backslash and a t inside an array.
    for (const ValueCase& c : kValueCases) {
        const auto type = ClickHouseValueText::parseType(c.type);
        const auto text = ClickHouseValueText::render(c.field, type);
        // NULL and an empty text are different answers, so NULL is checked on the optional itself
        // and never reaches the comparison below.
        if (!c.text) {
            EXPECT_FALSE(text.has_value()) << c.type << " " << c.field;
            continue;
        }
        ASSERT_TRUE(text.has_value()) << c.type << " " << c.field;
        EXPECT_EQ(*text, c.text) << c.type << " " << c.field;
    }
}

TEST(ClickHouseValueText, ReadsNumbersInTheCLocaleWhateverTheProcessLocale)
{
    // Copied into a string because a later setlocale() call may overwrite the text its pointer
    // refers to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // Both locales write a decimal comma. If neither is installed the locale stays as it was, and
    // the checks below still run, though they then prove less.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    const auto type = ClickHouseValueText::parseType("Float64");
    // Both directions are covered: under a comma locale, reading 1.5 could stop after the 1, and
    // writing could give 1,234567e+06.
    EXPECT_EQ(ClickHouseValueText::render("1.5", type).value_or(""), "1.5");
    EXPECT_EQ(ClickHouseValueText::shortestFloat(1234567.0, false), "1.234567e+06");
    // The locale belongs to the whole process, so later tests would inherit it.
    std::setlocale(LC_NUMERIC, previous.c_str());
}

// A JSON export's arrays and objects from the literals the server writes:
// every escape undone once, map members in the server's order with their
// keys as texts, numbers as they are, NaN and the infinities as the texts
// the grid shows and the export writes for such a value of its own.
TEST(ClickHouseValueText, LiteralsReadAsJSON)
{
    // In {10:'x\ty',9:'y\'s'} the keys become "10" and "9" in that order, \t stays as JSON's own
    // escape, and \' loses its backslash because JSON needs none there. 18446744073709551615 keeps
    // its digits, which a double could not hold.
    const std::pair<const char*, const char*> cases[] = {
        {"['it\\'s','back\\\\slash','t\\tb','z\\0z','\\x41','a''b','c\"d/e']",
         "[\"it's\",\"back\\\\slash\",\"t\\tb\",\"z\\u0000z\",\"A\",\"a'b\",\"c\\\"d\\/e\"]"},
        {"{'b':2,'a':1}", "{\"b\":2,\"a\":1}"},
        {"{10:'x\\ty',9:'y\\'s'}", "{\"10\":\"x\\ty\",\"9\":\"y's\"}"},
        {"{'k':[1,2],'e':{}}", "{\"k\":[1,2],\"e\":{}}"},
        {"('t\\'',[1,2],NULL)", "[\"t'\",[1,2],null]"},
        {"[('a\\'b',1),('c)',2)]", "[[\"a'b\",1],[\"c)\",2]]"},
        {"[[1,2],[]]", "[[1,2],[]]"},
        {"[1234567,NULL,0.5,-1e-05,inf,-inf,nan]", "[1234567,null,0.5,-1e-05,\"+Inf\",\"-Inf\",\"NaN\"]"},
        {"(+inf,-nan,[nan])", "[\"+Inf\",\"NaN\",[\"NaN\"]]"},
        {"[true,false]", "[true,false]"},
        {"[18446744073709551615,-9223372036854775808]", "[18446744073709551615,-9223372036854775808]"},
        {"[]", "[]"},
    };
    for (const auto& [literal, json] : cases)
        EXPECT_EQ(ClickHouseValueText::literalAsJSON(literal).value_or("<none>"), json) << literal;
    // A refusal gives no value at all, not partial JSON. Numbers follow JSON's grammar, so 01 and
    // 1e fail, and text after the closing bracket spoils an otherwise good literal.
    for (const char* malformed : {"", "x", "['abc", "[1,2", "{'a' 'b'}", "{'a':}", "['a'],x", "[01]", "[1e]", "[word]"})
        EXPECT_FALSE(ClickHouseValueText::literalAsJSON(malformed)) << malformed;
}

TEST(ClickHouseValueText, MalformedArraysAndMapsAreRefusedInOnePass)
{
    // Each once aborted the process, looped for ever or grew without end.
    const std::pair<const char*, const char*> cases[] = {
        {"Map(String, String)", "{'a"},
        {"Map(String, String)", "{'a':'b"},
        {"Map(String, String)", "{a]b}"},
        {"Map(String, String)", "{'a' 'b'}"},
        {"Map(String, String)", "{'a':}"},
        {"Map(String, Array(String))", "{'a':['x',}"},
        {"Array(String)", "['abc"},
        {"Array(String)", "[a:b]"},
        {"Array(String)", "[1,2"},
        {"Array(String)", "['a' 'b']"},
        {"Array(String)", "['a'],x"},
        {"Array(String)", "['a\\\\"},
        {"Array(Array(String))", "[[1,2]"},
        {"Array(Array(String))", "[['a'}]"},
        {"Array(String)", "x"},
        {"Array(String)", "['a\\x4']"},
        {"Array(String)", "['a\\xg0']"},
        {"Array(String)", "['a'']"},
        {"Tuple(String, UInt8)", "('a',1"},
        {"Tuple(String, UInt8)", "('a' 1)"},
        {"Map(String, String)", ""},
    };
    // The inputs end inside a string, an escape or a bracket, miss or misplace a separator, or go
    // on after the end. ['a''] counts as open because '' is an escaped quote, and \x4 fails
    // because \x takes two hex digits.
    for (const auto& [typeName, field] : cases) {
        // Starts as false so that render() has to set it; the well-formed case further down starts
        // from true, so there render() has to clear it.
        bool malformed = false;
        const auto text = ClickHouseValueText::render(field, ClickHouseValueText::parseType(typeName), &malformed);
        EXPECT_TRUE(malformed) << typeName << " " << field;
        // Answered as it came: the server wrote it as a literal, not escaped for the tab-separated form.
        EXPECT_EQ(text.value_or("<null>"), std::string(field)) << typeName << " " << field;
    }
    bool malformed = true;
    EXPECT_EQ(ClickHouseValueText::render("[ 'a' , NULL ]", ClickHouseValueText::parseType("Array(Nullable(String))"),
                                          &malformed),
              "[ 'a' , NULL ]");
    EXPECT_FALSE(malformed);
}

TEST(ClickHouseValueText, DeeplyNestedTypesReadTheirDeepLevelsAsText)
{
    std::string typeName;
    std::string field;
    // Deep enough to use up the stack of a reader that called itself once per level without a
    // bound.
    for (int i = 0; i < 100000; ++i) {
        typeName += "Array(";
        field += '[';
    }
    typeName += "String";
    field += "'x'";
    for (int i = 0; i < 100000; ++i) {
        typeName += ')';
        field += ']';
    }
    const ClickHouseValueText::Type type = ClickHouseValueText::parseType(typeName);
    size_t levels = 0;
    // Follows the first argument down. The level at the limit is no longer an Array, which ends
    // the walk before it asks for an argument there.
    for (const ClickHouseValueText::Type* at = &type; at->kind == ClickHouseValueText::Kind::Array; at = &at->arguments[0])
        ++levels;
    EXPECT_EQ(levels, size_t(ClickHouseValueText::maxTypeDepth));
    bool malformed = true;
    // Levels past the limit are taken as plain text, so the field is still well formed and comes
    // back whole; finding ['x'] below shows that the innermost level survived.
    const auto text = ClickHouseValueText::render(field, type, &malformed);
    EXPECT_FALSE(malformed);
    ASSERT_TRUE(text.has_value());
    // Every level, read as an array or not, is as it came.
    EXPECT_EQ(text->substr(0, 3), "[[[");
    EXPECT_NE(text->find("['x']"), std::string::npos);

    std::string nullableName;
    for (int i = 0; i < 100000; ++i)
        nullableName += "Nullable(";
    nullableName += "Float64" + std::string(100000, ')');
    // Too many wrappers end as Text, although the innermost name is Float64, yet the type still
    // knows that it may be NULL.
    const ClickHouseValueText::Type nullable = ClickHouseValueText::parseType(nullableName);
    EXPECT_EQ(nullable.kind, ClickHouseValueText::Kind::Text);
    EXPECT_TRUE(nullable.nullable);
}
