#pragma once

#include "MorrowMongoDBCoreExport.h"

#include <QString>

class QBError;
struct _bson_t;

// JSON texts of the document tab and of commands, read as BSON (extended
// JSON, key order kept).
namespace MongoDBJson {

// Initialises the document from the text; an empty text, "{}" and "[]" give an
// empty document and *given false. False with the error for text that is no
// JSON object (the document is then empty, but still to be destroyed).
MORROWMONGODBCORE_EXPORT bool read(const QString& text, _bson_t* document, bool* given, QBError* error = nullptr);

} // namespace MongoDBJson
