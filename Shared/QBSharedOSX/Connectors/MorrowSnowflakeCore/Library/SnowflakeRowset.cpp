/*
 * Turns JSON rows into one text buffer plus an offset and a length per cell, stored row by row.
 * Both ways of filling it, from raw bytes or from an already parsed array, first clear the old
 * rows, then store a cell either as NULL or by marking a start, appending to m_text and closing
 * the text. Lookup is arithmetic on row and column, so a row must add exactly as many entries as
 * there are columns. Pointers handed out lead into m_text and hold only until the rowset is next
 * filled, cleared or destroyed.
 */
#include "Library/SnowflakeRowset.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <string_view>

namespace {

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The first byte carries the top bits and each following byte six more: U+00E9 becomes C3 A9,
// U+20AC becomes E2 82 AC, U+1F600 becomes F0 9F 98 80.
void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// Reads four hex digits at p; -1 when they are not.
int readHex4(const char* p, const char* end)
{
    if (end - p < 4)
        return -1;
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hexDigit(p[i]);
        if (digit < 0)
            return -1;
        // Takes in one digit at a time: 00E9 runs through 0, 0, 14 and ends at 233.
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

void SFRowset::clear()
{
    m_text.clear();
    m_offsets.clear();
    m_lengths.clear();
    m_columns = 0;
}

void SFRowset::addNull()
{
    // No text can start at -1, so NULL stays distinct from an empty text, which has a real start
    // and length 0. The unused length keeps both lists in step.
    m_offsets.push_back(-1);
    m_lengths.push_back(0);
}

void SFRowset::beginText()
{
    m_start = qint64(m_text.size());
}

void SFRowset::endText()
{
    m_offsets.push_back(m_start);
    // Measured before the NUL is added, so the length leaves the terminator out.
    m_lengths.push_back(qint64(m_text.size()) - m_start);
    m_text += '\0';
}

const char* SFRowset::cell(qsizetype row, int column, qsizetype* length) const
{
    // With 3 columns, row 2, column 1 is entry 2 * 3 + 1 = 7.
    const size_t index = size_t(row) * size_t(m_columns) + size_t(column);
    if (column < 0 || column >= m_columns || row < 0 || index >= m_offsets.size())
        return nullptr;
    const qint64 offset = m_offsets[index];
    if (offset < 0)
        return nullptr;
    if (length)
        *length = qsizetype(m_lengths[index]);
    return m_text.data() + offset;
}

bool SFRowset::assign(const QJsonArray& rows, int columns, QByteArray* error)
{
    clear();
    m_columns = columns;
    for (const QJsonValue& row : rows) {
        const QJsonArray cells = row.toArray();
        // toArray gives an empty array for anything that is not one, so the size test alone would
        // accept such a row when columns is 0.
        if (!row.isArray() || cells.size() != columns) {
            *error = "a row of the result does not have " + QByteArray::number(columns) + " values";
            return false;
        }
        for (const QJsonValue& value : cells) {
            if (value.isNull()) {
                addNull();
                continue;
            }
            beginText();
            if (value.isString()) {
                m_text += value.toString().toStdString();
            } else {
                // Numbers and booleans as their JSON text.
                const QByteArray json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
                // The value was wrapped in an array to be written: 42 comes out as [42], and
                // leaving off the first and last byte gives 42 back.
                m_text.append(json.constData() + 1, size_t(json.size() - 2));
            }
            endText();
        }
    }
    return true;
}

bool SFRowset::parse(const char* data, qsizetype size, int columns, QByteArray* error)
{
    clear();
    m_columns = columns;
    // Enough for the whole parse: unescaping never lengthens a text, and each cell's NUL is paid
    // for by the bracket or comma before it.
    m_text.reserve(size_t(size));
    const char* p = data;
    const char* const end = data + size;
    const auto skip = [&] {
        while (p < end && isJsonSpace(*p))
            ++p;
    };
    const auto fail = [&](const char* why) {
        *error = QByteArray("the result's rows are not valid JSON (") + why + " at byte " +
                 QByteArray::number(qint64(p - data)) + ")";
        return false;
    };
    skip();
    // A whole array of rows, or a chunk's rows without the outer brackets.
    bool outer = false;
    // The byte after the first bracket decides. "[[1],[2]]" has a second bracket there, so p moves
    // on to the first row; "[1],[2]" has a value there, so p stays. "[]" counts as an array
    // without rows, not as one empty row.
    if (p < end && *p == '[') {
        const char* look = p + 1;
        while (look < end && isJsonSpace(*look))
            ++look;
        outer = look < end && (*look == '[' || *look == ']');
        if (outer)
            p = look;
    }
    for (;;) {
        skip();
        if (p >= end || (outer && *p == ']'))
            break;
        if (*p != '[')
            return fail("a row does not start with [");
        ++p;
        int width = 0;
        skip();
        if (p < end && *p == ']') {
            ++p;
        } else {
            for (;;) {
                skip();
                if (p >= end)
                    return fail("the row ends early");
                if (*p == '"') {
                    ++p;
                    beginText();
                    for (;;) {
                        const char* run = p;
                        while (p < end && *p != '"' && *p != '\\')
                            ++p;
                        // Everything up to the next quote or backslash is copied in one piece;
                        // only escapes are handled byte by byte.
                        m_text.append(run, size_t(p - run));
                        if (p >= end)
                            return fail("a text does not end");
                        if (*p == '"') {
                            ++p;
                            break;
                        }
                        ++p;
                        if (p >= end)
                            return fail("an escape does not end");
                        // Steps past the escape letter as well, so in the u case p already stands
                        // on the first hex digit.
                        switch (*p++) {
                        case '"': m_text += '"'; break;
                        case '\\': m_text += '\\'; break;
                        case '/': m_text += '/'; break;
                        case 'b': m_text += '\b'; break;
                        case 'f': m_text += '\f'; break;
                        case 'n': m_text += '\n'; break;
                        case 'r': m_text += '\r'; break;
                        case 't': m_text += '\t'; break;
                        case 'u': {
                            int code = readHex4(p, end);
                            if (code < 0)
                                return fail("a \\u escape is not four hex digits");
                            p += 4;
                            char32_t full = char32_t(code);
                            if (code >= 0xD800 && code < 0xDC00 && end - p >= 6 && p[0] == '\\' && p[1] == 'u') {
                                const int low = readHex4(p + 2, end);
                                if (low >= 0xDC00 && low < 0xE000) {
                                    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                                    full = 0x10000 + ((char32_t(code) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
                                    p += 6;
                                }
                            }
                            appendUtf8(m_text, full);
                            break;
                        }
                        default:
                            return fail("an unknown escape");
                        }
                    }
                    endText();
                } else if (end - p >= 4 && std::string_view(p, 4) == "null") {
                    // Tested before the bare values, which would store it as the text null. A
                    // quoted "null" was taken by the branch above and stays a text.
                    p += 4;
                    addNull();
                } else {
                    // A number or a boolean: its text.
                    const char* start = p;
                    while (p < end && *p != ',' && *p != ']' && !isJsonSpace(*p))
                        ++p;
                    // Reached for "[,1]" and "[1,]", where a comma or bracket stands in place of a
                    // value.
                    if (p == start)
                        return fail("a value is missing");
                    beginText();
                    m_text.append(start, size_t(p - start));
                    endText();
                }
                ++width;
                skip();
                if (p < end && *p == ',') {
                    ++p;
                    continue;
                }
                if (p < end && *p == ']') {
                    ++p;
                    break;
                }
                return fail("a row's values are not separated by commas");
            }
        }
        // One entry too many or too few would shift every later cell in the lookup.
        if (width != columns) {
            *error = "a row of the result has " + QByteArray::number(width) + " values, not " +
                     QByteArray::number(columns);
            return false;
        }
        skip();
        if (p < end && *p == ',')
            ++p;
    }
    return true;
}
