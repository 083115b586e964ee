#pragma once

#include "MorrowClickHouseCoreExport.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How the bridge reads one TabSeparatedWithNamesAndTypes field and writes
// it as the connector's text: floats in their shortest form, decimals
// without trailing zeros, booleans as true and false; dates, times, arrays,
// maps and tuples in ClickHouse's own literal form as the server writes them
// ("['it\\'s','c\"d']", "{'k':1}"), so an exported value reads back. A type is parsed once per column.
class MORROWCLICKHOUSECORE_EXPORT ClickHouseValueText {
public:
    enum class Kind { Text, Float32, Float64, Decimal, Date, DateTime, DateTime64, Bool, Array, Map, Tuple };
    struct Type {
        Kind kind = Kind::Text;
        bool nullable = false;
        std::vector<Type> arguments;
    };

    // Where renderInPlace put a value: nowhere (SQL NULL), at data (inside
    // the field or a constant), or at scratchOffset in the caller's scratch.
    struct Rendered {
        static constexpr size_t inField = size_t(-1);
        const char* data = nullptr;
        size_t length = 0;
        size_t scratchOffset = inField;
        // An array, map or tuple text that does not read as one: the field as it came.
        bool malformed = false;
        bool isNull() const { return !data && scratchOffset == inField; }
    };

    // "Nullable(Array(String))" and the like; unknown types read as text,
    // and so do the levels below maxTypeDepth.
    static constexpr int maxTypeDepth = 32;
    // Each level's name is read in ClickHouseColumnTypes.
    static Type parseType(std::string_view name);
    // The field as ClickHouse escapes it in tab-separated output (\t, \n,
    // \\, \N for NULL …), but for arrays, maps and tuples, which come as
    // their literals; nothing for NULL. *malformed tells an array, map or
    // tuple text that does not read as one (answered as it came).
    static std::optional<std::string> render(std::string_view field, const Type& type, bool* malformed = nullptr);
    // The same, reading a row without copies: escapes are undone and cuts
    // made inside the field; only texts that grow (floats written again)
    // are appended to the scratch, which keeps its capacity from row to row.
    static Rendered renderInPlace(char* field, size_t length, const Type& type, std::string* scratch);
    // An array, map or tuple literal as the server writes it, as JSON: an
    // array as an array, a tuple as an array of its elements, a map as an
    // object whose names are the keys' texts; quoted elements as strings
    // (escapes undone), NULL as null, true and false as they are, numbers
    // as their digits (inf and nan, which JSON cannot hold, as the strings
    // "+Inf", "-Inf" and "NaN" the grid shows and the export writes for such
    // a value of its own).
    // Nothing for a text that does not read as a literal.
    static std::optional<std::string> literalAsJSON(std::string_view literal);
    // The escapes of tab-separated output undone.
    static std::string unescapeField(std::string_view field);
    // The same inside the field; answers the new length (never longer).
    static size_t unescapeInPlace(char* field, size_t length);
    // The shortest text that reads back as the same number: exponent form
    // below 1e-4 and from 1e6 on ("1.234567e+06", "1e-05"), else plain.
    static std::string shortestFloat(double value, bool single);
    // The same into out (at least shortestFloatSize bytes); answers the length.
    static constexpr size_t shortestFloatSize = 48;
    static size_t writeShortestFloat(double value, bool single, char* out);
    // Splits one line of tab-separated output at its tabs.
    static void splitLine(std::string_view line, std::vector<std::string_view>* fields);

private:
    static Type parseType(std::string_view name, int depth);
};
