// The fake driver's ODBC entry points (ANSI; the driver manager converts
// the application's W calls) and its script.
#include "FakeOdbcDriver.h"

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Keeps one process-wide script and record, set and read by the morrow_ functions, and answers
// ODBC calls from it. SQLExecDirect, or SQLPrepare followed by SQLExecute, leads to fakeRun, which
// records the SQL, picks a rule and copies it into the statement; SQLFetch and SQLGetData then
// walk that copy. Output parameters must be bound before execution, because fakeRun writes through
// the bound pointers. Failures are queued on the handle, where SQLGetDiagRec and SQLGetDiagField
// find them. One mutex guards the shared state, and a condition variable lets SQLCancel wake a
// blocked execution.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct FakeCell {
    // No value means SQL NULL, which is distinct from an empty text.
    std::optional<std::string> value;
    bool binary = false;
};

struct FakeColumn {
    std::string name;
    std::string type;
    bool binary = false;
    // Described as a number, which the bridge reads as bytes.
    bool numeric = false;
};

// One scripted answer. fakeRun checks waitForCancel first, then hasError, and only then uses the
// columns and rows, so a rule that sets several of them acts on the first in that order.
struct FakeRule {
    std::string match;
    std::vector<FakeColumn> columns;
    std::vector<std::vector<FakeCell>> rows;
    // Reported by SQLRowCount as given; it is not derived from the number of rows.
    long long rowCount = 0;
    bool hasError = false;
    std::string state, message;
    long native = 0;
    bool waitForCancel = false;
    // The text a RETURNING … INTO ? hands to its output parameter; when a
    // rule gives none, a fresh ROWID-like text, as the server gives each row.
    std::optional<std::string> returning;
};

struct FakeDiagnostic {
    std::string state;
    long native = 0;
    std::string message;
};

// Shared by all handles and by the test's own calls. The members are read and changed with lock
// held, and cancelled waits on that same lock.
struct FakeState {
    std::mutex lock;
    std::condition_variable cancelled;
    std::optional<FakeDiagnostic> connectError;
    std::vector<FakeRule> rules;
    // Lines waiting for GET_LINE; each call takes one from the front, so a line is handed out
    // once.
    std::vector<std::string> output;
    QJsonArray connections;
    QJsonArray statements;
    MorrowFakeOdbcResponderFunction responder = nullptr;
    // ROWIDs handed out so far.
    unsigned long long rowSerial = 0;
};

// The function-local static is built on first use, and the language makes that initialisation
// thread-safe, so it needs no lock of its own.
FakeState& fakeState()
{
    static FakeState state;
    return state;
}

// The part common to environment, connection and statement handles. It has no virtual destructor,
// so SQLFreeHandle has to delete through the type that was allocated.
struct FakeHandle {
    SQLSMALLINT type;
    std::vector<FakeDiagnostic> diagnostics;
};

// A binding as the caller gave it: the pointers refer to the caller's memory, which must stay
// valid until the statement has been executed.
struct FakeParameter {
    SQLSMALLINT cType = 0;
    SQLPOINTER value = nullptr;
    SQLLEN length = 0;
    SQLLEN* indicator = nullptr;
};

// The diagnostic functions cast the raw handle straight to FakeHandle, so that base must stay at
// the start of the object. A virtual method or another base placed before it could move it and
// break those casts.
struct FakeStatement : FakeHandle {
    std::string sql;
    // A copy of the matched rule, so a new script cannot change rows that are still being fetched.
    FakeRule result;
    // Index of the current row; -1 means before the first one, where SQLGetData refuses to read.
    long long position = -1;
    // One entry per column: how much of the current cell SQLGetData has handed out. For NULL and
    // empty cells, 1 only marks the cell as read.
    std::vector<size_t> offsets;
    std::vector<FakeParameter> parameters;
    bool cancel = false;
    long long affected = 0;
};

// Queues the diagnostic and returns SQL_ERROR, so an entry point can fail with a single return
// statement. The driver manager fetches the text later from the same handle.
SQLRETURN fakeFail(FakeHandle* handle, const std::string& state, const std::string& message, long native = 0)
{
    handle->diagnostics.push_back({state, native, message});
    return SQL_ERROR;
}

std::u16string fakeUtf16(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toStdU16String();
}

// Copies the rest of a value from offset into a caller's buffer as ODBC
// asks: text ends with a terminator, the indicator tells what was left.
SQLRETURN fakeCopyOut(FakeHandle* handle, const std::string& bytes, size_t* offset, SQLSMALLINT cType,
                      SQLPOINTER target, SQLLEN length, SQLLEN* indicator)
{
    // The offset counts bytes of the converted data, not of the UTF-8 source, so the successive
    // reads of one cell must all ask for the same cType.
    std::string data = bytes;
    size_t unit = 1;
    if (cType == SQL_C_WCHAR) {
        const std::u16string wide = fakeUtf16(bytes);
        data.assign(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
        unit = 2;
    }
    // The test for a non-zero offset lets an empty value through once, so the caller gets a
    // success with length 0 before SQL_NO_DATA. It also keeps the subtraction below from wrapping.
    if (*offset > 0 && *offset >= data.size())
        return SQL_NO_DATA;
    const size_t remaining = data.size() - *offset;
    const size_t terminator = cType == SQL_C_BINARY ? 0 : unit;
    // Room excludes the terminator. Ten characters read as SQL_C_CHAR into 5 bytes arrive as 4, 4
    // and 2, with the indicator at 10, 6 and 2; the first two calls return SQL_SUCCESS_WITH_INFO,
    // the third SQL_SUCCESS and a fourth SQL_NO_DATA.
    size_t room = length > SQLLEN(terminator) ? size_t(length) - terminator : 0;
    // Keeps a UTF-16 code unit from being split between two reads: a 7-byte buffer leaves 5 bytes
    // after the terminator, of which 4 are used.
    room -= room % unit;
    const size_t copied = std::min(room, remaining);
    if (target && length > 0) {
        std::memcpy(target, data.data() + *offset, copied);
        if (terminator)
            std::memset(static_cast<char*>(target) + copied, 0, terminator);
    }
    // Set before the offset moves on, so it tells what was left at the start of this call,
    // including the bytes just copied.
    if (indicator)
        *indicator = SQLLEN(remaining);
    *offset += copied;
    if (copied < remaining) {
        handle->diagnostics.push_back({"01004", 0, "String data, right truncated"});
        return SQL_SUCCESS_WITH_INFO;
    }
    // An empty value copies nothing and would leave the offset at 0, so every further call would
    // succeed again. Setting it to 1 makes the next call return SQL_NO_DATA.
    if (remaining == 0)
        *offset = 1;
    return SQL_SUCCESS;
}

FakeCell fakeCell(const QJsonValue& value)
{
    FakeCell cell;
    if (value.isNull())
        return cell;
    if (value.isObject()) {
        cell.binary = true;
        cell.value = QByteArray::fromHex(value.toObject().value(QStringLiteral("hex")).toString().toLatin1()).toStdString();
        return cell;
    }
    // QJsonValue::toString gives an empty text for anything but a string, so a number has to be
    // scripted as "1" and not as 1.
    cell.value = value.toString().toStdString();
    return cell;
}

} // namespace

// Used both for the script's rules and for a responder's reply. Absent keys keep their defaults,
// so an empty object becomes a rule that succeeds without rows.
static FakeRule fakeRuleFrom(const QJsonObject& object)
{
    FakeRule rule;
    rule.match = object.value(QStringLiteral("match")).toString().toStdString();
    for (const QJsonValue& column : object.value(QStringLiteral("columns")).toArray()) {
        const QJsonObject c = column.toObject();
        rule.columns.push_back({c.value(QStringLiteral("name")).toString().toStdString(),
                                c.value(QStringLiteral("type")).toString().toStdString(),
                                c.value(QStringLiteral("binary")).toBool(),
                                c.value(QStringLiteral("numeric")).toBool()});
    }
    for (const QJsonValue& row : object.value(QStringLiteral("rows")).toArray()) {
        std::vector<FakeCell> cells;
        for (const QJsonValue& cell : row.toArray())
            cells.push_back(fakeCell(cell));
        rule.rows.push_back(cells);
    }
    rule.rowCount = object.value(QStringLiteral("rowCount")).toInteger();
    if (object.contains(QStringLiteral("error"))) {
        const QJsonObject error = object.value(QStringLiteral("error")).toObject();
        rule.hasError = true;
        rule.state = error.value(QStringLiteral("state")).toString().toStdString();
        rule.native = long(error.value(QStringLiteral("native")).toInteger());
        rule.message = error.value(QStringLiteral("message")).toString().toStdString();
    }
    rule.waitForCancel = object.value(QStringLiteral("waitForCancel")).toBool();
    // Tests for the key and not for its text, so an empty "returning" is handed over as empty,
    // while a missing one leads to a generated ROWID.
    if (object.contains(QStringLiteral("returning")))
        rule.returning = object.value(QStringLiteral("returning")).toString().toStdString();
    return rule;
}

// Starts a test afresh: old rules, output lines and records go before the new ones are read. The
// responder and the ROWID counter survive, so a responder has to be removed by setting it to null.
FAKE_EXPORT void morrow_fake_odbc_script(const char* json)
{
    const QJsonObject script = QJsonDocument::fromJson(QByteArray(json)).object();
    auto& state = fakeState();
    std::lock_guard guard(state.lock);
    state.rules.clear();
    state.output.clear();
    state.connectError.reset();
    state.connections = {};
    state.statements = {};
    if (script.contains(QStringLiteral("connectError"))) {
        const QJsonObject error = script.value(QStringLiteral("connectError")).toObject();
        state.connectError = FakeDiagnostic{error.value(QStringLiteral("state")).toString().toStdString(), 0,
                                            error.value(QStringLiteral("message")).toString().toStdString()};
    }
    for (const QJsonValue& value : script.value(QStringLiteral("rules")).toArray())
        state.rules.push_back(fakeRuleFrom(value.toObject()));
    for (const QJsonValue& line : script.value(QStringLiteral("output")).toArray())
        state.output.push_back(line.toString().toStdString());
}

FAKE_EXPORT void morrow_fake_odbc_responder(MorrowFakeOdbcResponderFunction responder)
{
    auto& state = fakeState();
    std::lock_guard guard(state.lock);
    state.responder = responder;
}

// Returns a snapshot and leaves the records in place, so a later call repeats them along with
// whatever has come since.
FAKE_EXPORT char* morrow_fake_odbc_received()
{
    auto& state = fakeState();
    std::lock_guard guard(state.lock);
    const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("connections"), state.connections},
                                                      {QStringLiteral("statements"), state.statements}})
                                .toJson(QJsonDocument::Compact);
    // The extra byte takes in the terminator that QByteArray keeps after its data. The block comes
    // from malloc to match the free in morrow_fake_odbc_free.
    char* copy = static_cast<char*>(std::malloc(size_t(json.size()) + 1));
    std::memcpy(copy, json.constData(), size_t(json.size()) + 1);
    return copy;
}

FAKE_EXPORT void morrow_fake_odbc_free(char* text)
{
    std::free(text);
}

FAKE_EXPORT SQLRETURN SQLAllocHandle(SQLSMALLINT type, SQLHANDLE, SQLHANDLE* output)
{
    // The parent handle is ignored. Only statements carry more than a type and diagnostics, so
    // environments and connections share the plain FakeHandle.
    if (type == SQL_HANDLE_STMT)
        *output = new FakeStatement{{type, {}}, {}, {}, -1, {}, {}, false, 0};
    else
        *output = new FakeHandle{type, {}};
    return SQL_SUCCESS;
}

FAKE_EXPORT SQLRETURN SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle)
{
    if (type == SQL_HANDLE_STMT)
        delete static_cast<FakeStatement*>(handle);
    else
        delete static_cast<FakeHandle*>(handle);
    return SQL_SUCCESS;
}

FAKE_EXPORT SQLRETURN SQLSetEnvAttr(SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER)
{
    return SQL_SUCCESS;
}

FAKE_EXPORT SQLRETURN SQLSetConnectAttr(SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER)
{
    return SQL_SUCCESS;
}

FAKE_EXPORT SQLRETURN SQLGetInfo(SQLHDBC, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT length, SQLSMALLINT* outLength)
{
    const char* text = type == SQL_DRIVER_ODBC_VER ? "03.80" : "";
    // strncpy writes no terminator when the text fills the buffer, hence the explicit zero. A
    // 4-byte buffer receives "03." of "03.80", while outLength still reports the full 5.
    if (value && length > 0) {
        std::strncpy(static_cast<char*>(value), text, size_t(length));
        static_cast<char*>(value)[length - 1] = 0;
    }
    if (outLength)
        *outLength = SQLSMALLINT(std::strlen(text));
    return SQL_SUCCESS;
}

FAKE_EXPORT SQLRETURN SQLDriverConnect(SQLHDBC dbc, SQLHWND, SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out,
                                       SQLSMALLINT outMax, SQLSMALLINT* outLength, SQLUSMALLINT)
{
    const std::string text = inLength == SQL_NTS ? std::string(reinterpret_cast<char*>(in))
                                                 : std::string(reinterpret_cast<char*>(in), size_t(inLength));
    auto& state = fakeState();
    std::lock_guard guard(state.lock);
    // Recorded before the scripted refusal is checked, so a test also sees the connection strings
    // of failed attempts.
    state.connections.append(QString::fromStdString(text));
    if (out && outMax > 0)
        out[0] = 0;
    if (outLength)
        *outLength = 0;
    if (state.connectError)
        return fakeFail(static_cast<FakeHandle*>(dbc), state.connectError->state, state.connectError->message);
    return SQL_SUCCESS;
}

FAKE_EXPORT SQLRETURN SQLDisconnect(SQLHDBC)
{
    return SQL_SUCCESS;
}

FAKE_EXPORT SQLRETURN SQLEndTran(SQLSMALLINT, SQLHANDLE, SQLSMALLINT)
{
    return SQL_SUCCESS;
}

// Executes the SQL held by the statement. The order of precedence is GET_LINE, then the responder,
// then the script's rules, and finally plain success. Only the SQL text is recorded, not the bound
// values.
static SQLRETURN fakeRun(FakeStatement* statement)
{
    auto& state = fakeState();
    // A unique_lock and not a lock_guard, because waiting for a cancel has to release the mutex.
    std::unique_lock guard(state.lock);
    state.statements.append(QString::fromStdString(statement->sql));
    statement->cancel = false;
    statement->position = -1;
    statement->result = FakeRule{};
    // Handled before any rule, so a rule cannot answer a GET_LINE that has two bound parameters:
    // the first receives the line, the second the status, 0 for a line and 1 when none is left.
    if (statement->sql.find("GET_LINE") != std::string::npos && statement->parameters.size() >= 2) {
        std::string line;
        SQLINTEGER status = 1;
        if (!state.output.empty()) {
            line = state.output.front();
            state.output.erase(state.output.begin());
            status = 0;
        }
        FakeParameter& text = statement->parameters[0];
        size_t offset = 0;
        fakeCopyOut(statement, line, &offset, text.cType, text.value, text.length, text.indicator);
        FakeParameter& code = statement->parameters[1];
        if (code.value)
            *static_cast<SQLINTEGER*>(code.value) = status;
        if (code.indicator)
            *code.indicator = sizeof(SQLINTEGER);
        return SQL_SUCCESS;
    }
    // RETURNING … INTO ? fills its output parameter once the statement ran.
    const bool returns = statement->sql.find("RETURNING") != std::string::npos && !statement->parameters.empty();
    // Fills the first bound parameter, so the output parameter of a RETURNING statement is
    // expected at position 1.
    const auto hand = [&](const std::optional<std::string>& text) {
        FakeParameter& target = statement->parameters[0];
        std::string value;
        if (text)
            value = *text;
        else {
            // Eighteen characters of the server's base-64 ROWID alphabet, one a row.
            static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
            // The three digits are written lowest first: serial 1 ends in "BAA" and serial 64 in
            // "ABA". With the 15 fixed characters the text is 18 long, and it repeats after 262144
            // rows. The caller holds the lock, which keeps the counter exact.
            unsigned long long serial = ++state.rowSerial;
            value = "AAAR3sAAEAAAACX";
            for (int digit = 0; digit < 3; ++digit, serial /= 64)
                value += alphabet[serial % 64];
        }
        size_t offset = 0;
        fakeCopyOut(statement, value, &offset, target.cType, target.value, target.length, target.indicator);
    };
    std::vector<FakeRule> answered;
    // The responder runs with the state locked, so it must not call the script, received or
    // responder functions: the mutex is not recursive and the thread would block on itself.
    if (state.responder) {
        if (char* json = state.responder(statement->sql.c_str())) {
            FakeRule rule = fakeRuleFrom(QJsonDocument::fromJson(QByteArray(json)).object());
            std::free(json);
            // An empty match is found in any SQL text, so the responder's rule always applies in
            // the loop below.
            rule.match.clear();
            answered.push_back(rule);
        }
    }
    // The first rule whose match occurs in the SQL wins, so narrow matches belong before broad
    // ones. The search is case-sensitive. A responder's answer replaces the script's rules for
    // this statement.
    for (const FakeRule& rule : answered.empty() ? state.rules : answered) {
        if (statement->sql.find(rule.match) == std::string::npos)
            continue;
        if (rule.waitForCancel) {
            // The wait releases the lock, so SQLCancel and other statements can go on. The
            // predicate looks at this statement's own flag, because the condition variable is
            // shared. A new script may replace the rules meanwhile, so the rule must not be
            // touched after the wait.
            state.cancelled.wait(guard, [&] { return statement->cancel; });
            return fakeFail(statement, "HY008", "ORA-01013: user requested cancel of current operation", 1013);
        }
        if (rule.hasError)
            return fakeFail(statement, rule.state, rule.message, rule.native);
        statement->result = rule;
        statement->affected = rule.rowCount;
        statement->offsets.assign(rule.columns.size(), 0);
        if (returns)
            hand(rule.returning);
        return SQL_SUCCESS;
    }
    // With no matching rule, a RETURNING statement acts as if it had changed one row and gets a
    // generated ROWID.
    if (returns) {
        statement->affected = 1;
        hand(std::nullopt);
    }
    return SQL_SUCCESS;
}

FAKE_EXPORT SQLRETURN SQLExecDirect(SQLHSTMT handle, SQLCHAR* text, SQLINTEGER length)
{
    auto* statement = static_cast<FakeStatement*>(handle);
    statement->sql = length == SQL_NTS ? std::string(reinterpret_cast<char*>(text))
                                       : std::string(reinterpret_cast<char*>(text), size_t(length));
    return fakeRun(statement);
}

FAKE_EXPORT SQLRETURN SQLPrepare(SQLHSTMT handle, SQLCHAR* text, SQLINTEGER length)
{
    auto* statement = static_cast<FakeStatement*>(handle);
    statement->sql = length == SQL_NTS ? std::string(reinterpret_cast<char*>(text))
                                       : std::string(reinterpret_cast<char*>(text), size_t(length));
    return SQL_SUCCESS;
}

// Can be repeated after one SQLPrepare: each run records the SQL again, chooses a rule anew and
// writes to the parameters bound at that time.
FAKE_EXPORT SQLRETURN SQLExecute(SQLHSTMT handle)
{
    return fakeRun(static_cast<FakeStatement*>(handle));
}

FAKE_EXPORT SQLRETURN SQLBindParameter(SQLHSTMT handle, SQLUSMALLINT number, SQLSMALLINT, SQLSMALLINT cType,
                                       SQLSMALLINT, SQLULEN, SQLSMALLINT, SQLPOINTER value, SQLLEN length,
                                       SQLLEN* indicator)
{
    auto* statement = static_cast<FakeStatement*>(handle);
    // Parameters count from 1 and may be bound in any order. Binding number 3 first makes three
    // entries, the first two with null pointers, which are skipped when writing.
    if (statement->parameters.size() < number)
        statement->parameters.resize(number);
    statement->parameters[number - 1] = {cType, value, length, indicator};
    return SQL_SUCCESS;
}

FAKE_EXPORT SQLRETURN SQLNumResultCols(SQLHSTMT handle, SQLSMALLINT* count)
{
    *count = SQLSMALLINT(static_cast<FakeStatement*>(handle)->result.columns.size());
    return SQL_SUCCESS;
}

FAKE_EXPORT SQLRETURN SQLDescribeCol(SQLHSTMT handle, SQLUSMALLINT number, SQLCHAR* name, SQLSMALLINT max,
                                     SQLSMALLINT* nameLength, SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits,
                                     SQLSMALLINT* nullable)
{
    auto* statement = static_cast<FakeStatement*>(handle);
    // Columns count from 1, so 0 is refused as well as any number past the last column.
    if (number < 1 || number > statement->result.columns.size())
        return fakeFail(statement, "07009", "Invalid descriptor index");
    const FakeColumn& column = statement->result.columns[number - 1];
    if (name && max > 0) {
        std::strncpy(reinterpret_cast<char*>(name), column.name.c_str(), size_t(max));
        name[max - 1] = 0;
    }
    if (nameLength)
        *nameLength = SQLSMALLINT(column.name.size());
    // Long types: the bridge reads them cell by cell.
    if (type)
        *type = column.binary ? SQL_LONGVARBINARY : column.numeric ? SQL_NUMERIC : SQL_LONGVARCHAR;
    if (size)
        *size = 0;
    if (digits)
        *digits = 0;
    if (nullable)
        *nullable = SQL_NULLABLE;
    return SQL_SUCCESS;
}

FAKE_EXPORT SQLRETURN SQLColAttribute(SQLHSTMT handle, SQLUSMALLINT number, SQLUSMALLINT field, SQLPOINTER text,
                                      SQLSMALLINT max, SQLSMALLINT* length, SQLLEN* numeric)
{
    auto* statement = static_cast<FakeStatement*>(handle);
    if (number < 1 || number > statement->result.columns.size())
        return fakeFail(statement, "07009", "Invalid descriptor index");
    const FakeColumn& column = statement->result.columns[number - 1];
    // Only the type name is told apart; a request for any other field is given the column's name,
    // and numeric is always 0.
    const std::string value = field == SQL_DESC_TYPE_NAME ? column.type : column.name;
    if (text && max > 0) {
        std::strncpy(static_cast<char*>(text), value.c_str(), size_t(max));
        static_cast<char*>(text)[max - 1] = 0;
    }
    if (length)
        *length = SQLSMALLINT(value.size());
    if (numeric)
        *numeric = 0;
    return SQL_SUCCESS;
}

FAKE_EXPORT SQLRETURN SQLFetch(SQLHSTMT handle)
{
    auto* statement = static_cast<FakeStatement*>(handle);
    // A cancel that arrives between execution and the end of fetching stops the next fetch. The
    // flag stays set until fakeRun clears it at the next execution.
    if (statement->cancel)
        return fakeFail(statement, "HY008", "ORA-01013: user requested cancel of current operation", 1013);
    // With two rows the position goes from -1 to 0 and then 1; the third call returns SQL_NO_DATA
    // and leaves it at 1.
    if (statement->position + 1 >= (long long)statement->result.rows.size())
        return SQL_NO_DATA;
    ++statement->position;
    // Every column of the new row has to be readable from its start again.
    statement->offsets.assign(statement->result.columns.size(), 0);
    return SQL_SUCCESS;
}

FAKE_EXPORT SQLRETURN SQLGetData(SQLHSTMT handle, SQLUSMALLINT number, SQLSMALLINT cType, SQLPOINTER target,
                                 SQLLEN length, SQLLEN* indicator)
{
    auto* statement = static_cast<FakeStatement*>(handle);
    if (statement->position < 0 || number < 1 || number > statement->result.columns.size())
        return fakeFail(statement, "07009", "Invalid descriptor index");
    const auto& row = statement->result.rows[size_t(statement->position)];
    // A row scripted with fewer cells than there are columns reads as NULL in the missing ones.
    const FakeCell cell = number <= row.size() ? row[number - 1] : FakeCell{};
    size_t& offset = statement->offsets[number - 1];
    if (!cell.value) {
        // NULL is reported once through the indicator; the offset then marks it as read, and a
        // second call for the same cell gets SQL_NO_DATA.
        if (offset > 0)
            return SQL_NO_DATA;
        offset = 1;
        if (indicator)
            *indicator = SQL_NULL_DATA;
        return SQL_SUCCESS;
    }
    return fakeCopyOut(statement, *cell.value, &offset, cType, target, length, indicator);
}

FAKE_EXPORT SQLRETURN SQLRowCount(SQLHSTMT handle, SQLLEN* count)
{
    *count = SQLLEN(static_cast<FakeStatement*>(handle)->affected);
    return SQL_SUCCESS;
}

// A statement has a single result, so there is never another one to move to.
FAKE_EXPORT SQLRETURN SQLMoreResults(SQLHSTMT)
{
    return SQL_NO_DATA;
}

FAKE_EXPORT SQLRETURN SQLFreeStmt(SQLHSTMT, SQLUSMALLINT)
{
    return SQL_SUCCESS;
}

// Has no state to drop: fakeRun replaces the result and rewinds the position at the next
// execution.
FAKE_EXPORT SQLRETURN SQLCloseCursor(SQLHSTMT)
{
    return SQL_SUCCESS;
}

// Attributes are accepted and ignored, so SQLFetch moves by one row per call whatever array size
// was requested.
FAKE_EXPORT SQLRETURN SQLSetStmtAttr(SQLHSTMT, SQLINTEGER, SQLPOINTER, SQLINTEGER)
{
    return SQL_SUCCESS;
}

// Meant to be called from another thread while fakeRun waits. Setting the flag under the lock
// ensures the waiter cannot miss it between checking and going to sleep. All waiters are woken,
// and those whose own flag is unset go back to waiting.
FAKE_EXPORT SQLRETURN SQLCancel(SQLHSTMT handle)
{
    auto& state = fakeState();
    std::lock_guard guard(state.lock);
    static_cast<FakeStatement*>(handle)->cancel = true;
    state.cancelled.notify_all();
    return SQL_SUCCESS;
}

// Records count from 1 in the order they were queued. Reading does not remove them, so the caller
// raises the record number until SQL_NO_DATA.
FAKE_EXPORT SQLRETURN SQLGetDiagRec(SQLSMALLINT, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state,
                                    SQLINTEGER* native, SQLCHAR* message, SQLSMALLINT max, SQLSMALLINT* length)
{
    auto* owner = static_cast<FakeHandle*>(handle);
    if (!owner || record < 1 || size_t(record) > owner->diagnostics.size())
        return SQL_NO_DATA;
    const FakeDiagnostic& diagnostic = owner->diagnostics[size_t(record - 1)];
    if (state) {
        // An SQLSTATE is five characters, so the caller's buffer must hold six bytes; clearing
        // them first supplies the terminator even for a shorter state.
        std::memset(state, 0, 6);
        std::memcpy(state, diagnostic.state.c_str(), std::min<size_t>(5, diagnostic.state.size()));
    }
    if (native)
        *native = SQLINTEGER(diagnostic.native);
    if (message && max > 0) {
        std::strncpy(reinterpret_cast<char*>(message), diagnostic.message.c_str(), size_t(max));
        message[max - 1] = 0;
    }
    // The full length of the message, even when the buffer held less, so the caller can notice a
    // cut.
    if (length)
        *length = SQLSMALLINT(diagnostic.message.size());
    return SQL_SUCCESS;
}

// The driver manager counts the records through SQL_DIAG_NUMBER before it
// reads them with SQLGetDiagRec.
FAKE_EXPORT SQLRETURN SQLGetDiagField(SQLSMALLINT, SQLHANDLE handle, SQLSMALLINT record, SQLSMALLINT field,
                                      SQLPOINTER value, SQLSMALLINT max, SQLSMALLINT* length)
{
    auto* owner = static_cast<FakeHandle*>(handle);
    if (!owner)
        return SQL_INVALID_HANDLE;
    // The count belongs to the handle and not to a record, so it is answered before the record
    // number is checked.
    if (field == SQL_DIAG_NUMBER) {
        if (value)
            *static_cast<SQLINTEGER*>(value) = SQLINTEGER(owner->diagnostics.size());
        return SQL_SUCCESS;
    }
    if (record < 1 || size_t(record) > owner->diagnostics.size())
        return SQL_NO_DATA;
    const FakeDiagnostic& diagnostic = owner->diagnostics[size_t(record - 1)];
    std::string text;
    switch (field) {
    // Numeric fields are written as integers and return at once; the text fields fall through to
    // the shared copy below.
    case SQL_DIAG_NATIVE:
        if (value)
            *static_cast<SQLINTEGER*>(value) = SQLINTEGER(diagnostic.native);
        return SQL_SUCCESS;
    case SQL_DIAG_SQLSTATE:
        text = diagnostic.state;
        break;
    case SQL_DIAG_MESSAGE_TEXT:
        text = diagnostic.message;
        break;
    case SQL_DIAG_CLASS_ORIGIN:
    case SQL_DIAG_SUBCLASS_ORIGIN:
        text = "ODBC 3.0";
        break;
    case SQL_DIAG_CONNECTION_NAME:
    case SQL_DIAG_SERVER_NAME:
        text = "";
        break;
    default:
        return SQL_NO_DATA;
    }
    if (value && max > 0) {
        std::strncpy(static_cast<char*>(value), text.c_str(), size_t(max));
        static_cast<char*>(value)[max - 1] = 0;
    }
    if (length)
        *length = SQLSMALLINT(text.size());
    return SQL_SUCCESS;
}
