// A whole TabSeparatedWithNamesAndTypes body through the bridge's row
// reader: it reads rows or refuses the body with a reason, and every value
// it lends can be read whole.
#include <MorrowClickHouseCore/bridge/ClickHouseBridge.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string error;
    size_t columns = 0;
    bool first = true;
    uint64_t sum = 0;
    const int64_t rows = ClickHouseBridgeBody::readRows(
        std::string(reinterpret_cast<const char*>(data), size), &error, [&](const auto& values) {
            // Every row has the header's number of columns.
            check(first || values.size() == columns);
            columns = values.size();
            first = false;
            for (const auto& value : values)
                if (value)
                    for (const char c : *value)
                        sum += uint8_t(c);
        });
    check(rows >= 0 || !error.empty());
    static volatile uint64_t seen = 0;
    seen = seen + sum;
    return 0;
}
