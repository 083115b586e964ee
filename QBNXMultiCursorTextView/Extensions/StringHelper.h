#pragma once

#include "QBNXMultiCursorTextViewExport.h"

#include <QString>

namespace QBString {

// The number of occurrences of one UTF-16 code unit in the whole text.
QBNXMULTICURSORTEXTVIEW_EXPORT qsizetype multiCursorInstancesOfCharacter(const QString& text, QChar character);
// The same within [location, location + length), cut to the text; a range
// starting past the end counts nothing.
QBNXMULTICURSORTEXTVIEW_EXPORT qsizetype multiCursorInstancesOfCharacter(const QString& text, QChar character,
                                                                         qint64 location, qint64 length);

} // namespace QBString
