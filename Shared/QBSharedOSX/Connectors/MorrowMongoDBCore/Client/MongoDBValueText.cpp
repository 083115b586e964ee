/*
 * Turns BSON bytes into relaxed extended JSON, appended to a string the caller owns.
 * appendDocument and appendElement set an iterator on the bytes and start at depth 0; appendValue
 * then switches on the type and returns through appendChildren for nested documents and arrays,
 * one depth further down. Types that JSON lacks are built from the inside out: the inner text is
 * written first, then enclosed by appendWrapper or appendMembers. No state outlives a call. A
 * false result travels straight up and leaves the text written so far in the string, so the caller
 * has to drop it.
 */
#include "Client/MongoDBValueText.h"

#include <QByteArray>

#include <bson/bson.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Named for this file: a unity batch shares file-scope names.
using ValueLayout = MongoDBValueText::Layout;

// indent counts levels, not spaces: 2 gives eight spaces. It must not be negative, because the
// cast to size_t would turn it into a huge length.
void appendIndent(std::string& out, int indent)
{
    out.append(size_t(indent) * 4, ' ');
}

// The buffer holds the longest possible value, the 20 characters of -9223372036854775808, so the
// result of to_chars needs no check.
void appendInteger(std::string& out, qint64 value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Relaxed extended JSON: a finite double as a number that still reads as a
// double ("1.0"), the others as {"$numberDouble": ...}.
void appendDouble(std::string& out, double value, ValueLayout layout, int indent);

// A wrapper object of one member, {"$key": value}, value already written.
void appendWrapper(std::string& out, std::string_view key, const std::string& value, ValueLayout layout, int indent)
{
    // The key goes out unescaped in both layouts, so it must be plain text such as "$oid". The
    // value is copied as it stands: a string brings its own quotes, and an indented object must
    // have been built for indent + 1.
    if (layout == ValueLayout::Compact) {
        out += "{\"";
        out += key;
        out += "\":";
        out += value;
        out += '}';
        return;
    }
    out += "{\n";
    appendIndent(out, indent + 1);
    out += '"';
    out += key;
    out += "\": ";
    out += value;
    out += '\n';
    appendIndent(out, indent);
    out += '}';
}

// Not "quoted": with <iomanip> in the same batch a std::string argument finds std::quoted.
std::string jsonQuoted(std::string_view text)
{
    std::string result;
    MongoDBValueText::appendQuoted(result, text.data(), text.size());
    return result;
}

// An object of several members whose values are already written, in the
// given order (sorted by the caller where the layout wants it).
void appendMembers(std::string& out, const std::vector<std::pair<std::string_view, std::string>>& members,
                   ValueLayout layout, int indent)
{
    // As in appendWrapper, the values are final JSON text, built for indent + 1 where they span
    // lines. Here the keys are quoted and escaped.
    if (layout == ValueLayout::Compact) {
        out += '{';
        for (size_t index = 0; index < members.size(); ++index) {
            if (index)
                out += ',';
            out += jsonQuoted(members[index].first);
            out += ':';
            out += members[index].second;
        }
        out += '}';
        return;
    }
    out += "{\n";
    for (size_t index = 0; index < members.size(); ++index) {
        appendIndent(out, indent + 1);
        out += jsonQuoted(members[index].first);
        out += ": ";
        out += members[index].second;
        out += index + 1 < members.size() ? ",\n" : "\n";
    }
    appendIndent(out, indent);
    out += '}';
}

void appendDouble(std::string& out, double value, ValueLayout layout, int indent)
{
    // Without a format, to_chars gives the shortest text that reads back as the same double. The
    // value 1 comes out as "1" and gets ".0" so that it stays a double for the reader; 0.5 or
    // 1e+300 already shows by its point or exponent what it is and is left alone.
    if (std::isfinite(value)) {
        char buffer[40];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        const std::string_view text(buffer, size_t(result.ptr - buffer));
        out += text;
        if (text.find_first_of(".eEn") == std::string_view::npos)
            out += ".0";
        return;
    }
    // NaN has to be asked for first: it compares false with 0 and would otherwise be written as
    // -Infinity. The names carry their own quotes because appendWrapper adds none.
    const char* name = std::isnan(value) ? "\"NaN\"" : value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    appendWrapper(out, "$numberDouble", name, layout, indent);
}

// Two digits a byte, the high half first, so 0x0a becomes "0a" and the 12 bytes of an ObjectId
// become 24 digits.
void appendHex(std::string& out, const uint8_t* bytes, size_t length)
{
    static const char digits[] = "0123456789abcdef";
    for (size_t index = 0; index < length; ++index) {
        out += digits[bytes[index] >> 4];
        out += digits[bytes[index] & 0x0f];
    }
}

// Declared ahead because these functions call each other in a circle, once round for each level of
// nesting.
bool appendValue(std::string& out, const bson_iter_t& iter, ValueLayout layout, int indent, int depth);
bool appendChildren(std::string& out, bson_iter_t child, bool isArray, ValueLayout layout, int indent, int depth);
bool appendDocumentAt(std::string& out, const uint8_t* data, size_t length, bool isArray, ValueLayout layout, int indent,
                      int depth);

// Documents nest at most this deep (the server's own limit): deeper ones
// are written as "{ ... }" or "[ ... ]", so a hostile document cannot
// exhaust a worker's stack.
constexpr int kMaxValueDepth = 100;

// Where a member lies in its document: iterators are over-aligned, so a list
// keeps these and makes the iterator again.
struct MemberPosition {
    // Counted from the start of the document that directly holds the member, not from the
    // outermost one, and pointing at the element's type byte.
    uint32_t offset;
    uint32_t keyLength;
    // A view into the document's own bytes, so it is good only while those bytes stay in place.
    std::string_view key;
};

// The members of a document or array, the iterator standing before the first.
bool appendChildren(std::string& out, bson_iter_t child, bool isArray, ValueLayout layout, int indent, int depth)
{
    // The outermost document has depth 0, so levels 0 to 99 are written out and a container at
    // depth 100 is replaced. That counts as success, and the rest of the document is still
    // written.
    if (depth >= kMaxValueDepth) {
        out += isArray ? "[ ... ]" : "{ ... }";
        return true;
    }
    // After a recurse, raw and len describe the nested document alone, which is what the stored
    // offsets refer to. They are read before the loop moves the iterator.
    const uint8_t* data = child.raw;
    const size_t length = child.len;
    std::vector<MemberPosition> members;
    while (bson_iter_next(&child))
        members.push_back({child.off, bson_iter_key_len(&child), std::string_view(bson_iter_key(&child), bson_iter_key_len(&child))});
    // Sorted by key, as the base result set's JSON writer sorts them.
    if (!isArray && layout == ValueLayout::Indented) {
        // Keys compare byte by byte, so "Zeta" comes before "alpha", and the stable sort keeps
        // duplicate keys in document order. Arrays are left out because their keys are index
        // texts: sorted, "10" would come before "2".
        std::stable_sort(members.begin(), members.end(),
                         [](const MemberPosition& a, const MemberPosition& b) { return a.key < b.key; });
    }
    const bool indented = layout != ValueLayout::Compact;
    // The opening bracket goes where the text already stands; indent serves the members and the
    // closing bracket. An empty container in an indented layout is therefore "{", a line break and
    // the indented "}".
    out += isArray ? '[' : '{';
    if (indented)
        out += '\n';
    for (size_t index = 0; index < members.size(); ++index) {
        if (indented)
            appendIndent(out, indent + 1);
        if (!isArray) {
            MongoDBValueText::appendQuoted(out, members[index].key.data(), members[index].key.size());
            out += indented ? ": " : ":";
        }
        bson_iter_t member;
        // Sets a fresh iterator straight on the member; the stored key length saves looking for
        // the end of the key again. If that fails, or the member's value cannot be written, the
        // whole document is given up.
        if (!bson_iter_init_from_data_at_offset(&member, data, length, members[index].offset, members[index].keyLength)
            || !appendValue(out, member, layout, indent + 1, depth + 1))
            return false;
        if (index + 1 < members.size())
            out += ',';
        if (indented)
            out += '\n';
    }
    if (indented)
        appendIndent(out, indent);
    out += isArray ? ']' : '}';
    return true;
}

// Passes depth on unchanged, since appendChildren already added one when it called appendValue for
// this member.
bool appendContainer(std::string& out, const bson_iter_t& parent, bool isArray, ValueLayout layout, int indent,
                     int depth)
{
    bson_iter_t child;
    if (!bson_iter_recurse(&parent, &child))
        return false;
    return appendChildren(out, child, isArray, layout, indent, depth);
}

// Writes one value without its key, beginning where the text stands. The cases that write a value
// return true on their own; an end marker, or a type byte not listed, falls out of the switch to
// the false at the end.
bool appendValue(std::string& out, const bson_iter_t& iter, ValueLayout layout, int indent, int depth)
{
    switch (bson_iter_type(&iter)) {
    case BSON_TYPE_DOUBLE:
        appendDouble(out, bson_iter_double(&iter), layout, indent);
        return true;
    case BSON_TYPE_UTF8: {
        uint32_t length = 0;
        const char* text = bson_iter_utf8(&iter, &length);
        MongoDBValueText::appendQuoted(out, text, length);
        return true;
    }
    case BSON_TYPE_DOCUMENT:
        return appendContainer(out, iter, false, layout, indent, depth);
    case BSON_TYPE_ARRAY:
        return appendContainer(out, iter, true, layout, indent, depth);
    case BSON_TYPE_BINARY: {
        bson_subtype_t subtype;
        uint32_t length = 0;
        const uint8_t* bytes = nullptr;
        bson_iter_binary(&iter, &subtype, &length, &bytes);
        // fromRawData wraps the document's bytes without copying them, which is enough because
        // toBase64 makes its own array at once.
        const QByteArray base64 = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(length)).toBase64();
        char type[3];
        static const char digits[] = "0123456789abcdef";
        // The subtype is written as two hex digits: 4 gives "04" and 0x80 gives "80".
        type[0] = digits[(unsigned(subtype) >> 4) & 0x0f];
        type[1] = digits[unsigned(subtype) & 0x0f];
        type[2] = 0;
        std::string inner;
        // The members are listed in key order by hand, so one list serves the sorted layout and
        // the others alike. The inner object is built one level deeper because it becomes the
        // value of the wrapper's member.
        appendMembers(inner, {{"base64", jsonQuoted(std::string_view(base64.constData(), size_t(base64.size())))},
                              {"subType", jsonQuoted(type)}},
                      layout, indent + 1);
        appendWrapper(out, "$binary", inner, layout, indent);
        return true;
    }
    case BSON_TYPE_UNDEFINED:
        appendWrapper(out, "$undefined", "true", layout, indent);
        return true;
    case BSON_TYPE_OID: {
        std::string hex = "\"";
        appendHex(hex, bson_iter_oid(&iter)->bytes, 12);
        hex += '"';
        appendWrapper(out, "$oid", hex, layout, indent);
        return true;
    }
    case BSON_TYPE_BOOL:
        out += bson_iter_bool(&iter) ? "true" : "false";
        return true;
    case BSON_TYPE_DATE_TIME: {
        const qint64 milliseconds = bson_iter_date_time(&iter);
        std::string value;
        // Relaxed: an ISO text for the years 1970 to 9999, else the number.
        if (milliseconds >= 0 && milliseconds <= Q_INT64_C(253402300799999)) {
            value = jsonQuoted(MongoDBValueText::isoDate(milliseconds));
        } else {
            // A date before 1970 ends up as a wrapper in a wrapper: -1 becomes
            // {"$date":{"$numberLong":"-1"}} in the compact layout.
            std::string number = "\"";
            appendInteger(number, milliseconds);
            number += '"';
            appendWrapper(value, "$numberLong", number, layout, indent + 1);
        }
        appendWrapper(out, "$date", value, layout, indent);
        return true;
    }
    case BSON_TYPE_NULL:
        out += "null";
        return true;
    case BSON_TYPE_REGEX: {
        const char* options = nullptr;
        const char* pattern = bson_iter_regex(&iter, &options);
        std::string inner;
        // A null options or pattern text becomes an empty string, because a string_view must not
        // be made from a null pointer.
        appendMembers(inner, {{"options", jsonQuoted(options ? options : "")}, {"pattern", jsonQuoted(pattern ? pattern : "")}},
                      layout, indent + 1);
        appendWrapper(out, "$regularExpression", inner, layout, indent);
        return true;
    }
    case BSON_TYPE_DBPOINTER: {
        uint32_t length = 0;
        const char* collection = nullptr;
        const bson_oid_t* oid = nullptr;
        bson_iter_dbpointer(&iter, &length, &collection, &oid);
        std::string hex = "\"";
        appendHex(hex, oid->bytes, 12);
        hex += '"';
        std::string id;
        // Two levels deeper than the value itself: the $oid wrapper is a member of the inner
        // object, which is a member of $dbPointer.
        appendWrapper(id, "$oid", hex, layout, indent + 2);
        std::string inner;
        appendMembers(inner, {{"$id", id}, {"$ref", jsonQuoted(std::string_view(collection, length))}}, layout, indent + 1);
        appendWrapper(out, "$dbPointer", inner, layout, indent);
        return true;
    }
    case BSON_TYPE_CODE: {
        uint32_t length = 0;
        const char* code = bson_iter_code(&iter, &length);
        appendWrapper(out, "$code", jsonQuoted(std::string_view(code, length)), layout, indent);
        return true;
    }
    case BSON_TYPE_SYMBOL: {
        uint32_t length = 0;
        const char* symbol = bson_iter_symbol(&iter, &length);
        appendWrapper(out, "$symbol", jsonQuoted(std::string_view(symbol, length)), layout, indent);
        return true;
    }
    case BSON_TYPE_CODEWSCOPE: {
        uint32_t length = 0;
        uint32_t scopeLength = 0;
        const uint8_t* scope = nullptr;
        const char* code = bson_iter_codewscope(&iter, &length, &scopeLength, &scope);
        std::string scopeText;
        // The scope is a complete document of its own, so it starts from its bytes and not from
        // the iterator. Passing depth + 1 makes it count towards the nesting limit.
        if (!appendDocumentAt(scopeText, scope, scopeLength, false, layout, indent + 1, depth + 1))
            return false;
        std::vector<std::pair<std::string_view, std::string>> members{{"$code", jsonQuoted(std::string_view(code, length))},
                                                                      {"$scope", scopeText}};
        appendMembers(out, members, layout, indent);
        return true;
    }
    case BSON_TYPE_INT32:
        appendInteger(out, bson_iter_int32(&iter));
        return true;
    case BSON_TYPE_TIMESTAMP: {
        uint32_t timestamp = 0;
        uint32_t increment = 0;
        bson_iter_timestamp(&iter, &timestamp, &increment);
        std::string t;
        std::string i;
        // Both halves are unsigned 32-bit numbers and fit appendInteger's signed 64 bits without
        // turning negative.
        appendInteger(t, timestamp);
        appendInteger(i, increment);
        std::string inner;
        appendMembers(inner, {{"i", i}, {"t", t}}, layout, indent + 1);
        appendWrapper(out, "$timestamp", inner, layout, indent);
        return true;
    }
    case BSON_TYPE_INT64: {
        // A JSON number past 2^53 is no longer exact to most readers (a
        // double): such an integer keeps its $numberLong.
        const qint64 value = bson_iter_int64(&iter);
        constexpr qint64 exactInDouble = Q_INT64_C(1) << 53;
        // 9007199254740992, which is 2^53, is still a plain number; 9007199254740993 goes out as
        // {"$numberLong":"9007199254740993"}.
        if (value > exactInDouble || value < -exactInDouble) {
            std::string number = "\"";
            appendInteger(number, value);
            number += '"';
            appendWrapper(out, "$numberLong", number, layout, indent);
        } else {
            appendInteger(out, value);
        }
        return true;
    }
    case BSON_TYPE_DECIMAL128: {
        bson_decimal128_t value;
        bson_iter_decimal128(&iter, &value);
        char text[BSON_DECIMAL128_STRING];
        bson_decimal128_to_string(&value, text);
        appendWrapper(out, "$numberDecimal", jsonQuoted(text), layout, indent);
        return true;
    }
    case BSON_TYPE_MAXKEY:
        appendWrapper(out, "$maxKey", "1", layout, indent);
        return true;
    case BSON_TYPE_MINKEY:
        appendWrapper(out, "$minKey", "1", layout, indent);
        return true;
    case BSON_TYPE_EOD:
        break;
    }
    return false;
}

bool appendDocumentAt(std::string& out, const uint8_t* data, size_t length, bool isArray, ValueLayout layout, int indent,
                      int depth)
{
    bson_t document;
    // Wraps the bytes without a copy, so they must stay in place for the whole call. It checks the
    // stated length against the given one and the closing zero byte; the elements are first looked
    // at while iterating.
    if (!bson_init_static(&document, data, length))
        return false;
    bson_iter_t iter;
    if (!bson_iter_init(&iter, &document))
        return false;
    return appendChildren(out, iter, isArray, layout, indent, depth);
}

} // namespace

namespace MongoDBValueText {

void appendQuoted(std::string& out, const char* text, size_t length)
{
    static const char digits[] = "0123456789abcdef";
    out += '"';
    for (size_t index = 0; index < length; ++index) {
        // Taken as unsigned so that the bytes of a multi-byte UTF-8 character, 0x80 and up, are
        // not seen as negative and escaped as control characters. They pass through unchanged.
        const unsigned char c = static_cast<unsigned char>(text[index]);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += digits[c >> 4];
                out += digits[c & 0x0f];
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
}

int isoDateChars(qint64 milliseconds, char* out)
{
    qint64 days = milliseconds / 86400000;
    qint64 rest = milliseconds % 86400000;
    // Division rounds towards zero, so a time before 1970 leaves a negative rest. For -1, day 0
    // and rest -1 become day -1 and rest 86399999, which is 1969-12-31T23:59:59.999Z.
    if (rest < 0) {
        rest += 86400000;
        --days;
    }
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
    // Four digits are all the fixed layout has for the year. The answer 0 is given before a
    // character is written to out.
    const int year = int(date.year());
    if (year < 0 || year > 9999)
        return 0;
    // Written digit by digit: a grid fill formats one per document.
    const auto put = [&out](int position, qint64 value, int width) {
        // Filled from the right, so short numbers get leading zeros: 7 at width 2 gives "07".
        for (int index = width - 1; index >= 0; --index) {
            out[position + index] = char('0' + value % 10);
            value /= 10;
        }
    };
    put(0, year, 4);
    out[4] = '-';
    put(5, unsigned(date.month()), 2);
    out[7] = '-';
    put(8, unsigned(date.day()), 2);
    out[10] = 'T';
    put(11, rest / 3600000, 2);
    out[13] = ':';
    // For a rest of 50709123, the division by 60000 gives 845 whole minutes, and 845 % 60 leaves
    // 5: the time is 14:05:09.123.
    put(14, rest / 60000 % 60, 2);
    out[16] = ':';
    put(17, rest / 1000 % 60, 2);
    out[19] = '.';
    put(20, rest % 1000, 3);
    out[23] = 'Z';
    return 24;
}

std::string isoDate(qint64 milliseconds)
{
    // Exactly the 24 characters, with no room for a terminator; the string is built from the
    // returned length.
    char text[24];
    const int length = isoDateChars(milliseconds, text);
    if (length == 0)
        return std::to_string(milliseconds);
    return std::string(text, size_t(length));
}

bool appendDocument(std::string& out, const uint8_t* data, size_t length, bool isArray, Layout layout, int indent)
{
    return appendDocumentAt(out, data, length, isArray, layout, indent, 0);
}

// offset and keyLength must come from an iterator over these same bytes. Only the value is
// written, without its key, and a container found there starts at depth 0 again.
bool appendElement(std::string& out, const uint8_t* data, size_t length, uint32_t offset, uint32_t keyLength,
                   Layout layout, int indent)
{
    bson_iter_t iter;
    if (!bson_iter_init_from_data_at_offset(&iter, data, length, offset, keyLength))
        return false;
    return appendValue(out, iter, layout, indent, 0);
}

} // namespace MongoDBValueText
