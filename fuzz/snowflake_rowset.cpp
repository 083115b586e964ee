// A Snowflake result chunk through the rowset reader: the first byte gives
// the number of columns and whether the rest is gzip to inflate first (under
// a small cap). A chunk is read or refused with a reason; every cell read
// ends where its length says.
#include <MorrowSnowflakeCore/Library/SFRowset.h>

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int columns = 1 + (data[0] & 0x0f);
    const bool gzipped = (data[0] & 0x10) != 0;
    QByteArray chunk(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QByteArray error;
    if (gzipped) {
        QByteArray plain;
        constexpr qsizetype limit = 1 << 20;
        if (!SFRowset::inflate(chunk, limit, &plain, &error)) {
            check(!error.isEmpty());
            return 0;
        }
        check(plain.size() <= limit);
        chunk = plain;
    }
    SFRowset rows;
    if (!rows.parse(chunk, columns, &error)) {
        check(!error.isEmpty());
        return 0;
    }
    check(rows.columnCount() == columns);
    for (qsizetype row = 0; row < rows.rowCount(); ++row) {
        for (int column = 0; column < columns; ++column) {
            qsizetype length = -1;
            if (const char* cell = rows.cell(row, column, &length)) {
                check(length >= 0);
                check(cell[length] == '\0');
            }
        }
    }
    check(rows.cell(rows.rowCount(), 0) == nullptr);
    return 0;
}
