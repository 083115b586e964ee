#pragma once

#include "MorrowClickHouseCoreExport.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How the bridge reads one TabSeparatedWithNamesAndTypes field and writes
// it as the connector's text: floats in their shortest form, decimals
// without trailing zeros, dates with a time, arrays as "[a b]", maps as
// "map[k:v ...]" ordered by key. A type is parsed once per column.
class MORROWCLICKHOUSECORE_EXPORT ClickHouseValueText {
public:
    enum class Kind { Text, Float32, Float64, Decimal, Date, DateTime, DateTime64, Bool, Array, Map };
    struct Type {
        Kind kind = Kind::Text;
        bool nullable = false;
        std::vector<Type> arguments;
    };

    // "Nullable(Array(String))" and the like; unknown types read as text.
    static Type parseType(std::string_view name);
    // The field as ClickHouse escapes it in tab-separated output (\t, \n,
    // \\, \N for NULL …); nothing for NULL.
    static std::optional<std::string> render(std::string_view field, const Type& type);
    // The escapes of tab-separated output undone.
    static std::string unescapeField(std::string_view field);
    // The shortest text that reads back as the same number: exponent form
    // below 1e-4 and from 1e6 on ("1.234567e+06", "1e-05"), else plain.
    static std::string shortestFloat(double value, bool single);
    // Splits one line of tab-separated output at its tabs.
    static void splitLine(std::string_view line, std::vector<std::string_view>* fields);
};
