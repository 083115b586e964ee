#pragma once

#include "QBNXMultiCursorTextViewExport.h"
#include <QBNXMultiCursorTextView/Model/QBNXRange.h>

#include <QList>

// Turns a proposed set of carets and selections into the form the view
// keeps: merged selections and the carets that lie outside them.
class QBNXMULTICURSORTEXTVIEW_EXPORT QBNXSelectionNormalizer {
public:
    // The normalisation of every multi-caret change. Each range is clamped
    // into the text; of ranges at one location only the first proposed
    // survives; overlapping and touching selections merge; a caret inside a
    // selection or at its end goes. Without any selection the first caret
    // becomes the selection. An empty proposal leaves both outputs empty.
    static void prepareForSelectionUpdate(const QList<QBNXRange>& proposal, qint64 textLength,
                                          QList<QBNXRange>* outSelectedRanges, QList<qint64>* outInsertionLocations);

    // What a text view keeps of a list handed to its own selection setter:
    // clamped, sorted, overlapping or touching ranges merged, and with two or
    // more ranges only the non-empty ones (the first caret when all are empty).
    static QList<QBNXRange> platformSelection(const QList<QBNXRange>& ranges, qint64 textLength);

    // The ranges sorted by location with overlapping ones merged (touching
    // ones stay apart), for edits that need disjoint ranges in order.
    static QList<QBNXRange> disjointRanges(QList<QBNXRange> ranges);
};
