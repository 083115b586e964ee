#pragma once

#include "QBNXMultiCursorTextViewExport.h"
#include <QBNXMultiCursorTextView/Model/QBNXRange.h>

#include <QString>

namespace QBString {

// How often one UTF-16 code unit occurs in the whole text.
QBNXMULTICURSORTEXTVIEW_EXPORT qint64 multiCursorInstancesOfCharacter(const QString& text, char16_t character);
// The same within a range: an empty or negative length counts 0, and
// positions outside the text never match.
QBNXMULTICURSORTEXTVIEW_EXPORT qint64 multiCursorInstancesOfCharacter(const QString& text, char16_t character,
                                                                      QBNXRange range);

} // namespace QBString
