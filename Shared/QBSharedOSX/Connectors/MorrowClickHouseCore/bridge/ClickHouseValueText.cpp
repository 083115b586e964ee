#include "ClickHouseValueText.h"

#include "ClickHouseColumnTypes.h"

#include <QString>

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

// One value of ClickHouse's literal syntax inside an array or map text:
// a quoted string (escapes undone), a nested [..], {..} or (..) kept as
// its text, or a bare word or number up to the next separator. Every step
// moves on or fails, so a malformed text ends the reading in one pass.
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

    // *quoted tells a quoted string from a bare one (NULL is bare). False
    // for a string or nesting that does not end, or no value at all.
    bool value(std::string* out, bool* quoted)
    {
        skipBlanks();
        *quoted = false;
        out->clear();
        if (peek() == '\'') {
            *quoted = true;
            ++pos;
            for (;;) {
                if (pos >= text.size())
                    return false;
                const char c = text[pos++];
                if (c == '\'') {
                    // A doubled quote is one quote of the string, as SQL writes it.
                    if (peek() != '\'')
                        return true;
                    *out += '\'';
                    ++pos;
                } else if (c == '\\') {
                    if (pos >= text.size() || !unescape(out))
                        return false;
                } else {
                    *out += c;
                }
            }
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
                else if ((c == ']' || c == '}' || c == ')') && --depth == 0)
                    break;
            }
            if (pos >= text.size())
                return false;
            ++pos;
            out->assign(text.substr(start, pos - start));
            return true;
        }
        const size_t start = pos;
        while (pos < text.size() && text[pos] != ',' && text[pos] != ':' && text[pos] != ']' && text[pos] != '}'
               && text[pos] != ')')
            ++pos;
        out->assign(trimmedView(text.substr(start, pos - start)));
        return !out->empty();
    }
    // The escape after a backslash, as the server writes strings: \b \f \r
    // \n \t \0 \a \v, \xHH, and any other character standing for itself.
    bool unescape(std::string* out)
    {
        const char c = text[pos++];
        switch (c) {
        case 'b': *out += '\b'; return true;
        case 'f': *out += '\f'; return true;
        case 'r': *out += '\r'; return true;
        case 'n': *out += '\n'; return true;
        case 't': *out += '\t'; return true;
        case '0': *out += '\0'; return true;
        case 'a': *out += '\a'; return true;
        case 'v': *out += '\v'; return true;
        case 'x': {
            const auto digit = [](char h) {
                return h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
            };
            if (pos + 2 > text.size() || digit(text[pos]) < 0 || digit(text[pos + 1]) < 0)
                return false;
            *out += char(digit(text[pos]) * 16 + digit(text[pos + 1]));
            pos += 2;
            return true;
        }
        default:
            *out += c;
            return true;
        }
    }
    bool take(char c)
    {
        skipBlanks();
        if (peek() != c)
            return false;
        ++pos;
        return true;
    }
    // The elements of a list whose opening character was taken, up to
    // close: each is read by the step, given its index, and elements are
    // separated by commas. True when the list ends at close and nothing
    // follows it.
    template <class Step>
    bool elements(char close, Step step)
    {
        if (!take(close)) {
            for (size_t index = 0;; ++index) {
                if (!step(index))
                    return false;
                if (take(close))
                    break;
                if (!take(','))
                    return false;
            }
        }
        skipBlanks();
        return atEnd();
    }
};

// An element inside an array or map, as the element's type reads it; false
// when it is malformed itself.
bool renderElement(const std::string& value, bool quoted, const ClickHouseValueText::Type& type, std::string* out)
{
    if (!quoted && value == "NULL") {
        *out = "<nil>";
        return true;
    }
    // A nested array or map is its literal text, read as a field of its type.
    if (type.kind == ClickHouseValueText::Kind::Array || type.kind == ClickHouseValueText::Kind::Map
        || type.kind == ClickHouseValueText::Kind::Tuple) {
        bool malformed = false;
        *out = ClickHouseValueText::render(value, type, &malformed).value_or("<nil>");
        return !malformed;
    }
    // Element texts are already unescaped; render them as a field would be.
    std::string escaped;
    escaped.reserve(value.size());
    for (const char c : value) {
        if (c == '\\' || c == '\t' || c == '\n')
            escaped += '\\';
        escaped += c == '\t' ? 't' : c == '\n' ? 'n' : c;
    }
    bool malformed = false;
    *out = ClickHouseValueText::render(escaped, type, &malformed).value_or("<nil>");
    return !malformed;
}

// A JSON string of the bytes, '/' escaped as the JSON exporter writes it.
void appendJSONString(std::string* out, std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    *out += '"';
    for (const char c : text) {
        switch (c) {
        case '"': *out += "\\\""; break;
        case '\\': *out += "\\\\"; break;
        case '/': *out += "\\/"; break;
        case '\b': *out += "\\b"; break;
        case '\f': *out += "\\f"; break;
        case '\n': *out += "\\n"; break;
        case '\r': *out += "\\r"; break;
        case '\t': *out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                *out += "\\u00";
                *out += hex[(c >> 4) & 0xf];
                *out += hex[c & 0xf];
            } else {
                *out += c;
            }
        }
    }
    *out += '"';
}

// Whether a bare word is a number as JSON writes one.
bool isJSONNumber(std::string_view text)
{
    size_t i = 0;
    const auto digits = [&] {
        const size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i > start;
    };
    if (i < text.size() && text[i] == '-')
        ++i;
    if (i < text.size() && text[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == text.size();
}

// A constant for the texts of nan and the infinities; empty for others.
std::string_view specialFloatText(std::string_view text)
{
    if (text == "nan" || text == "-nan")
        return "NaN";
    if (text == "inf" || text == "+inf")
        return "+Inf";
    if (text == "-inf")
        return "-Inf";
    return {};
}

bool appendLiteralAsJSON(std::string_view literal, std::string* out, int depth);

// One element of a literal; false when it is malformed.
bool appendElementAsJSON(const std::string& value, bool quoted, std::string* out, int depth)
{
    if (quoted) {
        appendJSONString(out, value);
        return true;
    }
    if (value.front() == '[' || value.front() == '{' || value.front() == '(')
        return appendLiteralAsJSON(value, out, depth + 1);
    if (value == "true" || value == "false" || isJSONNumber(value)) {
        *out += value;
        return true;
    }
    if (value == "NULL") {
        *out += "null";
        return true;
    }
    // JSON has no NaN or infinity: the text the grid shows, which the
    // export writes for such a value of its own too; null would read back
    // as NULL.
    if (const std::string_view special = specialFloatText(value); !special.empty()) {
        appendJSONString(out, special);
        return true;
    }
    return false;
}

bool appendLiteralAsJSON(std::string_view literal, std::string* out, int depth)
{
    if (depth > ClickHouseValueText::maxTypeDepth)
        return false;
    LiteralReader reader{literal};
    reader.skipBlanks();
    const char open = reader.peek();
    const bool isMap = open == '{';
    const char close = open == '[' ? ']' : open == '(' ? ')' : open == '{' ? '}' : '\0';
    if (!close || !reader.take(open))
        return false;
    *out += isMap ? '{' : '[';
    std::string value;
    const bool read = reader.elements(close, [&](size_t index) {
        if (index > 0)
            *out += ',';
        bool quoted = false;
        if (!reader.value(&value, &quoted))
            return false;
        if (isMap) {
            // An object's names are texts: a number key goes as its digits.
            appendJSONString(out, value);
            if (!reader.take(':'))
                return false;
            *out += ':';
            if (!reader.value(&value, &quoted))
                return false;
        }
        return appendElementAsJSON(value, quoted, out, depth);
    });
    if (!read)
        return false;
    *out += isMap ? '}' : ']';
    return true;
}

// False when the text is no array literal.
bool renderArray(std::string_view text, const ClickHouseValueText::Type& type, std::string* out)
{
    const ClickHouseValueText::Type element = type.arguments.empty() ? ClickHouseValueText::Type{} : type.arguments[0];
    LiteralReader reader{text};
    if (!reader.take('['))
        return false;
    *out = "[";
    std::string value;
    std::string rendered;
    const bool read = reader.elements(']', [&](size_t index) {
        bool quoted = false;
        if (!reader.value(&value, &quoted) || !renderElement(value, quoted, element, &rendered))
            return false;
        if (index > 0)
            *out += ' ';
        *out += rendered;
        return true;
    });
    if (!read)
        return false;
    *out += ']';
    return true;
}

// False when the text is no tuple literal; each element as its own type.
bool renderTuple(std::string_view text, const ClickHouseValueText::Type& type, std::string* out)
{
    LiteralReader reader{text};
    if (!reader.take('('))
        return false;
    std::string value;
    return reader.elements(')', [&](size_t index) {
        bool quoted = false;
        const ClickHouseValueText::Type element =
            index < type.arguments.size() ? type.arguments[index] : ClickHouseValueText::Type{};
        return reader.value(&value, &quoted) && renderElement(value, quoted, element, out);
    });
}

// False when the text is no map literal.
bool renderMap(std::string_view text, const ClickHouseValueText::Type& type, std::string* out)
{
    const ClickHouseValueText::Type keyType = type.arguments.size() > 0 ? type.arguments[0] : ClickHouseValueText::Type{};
    const ClickHouseValueText::Type valueType = type.arguments.size() > 1 ? type.arguments[1] : ClickHouseValueText::Type{};
    LiteralReader reader{text};
    if (!reader.take('{'))
        return false;
    struct Entry {
        std::string key;
        std::string value;
        double number = 0;
        bool numeric = false;
    };
    std::vector<Entry> entries;
    std::string key;
    std::string value;
    const bool read = reader.elements('}', [&](size_t) {
        bool quotedKey = false;
        bool quotedValue = false;
        Entry entry;
        if (!reader.value(&key, &quotedKey) || !reader.take(':') || !reader.value(&value, &quotedValue) ||
            !renderElement(key, quotedKey, keyType, &entry.key) ||
            !renderElement(value, quotedValue, valueType, &entry.value))
            return false;
        char* end = nullptr;
        entry.number = std::strtod(entry.key.c_str(), &end);
        entry.numeric = !entry.key.empty() && end && *end == '\0' && !std::isnan(entry.number);
        entries.push_back(std::move(entry));
        return true;
    });
    if (!read)
        return false;
    const bool allNumeric = std::all_of(entries.begin(), entries.end(), [](const Entry& e) { return e.numeric; });
    std::stable_sort(entries.begin(), entries.end(), [allNumeric](const Entry& a, const Entry& b) {
        return allNumeric ? a.number < b.number : a.key < b.key;
    });
    *out = "map[";
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i)
            *out += ' ';
        *out += entries[i].key + ':' + entries[i].value;
    }
    *out += ']';
    return true;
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

ClickHouseValueText::Rendered renderedSpan(const char* data, size_t length)
{
    ClickHouseValueText::Rendered rendered;
    rendered.data = data;
    rendered.length = length;
    return rendered;
}

ClickHouseValueText::Rendered renderedInScratch(std::string* scratch, std::string_view text)
{
    ClickHouseValueText::Rendered rendered;
    rendered.scratchOffset = scratch->size();
    rendered.length = text.size();
    scratch->append(text);
    return rendered;
}

} // namespace

ClickHouseValueText::Type ClickHouseValueText::parseType(std::string_view name)
{
    return parseType(name, 0);
}

ClickHouseValueText::Type ClickHouseValueText::parseType(std::string_view name, int depth)
{
    name = trimmedView(name);
    Type type;
    const size_t open = name.find('(');
    const std::string_view head = open == std::string_view::npos ? name : name.substr(0, open);
    std::string_view inside;
    if (open != std::string_view::npos && name.back() == ')')
        inside = name.substr(open + 1, name.size() - open - 2);
    // Deeper levels are shown as the server wrote them.
    if (depth >= maxTypeDepth)
        return type;
    using Types = ClickHouseColumnTypes;
    const unsigned facts = Types::factsOf(QString::fromUtf8(head.data(), qsizetype(head.size())));
    if (facts & Types::Wrapper) {
        Type inner = parseType(inside, depth + 1);
        inner.nullable = inner.nullable || (facts & Types::Nullable);
        return inner;
    }
    if (facts & Types::Float)
        type.kind = facts & Types::SinglePrecision ? Kind::Float32 : Kind::Float64;
    else if (facts & Types::Decimal)
        type.kind = Kind::Decimal;
    else if (facts & Types::Day)
        type.kind = Kind::Date;
    else if (facts & Types::DateTime)
        type.kind = Kind::DateTime;
    else if (facts & Types::DateTime64)
        type.kind = Kind::DateTime64;
    else if (facts & Types::Bool)
        type.kind = Kind::Bool;
    else if (facts & Types::Composite) {
        type.kind = facts & Types::Array ? Kind::Array : facts & Types::Map ? Kind::Map : Kind::Tuple;
        for (const std::string_view argument : typeArguments(inside))
            type.arguments.push_back(parseType(argument, depth + 1));
    }
    return type;
}

std::string ClickHouseValueText::unescapeField(std::string_view field)
{
    std::string out(field);
    out.resize(unescapeInPlace(out.data(), out.size()));
    return out;
}

size_t ClickHouseValueText::unescapeInPlace(char* field, size_t length)
{
    char* const end = field + length;
    char* from = static_cast<char*>(std::memchr(field, '\\', length));
    if (!from)
        return length;
    char* to = from;
    while (from < end) {
        char c = *from++;
        if (c == '\\' && from < end) {
            c = *from++;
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
        *to++ = c;
    }
    return size_t(to - field);
}

std::optional<std::string> ClickHouseValueText::render(std::string_view field, const Type& type, bool* malformed)
{
    std::string copy(field);
    std::string scratch;
    const Rendered rendered = renderInPlace(copy.data(), copy.size(), type, &scratch);
    if (malformed)
        *malformed = rendered.malformed;
    if (rendered.isNull())
        return std::nullopt;
    if (rendered.scratchOffset != Rendered::inField)
        return scratch.substr(rendered.scratchOffset, rendered.length);
    return std::string(rendered.data, rendered.length);
}

ClickHouseValueText::Rendered ClickHouseValueText::renderInPlace(char* field, size_t length, const Type& type,
                                                                std::string* scratch)
{
    const std::string_view text(field, length);
    if (length == 2 && field[0] == '\\' && field[1] == 'N')
        return {};
    switch (type.kind) {
    case Kind::Float32:
    case Kind::Float64: {
        if (isPlainShortForm(text))
            return renderedSpan(field, length);
        const std::string_view special = specialFloatText(text);
        if (!special.empty())
            return renderedSpan(special.data(), special.size());
        // Numbers come in the C locale whatever the process's locale is.
        double value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size())
            return renderedSpan(field, length);
        char buffer[shortestFloatSize];
        const size_t written = writeShortestFloat(value, type.kind == Kind::Float32, buffer);
        return renderedInScratch(scratch, std::string_view(buffer, written));
    }
    // A decimal keeps the scale the server wrote (10.010 of a Decimal(12, 3)),
    // as the server's own CSV does: its digits are the value's.
    case Kind::Decimal:
        return renderedSpan(text.data(), text.size());
    case Kind::Bool: {
        const std::string_view word = text == "1" || text == "true" ? "true" : "false";
        return renderedSpan(word.data(), word.size());
    }
    // Dates, times with their fractions, arrays, maps and tuples as the server
    // writes them: ClickHouse's own literals, which read back as the same
    // values (an array's elements keep their quotes and commas). The server
    // writes an array or map field as the literal itself, with the
    // literal's own escapes ("['it\'s','a\\b']") and no tab-separated
    // escaping over them: the field is shown as it came, and read only to
    // tell a malformed text.
    case Kind::Array:
    case Kind::Map:
    case Kind::Tuple: {
        std::string out;
        const bool read = type.kind == Kind::Array ? renderArray(text, type, &out)
                        : type.kind == Kind::Map   ? renderMap(text, type, &out)
                                                   : renderTuple(text, type, &out);
        Rendered rendered = renderedSpan(field, length);
        rendered.malformed = !read;
        return rendered;
    }
    case Kind::Date:
    case Kind::DateTime64:
    case Kind::DateTime:
    case Kind::Text:
        break;
    }
    return renderedSpan(field, unescapeInPlace(field, length));
}

std::optional<std::string> ClickHouseValueText::literalAsJSON(std::string_view literal)
{
    std::string out;
    if (!appendLiteralAsJSON(literal, &out, 0))
        return std::nullopt;
    return out;
}

std::string ClickHouseValueText::shortestFloat(double value, bool single)
{
    char buffer[shortestFloatSize];
    return std::string(buffer, writeShortestFloat(value, single, buffer));
}

size_t ClickHouseValueText::writeShortestFloat(double value, bool single, char* out)
{
    const auto put = [out](std::string_view text) {
        std::memcpy(out, text.data(), text.size());
        return text.size();
    };
    if (std::isnan(value))
        return put("NaN");
    if (std::isinf(value))
        return put(value > 0 ? "+Inf" : "-Inf");
    char scientific[40];
    // The shortest digits, in scientific form: d.ddde±x.
    const auto result = single ? std::to_chars(scientific, scientific + sizeof scientific, static_cast<float>(value),
                                               std::chars_format::scientific)
                               : std::to_chars(scientific, scientific + sizeof scientific, value,
                                               std::chars_format::scientific);
    const char* at = scientific;
    const char* const end = result.ptr;
    const bool negative = at < end && *at == '-';
    if (negative)
        ++at;
    char digits[32];
    size_t count = 0;
    for (; at < end && *at != 'e'; ++at)
        if (*at != '.' && count < sizeof digits)
            digits[count++] = *at;
    int exponent = 0;
    if (at < end && *++at == '+')
        ++at;
    std::from_chars(at, end, exponent);

    char* o = out;
    if (negative)
        *o++ = '-';
    if (exponent < -4 || exponent >= 6) {
        *o++ = digits[0];
        if (count > 1) {
            *o++ = '.';
            std::memcpy(o, digits + 1, count - 1);
            o += count - 1;
        }
        *o++ = 'e';
        *o++ = exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        if (magnitude < 10)
            *o++ = '0';
        o = std::to_chars(o, o + 4, magnitude).ptr;
    } else if (exponent < 0) {
        *o++ = '0';
        *o++ = '.';
        for (int i = 0; i < -exponent - 1; ++i)
            *o++ = '0';
        std::memcpy(o, digits, count);
        o += count;
    } else {
        const size_t integerDigits = static_cast<size_t>(exponent) + 1;
        std::memcpy(o, digits, std::min(count, integerDigits));
        o += std::min(count, integerDigits);
        for (size_t i = count; i < integerDigits; ++i)
            *o++ = '0';
        if (count > integerDigits) {
            *o++ = '.';
            std::memcpy(o, digits + integerDigits, count - integerDigits);
            o += count - integerDigits;
        }
    }
    return size_t(o - out);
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
