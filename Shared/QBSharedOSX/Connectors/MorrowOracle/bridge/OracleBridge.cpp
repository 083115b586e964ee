/*
 * Puts a C interface of numbered handles in front of the Oracle driver. Connecting checks the JSON
 * settings and stores a connection; result sets and DBMS_OUTPUT contexts made from it get handles
 * of their own and share ownership of it. Rows are read by advancing first and asking for cells
 * afterwards. Connect, statement and output calls leave their message in one shared last-error
 * text, while the transaction, cancel and disconnect calls return theirs. Memory handed to the
 * caller comes from malloc and goes back through the free functions here.
 */
#include "bridge/OracleBridge.h"

#include "bridge/OracleBridgeCells.h"
#include "bridge/OracleDriver.h"
#include "bridge/OracleDriverProfile.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QUrl>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <variant>

namespace {

// The mutex guards inTransaction and the driver calls that begin, end, cancel or close. Queries
// and statements run without it, so that a cancel does not have to wait for the statement it is
// meant to stop.
struct OracleBridgeConnection {
    std::unique_ptr<OracleDriverConnection> driver;
    OracleDriverProfile profile;
    std::mutex mu;
    bool inTransaction = false;
};

// Members are destroyed in reverse order, so the driver's rows go before the reference to the
// connection they came from. That reference also keeps the connection object alive after its
// handle has been removed.
struct OracleBridgeRows {
    std::shared_ptr<OracleBridgeConnection> connection;
    std::unique_ptr<OracleDriverRows> rows;
    // One name per column, filled before the first row is fetched; oracleFillRow() indexes it by
    // column.
    std::vector<std::string> upperTypeNames;
    std::vector<OracleBridgeCell> cells;
    // Stays false until the first row has been fetched, and oracleCell() gives out nothing before
    // that.
    bool hasRow = false;
};

// The connection is declared first for the same reason as in OracleBridgeRows: the prepared reader
// must go before it.
struct OracleBridgeOutput {
    std::shared_ptr<OracleBridgeConnection> connection;
    std::unique_ptr<OracleDriverLineReader> reader;
};

using OracleHandleRecord = std::variant<std::shared_ptr<OracleBridgeConnection>, std::shared_ptr<OracleBridgeRows>,
                                        std::shared_ptr<OracleBridgeOutput>>;

// One table serves the three kinds of handle, and the variant remembers which kind each number
// stands for. The error text has a lock of its own, so reporting a failure does not hold up
// lookups.
struct OracleHandleTable {
    std::mutex lock;
    std::map<uintptr_t, OracleHandleRecord> records;
    uintptr_t counter = 0;
    std::mutex errorLock;
    std::string lastError;
};

OracleHandleTable& oracleHandles()
{
    // Never destroyed: clients still pooled at exit close their handles after
    // the statics of this library are gone.
    static OracleHandleTable* table = new OracleHandleTable;
    return *table;
}

uintptr_t oracleStore(OracleHandleRecord record)
{
    auto& table = oracleHandles();
    std::lock_guard guard(table.lock);
    // Counting starts at 1, which leaves 0 free to mean failure. A number is not given out again
    // after its record is removed, so a stale handle finds nothing instead of someone else's
    // record.
    const uintptr_t handle = ++table.counter;
    table.records.emplace(handle, std::move(record));
    return handle;
}

// Returns a shared pointer, not a reference, so the record outlives the lock and a removal by
// another thread during the call. An unknown handle and a handle of another kind both give null.
template <class T>
std::shared_ptr<T> oracleLookup(uintptr_t handle)
{
    if (!handle)
        return nullptr;
    auto& table = oracleHandles();
    std::lock_guard guard(table.lock);
    const auto found = table.records.find(handle);
    if (found == table.records.end())
        return nullptr;
    const auto* record = std::get_if<std::shared_ptr<T>>(&found->second);
    return record ? *record : nullptr;
}

// Takes the record out only if it is of the expected kind; closing a result set with a
// connection's handle leaves the connection in place.
template <class T>
std::shared_ptr<T> oracleRemove(uintptr_t handle)
{
    if (!handle)
        return nullptr;
    auto& table = oracleHandles();
    std::lock_guard guard(table.lock);
    const auto found = table.records.find(handle);
    if (found == table.records.end() || !std::holds_alternative<std::shared_ptr<T>>(found->second))
        return nullptr;
    // Copied out before the erase and returned, so the table does not hold the last reference and
    // the record is not torn down under the table's lock.
    auto record = std::get<std::shared_ptr<T>>(found->second);
    table.records.erase(found);
    return record;
}

// One text serves all connections and stays until the next failure replaces it. It says something
// only after a call has signalled failure.
void oracleSetLastError(const std::string& message)
{
    auto& table = oracleHandles();
    std::lock_guard guard(table.errorLock);
    table.lastError = message;
}

char* oracleCopy(const std::string& text)
{
    // malloc and not new, because the caller's release ends in std::free(). One extra byte holds
    // the terminator, and null is returned if there is no memory.
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (!copy)
        return nullptr;
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

// Changes the ASCII letters alone and does not depend on the locale; other bytes, those of UTF-8
// sequences included, pass through.
std::string oracleUpper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return text;
}

// Reads the settings strictly by type: a missing or null key keeps the value already in config,
// while a key of the wrong type fails and is named in the error. A null pointer is parsed as an
// empty text and ends as a parse error.
bool oracleDecodeConfig(const char* json, OracleBridgeConfig* config, std::string* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json ? json : ""), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = parseError.errorString().toStdString();
        return false;
    }
    if (!document.isObject()) {
        *error = "the settings are not a JSON object";
        return false;
    }
    const QJsonObject object = document.object();
    const auto text = [&](const char* key, std::string* out) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return true;
        if (!value.isString()) {
            *error = std::string("\"") + key + "\" is not a text";
            return false;
        }
        *out = value.toString().toStdString();
        return true;
    };
    const auto integer = [&](const char* key, int64_t* out) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return true;
        // JSON numbers arrive as doubles, so a fraction is found by a round trip through an
        // integer: 1521.0 equals 1521 and passes, 1521.5 becomes 1521 and is refused.
        if (!value.isDouble() || value.toDouble() != double(qint64(value.toDouble()))) {
            *error = std::string("\"") + key + "\" is not a whole number";
            return false;
        }
        *out = value.toInteger();
        return true;
    };
    std::string ignored;
    const QJsonValue isSID = object.value(QLatin1String("isSID"));
    if (!isSID.isUndefined() && !isSID.isNull() && !isSID.isBool()) {
        *error = "\"isSID\" is not a boolean";
        return false;
    }
    // toBool() is false for a missing or null value, so the default is to connect by service name.
    config->isSID = isSID.toBool();
    // The chain stops at the first wrong key, and the error names that one. The first two keys are
    // checked for their type and their values dropped.
    return text("id", &ignored) && text("databaseType", &ignored) && text("host", &config->host) &&
           integer("port", &config->port) && text("serviceName", &config->serviceName) && text("sid", &config->sid) &&
           text("user", &config->user) && text("password", &config->password) && integer("role", &config->role);
}

// A host name (letters, digits, "-", "_", ".") or an IP literal, IPv6 with
// or without brackets: nothing that could end a value of the connection
// string or name a path.
bool oracleIsHostName(const std::string& host)
{
    const QString text = QString::fromStdString(host);
    QString inner = text;
    // "[::1]" is tested as "::1". Brackets are meant for IPv6 alone: "[db1]" has no colon inside
    // and is refused by the comparison of inner with text below.
    if (text.startsWith(u'[') && text.endsWith(u']'))
        inner = text.mid(1, text.size() - 2);
    if (inner.contains(u':'))
        return QHostAddress(inner).protocol() == QAbstractSocket::IPv6Protocol;
    if (inner != text)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' ||
                           u == '_' || u == '.';
        if (!plain)
            return false;
    }
    // An empty host gets here as well, since the loop has nothing to refuse; the connect call
    // turns it away beforehand.
    return true;
}

// Percent encoding keeps separators inside a value from splitting the URL: a user named "a@b" is
// written "a%40b".
std::string oracleEncoded(const std::string& text)
{
    return QUrl::toPercentEncoding(QString::fromStdString(text)).toStdString();
}

std::string oracleDataSourceUrl(const OracleBridgeConfig& config)
{
    std::string host = config.host;
    // A bare IPv6 address needs brackets, or its colons would run into the one before the port:
    // "::1" becomes "[::1]".
    if (host.find(':') != std::string::npos && !(host.front() == '[' && host.back() == ']'))
        host = "[" + host + "]";
    std::vector<std::string> options = {"charset=UTF8"};
    if (config.role == 1)
        options.push_back("dba%20privilege=sysdba");
    else if (config.role == 2)
        options.push_back("dba%20privilege=sysoper");
    // With a SID the path after the slash stays empty and the SID goes into the options instead.
    if (config.isSID)
        options.push_back("SID=" + oracleEncoded(config.sid));
    std::string url = "oracle://" + oracleEncoded(config.user) + ":" + oracleEncoded(config.password) + "@" + host +
                      ":" + std::to_string(config.port) + "/" + (config.isSID ? std::string() : oracleEncoded(config.serviceName));
    for (size_t i = 0; i < options.size(); ++i)
        url += (i == 0 ? "?" : "&") + options[i];
    return url;
}

// Converts the driver's current row into the bridge's cells. The data pointers are taken over
// without a copy, so the cells describe this row and must be refilled after each successful
// advance.
void oracleFillRow(OracleBridgeRows& rows)
{
    const int count = rows.rows->columnCount();
    rows.cells.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        const OracleDriverCell& cell = rows.rows->cell(i);
        OracleBridgeCell& out = rows.cells[size_t(i)];
        out.isNull = cell.isNull;
        // A NULL gets a valid pointer and size 0, so readers may use data without testing for null
        // first.
        out.data = cell.isNull ? "" : cell.data;
        out.size = cell.isNull ? 0 : cell.size;
        out.isUtf8 = !cell.isBinary && cell.isUtf8;
        // Text cells get code 1. Binary cells get 113 if their type name contains BLOB and 23
        // otherwise; the accessors below treat every code but 1 as binary.
        out.code = !cell.isBinary ? 1 : rows.upperTypeNames[size_t(i)].find("BLOB") != std::string::npos ? 113 : 23;
    }
}

// Finds a cell of the current row, or null for an unknown handle, a result set not yet advanced or
// an index out of range. The cell lives inside the record, so the caller has to hold keep for as
// long as it uses the pointer.
const OracleBridgeCell* oracleCell(uintptr_t resultSet, int32_t index, std::shared_ptr<OracleBridgeRows>* keep)
{
    *keep = oracleLookup<OracleBridgeRows>(resultSet);
    if (!*keep || !(*keep)->hasRow || index < 0 || size_t(index) >= (*keep)->cells.size())
        return nullptr;
    return &(*keep)->cells[size_t(index)];
}

char* oracleEndTransaction(uintptr_t handle, bool commit)
{
    const auto connection = oracleLookup<OracleBridgeConnection>(handle);
    if (!connection)
        return oracleCopy("invalid connection handle");
    std::lock_guard guard(connection->mu);
    // Ending a transaction that was not begun counts as success and does not reach the driver.
    if (!connection->inTransaction)
        return nullptr;
    // The flag is cleared and autocommit switched back on whatever the driver answers, so the
    // connection leaves transaction mode after a failed commit too. The failure itself is returned
    // as text, and null means success.
    connection->inTransaction = false;
    std::string error;
    const bool ended = connection->driver->endTransaction(commit, &error);
    std::string ignored;
    connection->driver->setAutocommit(true, &ignored);
    if (!ended)
        return oracleCopy((commit ? "commit failed: " : "rollback failed: ") + error);
    return nullptr;
}

} // namespace

// The C++ way to advance: it hands over the whole row at once instead of cell by cell. The array
// belongs to the result set; the next advance rewrites it and closing the result set frees it. On
// false the outputs are not written.
bool OracleBridgeCells::next(uintptr_t resultSet, const OracleBridgeCell** cells, int32_t* count)
{
    const auto rows = oracleLookup<OracleBridgeRows>(resultSet);
    if (!rows || !rows->rows->next())
        return false;
    oracleFillRow(*rows);
    rows->hasRow = true;
    *cells = rows->cells.data();
    *count = int32_t(rows->cells.size());
    return true;
}

// Needs no current row, as the names are gathered when the query starts.
std::string OracleBridgeCells::typeName(uintptr_t resultSet, int32_t index)
{
    const auto rows = oracleLookup<OracleBridgeRows>(resultSet);
    if (!rows || index < 0 || size_t(index) >= rows->upperTypeNames.size())
        return {};
    return rows->upperTypeNames[size_t(index)];
}

extern "C" {

// Returns a handle, or 0 with the reason in the last-error text. The checks run from the settings'
// types through required values to the host's form, and the driver is tried only after they pass.
uintptr_t qbnx_oracle_connect(const char* configJson, char** dataSourceUrl)
{
    if (dataSourceUrl)
        *dataSourceUrl = nullptr;
    OracleBridgeConfig config;
    std::string error;
    if (!oracleDecodeConfig(configJson, &config, &error)) {
        oracleSetLastError("config parse error: " + error);
        return 0;
    }
    if (config.host.empty() || config.user.empty() || config.port <= 0) {
        oracleSetLastError("missing required config fields (host, user, port)");
        return 0;
    }
    if (config.host.find('/') != std::string::npos || config.host.find('\\') != std::string::npos ||
        !oracleIsHostName(config.host)) {
        oracleSetLastError("invalid character in hostname");
        return 0;
    }
    // The default is filled in before the URL and the driver's target are built, so both name the
    // same database.
    if (config.isSID && config.sid.empty())
        config.sid = "ORCL";
    if (!config.isSID && config.serviceName.empty())
        config.serviceName = "ORCL";
    // Written before the driver is tried, so the caller may receive a URL along with a 0 handle
    // and has to free it then too.
    if (dataSourceUrl)
        *dataSourceUrl = oracleCopy(oracleDataSourceUrl(config));

    const OracleDriverProfile profile = OracleDriverProfile::current();
    OracleDriverTarget target;
    if (!profile.buildTarget(config, &target, &error)) {
        oracleSetLastError("open error: " + error);
        return 0;
    }
    OracleDriverConnection::OpenFailure failure = OracleDriverConnection::OpenFailure::None;
    auto driver = OracleDriverConnection::open(target, &failure, &error);
    if (!driver) {
        // A missing driver is kept apart because its remedy is an installation on this machine,
        // while the other failures are reported under "ping error".
        if (failure == OracleDriverConnection::OpenFailure::DriverMissing)
            oracleSetLastError("open error: the ODBC driver \"" + profile.driverName +
                               "\" is not installed or not registered with unixODBC: " + error);
        else
            oracleSetLastError("ping error: " + error);
        return 0;
    }
    auto connection = std::make_shared<OracleBridgeConnection>();
    connection->driver = std::move(driver);
    connection->profile = profile;
    return oracleStore(connection);
}

// The text returned is not a sign of failure by itself: success gives "disconnected". An open
// transaction is rolled back first. If closing fails, the handle stays in the table and the call
// can be repeated.
char* qbnx_oracle_disconnect(uintptr_t handle)
{
    const auto connection = oracleLookup<OracleBridgeConnection>(handle);
    if (!connection)
        return oracleCopy("not connected");
    std::lock_guard guard(connection->mu);
    std::string error;
    if (connection->inTransaction) {
        connection->driver->endTransaction(false, &error);
        connection->inTransaction = false;
    }
    if (!connection->driver->close(&error))
        return oracleCopy("disconnect error: " + error);
    // Only the table's reference goes here; result sets and output contexts made from the
    // connection still hold theirs.
    oracleRemove<OracleBridgeConnection>(handle);
    return oracleCopy("disconnected");
}

// Stops what the driver is running and then rolls back an open transaction, so the connection is
// back in autocommit mode afterwards. A failed rollback goes to the last-error text and the call
// still returns null; the one text it returns is for an unknown handle.
char* qbnx_oracle_cancel_connection(uintptr_t handle)
{
    const auto connection = oracleLookup<OracleBridgeConnection>(handle);
    if (!connection)
        return oracleCopy("invalid connection handle");
    std::lock_guard guard(connection->mu);
    connection->driver->cancel();
    if (connection->inTransaction) {
        std::string error;
        if (!connection->driver->endTransaction(false, &error))
            oracleSetLastError("cancel: rollback failed: " + error);
        connection->driver->setAutocommit(true, &error);
        connection->inTransaction = false;
    }
    return nullptr;
}

// Starts a query and returns a handle to its rows, positioned before the first one.
uintptr_t qbnx_oracle_run_query_result_set(uintptr_t handle, const char* statement)
{
    const auto connection = oracleLookup<OracleBridgeConnection>(handle);
    if (!connection) {
        oracleSetLastError("invalid connection handle");
        return 0;
    }
    std::string error;
    auto rows = connection->driver->query(statement ? statement : "", &error);
    if (!rows) {
        oracleSetLastError("query error: " + error);
        return 0;
    }
    auto record = std::make_shared<OracleBridgeRows>();
    record->connection = connection;
    // Names are put in upper case once here so that the search for BLOB on each row can be a plain
    // one. This has to precede the move below, which leaves rows empty.
    for (int i = 0; i < rows->columnCount(); ++i)
        record->upperTypeNames.push_back(oracleUpper(rows->typeName(i)));
    record->rows = std::move(rows);
    return oracleStore(record);
}

// Must return 1 before cells can be read. The 0 for a result set with no further row is the same
// as the one for an unknown handle.
int32_t qbnx_oracle_next(uintptr_t resultSet)
{
    const auto rows = oracleLookup<OracleBridgeRows>(resultSet);
    if (!rows)
        return 0;
    if (!rows->rows->next())
        return 0;
    oracleFillRow(*rows);
    rows->hasRow = true;
    return 1;
}

int32_t qbnx_oracle_column_count(uintptr_t resultSet)
{
    const auto rows = oracleLookup<OracleBridgeRows>(resultSet);
    return rows ? rows->rows->columnCount() : 0;
}

char* qbnx_oracle_column_name(uintptr_t resultSet, int32_t index)
{
    const auto rows = oracleLookup<OracleBridgeRows>(resultSet);
    if (!rows || index < 0 || index >= rows->rows->columnCount())
        return nullptr;
    return oracleCopy(rows->rows->columnName(index));
}

// The code belongs to the cell of the current row, not to the column as such, so it is 0 before
// the first advance.
int32_t qbnx_oracle_column_type(uintptr_t resultSet, int32_t index)
{
    std::shared_ptr<OracleBridgeRows> keep;
    const OracleBridgeCell* cell = oracleCell(resultSet, index, &keep);
    return cell ? cell->code : 0;
}

// Gives the size that goes with the copy from qbnx_oracle_column_raw(). Text and NULL cells report
// 0 even though a text may have bytes.
int32_t qbnx_oracle_column_raw_length(uintptr_t resultSet, int32_t index)
{
    std::shared_ptr<OracleBridgeRows> keep;
    const OracleBridgeCell* cell = oracleCell(resultSet, index, &keep);
    return cell && cell->code != 1 && !cell->isNull ? int32_t(cell->size) : 0;
}

// The copy has no terminator, so its length must be asked for separately. Null covers text, NULL
// and empty cells alike.
void* qbnx_oracle_column_raw(uintptr_t resultSet, int32_t index)
{
    std::shared_ptr<OracleBridgeRows> keep;
    const OracleBridgeCell* cell = oracleCell(resultSet, index, &keep);
    if (!cell || cell->code == 1 || cell->isNull || cell->size == 0)
        return nullptr;
    void* copy = std::malloc(cell->size);
    if (copy)
        std::memcpy(copy, cell->data, cell->size);
    return copy;
}

char* qbnx_oracle_column_value(uintptr_t resultSet, int32_t index)
{
    std::shared_ptr<OracleBridgeRows> keep;
    const OracleBridgeCell* cell = oracleCell(resultSet, index, &keep);
    if (!cell)
        return nullptr;
    // Binary and NULL cells give an empty text, while a null pointer means that there was no such
    // cell.
    if (cell->code != 1 || cell->isNull)
        return oracleCopy(std::string());
    return oracleCopy(std::string(cell->data, cell->size));
}

// Runs a statement and returns the number of affected rows in a block that the caller frees; null
// signals failure.
int32_t* qbnx_oracle_execute_non_query(uintptr_t handle, const char* statement)
{
    const auto connection = oracleLookup<OracleBridgeConnection>(handle);
    if (!connection) {
        oracleSetLastError("not connected");
        return nullptr;
    }
    std::string error;
    int64_t affected = 0;
    if (!connection->driver->execute(statement ? statement : "", &affected, &error)) {
        oracleSetLastError("exec error: " + error);
        return nullptr;
    }
    auto* count = static_cast<int32_t*>(std::malloc(sizeof(int32_t)));
    if (count)
        *count = int32_t(affected > INT32_MAX ? INT32_MAX : affected);
    return count;
}

// Runs an insert and also hands back the new row's id if the driver profile has a clause for it.
int32_t* qbnx_oracle_execute_insert(uintptr_t handle, const char* statement, char** rowId)
{
    if (rowId)
        *rowId = nullptr;
    const auto connection = oracleLookup<OracleBridgeConnection>(handle);
    if (!connection) {
        oracleSetLastError("not connected");
        return nullptr;
    }
    const std::string clause = connection->profile.insertReturningRowIdClause();
    // Without such a clause the insert runs as an ordinary statement, and rowId keeps the null set
    // above.
    if (clause.empty())
        return qbnx_oracle_execute_non_query(handle, statement);
    std::string error;
    std::string text;
    int64_t affected = 0;
    // The clause is joined on directly, so it has to bring its own leading space and the statement
    // must end where a clause may follow.
    if (!connection->driver->executeReturningText(std::string(statement ? statement : "") + clause, &affected, &text,
                                                  &error)) {
        oracleSetLastError("exec error: " + error);
        return nullptr;
    }
    if (rowId && !text.empty())
        *rowId = oracleCopy(text);
    auto* count = static_cast<int32_t*>(std::malloc(sizeof(int32_t)));
    if (count)
        *count = int32_t(affected > INT32_MAX ? INT32_MAX : affected);
    return count;
}

// Drops the table's reference. A call still working on the rows keeps them until it returns, and
// an unknown handle is ignored.
void qbnx_oracle_close_result_set(uintptr_t resultSet)
{
    oracleRemove<OracleBridgeRows>(resultSet);
}

char* qbnx_oracle_last_error(void)
{
    auto& table = oracleHandles();
    std::lock_guard guard(table.errorLock);
    // Each call makes a new copy for the caller to free; reading the text does not clear it.
    return table.lastError.empty() ? nullptr : oracleCopy(table.lastError);
}

void qbnx_oracle_free_cstring(char* text)
{
    std::free(text);
}

void qbnx_oracle_free_int(int32_t* value)
{
    std::free(value);
}

void qbnx_oracle_free(void* memory)
{
    std::free(memory);
}

// A transaction begins by switching autocommit off. Null means success, and a second begin before
// commit or rollback is refused.
char* qbnx_oracle_begin_transaction(uintptr_t handle)
{
    const auto connection = oracleLookup<OracleBridgeConnection>(handle);
    if (!connection)
        return oracleCopy("invalid connection handle");
    std::lock_guard guard(connection->mu);
    if (connection->inTransaction)
        return oracleCopy("begin transaction failed: transaction already in progress");
    std::string error;
    if (!connection->driver->setAutocommit(false, &error))
        return oracleCopy("begin transaction failed: " + error);
    // Set after the driver has agreed, so a failed begin leaves nothing to end.
    connection->inTransaction = true;
    return nullptr;
}

char* qbnx_oracle_commit_transaction(uintptr_t handle)
{
    return oracleEndTransaction(handle, true);
}

char* qbnx_oracle_rollback_transaction(uintptr_t handle)
{
    return oracleEndTransaction(handle, false);
}

// Gives 1 inside a transaction, 0 outside and -1 for an unknown handle.
int32_t qbnx_oracle_get_transaction_status(uintptr_t handle)
{
    const auto connection = oracleLookup<OracleBridgeConnection>(handle);
    if (!connection)
        return -1;
    std::lock_guard guard(connection->mu);
    return connection->inTransaction ? 1 : 0;
}

// Enables DBMS_OUTPUT on the connection and prepares the statement that fetches its lines.
// Enabling comes first, and the context is stored only when both steps have worked.
uintptr_t qbnx_oracle_create_dbms_output_context(uintptr_t handle)
{
    const auto connection = oracleLookup<OracleBridgeConnection>(handle);
    if (!connection) {
        oracleSetLastError("invalid connection handle");
        return 0;
    }
    const std::string enable = connection->profile.enableOutputStatement();
    // The profile signals with an empty statement that the server offers no DBMS_OUTPUT.
    if (enable.empty()) {
        oracleSetLastError("DBMS_OUTPUT enable failed: the server has no DBMS_OUTPUT");
        return 0;
    }
    std::string error;
    int64_t ignored = 0;
    if (!connection->driver->execute(enable, &ignored, &error)) {
        oracleSetLastError("DBMS_OUTPUT enable failed: " + error);
        return 0;
    }
    auto reader = connection->driver->prepareLineReader(connection->profile.getLineStatement(), &error);
    if (!reader) {
        oracleSetLastError("prepare GET_LINE failed: " + error);
        return 0;
    }
    auto context = std::make_shared<OracleBridgeOutput>();
    context->connection = connection;
    context->reader = std::move(reader);
    return oracleStore(context);
}

// Fetches one line per call. The result is 0 with the line in the buffer, the reader's own nonzero
// status with the buffer untouched, or -1 for bad arguments or a failed read.
int32_t qbnx_oracle_get_dbms_output_line(uintptr_t handle, char* buffer, int32_t length)
{
    const auto context = oracleLookup<OracleBridgeOutput>(handle);
    if (!context || !buffer || length < 1)
        return -1;
    std::string line;
    std::string error;
    int32_t status = 0;
    if (!context->reader->read(&line, &status, &error)) {
        oracleSetLastError("GET_LINE exec failed: " + error);
        return -1;
    }
    if (status != 0)
        return status;
    // One byte is kept for the terminator: with length 10, a line of 25 bytes is cut to 9. A
    // length of 1 gives an empty text.
    const size_t copied = std::min(line.size(), size_t(length - 1));
    std::memcpy(buffer, line.data(), copied);
    buffer[copied] = '\0';
    return 0;
}

// Releases the reader and the context's hold on the connection; the connection's own handle is not
// affected.
void qbnx_oracle_free_dbms_output_context(uintptr_t handle)
{
    oracleRemove<OracleBridgeOutput>(handle);
}

} // extern "C"
