// A JSON text as the document tab and commands read it: read into BSON or
// refused with a reason; what is read is written back as text.
#include <MorrowMongoDBCore/Client/MongoDBJson.h>
#include <MorrowMongoDBCore/Client/MongoDBValueText.h>
#include <QBCore/Platform/QBError.h>

#include <QString>

#include <bson/bson.h>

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
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    bson_t document;
    bool given = false;
    QBError error;
    const bool read = MongoDBJson::read(text, &document, &given, &error);
    check(read || !error.localizedDescription().isEmpty());
    if (read && given) {
        std::string written;
        check(MongoDBValueText::appendDocument(written, bson_get_data(&document), document.len, false,
                                               MongoDBValueText::Layout::Compact));
        check(!written.empty());
    }
    bson_destroy(&document);
    return 0;
}
