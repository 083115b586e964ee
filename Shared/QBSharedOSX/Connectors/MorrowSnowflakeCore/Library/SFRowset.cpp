/*
 * Holds the rows of a result as one flat list of cells, row after row, each an offset and a length
 * into one of two stores. Rows come in through assign, from JSON already parsed, or through parse,
 * which reads raw chunk bytes and unescapes texts in place; gzip chunks have to pass through
 * inflate first. Texts found by parse stay in m_buffer, everything else is copied to m_side, and
 * the kSide bit tells cell() which store to use. Both loaders clear the old rows first and may
 * leave some new ones behind on failure, so their result has to be checked.
 */
#include "Library/SFRowset.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <zlib.h>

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

// Writes the code point as UTF-8 at out; answers the end.
char* putUtf8(char* out, char32_t code)
{
    // Writes one to four bytes, so out needs that much room. U+00E9 takes the second branch and
    // becomes C3 A9.
    if (code < 0x80) {
        *out++ = char(code);
    } else if (code < 0x800) {
        *out++ = char(0xC0 | (code >> 6));
        *out++ = char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out++ = char(0xE0 | (code >> 12));
        *out++ = char(0x80 | ((code >> 6) & 0x3F));
        *out++ = char(0x80 | (code & 0x3F));
    } else {
        *out++ = char(0xF0 | (code >> 18));
        *out++ = char(0x80 | ((code >> 12) & 0x3F));
        *out++ = char(0x80 | ((code >> 6) & 0x3F));
        *out++ = char(0x80 | (code & 0x3F));
    }
    return out;
}

// Reads four hex digits at p; -1 when they are not.
int readHex4(const char* p, const char* end)
{
    if (end - p < 4)
        return -1;
    // Builds the value digit by digit: "00e9" gives 233.
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hexDigit(p[i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

bool SFRowset::isGzip(const QByteArray& data)
{
    // Compares the two bytes that open every gzip stream; shorter data cannot be one.
    return data.size() >= 2 && uchar(data[0]) == 0x1f && uchar(data[1]) == 0x8b;
}

qsizetype SFRowset::chunkLimit(qint64 declared)
{
    // Tested before doubling, so the multiplication below cannot overflow. A negative or very
    // large size gets the general maximum, while 1000 gives 2000 + 65536 = 67536.
    if (declared < 0 || declared >= maxChunkSize / 2)
        return maxChunkSize;
    return qsizetype(declared) * 2 + (qsizetype(1) << 16);
}

bool SFRowset::inflate(const QByteArray& data, qsizetype limit, QByteArray* out, QByteArray* error)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // format.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        *error = "cannot be inflated";
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = uInt(data.size());
    out->clear();
    out->reserve(std::min(data.size() * 4, limit));
    char buffer[1 << 16];
    int result = Z_OK;
    // Gzip data may be several streams in a row. When one ends with input left over, the state is
    // reset and the next stream is appended to the same output.
    while (result != Z_STREAM_END || stream.avail_in > 0) {
        if (result == Z_STREAM_END && inflateReset(&stream) != Z_OK)
            break;
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = ::inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) {
            inflateEnd(&stream);
            *error = "is not valid gzip data";
            return false;
        }
        const qsizetype produced = qsizetype(sizeof buffer - stream.avail_out);
        // Checked before appending, so the output does not grow past the limit however strongly
        // the data is compressed.
        if (out->size() + produced > limit) {
            inflateEnd(&stream);
            out->clear();
            *error = "inflates to more than " + QByteArray::number(qint64(limit)) + " bytes";
            return false;
        }
        out->append(buffer, produced);
        // The input is used up and zlib had room to write more, so the stream was cut short.
        // Leaving with Z_OK makes the check after the loop report it.
        if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            break;
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) {
        *error = "is not valid gzip data";
        return false;
    }
    return true;
}

void SFRowset::clear()
{
    m_buffer.clear();
    m_side.clear();
    m_cells.clear();
    // With no columns, cell() answers null for every position.
    m_columns = 0;
}

void SFRowset::addSide(const char* text, qsizetype length)
{
    // The offset is taken before the text is appended. It is stored instead of a pointer because
    // m_side may move when it grows. The length leaves out the closing zero byte.
    m_cells.push_back({kSide | quint32(m_side.size()), qint32(length)});
    m_side.append(text, size_t(length));
    m_side += '\0';
}

const char* SFRowset::cell(qsizetype row, int column, qsizetype* length) const
{
    const size_t index = size_t(row) * size_t(m_columns) + size_t(column);
    // The column needs its own check, because the index alone would run into the next row: with
    // three columns, row 0 column 3 has the index of row 1 column 0. The pointer returned is good
    // until the rows are replaced or cleared.
    if (column < 0 || column >= m_columns || row < 0 || index >= m_cells.size())
        return nullptr;
    const Cell& found = m_cells[index];
    if (found.length < 0)
        return nullptr;
    if (length)
        *length = found.length;
    return (found.offset & kSide) ? m_side.data() + (found.offset & ~kSide) : m_buffer.constData() + found.offset;
}

bool SFRowset::assign(const QJsonArray& rows, int columns, QByteArray* error)
{
    clear();
    m_columns = columns;
    for (const QJsonValue& row : rows) {
        const QJsonArray cells = row.toArray();
        if (!row.isArray() || cells.size() != columns) {
            *error = "a row of the result does not have " + QByteArray::number(columns) + " values";
            return false;
        }
        for (const QJsonValue& value : cells) {
            if (value.isNull()) {
                m_cells.push_back({});
            } else if (value.isString()) {
                const QByteArray text = value.toString().toUtf8();
                addSide(text.constData(), text.size());
            } else {
                // Numbers and booleans as their JSON text.
                const QByteArray json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
                // The value was wrapped in an array to be written as JSON, so the brackets are cut
                // off again: 12 becomes "[12]", and one byte in, two bytes shorter, is "12".
                addSide(json.constData() + 1, json.size() - 2);
            }
        }
    }
    return true;
}

bool SFRowset::parse(QByteArray data, int columns, QByteArray* error)
{
    clear();
    m_columns = columns;
    // Offsets share their 32 bits with the kSide flag, so every position in the buffer must stay
    // below it.
    if (data.size() >= qsizetype(kSide)) {
        *error = "a result chunk is too large";
        return false;
    }
    m_buffer = std::move(data);
    // The non-const data() gives the buffer its own bytes if they are shared, so unescaping in
    // place does not alter another holder's copy.
    char* const begin = m_buffer.data();
    char* p = begin;
    char* const end = begin + m_buffer.size();
    m_cells.reserve(size_t(m_buffer.size() / 8));
    const auto skip = [&] {
        while (p < end && isJsonSpace(*p))
            ++p;
    };
    const auto fail = [&](const char* why) {
        *error = QByteArray("the result's rows are not valid JSON (") + why + " at byte " +
                 QByteArray::number(qint64(p - begin)) + ")";
        return false;
    };
    skip();
    // A whole array of rows, or a chunk's rows without the outer brackets.
    bool outer = false;
    if (p < end && *p == '[') {
        const char* look = p + 1;
        while (look < end && isJsonSpace(*look))
            ++look;
        // The byte after the first bracket decides. "[[1],[2]]" has an outer array, "[1],[2]"
        // starts directly with a row, and "[]" counts as an outer array without rows.
        outer = look < end && (*look == '[' || *look == ']');
        if (outer)
            p = begin + (look - begin);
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
                    // Unescaped in place: the text never grows, so w stays behind p.
                    ++p;
                    char* const start = p;
                    char* w = p;
                    for (;;) {
                        char* run = p;
                        while (p < end && *p != '"' && *p != '\\')
                            ++p;
                        // Until the first escape w equals run and nothing is copied. After it each
                        // stretch moves left, and memmove is needed because the two ranges can
                        // overlap.
                        if (w != run)
                            std::memmove(w, run, size_t(p - run));
                        w += p - run;
                        if (p >= end)
                            return fail("a text does not end");
                        if (*p == '"')
                            break;
                        ++p;
                        if (p >= end)
                            return fail("an escape does not end");
                        switch (*p++) {
                        case '"': *w++ = '"'; break;
                        case '\\': *w++ = '\\'; break;
                        case '/': *w++ = '/'; break;
                        case 'b': *w++ = '\b'; break;
                        case 'f': *w++ = '\f'; break;
                        case 'n': *w++ = '\n'; break;
                        case 'r': *w++ = '\r'; break;
                        case 't': *w++ = '\t'; break;
                        case 'u': {
                            const int code = readHex4(p, end);
                            if (code < 0)
                                return fail("a \\u escape is not four hex digits");
                            p += 4;
                            char32_t full = char32_t(code);
                            if (code >= 0xD800 && code < 0xDC00 && end - p >= 6 && p[0] == '\\' && p[1] == 'u') {
                                const int low = readHex4(p + 2, end);
                                if (low >= 0xDC00 && low < 0xE000) {
                                    full = 0x10000 + ((char32_t(code) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
                                    p += 6;
                                }
                            }
                            // Six bytes read give at most three written, and a pair's twelve give
                            // four, so the write position cannot overtake p.
                            w = putUtf8(w, full);
                            break;
                        }
                        default:
                            return fail("an unknown escape");
                        }
                    }
                    // The closing quote (or a byte before it) becomes the text's end.
                    *w = '\0';
                    // Steps over the quote without reading it again, since the end mark may just
                    // have replaced it.
                    ++p;
                    m_cells.push_back({quint32(start - begin), qint32(w - start)});
                } else if (end - p >= 4 && std::string_view(p, 4) == "null") {
                    p += 4;
                    // A null still takes a cell, so the values after it keep their column.
                    m_cells.push_back({});
                } else {
                    // A number or a boolean: its text, kept aside with its own end.
                    const char* start = p;
                    while (p < end && *p != ',' && *p != ']' && !isJsonSpace(*p))
                        ++p;
                    // Also catches a comma with nothing after it: in "[1,]" the closing bracket is
                    // met where a value should start, and p does not move.
                    if (p == start)
                        return fail("a value is missing");
                    // Ending the text in place would overwrite the comma or bracket that is read
                    // next.
                    addSide(start, p - start);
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
        // cell() finds a value by row times column count, so one row of another width would shift
        // all rows after it.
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
