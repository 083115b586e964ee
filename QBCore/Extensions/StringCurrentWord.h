#pragma once

#include "QBCoreExport.h"
#include <QBCore/Platform/QBRange.h>

#include <QString>

namespace QBString {

// The word at a caret position: delimited by white space, line breaks and
// ( ) , . - + / *. A caret right after a word gives that word; a position
// between two delimiters gives an empty word there. A position past the end
// (or QBNotFound) gives an empty text and the range {QBNotFound, QBNotFound}.
QBCORE_EXPORT QString wordFromPosition(const QString& text, qint64 position, QBRange* rangePointer = nullptr);
// The same, then grown across periods on both sides, so a caret inside
// "column" of schema.table.column gives the whole qualified name.
QBCORE_EXPORT QString wordFromPosition(const QString& text, qint64 position, bool extendOnPeriods,
                                       QBRange* rangePointer = nullptr);

} // namespace QBString
