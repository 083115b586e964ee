#pragma once

#include "QBNXMultiCursorTextViewExport.h"
#include <QBNXMultiCursorTextView/Model/QBNXRange.h>

class QBNXTextSource;

// Positions that the caret commands compute from the text alone.
class QBNXMULTICURSORTEXTVIEW_EXPORT QBNXTextPositions {
public:
    // The start of the line holding a position: after the line feed, carriage
    // return or carriage-return line-feed pair before it, or 0. Not found
    // stays not found; a position past the end gives not found.
    static qint64 beginningOfLine(const QBNXTextSource& text, qint64 position);
    // Where Home goes (smart Home): the first character of the line after its
    // spaces and tabs, or the line's start from there, on a line without
    // indentation and on a blank line. Not found as beginningOfLine.
    static qint64 smartBeginningOfLine(const QBNXTextSource& text, qint64 position);
    // The end of the line holding a position: at its line feed or lone
    // carriage return, between the two characters of a pair, or the end of
    // the text. Not found stays not found.
    static qint64 endOfLine(const QBNXTextSource& text, qint64 position);

    // One code unit to the left or right; a surrogate pair is stepped over
    // whole, so a caret never lands between its halves.
    static qint64 leftNeighbour(const QBNXTextSource& text, qint64 position);
    static qint64 rightNeighbour(const QBNXTextSource& text, qint64 position);

    // The composed character sequence (base character with its combining
    // marks, or a surrogate pair) that holds an index; empty at the end.
    static QBNXRange composedCharacterRange(const QBNXTextSource& text, qint64 index);

    // White space as the C library classifies it below 128 (space, tab, line
    // feed, vertical tab, form feed, carriage return), Unicode white space above.
    static bool isWhitespace(char16_t character);
    // Line feed, carriage return, vertical tab, form feed, next line, and the
    // Unicode line and paragraph separators.
    static bool isNewline(char16_t character);
};
