// Bytes as a BSON document (its length prefix and end made to fit, so the
// fuzzer reaches the elements) through the BSON-to-text writer in both
// layouts, and each top-level element alone, as the grid's cells are.
#include <MorrowMongoDBCore/Client/MongoDBValueText.h>

#include <bson/bson.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5 || size > (1u << 20))
        return 0;
    std::vector<uint8_t> bytes(data, data + size);
    const uint32_t length = uint32_t(size);
    std::memcpy(bytes.data(), &length, 4);
    bytes.back() = 0;
    std::string text;
    const bool isArray = (data[0] & 1) != 0;
    MongoDBValueText::appendDocument(text, bytes.data(), bytes.size(), isArray, MongoDBValueText::Layout::Compact);
    text.clear();
    MongoDBValueText::appendDocument(text, bytes.data(), bytes.size(), isArray, MongoDBValueText::Layout::Indented, 1);

    bson_t document;
    bson_iter_t iter;
    if (!bson_init_static(&document, bytes.data(), bytes.size()) || !bson_iter_init(&iter, &document))
        return 0;
    while (bson_iter_next(&iter)) {
        text.clear();
        MongoDBValueText::appendElement(text, bytes.data(), bytes.size(), iter.off, bson_iter_key_len(&iter),
                                        MongoDBValueText::Layout::Compact);
    }
    return 0;
}
