// A ClickHouse column type and one tab-separated field (the input's first
// line and the rest) through the value reader, as the bridge reads a cell
// in place and as a copy; the two must agree, and a cell rendered in place
// must lie inside the field or the scratch.
#include <MorrowClickHouseCore/bridge/ClickHouseValueText.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string_view typeName = newline == std::string_view::npos ? std::string_view("Array(String)")
                                                                          : input.substr(0, newline);
    const std::string_view field = newline == std::string_view::npos ? input : input.substr(newline + 1);
    const ClickHouseValueText::Type type = ClickHouseValueText::parseType(typeName);

    bool malformed = false;
    const auto copied = ClickHouseValueText::render(field, type, &malformed);

    std::string inPlace(field);
    std::string scratch = "kept";
    const ClickHouseValueText::Rendered rendered =
        ClickHouseValueText::renderInPlace(inPlace.data(), inPlace.size(), type, &scratch);
    check(rendered.malformed == malformed);
    check(rendered.isNull() == !copied.has_value());
    if (rendered.isNull())
        return 0;
    std::string_view text;
    if (rendered.scratchOffset != ClickHouseValueText::Rendered::inField) {
        check(rendered.scratchOffset >= 4 && rendered.scratchOffset + rendered.length <= scratch.size());
        text = std::string_view(scratch).substr(rendered.scratchOffset, rendered.length);
    } else {
        const bool inside = rendered.data >= inPlace.data() && rendered.data + rendered.length <= inPlace.data() + inPlace.size();
        // Or one of the reader's constants (NaN, true, ...), which are short.
        check(inside || rendered.length <= 8);
        text = std::string_view(rendered.data, rendered.length);
    }
    check(text == *copied);
    return 0;
}
