#pragma once

#include "MorrowMongoDBCoreExport.h"

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <string>

// Texts of BSON values, written straight from the document's bytes (the
// driver's types stay in the .cpp files): relaxed extended JSON, either
// compact (a grid cell) or in the layout of the result set's JSON text
// (four-space indents, ": " after keys, keys sorted), 64-bit integers exact.
namespace MongoDBValueText {

enum class Layout {
    // No white space, keys in the document's order.
    Compact,
    // One member a line, four spaces an indent, keys sorted.
    Indented,
    // As Indented, keys in the document's order.
    IndentedInDocumentOrder,
};

// The document (or, with isArray, the array) of those bytes; false when the
// bytes are no BSON document.
MORROWMONGODBCORE_EXPORT bool appendDocument(std::string& out, const uint8_t* data, size_t length, bool isArray, Layout layout, int indent = 0);
// One element of a document: the one at that offset of the document's bytes
// (as a BSON iterator reports it).
MORROWMONGODBCORE_EXPORT bool appendElement(std::string& out, const uint8_t* data, size_t length, uint32_t offset, uint32_t keyLength,
                   Layout layout, int indent = 0);
// "2024-03-07T14:05:09.123Z" for milliseconds since 1970 (UTC), years 0 to
// 9999; other dates as their milliseconds.
MORROWMONGODBCORE_EXPORT std::string isoDate(qint64 milliseconds);
// The same into 24 characters of out, answering how many it wrote (0 outside those years).
MORROWMONGODBCORE_EXPORT int isoDateChars(qint64 milliseconds, char* out);
// A JSON string literal of UTF-8 text.
MORROWMONGODBCORE_EXPORT void appendQuoted(std::string& out, const char* text, size_t length);

} // namespace MongoDBValueText
