#pragma once

#include "QBNXMultiCursorTextViewExport.h"
#include <QBNXMultiCursorTextView/Model/QBNXRange.h>

#include <QList>
#include <QString>

// Every occurrence of a text in another, for selecting all occurrences.
class QBNXMULTICURSORTEXTVIEW_EXPORT QBNXOccurrences {
public:
    // Matches from position 0 onwards, each search starting at the end of the
    // previous match (no overlaps); case-sensitive, with canonically
    // equivalent sequences (a precomposed letter and its decomposed form)
    // matching each other.
    static QList<QBNXRange> find(const QString& text, const QString& needle);
};
