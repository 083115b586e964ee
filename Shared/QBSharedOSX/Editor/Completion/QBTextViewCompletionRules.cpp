/*
 * Answers, from plain strings and caret offsets, how a completion session reacts to typing. The
 * methods are static and keep nothing between calls, so they need no order. A caret offset stands
 * before the character at the same index, which is why the letter just typed is at caret - 1.
 */
#include "Editor/Completion/QBTextViewCompletionRules.h"

#include <QBCore/Logging/QBLogHelper.h>

QBTextViewCompletionRules::Request QBTextViewCompletionRules::requestForTypedText(const QString& text)
{
    // Only the first character decides. Empty text gives a null QChar, which fails both tests and
    // ends in AfterDelay; so does a space, which the silent list leaves out.
    const QChar first = text.isEmpty() ? QChar() : text.at(0);
    if (first == u'.')
        return Request::Immediately;
    static const QString silent = QStringLiteral("()\"',;\t\n");
    if (!first.isNull() && silent.contains(first))
        return Request::None;
    return Request::AfterDelay;
}

bool QBTextViewCompletionRules::typedTextClosesPopup(const QString& text)
{
    // Else a Return typed right after ";" or ")" would insert the entry
    // the list still shows for the word before.
    return text.size() != 1 || !continuesWord(text.at(0));
}

bool QBTextViewCompletionRules::continuesWord(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#' || c == u'@' || c == u'.';
}

qint32 QBTextViewCompletionRules::uppercaseMode(const QString& text, qint64 caret)
{
    if (caret <= 0 || caret > text.size())
        return 1;
    // For "us_" with the caret at 3 the index steps from 2 to 1, finds "s" and gives 2. Stopping
    // at 0 keeps at() in range when only underscores precede the caret.
    qint64 index = caret - 1;
    while (text.at(index) == u'_' && index > 0)
        --index;
    const QChar c = text.at(index);
    if (c.isUpper())
        return 1;
    if (c.isLower())
        return 2;
    return 0;
}

bool QBTextViewCompletionRules::timerAnswerMayShow(const QString& text, qint64 caret)
{
    if (caret < text.size()) {
        const QChar next = text.at(caret);
        static const QString allowed = QStringLiteral("],(),;");
        if (!next.isSpace() && !allowed.contains(next)) {
            QBLog(QStringLiteral("There is a character after the cursor. Autocomplete was triggered by timer and will not display."));
            return false;
        }
    }
    if (caret > 0 && caret <= text.size() && text.at(caret - 1) == u'\n') {
        QBLog(QStringLiteral("Last character was a newline and Autocomplete was triggered by a timer. Will not be displayed."));
        return false;
    }
    return true;
}

QString QBTextViewCompletionRules::fullPartialWord(const QString& text, QBRange partialWordRange)
{
    const QString partial = text.mid(partialWordRange.location, partialWordRange.length);
    if (partialWordRange.location < 2 || text.at(partialWordRange.location - 1) != u'.')
        return partial;
    // In "from sch.ta" with the range {9, 2}, the scan stops at the space at 4 and returns mid(5,
    // 6), "sch.ta".
    for (qint64 i = partialWordRange.location - 1; i >= 0; --i) {
        if (text.at(i).isSpace())
            return text.mid(i + 1, partialWordRange.end() - i - 1);
    }
    return partial;
}

bool QBTextViewCompletionRules::rangeInside(QBRange range, qint64 length)
{
    // An empty range at the very end of the text passes.
    return range.location != QBNotFound && range.location >= 0 && range.length >= 0 &&
           range.location + range.length <= length;
}
