#pragma once

#include "QBSharedExport.h"
#include <QBCore/Platform/QBRange.h>

#include <QString>

// The text rules of a completion session: when typing asks, which case the
// source should use, whether a timer's answer may show, and the dotted name
// being typed.
class QBSHARED_EXPORT QBTextViewCompletionRules {
public:
    enum class Request { None, Immediately, AfterDelay };

    // What inserting the text asks for while no popup shows.
    static Request requestForTypedText(const QString& text);
    // Whether an open popup closes, without replacements, before the text
    // goes in: more than one character, or one that cannot go on with the
    // name being completed, as in the desktop's other editors.
    static bool typedTextClosesPopup(const QString& text);
    // Letters, digits and the "_", "$", "#", "@" and "." that names,
    // variables and dotted paths hold.
    static bool continuesWord(QChar c);
    // 1 upper case, 2 lower case, 0 either, from the letter before the caret
    // (underscores skipped); 1 at the text's start.
    static qint32 uppercaseMode(const QString& text, qint64 caret);
    // Whether an answer the timer asked for may show at this caret.
    static bool timerAnswerMayShow(const QString& text, qint64 caret);
    // The dotted name being typed ("sch.ta" for the partial word "ta"), or the partial word.
    static QString fullPartialWord(const QString& text, QBRange partialWordRange);
    static bool rangeInside(QBRange range, qint64 length);
};
