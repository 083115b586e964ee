#pragma once

#include "MorrowClickHouseCoreExport.h"

#include <stdint.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The ClickHouse driver bridge: plain functions over integer handles that
// the generic client reaches through its driver table. Texts are
// NUL-terminated UTF-8; every text answered belongs to the caller, who
// hands it back through qbnx_clickhouse_free_cstring. Handle 0 means none;
// a closed handle, or one of the other kind, is treated as handle 0.
//
// The driver speaks ClickHouse's HTTP interface: one POST per statement,
// the password only in its header, rows streamed as
// TabSeparatedWithNamesAndTypes and re-rendered as text.
//
// The last error is kept per thread: a failure on one connection never
// shows up as another thread's reason.
extern "C" {

// Configuration JSON: "host", "port" (0 or absent: 9000), "username",
// "password", "database" (empty: "default"), "useSSL" (true, a non-zero
// number, or exactly "true", "1", "yes").
MORROWCLICKHOUSECORE_EXPORT uintptr_t qbnx_clickhouse_connect(const char* configJson);
MORROWCLICKHOUSECORE_EXPORT void qbnx_clickhouse_disconnect(uintptr_t connection);
// Stops every statement in flight on the connection (the transfer is
// aborted and the server is asked to kill the query); later ones run.
MORROWCLICKHOUSECORE_EXPORT void qbnx_clickhouse_cancel(uintptr_t connection);
MORROWCLICKHOUSECORE_EXPORT uintptr_t qbnx_clickhouse_run_query(uintptr_t connection, const char* statement);
MORROWCLICKHOUSECORE_EXPORT int32_t qbnx_clickhouse_execute(uintptr_t connection, const char* statement);
MORROWCLICKHOUSECORE_EXPORT int32_t qbnx_clickhouse_next(uintptr_t resultSet);
MORROWCLICKHOUSECORE_EXPORT int32_t qbnx_clickhouse_column_count(uintptr_t resultSet);
MORROWCLICKHOUSECORE_EXPORT char* qbnx_clickhouse_column_name(uintptr_t resultSet, int32_t index);
// The column's type as the server named it; null for a bad index.
MORROWCLICKHOUSECORE_EXPORT char* qbnx_clickhouse_column_type(uintptr_t resultSet, int32_t index);
// Null for an SQL NULL, as for a bad index or no current row.
MORROWCLICKHOUSECORE_EXPORT char* qbnx_clickhouse_column_value(uintptr_t resultSet, int32_t index);
MORROWCLICKHOUSECORE_EXPORT void qbnx_clickhouse_close_result_set(uintptr_t resultSet);
MORROWCLICKHOUSECORE_EXPORT char* qbnx_clickhouse_last_error(void);
MORROWCLICKHOUSECORE_EXPORT void qbnx_clickhouse_free_cstring(char* text);
MORROWCLICKHOUSECORE_EXPORT uintptr_t qbnx_clickhouse_list_databases(uintptr_t connection);
MORROWCLICKHOUSECORE_EXPORT uintptr_t qbnx_clickhouse_list_tables(uintptr_t connection, const char* database);
MORROWCLICKHOUSECORE_EXPORT uintptr_t qbnx_clickhouse_list_columns(uintptr_t connection, const char* database,
                                                                  const char* table);
MORROWCLICKHOUSECORE_EXPORT char* qbnx_clickhouse_server_version(uintptr_t connection);
// Why the rows of a result set ended early (a server error in the stream,
// a cancel, a lost connection); null while they have not, or ended well.
MORROWCLICKHOUSECORE_EXPORT char* qbnx_clickhouse_result_error(uintptr_t resultSet);
// next and the row's values in one call, for readers of every row: moves
// on as qbnx_clickhouse_next does, then lends the current row's values
// (after the end, the last row's) without copies: values[i] and lengths[i]
// for the first count columns, values[i] null for an SQL NULL, *filled
// how many were written. They belong to the result set and stay until its
// next row or its close. Answers what qbnx_clickhouse_next answers.
MORROWCLICKHOUSECORE_EXPORT int32_t qbnx_clickhouse_next_row(uintptr_t resultSet, const char** values,
                                                            int64_t* lengths, int32_t count, int32_t* filled);
}

// A whole TabSeparatedWithNamesAndTypes body read from memory as a query's
// rows are read (for the fuzzer): the rows read, or -1 with the reason;
// row, when given, sees each row's values (none for NULL).
namespace ClickHouseBridgeBody {
using RowCallback = std::function<void(const std::vector<std::optional<std::string_view>>& values)>;
MORROWCLICKHOUSECORE_EXPORT int64_t readRows(std::string body, std::string* error, const RowCallback& row = {});
}
