#pragma once

#include "MorrowOracleExport.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The bridge's inner side for the result set: the current row's cells read
// in place, with SQL NULL told apart from the empty text (the C functions
// cannot tell them apart).
struct OracleBridgeCell {
    const char* data = nullptr;
    size_t size = 0;
    bool isNull = true;
    // 1 text, 23 raw bytes, 113 BLOB bytes.
    int32_t code = 0;
    // A text known to be UTF-8; else it may be, or may be another encoding.
    bool isUtf8 = false;
};

namespace OracleBridgeCells {
// Steps to the next row as qbnx_oracle_next does and answers its cells, one
// per column; false at the end or with an invalid handle. The cells stay
// valid until the handle steps or closes.
MORROWORACLE_EXPORT bool next(uintptr_t resultSet, const OracleBridgeCell** cells, int32_t* count);
// The column's database type name as the driver describes it, in upper
// case ("NUMBER", "DATE", "TIMESTAMP(6) WITH TIME ZONE"); empty for an
// invalid handle or index.
MORROWORACLE_EXPORT std::string typeName(uintptr_t resultSet, int32_t index);
} // namespace OracleBridgeCells
