#pragma once

#include "MorrowOracleExport.h"

#include <stdint.h>

// The Oracle driver bridge: plain functions over integer handles, called
// only by the Oracle client and its result set. Texts are NUL-terminated
// UTF-8; every text or buffer answered belongs to the caller, who frees it
// with qbnx_oracle_free_cstring (or the interchangeable qbnx_oracle_free and
// qbnx_oracle_free_int). Handle 0 means none; a closed handle, or one of
// another kind, answers as handle 0 does. Failures of the creating calls
// are told through one process-wide last error, read right after the call.
//
// Behind the functions sits one ODBC connection (one session) per
// connection handle, opened through unixODBC with the driver the profile
// names (OracleDriverProfile).
extern "C" {

// JSON settings: "host", "port", "serviceName" or "sid" with "isSID",
// "user", "password", "role" (0 normal, 1 SYSDBA, 2 SYSOPER). The URL of
// the target, password included, is handed back before the database is
// reached; the caller masks it before logging.
MORROWORACLE_EXPORT uintptr_t qbnx_oracle_connect(const char* configJson, char** dataSourceUrl);
MORROWORACLE_EXPORT char* qbnx_oracle_disconnect(uintptr_t connection);
MORROWORACLE_EXPORT char* qbnx_oracle_cancel_connection(uintptr_t connection);
MORROWORACLE_EXPORT uintptr_t qbnx_oracle_run_query_result_set(uintptr_t connection, const char* statement);
MORROWORACLE_EXPORT int32_t qbnx_oracle_next(uintptr_t resultSet);
MORROWORACLE_EXPORT int32_t qbnx_oracle_column_count(uintptr_t resultSet);
MORROWORACLE_EXPORT char* qbnx_oracle_column_name(uintptr_t resultSet, int32_t index);
// 0 before the first row, 1 text, 23 raw bytes, 113 raw bytes of a BLOB.
MORROWORACLE_EXPORT int32_t qbnx_oracle_column_type(uintptr_t resultSet, int32_t index);
MORROWORACLE_EXPORT int32_t qbnx_oracle_column_raw_length(uintptr_t resultSet, int32_t index);
MORROWORACLE_EXPORT void* qbnx_oracle_column_raw(uintptr_t resultSet, int32_t index);
// SQL NULL and the empty text both answer "" here.
MORROWORACLE_EXPORT char* qbnx_oracle_column_value(uintptr_t resultSet, int32_t index);
MORROWORACLE_EXPORT int32_t* qbnx_oracle_execute_non_query(uintptr_t connection, const char* statement);
// A single-row INSERT … VALUES run so that the server hands back the new
// row's ROWID in *rowId (the caller frees it; none where the driver's
// server has no ROWID, the INSERT then runs as written); the affected rows
// as qbnx_oracle_execute_non_query.
MORROWORACLE_EXPORT int32_t* qbnx_oracle_execute_insert(uintptr_t connection, const char* statement, char** rowId);
MORROWORACLE_EXPORT void qbnx_oracle_close_result_set(uintptr_t resultSet);
MORROWORACLE_EXPORT char* qbnx_oracle_last_error(void);
MORROWORACLE_EXPORT void qbnx_oracle_free_cstring(char* text);
MORROWORACLE_EXPORT void qbnx_oracle_free_int(int32_t* value);
MORROWORACLE_EXPORT void qbnx_oracle_free(void* memory);
MORROWORACLE_EXPORT char* qbnx_oracle_begin_transaction(uintptr_t connection);
MORROWORACLE_EXPORT char* qbnx_oracle_commit_transaction(uintptr_t connection);
MORROWORACLE_EXPORT char* qbnx_oracle_rollback_transaction(uintptr_t connection);
MORROWORACLE_EXPORT int32_t qbnx_oracle_get_transaction_status(uintptr_t connection);
MORROWORACLE_EXPORT uintptr_t qbnx_oracle_create_dbms_output_context(uintptr_t connection);
// 0: a line was copied (cut to length - 1 bytes and NUL-ended); 1: no line
// left; -1: failure (last error).
MORROWORACLE_EXPORT int32_t qbnx_oracle_get_dbms_output_line(uintptr_t context, char* buffer, int32_t length);
MORROWORACLE_EXPORT void qbnx_oracle_free_dbms_output_context(uintptr_t context);
}
