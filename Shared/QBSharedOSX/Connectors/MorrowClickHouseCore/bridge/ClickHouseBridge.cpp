#include "ClickHouseBridge.h"

#include "ClickHouseHttpStream.h"
#include "ClickHouseValueText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <variant>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A cancellation scope: fired once; the statements started under it stop.
struct ClickHouseScope {
    std::shared_ptr<std::atomic<bool>> fired = std::make_shared<std::atomic<bool>>(false);
    std::mutex lock;
    std::set<std::string> queryIds;
};

struct ClickHouseConnection {
    ClickHouseHttpSettings settings;
    std::mutex mu;
    std::shared_ptr<ClickHouseScope> scope = std::make_shared<ClickHouseScope>();

    std::shared_ptr<ClickHouseScope> currentScope()
    {
        std::lock_guard guard(mu);
        return scope;
    }
};

struct ClickHouseRows {
    // A value of the current row: in the stream's buffer, a constant or the
    // row's scratch, until the next row; data is null for SQL NULL.
    struct Cell {
        const char* data = nullptr;
        size_t length = 0;
    };

    std::shared_ptr<ClickHouseConnection> connection;
    std::shared_ptr<ClickHouseScope> scope;
    std::string queryId;
    std::unique_ptr<ClickHouseHttpStream> stream;
    std::vector<std::string> columns;
    std::vector<ClickHouseValueText::Type> types;
    // The types as the answer names them ("Nullable(UInt64)").
    std::vector<std::string> typeNames;
    std::vector<Cell> current;
    // Kept between rows so that reading one allocates nothing new: the
    // texts values grow into, the columns whose value is there, and a line
    // kept aside.
    std::string scratch;
    std::vector<std::pair<size_t, ClickHouseValueText::Rendered>> inScratch;
    std::string line;
    // The current row's values copied aside before the stream reads on.
    std::string kept;
    bool rowKept = false;
    std::string error;
    bool ended = false;
    // Set when the handle is closed: a thread's cached lookup no longer finds it.
    std::atomic<bool> closed{false};

    ~ClickHouseRows()
    {
        stream.reset();
        std::lock_guard guard(scope->lock);
        scope->queryIds.erase(queryId);
    }
};

using HandleRecord = std::variant<std::shared_ptr<ClickHouseConnection>, std::shared_ptr<ClickHouseRows>>;

std::mutex& handleLock()
{
    static std::mutex lock;
    return lock;
}

std::map<uintptr_t, HandleRecord>& handleTable()
{
    static std::map<uintptr_t, HandleRecord> table;
    return table;
}

uintptr_t addHandle(HandleRecord record)
{
    static uintptr_t counter = 0;
    std::lock_guard guard(handleLock());
    const uintptr_t handle = ++counter;
    handleTable().emplace(handle, std::move(record));
    return handle;
}

template <typename T>
std::shared_ptr<T> findHandle(uintptr_t handle)
{
    if (!handle)
        return nullptr;
    std::lock_guard guard(handleLock());
    const auto found = handleTable().find(handle);
    if (found == handleTable().end())
        return nullptr;
    const auto* record = std::get_if<std::shared_ptr<T>>(&found->second);
    return record ? *record : nullptr;
}

template <typename T>
std::shared_ptr<T> removeHandle(uintptr_t handle)
{
    auto record = findHandle<T>(handle);
    if (record) {
        std::lock_guard guard(handleLock());
        handleTable().erase(handle);
    }
    return record;
}

// A result set's values are read cell by cell: the thread's last lookup is
// kept (weakly), so reading a row takes no lock of the handle table.
std::shared_ptr<ClickHouseRows> findRows(uintptr_t handle)
{
    thread_local uintptr_t cachedHandle = 0;
    thread_local std::weak_ptr<ClickHouseRows> cachedRows;
    if (handle && handle == cachedHandle) {
        auto rows = cachedRows.lock();
        if (rows && !rows->closed.load(std::memory_order_relaxed))
            return rows;
    }
    auto rows = findHandle<ClickHouseRows>(handle);
    cachedHandle = rows ? handle : 0;
    cachedRows = rows;
    return rows;
}

// Per thread: another connection's failure never becomes this one's reason.
std::string& lastErrorText()
{
    thread_local std::string text;
    return text;
}

char* copyText(const char* text, size_t length)
{
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (length)
        std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

char* copyText(const std::string& text)
{
    return copyText(text.data(), text.size());
}

// The stream moves the lines it lent when it reads on: the current row's
// values are copied aside first, so the last row stays readable after the
// end. Once per refill of the stream's buffer, not per row.
void keepCurrentRow(ClickHouseRows& rows)
{
    if (rows.rowKept)
        return;
    rows.rowKept = true;
    size_t total = 0;
    for (const ClickHouseRows::Cell& cell : rows.current)
        total += cell.data ? cell.length : 0;
    rows.kept.clear();
    rows.kept.reserve(total);
    for (ClickHouseRows::Cell& cell : rows.current) {
        if (!cell.data)
            continue;
        const size_t at = rows.kept.size();
        rows.kept.append(cell.data, cell.length);
        cell.data = rows.kept.data() + at;
    }
}

size_t fieldCount(std::string_view line)
{
    return size_t(std::count(line.begin(), line.end(), '\t')) + 1;
}

// Calls field(start, length, escaped) for each tab-separated field of the
// line, escaped telling whether it holds a backslash, until field answers
// false; 16 bytes at a time where SSE2 is there. Answers the offset after
// the last field handed, or where it stopped.
template <typename Field>
size_t forEachLineField(char* line, size_t length, Field&& field)
{
    size_t start = 0;
    size_t at = 0;
    bool escaped = false;
#if defined(__SSE2__)
    const __m128i tab = _mm_set1_epi8('\t');
    const __m128i backslash = _mm_set1_epi8('\\');
    for (; at + 16 <= length; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + at));
        auto tabs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, tab)));
        auto backslashes = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, backslash)));
        while (tabs) {
            const unsigned lane = unsigned(__builtin_ctz(tabs));
            const unsigned before = (1u << lane) - 1;
            escaped = escaped || (backslashes & before);
            if (!field(line + start, at + lane - start, escaped))
                return start;
            start = at + lane + 1;
            escaped = false;
            backslashes &= ~before;
            tabs &= tabs - 1;
        }
        escaped = escaped || backslashes;
    }
#endif
    for (; at < length; ++at) {
        if (line[at] == '\t') {
            if (!field(line + start, at - start, escaped))
                return start;
            start = at + 1;
            escaped = false;
        } else if (line[at] == '\\') {
            escaped = true;
        }
    }
    if (!field(line + start, length - start, escaped))
        return start;
    return length;
}

// Splits the row's line at its tabs and renders each field in place; false
// with the reason when the line has another number of fields than the
// result has columns, or a value does not read as its type.
bool readRow(ClickHouseRows& rows, char* line, size_t length, std::string* error)
{
    using Kind = ClickHouseValueText::Kind;
    const size_t columns = rows.columns.size();
    rows.scratch.clear();
    rows.inScratch.clear();
    rows.current.resize(columns);
    size_t column = 0;
    bool malformed = false;
    const size_t stop = forEachLineField(line, length, [&](char* field, size_t fieldLength, bool escaped) {
        if (column >= columns)
            return false;
        const ClickHouseValueText::Type& type = rows.types[column];
        ClickHouseRows::Cell& cell = rows.current[column];
        if (!escaped && (type.kind == Kind::Text || type.kind == Kind::DateTime)) {
            // Neither NULL nor an escape: the text as it came.
            cell = {field, fieldLength};
        } else {
            const ClickHouseValueText::Rendered value =
                ClickHouseValueText::renderInPlace(field, fieldLength, type, &rows.scratch);
            if (value.malformed) {
                malformed = true;
                return false;
            }
            cell = {value.data, value.length};
            // Placed once the scratch has stopped growing.
            if (value.scratchOffset != ClickHouseValueText::Rendered::inField)
                rows.inScratch.emplace_back(column, value);
        }
        ++column;
        return true;
    });
    if (malformed) {
        *error = "scan error: the value of column \"" + rows.columns[column] + "\" is not a valid " +
                 (rows.types[column].kind == Kind::Map     ? "map"
                  : rows.types[column].kind == Kind::Tuple ? "tuple"
                                                           : "array");
        return false;
    }
    if (column != columns || stop != length) {
        // The rest is as it came: its tabs still part it.
        const size_t fields = column + (stop == length ? 0 : fieldCount(std::string_view(line + stop, length - stop)));
        *error = "scan error: a row has " + std::to_string(fields) + " values for " + std::to_string(columns) +
                 " columns";
        return false;
    }
    for (const auto& [placed, value] : rows.inScratch)
        rows.current[placed] = {rows.scratch.data() + value.scratchOffset, value.length};
    return true;
}

// The places a reply echoes what the request sent as its credentials: the
// header that carried the key ("X-ClickHouse-Key: …" in any case, as a
// proxy or a server that repeats a request writes it) and the query
// parameter ClickHouse also reads it from ("password=…").
bool echoesCredentialsAt(const std::string& lowered, size_t at, size_t* valueStart)
{
    static constexpr std::string_view header = "x-clickhouse-key";
    static constexpr std::string_view parameter = "password=";
    if (lowered.compare(at, parameter.size(), parameter) == 0) {
        *valueStart = at + parameter.size();
        return true;
    }
    if (lowered.compare(at, header.size(), header) != 0)
        return false;
    size_t i = at + header.size();
    const auto skipBlanks = [&] {
        while (i < lowered.size() && (lowered[i] == ' ' || lowered[i] == '\t'))
            ++i;
    };
    skipBlanks();
    if (i >= lowered.size() || (lowered[i] != ':' && lowered[i] != '='))
        return false;
    ++i;
    skipBlanks();
    if (i < lowered.size() && (lowered[i] == '"' || lowered[i] == '\''))
        ++i;
    *valueStart = i;
    return true;
}

// No recorded text repeats the password where it echoes the request's
// credentials, plain or percent-encoded. Elsewhere its letters are the
// server's own words ("default: Authentication failed: password is
// incorrect" for the password "default" or "password"): masking them would
// garble the message and point at the password.
std::string withoutPassword(std::string text, const std::string& password)
{
    if (password.empty())
        return text;
    const std::string encoded = ClickHouseHttpStream::percentEncoded(password);
    std::string lowered = text;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); });
    static constexpr std::string_view mask = "****";
    for (size_t at = 0; at < text.size(); ++at) {
        size_t value = 0;
        if (!echoesCredentialsAt(lowered, at, &value))
            continue;
        for (const std::string* form : {&password, &encoded}) {
            if (text.compare(value, form->size(), *form) != 0)
                continue;
            text.replace(value, form->size(), mask);
            lowered.replace(value, form->size(), mask);
            break;
        }
        at = value;
    }
    return text;
}

void recordError(const std::string& prefix, const std::string& reason, const std::string& password = {})
{
    lastErrorText() = withoutPassword(prefix + reason, password);
}

bool useSSL(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    if (value.isString()) {
        const QString text = value.toString();
        return text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("yes");
    }
    return false;
}

// The configuration JSON; keys matched without regard to case.
bool parseConfig(const char* json, ClickHouseHttpSettings* settings, bool* tls, std::string* reason)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json ? json : ""), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *reason = parseError.errorString().toStdString();
        return false;
    }
    if (!document.isObject()) {
        *reason = "the configuration is not a JSON object";
        return false;
    }
    QJsonObject config;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        config.insert(it.key().toLower(), it.value());
    const auto text = [&](const char* key, std::string* out) {
        const QJsonValue value = config.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return true;
        if (!value.isString()) {
            *reason = std::string("\"") + key + "\" is not a text";
            return false;
        }
        *out = value.toString().toStdString();
        return true;
    };
    if (!text("host", &settings->host) || !text("username", &settings->user) ||
        !text("password", &settings->password) || !text("database", &settings->database) ||
        !text("cafile", &settings->caFile))
        return false;
    const QJsonValue port = config.value(QLatin1String("port"));
    settings->port = 0;
    if (!port.isUndefined() && !port.isNull()) {
        const double number = port.isDouble() ? port.toDouble() : -1;
        if (!port.isDouble() || number != std::floor(number) || number < 0 || number > 65535) {
            *reason = "\"port\" is not a port number";
            return false;
        }
        settings->port = static_cast<int>(number);
    }
    *tls = useSSL(config.value(QLatin1String("usessl")));
    return true;
}

// The columns' names and types from the body's first two lines.
bool readColumnHeader(ClickHouseRows& rows, std::string_view names, std::string_view types, std::string* error)
{
    std::vector<std::string_view> fields;
    ClickHouseValueText::splitLine(names, &fields);
    for (const std::string_view name : fields)
        rows.columns.push_back(ClickHouseValueText::unescapeField(name));
    ClickHouseValueText::splitLine(types, &fields);
    for (const std::string_view type : fields) {
        rows.typeNames.push_back(ClickHouseValueText::unescapeField(type));
        rows.types.push_back(ClickHouseValueText::parseType(rows.typeNames.back()));
    }
    if (rows.types.size() != rows.columns.size()) {
        *error = "the response's names and types do not match";
        return false;
    }
    return true;
}

std::shared_ptr<ClickHouseRows> openRows(const std::shared_ptr<ClickHouseConnection>& connection,
                                         const std::string& statement, std::string* error)
{
    auto rows = std::make_shared<ClickHouseRows>();
    rows->connection = connection;
    rows->scope = connection->currentScope();
    rows->queryId = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    {
        std::lock_guard guard(rows->scope->lock);
        rows->scope->queryIds.insert(rows->queryId);
    }
    rows->stream = ClickHouseHttpStream::start(connection->settings, statement, rows->queryId, rows->scope->fired, 0,
                                               error);
    if (!rows->stream)
        return nullptr;
    std::string names;
    std::string types;
    if (!rows->stream->readLine(&names, error)) {
        // No body: a statement without rows.
        if (!error->empty())
            return nullptr;
        rows->ended = true;
        return rows;
    }
    if (!rows->stream->readLine(&types, error)) {
        if (error->empty())
            *error = "the response ended before the column types";
        return nullptr;
    }
    if (!readColumnHeader(*rows, names, types, error))
        return nullptr;
    return rows;
}

// A name quoted the way the escaper quotes one that needs it: backticks,
// backslashes and backticks inside escaped.
std::string quotedName(const char* name)
{
    std::string out = "`";
    for (const char* c = name ? name : ""; *c; ++c) {
        if (*c == '\\' || *c == '`')
            out += '\\';
        out += *c;
    }
    return out + "`";
}

uintptr_t runListing(uintptr_t connectionHandle, const std::string& statement)
{
    return qbnx_clickhouse_run_query(connectionHandle, statement.c_str());
}

// Asks the server to stop the queries; the answer is not waited for long.
void killQueries(const ClickHouseHttpSettings& settings, const std::set<std::string>& queryIds)
{
    for (const std::string& id : queryIds) {
        std::string error;
        std::string literal;
        for (const char c : id) {
            if (c == '\'' || c == '\\')
                literal += '\\';
            literal += c;
        }
        const std::string kill = "KILL QUERY WHERE query_id = '" + literal + "' ASYNC";
        const std::string killId = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        if (auto stream = ClickHouseHttpStream::start(settings, kill, killId, nullptr, 5000, &error))
            stream->drain(&error);
    }
}

int32_t readNextRow(const std::shared_ptr<ClickHouseRows>& rows)
{
    if (!rows || rows->ended)
        return 0;
    std::string error;
    const auto end = [&](const std::string& reason) {
        rows->ended = true;
        rows->error = withoutPassword(reason, rows->connection->settings.password);
        return 0;
    };
    if (rows->scope->fired->load())
        return end("query cancelled");
    char* line = nullptr;
    size_t length = 0;
    if (!rows->stream->takeLine(&line, &length)) {
        keepCurrentRow(*rows);
        if (!rows->stream->nextLine(&line, &length, &error))
            return end(error);
    }
    // An exception after rows comes as a plain text line at the end of a
    // body whose status was already 200. Looking for the end reads on: such
    // a line is kept aside first, and so is the current row.
    const std::string_view text(line, length);
    if (!text.empty() && text.front() == 'C' && text.starts_with("Code: ") &&
        text.find("Exception") != std::string_view::npos) {
        rows->line.assign(text);
        line = rows->line.data();
        keepCurrentRow(*rows);
        if (fieldCount(rows->line) != rows->columns.size() || rows->stream->atEnd(&error))
            return end(ClickHouseHttpStream::errorTextStart(rows->line));
    }
    rows->rowKept = false;
    std::string rowError;
    if (!readRow(*rows, line, length, &rowError)) {
        // The line is partly rendered by now: no current row is left.
        rows->current.clear();
        return end(rowError);
    }
    return 1;
}

// A failure while reading the rows (memory) ends them with its reason.
int32_t nextRow(const std::shared_ptr<ClickHouseRows>& rows)
{
    try {
        return readNextRow(rows);
    } catch (const std::exception& exception) {
        rows->ended = true;
        rows->current.clear();
        rows->error = std::string("driver error: ") + exception.what();
    }
    return 0;
}

// No exception leaves a C function of the bridge: one that escapes the
// reading of a server's answer (memory, a length) fails that call.
template <typename Result, typename Body>
Result guarded(Result failure, Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::exception& exception) {
        lastErrorText() = std::string("driver error: ") + exception.what();
    } catch (...) {
        lastErrorText() = "driver error";
    }
    return failure;
}

} // namespace

int64_t ClickHouseBridgeBody::readRows(std::string body, std::string* error, const RowCallback& row)
{
    std::vector<std::optional<std::string_view>> values;
    ClickHouseRows rows;
    rows.scope = std::make_shared<ClickHouseScope>();
    std::string_view rest(body);
    const auto nextLine = [&rest](std::string_view* line) {
        if (rest.empty())
            return false;
        const size_t end = std::min(rest.find('\n'), rest.size());
        *line = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        return true;
    };
    std::string_view names;
    std::string_view types;
    if (!nextLine(&names))
        return 0;
    if (!nextLine(&types)) {
        *error = "the response ended before the column types";
        return -1;
    }
    if (!readColumnHeader(rows, names, types, error))
        return -1;
    int64_t count = 0;
    std::string_view line;
    while (nextLine(&line)) {
        char* const at = body.data() + (line.data() - body.data());
        if (!readRow(rows, at, line.size(), error))
            return -1;
        if (row) {
            values.clear();
            for (const ClickHouseRows::Cell& cell : rows.current)
                values.push_back(cell.data ? std::optional<std::string_view>(std::string_view(cell.data, cell.length))
                                           : std::nullopt);
            row(values);
        }
        ++count;
    }
    return count;
}

extern "C" {

uintptr_t qbnx_clickhouse_connect(const char* configJson)
{
    return guarded(uintptr_t(0), [&]() -> uintptr_t {
        ClickHouseHttpSettings settings;
        bool tls = false;
        std::string reason;
        if (!parseConfig(configJson, &settings, &tls, &reason)) {
            recordError("config parse error: ", reason);
            return 0;
        }
        if (settings.database.empty())
            settings.database = "default";
        // The native ports name the matching HTTP ports.
        if (settings.port == 0 || settings.port == 9000)
            settings.port = tls ? 8443 : 8123;
        else if (settings.port == 9440)
            settings.port = 8443;
        settings.tls = tls;
        auto connection = std::make_shared<ClickHouseConnection>();
        connection->settings = settings;
        std::string error;
        auto ping = ClickHouseHttpStream::start(settings, "SELECT 1", QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(),
                                                nullptr, 10000, &error);
        if (ping)
            ping->drain(&error);
        if (!ping || !error.empty()) {
            recordError("ping error: ", error, settings.password);
            return 0;
        }
        return addHandle(connection);
    });
}

void qbnx_clickhouse_disconnect(uintptr_t connectionHandle)
{
    const auto connection = removeHandle<ClickHouseConnection>(connectionHandle);
    if (!connection)
        return;
    // Rows still open stop; they are closed by their owners.
    connection->currentScope()->fired->store(true);
}

void qbnx_clickhouse_cancel(uintptr_t connectionHandle)
{
    guarded(0, [&] {
        const auto connection = findHandle<ClickHouseConnection>(connectionHandle);
        if (!connection)
            return 0;
        std::shared_ptr<ClickHouseScope> fired;
        {
            std::lock_guard guard(connection->mu);
            fired = connection->scope;
            connection->scope = std::make_shared<ClickHouseScope>();
        }
        fired->fired->store(true);
        std::set<std::string> queryIds;
        {
            std::lock_guard guard(fired->lock);
            queryIds = fired->queryIds;
        }
        killQueries(connection->settings, queryIds);
        return 0;
    });
}

uintptr_t qbnx_clickhouse_run_query(uintptr_t connectionHandle, const char* statement)
{
    return guarded(uintptr_t(0), [&]() -> uintptr_t {
        const auto connection = findHandle<ClickHouseConnection>(connectionHandle);
        if (!connection) {
            recordError("not connected", {});
            return 0;
        }
        std::string error;
        auto rows = openRows(connection, statement ? statement : "", &error);
        if (!rows) {
            recordError("query error: ", error, connection->settings.password);
            return 0;
        }
        return addHandle(rows);
    });
}

int32_t qbnx_clickhouse_execute(uintptr_t connectionHandle, const char* statement)
{
    return guarded(int32_t(-1), [&]() -> int32_t {
        const auto connection = findHandle<ClickHouseConnection>(connectionHandle);
        if (!connection) {
            recordError("not connected", {});
            return -1;
        }
        const auto scope = connection->currentScope();
        const std::string queryId = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        {
            std::lock_guard guard(scope->lock);
            scope->queryIds.insert(queryId);
        }
        std::string error;
        auto stream = ClickHouseHttpStream::start(connection->settings, statement ? statement : "", queryId, scope->fired,
                                                  0, &error);
        if (stream)
            stream->drain(&error);
        {
            std::lock_guard guard(scope->lock);
            scope->queryIds.erase(queryId);
        }
        if (!stream || !error.empty()) {
            recordError("exec error: ", error, connection->settings.password);
            return -1;
        }
        return 0;
    });
}

int32_t qbnx_clickhouse_next(uintptr_t resultSet)
{
    return guarded(int32_t(0), [&]() -> int32_t {
        return nextRow(findRows(resultSet));
    });
}

int32_t qbnx_clickhouse_next_row(uintptr_t resultSet, const char** values, int64_t* lengths, int32_t count,
                                 int32_t* filled)
{
    return guarded(int32_t(0), [&]() -> int32_t {
        const auto rows = findRows(resultSet);
        const int32_t answer = nextRow(rows);
        size_t lent = 0;
        if (rows && values && lengths && count > 0) {
            lent = std::min(static_cast<size_t>(count), rows->current.size());
            for (size_t i = 0; i < lent; ++i) {
                values[i] = rows->current[i].data;
                lengths[i] = static_cast<int64_t>(rows->current[i].length);
            }
        }
        if (filled)
            *filled = static_cast<int32_t>(lent);
        return answer;
    });
}

int32_t qbnx_clickhouse_column_count(uintptr_t resultSet)
{
    const auto rows = findRows(resultSet);
    return rows ? static_cast<int32_t>(rows->columns.size()) : 0;
}

char* qbnx_clickhouse_column_name(uintptr_t resultSet, int32_t index)
{
    return guarded(static_cast<char*>(nullptr), [&]() -> char* {
        const auto rows = findRows(resultSet);
        if (!rows || index < 0 || static_cast<size_t>(index) >= rows->columns.size())
            return nullptr;
        return copyText(rows->columns[static_cast<size_t>(index)]);
    });
}

char* qbnx_clickhouse_column_type(uintptr_t resultSet, int32_t index)
{
    const auto rows = findRows(resultSet);
    if (!rows || index < 0 || static_cast<size_t>(index) >= rows->typeNames.size())
        return nullptr;
    return copyText(rows->typeNames[static_cast<size_t>(index)]);
}

char* qbnx_clickhouse_column_value(uintptr_t resultSet, int32_t index)
{
    return guarded(static_cast<char*>(nullptr), [&]() -> char* {
        const auto rows = findRows(resultSet);
        if (!rows || index < 0 || static_cast<size_t>(index) >= rows->current.size())
            return nullptr;
        const ClickHouseRows::Cell& cell = rows->current[static_cast<size_t>(index)];
        return cell.data ? copyText(cell.data, cell.length) : nullptr;
    });
}

void qbnx_clickhouse_close_result_set(uintptr_t resultSet)
{
    if (const auto rows = removeHandle<ClickHouseRows>(resultSet))
        rows->closed.store(true);
}

char* qbnx_clickhouse_last_error(void)
{
    const std::string& text = lastErrorText();
    return text.empty() ? nullptr : copyText(text);
}

void qbnx_clickhouse_free_cstring(char* text)
{
    std::free(text);
}

uintptr_t qbnx_clickhouse_list_databases(uintptr_t connectionHandle)
{
    return guarded(uintptr_t(0), [&]() -> uintptr_t {
        return runListing(connectionHandle, "SHOW DATABASES");
    });
}

uintptr_t qbnx_clickhouse_list_tables(uintptr_t connectionHandle, const char* database)
{
    return guarded(uintptr_t(0), [&]() -> uintptr_t {
        return runListing(connectionHandle, "SHOW TABLES FROM " + quotedName(database));
    });
}

uintptr_t qbnx_clickhouse_list_columns(uintptr_t connectionHandle, const char* database, const char* table)
{
    return guarded(uintptr_t(0), [&]() -> uintptr_t {
        return runListing(connectionHandle, "DESCRIBE TABLE " + quotedName(database) + "." + quotedName(table));
    });
}

char* qbnx_clickhouse_server_version(uintptr_t connectionHandle)
{
    return guarded(static_cast<char*>(nullptr), [&]() -> char* {
        const auto connection = findHandle<ClickHouseConnection>(connectionHandle);
        if (!connection)
            return copyText({});
        std::string error;
        auto rows = openRows(connection, "SELECT version()", &error);
        std::string line;
        if (!rows || rows->ended || !rows->stream->readLine(&line, &error))
            return copyText({});
        return copyText(ClickHouseValueText::unescapeField(line));
    });
}

char* qbnx_clickhouse_result_error(uintptr_t resultSet)
{
    return guarded(static_cast<char*>(nullptr), [&]() -> char* {
        const auto rows = findRows(resultSet);
        return rows && !rows->error.empty() ? copyText(rows->error) : nullptr;
    });
}
}
