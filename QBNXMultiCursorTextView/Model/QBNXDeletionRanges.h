#pragma once

#include "QBNXMultiCursorTextViewExport.h"
#include <QBNXMultiCursorTextView/Model/QBNXRange.h>

#include <QList>

class QBNXTextSource;

// The ranges that a delete command removes at every insertion range: a
// selection goes whole, a caret takes what the command reaches.
class QBNXMULTICURSORTEXTVIEW_EXPORT QBNXDeletionRanges {
public:
    enum class Command {
        Backward,           // the character before the caret (a surrogate pair whole)
        Forward,            // the character at the caret (a surrogate pair whole)
        WordBackward,       // white space, then the word before it
        WordForward,        // white space, then the word after it
        ToBeginningOfLine,  // from the line start up to the caret
        ToEndOfLine,        // from the caret up to the line feed, which stays
    };

    // One range per insertion range, in order; overlapping results are merged
    // (carets that share a word or a line delete it once).
    static QList<QBNXRange> ranges(Command command, const QList<QBNXRange>& insertionRanges,
                                   const QBNXTextSource& text);
    // The deletion of one insertion range, unmerged.
    static QBNXRange range(Command command, QBNXRange insertionRange, const QBNXTextSource& text);

    // The composed character sequence at each range (forward) or before it
    // (backward); a range at location 0 stays as it is.
    static QList<QBNXRange> composedCharacterRanges(bool forward, const QList<QBNXRange>& insertionRanges,
                                                    const QBNXTextSource& text);
};
