#pragma once

#include <stdint.h>

// The driver table of the generic client: a bridge's functions in a fixed
// slot order. Every text a slot answers is handed back through
// free_cstring; every result-set handle is closed once. The optional slots
// after the sixteen: result_error tells why a result set's rows ended
// early; next_row moves on and lends the row's values without a copy each.
struct GenericSQLDriverFunctions {
    uintptr_t (*connect)(const char* configJson) = nullptr;
    void (*disconnect)(uintptr_t connection) = nullptr;
    void (*cancel)(uintptr_t connection) = nullptr;
    uintptr_t (*run_query)(uintptr_t connection, const char* statement) = nullptr;
    int32_t (*execute)(uintptr_t connection, const char* statement) = nullptr;
    int32_t (*next)(uintptr_t resultSet) = nullptr;
    int32_t (*column_count)(uintptr_t resultSet) = nullptr;
    char* (*column_name)(uintptr_t resultSet, int32_t index) = nullptr;
    // Optional: the column's type name in the driver's own words.
    char* (*column_type)(uintptr_t resultSet, int32_t index) = nullptr;
    char* (*column_value)(uintptr_t resultSet, int32_t index) = nullptr;
    void (*close_result_set)(uintptr_t resultSet) = nullptr;
    char* (*last_error)() = nullptr;
    void (*free_cstring)(char* text) = nullptr;
    uintptr_t (*list_databases)(uintptr_t connection) = nullptr;
    uintptr_t (*list_tables)(uintptr_t connection, const char* database) = nullptr;
    uintptr_t (*list_columns)(uintptr_t connection, const char* database, const char* table) = nullptr;
    char* (*server_version)(uintptr_t connection) = nullptr;
    char* (*result_error)(uintptr_t resultSet) = nullptr;
    int32_t (*next_row)(uintptr_t resultSet, const char** values, int64_t* lengths, int32_t count,
                        int32_t* filled) = nullptr;

    // Whether the sixteen required slots are filled.
    bool isComplete() const
    {
        return connect && disconnect && cancel && run_query && execute && next && column_count && column_name &&
               column_value && close_result_set && last_error && free_cstring && list_databases && list_tables &&
               list_columns && server_version;
    }
};
