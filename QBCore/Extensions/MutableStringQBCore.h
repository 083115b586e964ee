#pragma once

#include "QBCoreExport.h"

#include <QString>

// A line break is a line feed or a carriage return.
namespace QBMutableString {

// Deletes spaces and tabs directly before a line break or at the end.
QBCORE_EXPORT void removeWhitespaceFromEndOfLines(QString& text);
// Deletes spaces and tabs at the start or directly after a line break.
QBCORE_EXPORT void removeWhitespaceFromBeginningOfLines(QString& text);

} // namespace QBMutableString
