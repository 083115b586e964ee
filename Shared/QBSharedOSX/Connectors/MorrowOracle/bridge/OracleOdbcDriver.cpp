// The bridge's driver over unixODBC. Statements go in and names and texts
// come out as UTF-16 (the W functions), so the session's text reaches us
// whole whatever the process's locale; cells are turned into UTF-8 once
// per row into buffers that are reused from row to row.
#include "bridge/OracleDriver.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

namespace {

// Rows fetched per round trip when every column fits a fixed buffer.
constexpr SQLULEN oracleOdbcRowsPerFetch = 256;
// Columns wider than this (or of unknown width) are read piece by piece.
constexpr SQLULEN oracleOdbcLongColumn = 8000;

// The handle is created on the first call and kept for the life of the process. A failed
// allocation is remembered too: every later call then returns the same null handle, which open()
// turns into DriverMissing.
SQLHENV oracleOdbcEnvironment()
{
    static SQLHENV environment = [] {
        SQLHENV handle = SQL_NULL_HENV;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &handle)))
            return SQLHENV(SQL_NULL_HENV);
        // The ODBC version has to be declared before a connection handle can be allocated from
        // this environment.
        SQLSetEnvAttr(handle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return handle;
    }();
    return environment;
}

// Appends to `out` and leaves what it already holds untouched. A surrogate without its partner
// becomes U+FFFD, so the output never carries a lone surrogate.
void oracleAppendUtf8(std::string& out, const SQLWCHAR* text, size_t units)
{
    const size_t start = out.size();
    // Grows to the worst case once, so the loop can write through a raw pointer without checks.
    // One unit needs at most three bytes (U+20AC gives E2 82 AC), and a surrogate pair needs four
    // for its two units.
    out.resize(start + units * 3);
    char* p = out.data() + start;
    for (size_t i = 0; i < units; ++i) {
        uint32_t c = text[i];
        if (c < 0x80) {
            *p++ = char(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // The units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
            // Skips the low half, which would otherwise be read again as an unpaired surrogate.
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        } else {
            // Two UTF-16 units made this one: four bytes fit in their six.
            *p++ = char(0xF0 | (c >> 18));
            *p++ = char(0x80 | ((c >> 12) & 0x3F));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        }
    }
    // Cuts the unused part of the worst-case space; without this the text would end in zero bytes.
    out.resize(size_t(p - out.data()));
}

// An empty text counts as ASCII.
bool oracleIsAscii(const char* text, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

// Malformed input never stops the conversion: a sequence that is cut short, or a continuation byte
// with no lead, becomes a single U+FFFD and reading goes on behind it.
std::basic_string<SQLWCHAR> oracleToWide(const std::string& utf8)
{
    std::basic_string<SQLWCHAR> out;
    // The byte count is an upper bound for the units: one to three bytes give one unit, and four
    // bytes give two.
    out.reserve(utf8.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t size = utf8.size();
    for (size_t i = 0; i < size;) {
        // The lead byte's marker bits are masked off and tell how many continuation bytes follow.
        // E2 82 AC starts with c = 2 and extra = 2, becomes 0x82 after the second byte and 0x20AC
        // after the third.
        uint32_t c = bytes[i];
        size_t extra = 0;
        if (c >= 0xF0 && c < 0xF8) {
            c &= 0x07;
            extra = 3;
        } else if (c >= 0xE0) {
            c &= 0x0F;
            extra = 2;
        } else if (c >= 0xC0) {
            c &= 0x1F;
            extra = 1;
        } else if (c >= 0x80) {
            c = 0xFFFD;
        }
        ++i;
        for (size_t k = 0; k < extra; ++k, ++i) {
            if (i >= size || (bytes[i] & 0xC0) != 0x80) {
                // The byte that broke the sequence is not consumed, so the outer loop reads it
                // again as the start of the next character.
                c = 0xFFFD;
                break;
            }
            c = (c << 6) | (bytes[i] & 0x3F);
        }
        if (c >= 0x10000) {
            // The way back to a surrogate pair: 0x1F600 leaves 0xF600, whose upper part 0x3D gives
            // D83D and whose low ten bits 0x200 give DE00.
            c -= 0x10000;
            out.push_back(SQLWCHAR(0xD800 + (c >> 10)));
            out.push_back(SQLWCHAR(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(SQLWCHAR(c));
        }
    }
    return out;
}

// Works on its own copy of the text and replaces each occurrence of each secret by six asterisks,
// so the result doesn't show how long the secret was.
std::string oracleScrubbed(std::string text, const std::vector<std::string>& secrets)
{
    for (const std::string& secret : secrets) {
        // An empty string is found at every position, so replacing it would lengthen the text on
        // each turn and the loop would never end.
        if (secret.empty())
            continue;
        // The search resumes behind the six asterisks just written. A secret that itself consists
        // of asterisks would otherwise be found in its own replacement for ever.
        for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 6))
            text.replace(at, secret.size(), "******");
    }
    return text;
}

// Every diagnostic record of the handle, one line each; the first record's state.
std::string oracleDiagnostics(SQLSMALLINT type, SQLHANDLE handle, std::string* firstState = nullptr)
{
    std::string text;
    // Diagnostic records are numbered from 1; the first call that doesn't succeed marks the end of
    // the list.
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR message[2048] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN status = SQLGetDiagRecW(type, handle, record, state, &native, message,
                                                SQLSMALLINT(sizeof message / sizeof message[0]), &length);
        if (!SQL_SUCCEEDED(status))
            break;
        if (record == 1 && firstState) {
            firstState->clear();
            // A SQLSTATE is always five characters; the sixth unit of `state` holds the
            // terminator. `firstState` keeps its old value when the handle has no record.
            oracleAppendUtf8(*firstState, state, 5);
        }
        if (!text.empty())
            text.push_back('\n');
        // For a message longer than the buffer the driver reports the full length, not the length
        // written. The clamp keeps the read within the 2047 units that can be there, and a
        // negative length counts as 0.
        const size_t units = std::min<size_t>(size_t(std::max<SQLSMALLINT>(length, 0)), sizeof message / sizeof message[0] - 1);
        oracleAppendUtf8(text, message, units);
    }
    // A failure thus always has some text, even when the driver left no record.
    return text.empty() ? std::string("unknown driver error") : text;
}

// What a connection and its open statements share: a statement may outlive
// its connection's close, and a cancel from another thread must find every
// statement that runs.
struct OracleOdbcSession {
    SQLHDBC dbc = SQL_NULL_HDBC;
    // Texts that are replaced in every driver message before it leaves this file.
    std::vector<std::string> secrets;
    // Guards `statements` and `closed`, and is held while handles are allocated, cancelled or
    // freed.
    std::mutex lock;
    // The handles that still have to be freed. Membership decides who frees: whoever takes a
    // handle out of the set under the lock does it, and nobody else.
    std::set<SQLHSTMT> statements;
    // Raised by cancel() and close(). Work that began under an older number treats itself as
    // cancelled, so nothing has to be reset before the next statement.
    std::atomic<uint64_t> generation{0};
    bool closed = false;

    // Returns a null handle with `*error` set when the session is closed or the driver refuses.
    // The check and the insertion happen under one lock, so close() can't slip in between and miss
    // the new handle.
    SQLHSTMT allocate(std::string* error)
    {
        std::lock_guard guard(lock);
        SQLHSTMT statement = SQL_NULL_HSTMT;
        if (closed || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &statement))) {
            *error = closed ? "not connected" : oracleScrubbed(oracleDiagnostics(SQL_HANDLE_DBC, dbc), secrets);
            return SQL_NULL_HSTMT;
        }
        statements.insert(statement);
        return statement;
    }
    // Does nothing for a handle that close() has already freed and removed, so owners may call it
    // at any time without a second free.
    void release(SQLHSTMT statement)
    {
        std::lock_guard guard(lock);
        if (statements.erase(statement))
            SQLFreeHandle(SQL_HANDLE_STMT, statement);
    }
    // Call it directly after the failing call: the next ODBC call on the same handle discards
    // these records.
    std::string statementError(SQLHSTMT statement) const
    {
        return oracleScrubbed(oracleDiagnostics(SQL_HANDLE_STMT, statement), secrets);
    }
};

// Numbers, dates and times print in ASCII whatever the session's character
// set: they come as bytes, which spares the driver and us a conversion
// through UTF-16.
bool oracleIsAsciiType(SQLSMALLINT type)
{
    switch (type) {
    case SQL_TINYINT:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIGINT:
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
    case SQL_BIT:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
        return true;
    // Everything else is fetched as UTF-16, except the binary types, which cType() tests first.
    default:
        return false;
    }
}

// One result column: its description and, in block mode, the memory the driver writes into. Once
// SQLBindCol has been given these addresses, `buffer` and `indicators` must not be resized.
struct OracleOdbcColumn {
    std::string name;
    std::string typeName;
    SQLSMALLINT sqlType = 0;
    // The declared size as the driver reports it; 0 means it is unknown, and the column is then
    // read in pieces.
    SQLULEN size = 0;
    bool binary = false;
    bool ascii = false;
    // Bound buffers of the fetched block: one slot of `width` bytes per row.
    std::vector<char> buffer;
    // One entry per row of the block: the value's length in bytes, or SQL_NULL_DATA.
    std::vector<SQLLEN> indicators;
    SQLLEN width = 0;
};

// Owns the statement and reads its result in one of two ways, chosen by describe(): whole blocks
// into bound buffers, or row by row with SQLGetData. describe() has to succeed before the first
// next(). What cell() returns holds only until the following next(), which overwrites the buffers
// behind it.
class OracleOdbcRows final : public OracleDriverRows {
public:
    // `generation` must be the number read before the statement was executed; only then does a
    // cancel during execution show up here.
    OracleOdbcRows(std::shared_ptr<OracleOdbcSession> session, SQLHSTMT statement, uint64_t generation)
        : m_session(std::move(session))
        , m_statement(statement)
        , m_generation(generation)
    {
    }
    ~OracleOdbcRows() override { m_session->release(m_statement); }

    bool describe(std::string* error)
    {
        SQLSMALLINT count = 0;
        // A statement without a result set reports 0 columns. That is a success here, and next()
        // then returns false at once.
        if (!SQL_SUCCEEDED(SQLNumResultCols(m_statement, &count))) {
            *error = m_session->statementError(m_statement);
            return false;
        }
        m_columns.resize(size_t(count));
        m_cells.resize(size_t(count));
        bool anyLong = false;
        for (SQLSMALLINT i = 0; i < count; ++i) {
            OracleOdbcColumn& column = m_columns[size_t(i)];
            SQLWCHAR name[512] = {};
            SQLSMALLINT nameLength = 0, decimals = 0, nullable = 0;
            if (!SQL_SUCCEEDED(SQLDescribeColW(m_statement, SQLUSMALLINT(i + 1), name, 512, &nameLength,
                                               &column.sqlType, &column.size, &decimals, &nullable))) {
                *error = m_session->statementError(m_statement);
                return false;
            }
            // This length counts characters, while the one for the type name below counts bytes. A
            // name that didn't fit is cut at 511 units, leaving out the terminator.
            oracleAppendUtf8(column.name, name, size_t(std::clamp<SQLSMALLINT>(nameLength, 0, 511)));
            SQLWCHAR typeName[256] = {};
            SQLSMALLINT typeLength = 0;
            if (!SQL_SUCCEEDED(SQLColAttributeW(m_statement, SQLUSMALLINT(i + 1), SQL_DESC_TYPE_NAME, typeName,
                                                sizeof typeName, &typeLength, nullptr))) {
                *error = m_session->statementError(m_statement);
                return false;
            }
            // 16 reported bytes are 8 units of two bytes, the length of VARCHAR2.
            oracleAppendUtf8(column.typeName, typeName,
                             std::min<size_t>(size_t(std::max<SQLSMALLINT>(typeLength, 0)) / sizeof(SQLWCHAR), 255));
            column.binary = column.sqlType == SQL_BINARY || column.sqlType == SQL_VARBINARY ||
                            column.sqlType == SQL_LONGVARBINARY;
            column.ascii = oracleIsAsciiType(column.sqlType);
            // Besides the LONG types, an unknown size or one above the limit counts as long: 8000
            // is still bound, 8001 isn't. This keeps the block buffers, which hold 256 slots per
            // column, to a bounded size.
            const bool isLong = column.sqlType == SQL_LONGVARCHAR || column.sqlType == SQL_WLONGVARCHAR ||
                                column.sqlType == SQL_LONGVARBINARY || column.size == 0 ||
                                column.size > oracleOdbcLongColumn;
            anyLong = anyLong || isLong;
        }
        // Block fetch binds every column; one long column makes the whole
        // result read cell by cell, which ODBC allows with any driver.
        m_bound = !anyLong && count > 0;
        if (m_bound && !bindColumns(error))
            return false;
        return true;
    }

    int columnCount() const override { return int(m_columns.size()); }
    const std::string& columnName(int index) const override { return m_columns[size_t(index)].name; }
    const std::string& typeName(int index) const override { return m_columns[size_t(index)].typeName; }
    const OracleDriverCell& cell(int index) const override { return m_cells[size_t(index)]; }
    const std::string& error() const override { return m_error; }

    bool next() override
    {
        // After the end, an error or a cancel no further call reaches the driver, however often
        // next() is called.
        if (m_ended || m_columns.empty())
            return false;
        // Tested before the handle is used, since close() raises the generation and frees the
        // statement. The result then simply ends, with error() left empty.
        if (m_session->generation.load() != m_generation)
            return finish();
        if (m_bound) {
            // Position -1 and 0 fetched rows make the first call fetch. With 300 rows, the 257th
            // call reaches 256 >= 256 and fetches the remaining 44; the 301st reaches 44 >= 44,
            // fetches again and gets SQL_NO_DATA.
            if (++m_position >= SQLLEN(m_fetched)) {
                if (!fetch())
                    return false;
                m_position = 0;
            }
            for (size_t i = 0; i < m_columns.size(); ++i)
                readBound(i);
            return true;
        }
        if (!fetch())
            return false;
        // Columns are read from left to right, because SQLGetData is only guaranteed to work in
        // ascending column order.
        for (size_t i = 0; i < m_columns.size(); ++i) {
            if (!readPieces(i))
                return finish(m_session->statementError(m_statement));
        }
        return true;
    }

private:
    // Always returns false, so a caller can end the result and leave with one return statement.
    bool finish(std::string error = {})
    {
        m_ended = true;
        m_error = std::move(error);
        return false;
    }

    bool fetch()
    {
        const SQLRETURN status = SQLFetch(m_statement);
        if (status == SQL_NO_DATA)
            return finish();
        if (!SQL_SUCCEEDED(status))
            return finish(m_session->statementError(m_statement));
        // A cancel or close may have come while the driver was fetching; the rows of that fetch
        // are then dropped.
        if (m_session->generation.load() != m_generation)
            return finish();
        // Without bound columns each fetch is one row, and no pointer was set through which the
        // driver would report a count.
        if (!m_bound)
            m_fetched = 1;
        return m_fetched > 0 || finish();
    }

    // Returns false only when a column can't be bound. The driver keeps the addresses of
    // `m_fetched` and of the column buffers, so this object must stay where it is; query() holds
    // it by pointer.
    bool bindColumns(std::string* error)
    {
        if (!SQL_SUCCEEDED(SQLSetStmtAttr(m_statement, SQL_ATTR_ROW_BIND_TYPE, SQL_BIND_BY_COLUMN, 0)) ||
            !SQL_SUCCEEDED(SQLSetStmtAttr(m_statement, SQL_ATTR_ROW_ARRAY_SIZE,
                                          reinterpret_cast<SQLPOINTER>(oracleOdbcRowsPerFetch), 0)) ||
            !SQL_SUCCEEDED(SQLSetStmtAttr(m_statement, SQL_ATTR_ROWS_FETCHED_PTR, &m_fetched, 0))) {
            // A driver without block cursors reads row by row.
            m_bound = false;
            return true;
        }
        for (size_t i = 0; i < m_columns.size(); ++i) {
            OracleOdbcColumn& column = m_columns[i];
            // Room for the widest text form of the column (numbers and dates
            // print wider than their declared size) and the terminator.
            const SQLULEN characters = std::max<SQLULEN>(column.size + 8, 48) + 1;
            // A text column of size 100 gets max(108, 48) + 1 = 109 characters, which is 218 bytes
            // with two-byte units. A NUMBER of 38 digits gets 49 bytes, and a binary column of
            // size 16 gets 17.
            column.width = SQLLEN(column.binary  ? column.size + 1
                                  : column.ascii ? characters
                                                 : characters * sizeof(SQLWCHAR));
            column.buffer.assign(size_t(column.width) * oracleOdbcRowsPerFetch, 0);
            column.indicators.assign(oracleOdbcRowsPerFetch, 0);
            if (!SQL_SUCCEEDED(SQLBindCol(m_statement, SQLUSMALLINT(i + 1), cType(column), column.buffer.data(),
                                          column.width, column.indicators.data()))) {
                *error = m_session->statementError(m_statement);
                return false;
            }
        }
        return true;
    }

    // Turns one slot of the current block into a cell. Binary and ASCII cells point straight into
    // the block, while UTF-16 text is converted into the cell's own storage.
    void readBound(size_t index)
    {
        OracleOdbcColumn& column = m_columns[index];
        OracleDriverCell& cell = m_cells[index];
        const SQLLEN indicator = column.indicators[size_t(m_position)];
        cell.isBinary = column.binary;
        // A NULL leaves `data` as a null pointer here, while readPieces() points it at empty
        // storage, so NULL is to be told by `isNull` alone.
        cell.isNull = indicator == SQL_NULL_DATA;
        cell.isUtf8 = true;
        cell.data = nullptr;
        cell.size = 0;
        if (cell.isNull)
            return;
        const char* slot = column.buffer.data() + size_t(m_position) * size_t(column.width);
        if (column.binary) {
            // A negative indicator (length unknown) or one larger than the slot means the value
            // was cut, and the whole slot is taken.
            const SQLLEN length = indicator < 0 || indicator > column.width ? column.width : indicator;
            cell.data = slot;
            cell.size = size_t(length);
            return;
        }
        const SQLLEN unit = column.ascii ? 1 : SQLLEN(sizeof(SQLWCHAR));
        // Text slots end in a terminator that isn't part of the value: of 218 bytes, 216 can be
        // text. An indicator of 10 bytes is therefore 5 units.
        const SQLLEN capacity = column.width - unit;
        const SQLLEN length = indicator < 0 || indicator > capacity ? capacity : indicator;
        if (column.ascii) {
            // Read in place; a driver that wrote other than ASCII is checked later.
            cell.data = slot;
            cell.size = size_t(length);
            cell.isUtf8 = oracleIsAscii(slot, cell.size);
            return;
        }
        cell.storage.clear();
        oracleAppendUtf8(cell.storage, reinterpret_cast<const SQLWCHAR*>(slot), size_t(length) / sizeof(SQLWCHAR));
        cell.data = cell.storage.data();
        cell.size = cell.storage.size();
    }

    static SQLSMALLINT cType(const OracleOdbcColumn& column)
    {
        return column.binary ? SQL_C_BINARY : column.ascii ? SQL_C_CHAR : SQL_C_WCHAR;
    }

    // Reads one cell with repeated SQLGetData calls, each returning the next part of the same
    // value. Returns false on a driver error, which next() then reports.
    bool readPieces(size_t index)
    {
        OracleOdbcColumn& column = m_columns[index];
        OracleDriverCell& cell = m_cells[index];
        cell.storage.clear();
        cell.isBinary = column.binary;
        cell.isNull = false;
        const auto done = [&] {
            cell.data = cell.storage.data();
            cell.size = cell.storage.size();
            cell.isUtf8 = !column.ascii || oracleIsAscii(cell.data, cell.size);
            return true;
        };
        // Declared as SQLWCHAR so that it is aligned for UTF-16; bytes and ASCII use the same 8192
        // bytes.
        SQLWCHAR piece[4096];
        for (;;) {
            SQLLEN indicator = 0;
            const SQLRETURN status =
                SQLGetData(m_statement, SQLUSMALLINT(index + 1), cType(column), piece, sizeof piece, &indicator);
            // Earlier pieces have already used up the value, so what has been collected is
            // complete.
            if (status == SQL_NO_DATA)
                return done();
            if (!SQL_SUCCEEDED(status))
                return false;
            if (indicator == SQL_NULL_DATA) {
                cell.isNull = true;
                return done();
            }
            // A full piece ends in a terminator for text, none for bytes.
            const SQLLEN terminator = column.binary ? 0 : column.ascii ? 1 : SQLLEN(sizeof(SQLWCHAR));
            const SQLLEN room = SQLLEN(sizeof piece) - terminator;
            // The indicator tells what was left before this call, not what was written. A binary
            // value of 20000 bytes reports 20000, 11808 and 3616, from which 8192, 8192 and 3616
            // bytes are taken.
            const SQLLEN got = (indicator == SQL_NO_TOTAL || indicator > room) ? room : indicator;
            if (column.binary || column.ascii)
                cell.storage.append(reinterpret_cast<const char*>(piece), size_t(got));
            else
                oracleAppendUtf8(cell.storage, piece, size_t(got) / sizeof(SQLWCHAR));
            // Plain success means the rest of the value fitted. Success with info means it was
            // cut, and the loop asks for more.
            if (status == SQL_SUCCESS)
                return done();
        }
    }

    std::shared_ptr<OracleOdbcSession> m_session;
    SQLHSTMT m_statement;
    uint64_t m_generation;
    std::vector<OracleOdbcColumn> m_columns;
    std::vector<OracleDriverCell> m_cells;
    std::string m_error;
    // Written by the driver on each block fetch, through the pointer set in bindColumns().
    SQLULEN m_fetched = 0;
    // The current row within the block; -1 until the first fetch.
    SQLLEN m_position = -1;
    bool m_bound = false;
    bool m_ended = false;
};

// Runs one prepared statement again and again; each read() executes it once and collects a text
// and a number from its two output parameters. bind() has to succeed before the first read().
class OracleOdbcLineReader final : public OracleDriverLineReader {
public:
    OracleOdbcLineReader(std::shared_ptr<OracleOdbcSession> session, SQLHSTMT statement)
        : m_session(std::move(session))
        , m_statement(statement)
        , m_line(32768, 0)
    {
    }
    ~OracleOdbcLineReader() override { m_session->release(m_statement); }

    bool bind(std::string* error)
    {
        // The addresses are bound once and written on every execution, so `m_line` must keep its
        // size and this object its place. The buffer's 32768 units hold 32767 characters and a
        // terminator.
        if (!SQL_SUCCEEDED(SQLBindParameter(m_statement, 1, SQL_PARAM_OUTPUT, SQL_C_WCHAR, SQL_WVARCHAR, 32767, 0,
                                            m_line.data(), SQLLEN(m_line.size() * sizeof(SQLWCHAR)), &m_lineLength)) ||
            !SQL_SUCCEEDED(SQLBindParameter(m_statement, 2, SQL_PARAM_OUTPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &m_status,
                                            0, &m_statusLength))) {
            *error = m_session->statementError(m_statement);
            return false;
        }
        return true;
    }

    bool read(std::string* line, int32_t* status, std::string* error) override
    {
        // The line's length is found by looking for the first zero, so a shorter line would
        // otherwise keep the tail of the one before.
        std::fill(m_line.begin(), m_line.end(), SQLWCHAR(0));
        m_status = 1;
        // If the driver reports nothing for the text, it counts as NULL and the line comes back
        // empty.
        m_lineLength = SQL_NULL_DATA;
        m_statusLength = 0;
        const SQLRETURN executed = SQLExecute(m_statement);
        if (!SQL_SUCCEEDED(executed) && executed != SQL_NO_DATA) {
            *error = m_session->statementError(m_statement);
            // Closes the execution but keeps the preparation and the bound parameters, so read()
            // can be called again.
            SQLFreeStmt(m_statement, SQL_CLOSE);
            return false;
        }
        // Some drivers hand output parameters over only once their results are read.
        while (SQLMoreResults(m_statement) == SQL_SUCCESS) {
        }
        SQLFreeStmt(m_statement, SQL_CLOSE);
        line->clear();
        // The output parameters are looked at only after all results have been read.
        if (m_lineLength != SQL_NULL_DATA) {
            size_t units = 0;
            while (units < m_line.size() && m_line[units] != 0)
                ++units;
            oracleAppendUtf8(*line, m_line.data(), units);
        }
        *status = m_statusLength == SQL_NULL_DATA ? 1 : int32_t(m_status);
        return true;
    }

private:
    std::shared_ptr<OracleOdbcSession> m_session;
    SQLHSTMT m_statement;
    std::vector<SQLWCHAR> m_line;
    SQLLEN m_lineLength = 0;
    SQLINTEGER m_status = 0;
    SQLLEN m_statusLength = 0;
};

class OracleOdbcConnection final : public OracleDriverConnection {
public:
    explicit OracleOdbcConnection(std::shared_ptr<OracleOdbcSession> session)
        : m_session(std::move(session))
    {
    }
    // Open rows and line readers may outlive this object: they hold the session themselves, and
    // their release() finds the handle gone from the set.
    ~OracleOdbcConnection() override
    {
        std::string ignored;
        close(&ignored);
    }

    std::unique_ptr<OracleDriverRows> query(const std::string& sql, std::string* error) override
    {
        // Read before the handle is allocated, so a cancel at any moment from here on is noticed.
        const uint64_t generation = m_session->generation.load();
        SQLHSTMT statement = m_session->allocate(error);
        if (!statement)
            return nullptr;
        // The rows object takes over the handle before anything can fail, so each early return
        // below also frees the statement. The error text has to be fetched before that.
        auto rows = std::make_unique<OracleOdbcRows>(m_session, statement, generation);
        std::basic_string<SQLWCHAR> wide = oracleToWide(sql);
        const SQLRETURN status = SQLExecDirectW(statement, wide.data(), SQLINTEGER(wide.size()));
        // SQL_NO_DATA isn't an error: a searched UPDATE or DELETE that touches no row returns it.
        if (!SQL_SUCCEEDED(status) && status != SQL_NO_DATA) {
            *error = m_session->statementError(statement);
            return nullptr;
        }
        if (m_session->generation.load() != generation) {
            *error = "statement cancelled";
            return nullptr;
        }
        if (!rows->describe(error))
            return nullptr;
        return rows;
    }

    // The end of a statement run on its own: its error, or a cancel that
    // came while it ran, and the rows it changed (0 when it failed).
    bool executed(SQLHSTMT statement, SQLRETURN status, bool prepared, uint64_t generation, int64_t* affectedRows,
                  std::string* error)
    {
        // With `prepared` false the statement never ran, and `status` only stands in for a result.
        bool ok = prepared && (SQL_SUCCEEDED(status) || status == SQL_NO_DATA);
        if (!ok)
            *error = m_session->statementError(statement);
        else if (m_session->generation.load() != generation) {
            *error = "statement cancelled";
            ok = false;
        }
        SQLLEN count = 0;
        // SQL_NO_DATA already means 0 rows, so the driver isn't asked. A driver that doesn't know
        // the number gives -1, which is reported as 0 as well.
        if (ok && status != SQL_NO_DATA && !SQL_SUCCEEDED(SQLRowCount(statement, &count)))
            count = 0;
        *affectedRows = count < 0 ? 0 : int64_t(count);
        return ok;
    }

    bool execute(const std::string& sql, int64_t* affectedRows, std::string* error) override
    {
        const uint64_t generation = m_session->generation.load();
        SQLHSTMT statement = m_session->allocate(error);
        if (!statement)
            return false;
        std::basic_string<SQLWCHAR> wide = oracleToWide(sql);
        const SQLRETURN status = SQLExecDirectW(statement, wide.data(), SQLINTEGER(wide.size()));
        const bool ok = executed(statement, status, true, generation, affectedRows, error);
        // Released last, because executed() still needs the handle for its error text and row
        // count.
        m_session->release(statement);
        return ok;
    }

    // Runs a statement whose only parameter is a text it hands back. `*returned` is empty when the
    // statement fails or the value is NULL.
    bool executeReturningText(const std::string& sql, int64_t* affectedRows, std::string* returned,
                              std::string* error) override
    {
        const uint64_t generation = m_session->generation.load();
        SQLHSTMT statement = m_session->allocate(error);
        if (!statement)
            return false;
        std::basic_string<SQLWCHAR> wide = oracleToWide(sql);
        // 4000 characters and a terminator.
        std::vector<SQLWCHAR> text(4001, 0);
        SQLLEN textLength = SQL_NULL_DATA;
        // Stops at the first failure, so the diagnostics executed() reads belong to the step that
        // failed.
        bool ok = SQL_SUCCEEDED(SQLPrepareW(statement, wide.data(), SQLINTEGER(wide.size())))
                  && SQL_SUCCEEDED(SQLBindParameter(statement, 1, SQL_PARAM_OUTPUT, SQL_C_WCHAR, SQL_WVARCHAR, 4000, 0,
                                                    text.data(), SQLLEN(text.size() * sizeof(SQLWCHAR)), &textLength));
        const SQLRETURN status = ok ? SQLExecute(statement) : SQL_ERROR;
        ok = executed(statement, status, ok, generation, affectedRows, error);
        // Some drivers hand output parameters over only once their results are read.
        while (ok && SQLMoreResults(statement) == SQL_SUCCESS) {
        }
        returned->clear();
        if (ok && textLength != SQL_NULL_DATA) {
            size_t units = 0;
            // The last unit is never counted, so a text without a terminator gives at most 4000
            // units.
            while (units + 1 < text.size() && text[units] != 0)
                ++units;
            oracleAppendUtf8(*returned, text.data(), units);
        }
        m_session->release(statement);
        return ok;
    }

    std::unique_ptr<OracleDriverLineReader> prepareLineReader(const std::string& sql, std::string* error) override
    {
        SQLHSTMT statement = m_session->allocate(error);
        if (!statement)
            return nullptr;
        // As in query(), the reader owns the handle from here on, and a failed prepare or bind
        // frees it.
        auto reader = std::make_unique<OracleOdbcLineReader>(m_session, statement);
        std::basic_string<SQLWCHAR> wide = oracleToWide(sql);
        if (!SQL_SUCCEEDED(SQLPrepareW(statement, wide.data(), SQLINTEGER(wide.size())))) {
            *error = m_session->statementError(statement);
            return nullptr;
        }
        if (!reader->bind(error))
            return nullptr;
        return reader;
    }

    // Ends everything open on this connection, including results that are still being read. A
    // statement started afterwards sees the new generation and runs normally. The lock keeps
    // handles from being freed while SQLCancel is called on them.
    void cancel() override
    {
        std::lock_guard guard(m_session->lock);
        // Raised before the cancels go out, so a statement that returns because of one already
        // sees the new number.
        m_session->generation.fetch_add(1);
        for (SQLHSTMT statement : m_session->statements)
            SQLCancel(statement);
    }

    bool setAutocommit(bool on, std::string* error) override
    {
        const SQLRETURN status =
            SQLSetConnectAttr(m_session->dbc, SQL_ATTR_AUTOCOMMIT,
                              reinterpret_cast<SQLPOINTER>(uintptr_t(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF)), 0);
        if (!SQL_SUCCEEDED(status)) {
            *error = oracleScrubbed(oracleDiagnostics(SQL_HANDLE_DBC, m_session->dbc), m_session->secrets);
            return false;
        }
        return true;
    }

    bool endTransaction(bool commit, std::string* error) override
    {
        const SQLRETURN status = SQLEndTran(SQL_HANDLE_DBC, m_session->dbc, commit ? SQL_COMMIT : SQL_ROLLBACK);
        if (!SQL_SUCCEEDED(status)) {
            *error = oracleScrubbed(oracleDiagnostics(SQL_HANDLE_DBC, m_session->dbc), m_session->secrets);
            return false;
        }
        return true;
    }

    // A second call is a success without effect. If the disconnect fails, `closed` stays false and
    // the connection handle is kept, so close() can be tried again.
    bool close(std::string* error) override
    {
        std::lock_guard guard(m_session->lock);
        if (m_session->closed)
            return true;
        // Statements still open (a result set not yet closed by its owner)
        // end here; their owners then find no more rows.
        m_session->generation.fetch_add(1);
        for (SQLHSTMT statement : m_session->statements)
            SQLFreeHandle(SQL_HANDLE_STMT, statement);
        // From here on release() finds nothing to free for the owners that are still alive.
        m_session->statements.clear();
        if (!SQL_SUCCEEDED(SQLDisconnect(m_session->dbc))) {
            *error = oracleScrubbed(oracleDiagnostics(SQL_HANDLE_DBC, m_session->dbc), m_session->secrets);
            return false;
        }
        // A connection handle can be freed only once it is disconnected.
        SQLFreeHandle(SQL_HANDLE_DBC, m_session->dbc);
        m_session->dbc = SQL_NULL_HDBC;
        m_session->closed = true;
        return true;
    }

private:
    std::shared_ptr<OracleOdbcSession> m_session;
};

} // namespace

std::unique_ptr<OracleDriverConnection> OracleDriverConnection::open(const OracleDriverTarget& target,
                                                                     OpenFailure* failure, std::string* error)
{
    *failure = OpenFailure::None;
    SQLHENV environment = oracleOdbcEnvironment();
    auto session = std::make_shared<OracleOdbcSession>();
    session->secrets = target.secrets;
    if (!environment || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment, &session->dbc))) {
        *failure = OpenFailure::DriverMissing;
        *error = "the ODBC driver manager could not be started";
        return nullptr;
    }
    // The login timeout only has an effect when it is set before connecting.
    SQLSetConnectAttr(session->dbc, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(uintptr_t(target.loginTimeoutSeconds)), 0);
    std::basic_string<SQLWCHAR> wide = oracleToWide(target.connectionString);
    SQLSMALLINT outLength = 0;
    // Without a prompt, a connection string that lacks something fails here instead of opening a
    // dialog.
    const SQLRETURN status = SQLDriverConnectW(session->dbc, nullptr, wide.data(), SQLSMALLINT(wide.size()), nullptr, 0,
                                               &outLength, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(status)) {
        std::string state;
        *error = oracleScrubbed(oracleDiagnostics(SQL_HANDLE_DBC, session->dbc, &state), session->secrets);
        // IM002: no such driver; IM003: its library did not load; the
        // driver manager words a missing library file as "Can't open lib".
        const bool missing = state == "IM002" || state == "IM003" ||
                             error->find("[Driver Manager]Can't open lib") != std::string::npos;
        *failure = missing ? OpenFailure::DriverMissing : OpenFailure::Login;
        // No connection object exists yet that would free the handle, so it is done here, after
        // the diagnostics have been read from it.
        SQLFreeHandle(SQL_HANDLE_DBC, session->dbc);
        session->dbc = SQL_NULL_HDBC;
        session->closed = true;
        return nullptr;
    }
    auto connection = std::make_unique<OracleOdbcConnection>(session);
    // The statements run in their given order and the first failure fails the whole open. Leaving
    // then destroys `connection`, whose destructor disconnects.
    for (const std::string& statement : target.sessionSetup) {
        int64_t ignored = 0;
        if (!connection->execute(statement, &ignored, error)) {
            *failure = OpenFailure::Login;
            return nullptr;
        }
    }
    return connection;
}
