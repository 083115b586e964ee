#pragma once

#include "QBNXMultiCursorTextViewExport.h"
#include <QBNXMultiCursorTextView/Model/QBNXRange.h>

#include <QList>
#include <QStringList>

class QBNXTextSource;

// Where each line of a multi-caret paste goes.
class QBNXMULTICURSORTEXTVIEW_EXPORT QBNXPastePlan {
public:
    struct Target {
        QBNXRange range;  // in the text as it was before the paste
        QString line;
    };

    // The pasted text as lines: split at every line feed, after carriage
    // returns became line feeds (the document keeps no carriage returns). A
    // text ending with a line feed gives a last, empty line.
    static QStringList lines(const QString& pastedText);

    // The targets of the lines, in order. A single line with several ranges
    // goes into every range; otherwise line i goes into range i, and lines
    // beyond the ranges go onto the text lines after the last range, at the
    // column of its start (at a line's end when it is shorter), and at the
    // end of the text once the text runs out.
    static QList<Target> targets(const QList<QBNXRange>& ranges, QStringList lines, const QBNXTextSource& text);
};
