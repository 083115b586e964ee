/*
 * Finds the word around a caret by scanning right to the next delimiter and left to just after the
 * previous one. The right scan starts at the caret itself and the left scan one before it, so a
 * caret at 3 in "foo bar" yields "foo". Growth across periods reuses the same two scans from
 * beyond each period.
 */
#include "StringCurrentWord.h"

namespace QBString {

namespace {

bool isWordDelimiter(QChar character)
{
    switch (character.unicode()) {
    case u'(': case u')': case u',': case u'.': case u'-': case u'+': case u'/': case u'*':
        return true;
    default:
        return character.isSpace();
    }
}

// The first delimiter at or after from, else the text's length.
qint64 wordEnd(const QString& text, qint64 from)
{
    for (qint64 i = from; i < text.size(); ++i) {
        if (isWordDelimiter(text.at(i)))
            return i;
    }
    return text.size();
}

// Just after the last delimiter before position, else 0.
qint64 wordStart(const QString& text, qint64 position)
{
    for (qint64 i = position - 1; i >= 0; --i) {
        if (isWordDelimiter(text.at(i)))
            return i + 1;
    }
    return 0;
}

QString notFound(QBRange* rangePointer)
{
    if (rangePointer)
        *rangePointer = QBMakeRange(QBNotFound, QBNotFound);
    return QString(QLatin1String(""));
}

} // namespace

QString wordFromPosition(const QString& text, qint64 position, QBRange* rangePointer)
{
    return wordFromPosition(text, position, false, rangePointer);
}

QString wordFromPosition(const QString& text, qint64 position, bool extendOnPeriods, QBRange* rangePointer)
{
    if (position < 0 || position == QBNotFound || position > text.size())
        return notFound(rangePointer);
    const qint64 end = wordEnd(text, position);
    // An end of 0 means the caret is at 0 and the text is empty or starts with a delimiter.
    if (end == 0)
        return notFound(rangePointer);
    QBRange range = QBMakeRange(wordStart(text, position), 0);
    range.length = end - range.location;

    bool grew = extendOnPeriods;
    // In "a.b.c" with the caret at 2, {2, 1} grows left to {0, 3}, then right to {0, 5}; the next
    // pass meets no period and ends. Each growth takes in at least one period, so the loop
    // terminates.
    while (grew) {
        grew = false;
        if (range.location > 0 && text.at(range.location - 1) == u'.') {
            const qint64 start = wordStart(text, range.location - 1);
            range = QBMakeRange(start, range.end() - start);
            grew = true;
        }
        if (range.end() < text.size() && text.at(range.end()) == u'.') {
            range.length = wordEnd(text, range.end() + 1) - range.location;
            grew = true;
        }
    }
    if (rangePointer)
        *rangePointer = range;
    return text.mid(range.location, range.length);
}

} // namespace QBString
