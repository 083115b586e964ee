#include "ClickHouseValueText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

std::string_view trimmedView(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The arguments of "Name(a, b(c, d))" split at top-level commas.
std::vector<std::string_view> typeArguments(std::string_view inside)
{
    std::vector<std::string_view> parts;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < inside.size(); ++i) {
        const char c = inside[i];
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (c == ',' && depth == 0) {
            parts.push_back(trimmedView(inside.substr(start, i - start)));
            start = i + 1;
        }
    }
    parts.push_back(trimmedView(inside.substr(start)));
    return parts;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// One value of ClickHouse's literal syntax inside an array or map text:
// a quoted string (escapes undone), a nested [..], {..} or (..) kept as
// its text, or a bare word or number up to the next separator.
struct LiteralReader {
    std::string_view text;
    size_t pos = 0;

    void skipBlanks()
    {
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
    }
    bool atEnd() const { return pos >= text.size(); }
    char peek() const { return pos < text.size() ? text[pos] : '\0'; }

    // *quoted tells a quoted string from a bare one (NULL is bare).
    std::string value(bool* quoted)
    {
        skipBlanks();
        *quoted = false;
        std::string out;
        if (peek() == '\'') {
            *quoted = true;
            ++pos;
            while (pos < text.size() && text[pos] != '\'') {
                if (text[pos] == '\\' && pos + 1 < text.size()) {
                    ++pos;
                    const char c = text[pos];
                    out += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c == '0' ? '\0' : c;
                } else {
                    out += text[pos];
                }
                ++pos;
            }
            ++pos;
            return out;
        }
        if (peek() == '[' || peek() == '{' || peek() == '(') {
            const size_t start = pos;
            int depth = 0;
            bool inQuote = false;
            for (; pos < text.size(); ++pos) {
                const char c = text[pos];
                if (inQuote) {
                    if (c == '\\')
                        ++pos;
                    else if (c == '\'')
                        inQuote = false;
                    continue;
                }
                if (c == '\'')
                    inQuote = true;
                else if (c == '[' || c == '{' || c == '(')
                    ++depth;
                else if ((c == ']' || c == '}' || c == ')') && --depth == 0) {
                    ++pos;
                    break;
                }
            }
            return std::string(text.substr(start, pos - start));
        }
        const size_t start = pos;
        while (pos < text.size() && text[pos] != ',' && text[pos] != ':' && text[pos] != ']' && text[pos] != '}')
            ++pos;
        return std::string(trimmedView(text.substr(start, pos - start)));
    }
    bool take(char c)
    {
        skipBlanks();
        if (peek() != c)
            return false;
        ++pos;
        return true;
    }
};

// An element inside an array or map, as the element's type reads it.
std::string renderElement(const std::string& value, bool quoted, const ClickHouseValueText::Type& type)
{
    if (!quoted && value == "NULL")
        return "<nil>";
    // Element texts are already unescaped; render them as a field would be.
    std::string escaped;
    escaped.reserve(value.size());
    for (const char c : value) {
        if (c == '\\' || c == '\t' || c == '\n')
            escaped += '\\';
        escaped += c == '\t' ? 't' : c == '\n' ? 'n' : c;
    }
    return ClickHouseValueText::render(escaped, type).value_or("<nil>");
}

std::string renderArray(std::string_view text, const ClickHouseValueText::Type& type)
{
    const ClickHouseValueText::Type element = type.arguments.empty() ? ClickHouseValueText::Type{} : type.arguments[0];
    LiteralReader reader{text};
    std::string out = "[";
    if (!reader.take('['))
        return std::string(text);
    bool first = true;
    while (!reader.take(']') && !reader.atEnd()) {
        bool quoted = false;
        const std::string value = reader.value(&quoted);
        if (!first)
            out += ' ';
        first = false;
        out += renderElement(value, quoted, element);
        reader.take(',');
    }
    return out + "]";
}

std::string renderMap(std::string_view text, const ClickHouseValueText::Type& type)
{
    const ClickHouseValueText::Type keyType = type.arguments.size() > 0 ? type.arguments[0] : ClickHouseValueText::Type{};
    const ClickHouseValueText::Type valueType = type.arguments.size() > 1 ? type.arguments[1] : ClickHouseValueText::Type{};
    LiteralReader reader{text};
    if (!reader.take('{'))
        return std::string(text);
    struct Entry {
        std::string key;
        std::string value;
        double number = 0;
        bool numeric = false;
    };
    std::vector<Entry> entries;
    while (!reader.take('}') && !reader.atEnd()) {
        bool quotedKey = false;
        bool quotedValue = false;
        Entry entry;
        const std::string key = reader.value(&quotedKey);
        reader.take(':');
        const std::string value = reader.value(&quotedValue);
        entry.key = renderElement(key, quotedKey, keyType);
        entry.value = renderElement(value, quotedValue, valueType);
        char* end = nullptr;
        entry.number = std::strtod(entry.key.c_str(), &end);
        entry.numeric = !entry.key.empty() && end && *end == '\0';
        entries.push_back(std::move(entry));
        reader.take(',');
    }
    const bool allNumeric = std::all_of(entries.begin(), entries.end(), [](const Entry& e) { return e.numeric; });
    std::stable_sort(entries.begin(), entries.end(), [allNumeric](const Entry& a, const Entry& b) {
        return allNumeric ? a.number < b.number : a.key < b.key;
    });
    std::string out = "map[";
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i)
            out += ' ';
        out += entries[i].key + ':' + entries[i].value;
    }
    return out + "]";
}

std::string renderDecimal(std::string_view text)
{
    std::string out(text);
    const size_t point = out.find('.');
    if (point == std::string::npos)
        return out;
    size_t end = out.size();
    while (end > point + 1 && out[end - 1] == '0')
        --end;
    if (end == point + 1)
        --end;
    out.resize(end);
    if (out == "-0")
        out = "0";
    return out;
}

// The server writes the shortest digits already: a plain decimal whose
// exponent lies in the plain range (-4 to 5) stays as it is, which spares
// parsing and formatting most values.
bool isPlainShortForm(std::string_view text)
{
    size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    const size_t digitsStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    const size_t integerDigits = i - digitsStart;
    if (integerDigits == 0 || integerDigits > 6 || (integerDigits > 1 && text[digitsStart] == '0'))
        return false;
    if (i == text.size())
        return true;
    if (text[i] != '.' || i + 1 == text.size())
        return false;
    size_t fractionStart = ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    if (i != text.size() || text.back() == '0')
        return false;
    if (integerDigits == 1 && text[digitsStart] == '0') {
        // 0.000ddd: at most three zeros after the point keep the plain form.
        size_t zeros = 0;
        while (fractionStart + zeros < text.size() && text[fractionStart + zeros] == '0')
            ++zeros;
        return zeros <= 3;
    }
    return true;
}

std::string renderFloat(std::string_view text, bool single)
{
    if (text == "nan" || text == "-nan")
        return "NaN";
    if (text == "inf" || text == "+inf")
        return "+Inf";
    if (text == "-inf")
        return "-Inf";
    if (isPlainShortForm(text))
        return std::string(text);
    // Numbers come in the C locale whatever the process's locale is.
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::string(text);
    return ClickHouseValueText::shortestFloat(value, single);
}

} // namespace

ClickHouseValueText::Type ClickHouseValueText::parseType(std::string_view name)
{
    name = trimmedView(name);
    Type type;
    const size_t open = name.find('(');
    const std::string_view head = open == std::string_view::npos ? name : name.substr(0, open);
    std::string_view inside;
    if (open != std::string_view::npos && name.back() == ')')
        inside = name.substr(open + 1, name.size() - open - 2);
    if (head == "Nullable" || head == "LowCardinality") {
        Type inner = parseType(inside);
        inner.nullable = inner.nullable || head == "Nullable";
        return inner;
    }
    if (head == "Float32")
        type.kind = Kind::Float32;
    else if (head == "Float64")
        type.kind = Kind::Float64;
    else if (startsWith(head, "Decimal"))
        type.kind = Kind::Decimal;
    else if (head == "Date" || head == "Date32")
        type.kind = Kind::Date;
    else if (head == "DateTime")
        type.kind = Kind::DateTime;
    else if (head == "DateTime64")
        type.kind = Kind::DateTime64;
    else if (head == "Bool")
        type.kind = Kind::Bool;
    else if (head == "Array" || head == "Map") {
        type.kind = head == "Array" ? Kind::Array : Kind::Map;
        for (const std::string_view argument : typeArguments(inside))
            type.arguments.push_back(parseType(argument));
    }
    return type;
}

std::string ClickHouseValueText::unescapeField(std::string_view field)
{
    if (field.find('\\') == std::string_view::npos)
        return std::string(field);
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        char c = field[i];
        if (c == '\\' && i + 1 < field.size()) {
            c = field[++i];
            switch (c) {
            case 'b': c = '\b'; break;
            case 'f': c = '\f'; break;
            case 'r': c = '\r'; break;
            case 'n': c = '\n'; break;
            case 't': c = '\t'; break;
            case '0': c = '\0'; break;
            case 'a': c = '\a'; break;
            case 'v': c = '\v'; break;
            default: break;
            }
        }
        out += c;
    }
    return out;
}

std::optional<std::string> ClickHouseValueText::render(std::string_view field, const Type& type)
{
    if (field == "\\N")
        return std::nullopt;
    switch (type.kind) {
    case Kind::Float32:
    case Kind::Float64:
        return renderFloat(field, type.kind == Kind::Float32);
    case Kind::Decimal:
        return renderDecimal(field);
    case Kind::Date:
        return field.size() == 10 ? std::string(field) + " 00:00:00" : std::string(field);
    case Kind::DateTime64: {
        const size_t point = field.find('.');
        return std::string(point == std::string_view::npos ? field : field.substr(0, point));
    }
    case Kind::Bool:
        return std::string(field == "1" || field == "true" ? "true" : "false");
    case Kind::Array:
        return renderArray(unescapeField(field), type);
    case Kind::Map:
        return renderMap(unescapeField(field), type);
    case Kind::DateTime:
    case Kind::Text:
        break;
    }
    return unescapeField(field);
}

std::string ClickHouseValueText::shortestFloat(double value, bool single)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "+Inf" : "-Inf";
    char buffer[64];
    // The shortest digits, in scientific form: d.ddde±x.
    const auto result = single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value),
                                               std::chars_format::scientific)
                               : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);
    const size_t e = scientific.find('e');
    std::string mantissa = scientific.substr(0, e);
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    const bool negative = !mantissa.empty() && mantissa[0] == '-';
    if (negative)
        mantissa.erase(0, 1);
    std::string digits;
    for (const char c : mantissa)
        if (c != '.')
            digits += c;
    std::string out = negative ? "-" : "";
    if (exponent < -4 || exponent >= 6) {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += '.' + digits.substr(1);
        char exponentText[16];
        std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return out + exponentText;
    }
    if (exponent < 0)
        return out + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    const size_t integerDigits = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= integerDigits)
        return out + digits + std::string(integerDigits - digits.size(), '0');
    return out + digits.substr(0, integerDigits) + '.' + digits.substr(integerDigits);
}

void ClickHouseValueText::splitLine(std::string_view line, std::vector<std::string_view>* fields)
{
    fields->clear();
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields->push_back(line.substr(start));
            return;
        }
        fields->push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}
