#pragma once

#include "QBNXMultiCursorTextViewExport.h"
#include <QBNXMultiCursorTextView/Model/QBNXRange.h>

#include <QList>
#include <QString>

#include <optional>

class QBNXTextSource;

// The text computations behind the line commands; an empty answer is a
// refusal, which the view signals with a beep.
class QBNXMULTICURSORTEXTVIEW_EXPORT QBNXLineCommands {
public:
    // Swapping the lines of the main selection with a neighbouring line: the
    // text removed, then the text inserted at a position counted in the text
    // after the removal, and the selection afterwards.
    struct LineMove {
        QBNXRange removed;
        qint64 insertionPoint = 0;
        QString inserted;
        QBNXRange selection;
    };
    static std::optional<LineMove> moveUp(const QBNXTextSource& text, QBNXRange mainSelection);
    static std::optional<LineMove> moveDown(const QBNXTextSource& text, QBNXRange mainSelection);

    // A copy of the selection's lines, ended by a carriage return and a line
    // feed, to insert at the start of its first line.
    struct Duplicate {
        qint64 insertionPoint = 0;
        QString copy;
    };
    static std::optional<Duplicate> duplicate(const QBNXTextSource& text, QBNXRange mainSelection);

    // One caret per line break inside the selection and one at its end; empty
    // when the selection holds no line break.
    static QList<QBNXRange> endOfLineCarets(const QBNXTextSource& text, QBNXRange selection);

    // The range a caret added above or below the ranges gets, from the
    // position q found one line further; empty when there is no such line.
    // Above takes the length of the last range, below that of the first, cut
    // before any line break.
    static std::optional<QBNXRange> rangeAbove(const QBNXTextSource& text, const QList<QBNXRange>& ranges, qint64 q);
    static std::optional<QBNXRange> rangeBelow(const QBNXTextSource& text, const QList<QBNXRange>& ranges, qint64 q);

private:
    // A selection of whole lines ends after a line feed: the line after it is not taken along.
    static qint64 linesLength(const QBNXTextSource& text, QBNXRange selection);
};
