/*
 * Strips blanks at line ends or line starts in a single pass, building the result in a second
 * string. CRLF needs no special case, since both of its characters count as breaks.
 */
#include "MutableStringQBCore.h"

namespace QBMutableString {

namespace {

bool isBlank(QChar character)
{
    return character == u' ' || character == u'\t';
}

bool isLineBreak(QChar character)
{
    return character == u'\n' || character == u'\r';
}

} // namespace

void removeWhitespaceFromEndOfLines(QString& text)
{
    QString result;
    result.reserve(text.size());
    // Start of the run of blanks held back until the next character shows whether it is trailing;
    // -1 when there is none.
    qsizetype blanksFrom = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text.at(i);
        if (isBlank(character)) {
            if (blanksFrom < 0)
                blanksFrom = i;
            continue;
        }
        // Blanks before anything but a line break stay.
        if (blanksFrom >= 0 && !isLineBreak(character))
            result += QStringView(text).mid(blanksFrom, i - blanksFrom);
        blanksFrom = -1;
        result += character;
    }
    // A run still held back here ends the text and is dropped.
    text = result;
}

void removeWhitespaceFromBeginningOfLines(QString& text)
{
    QString result;
    result.reserve(text.size());
    bool atLineStart = true;
    for (QChar character : std::as_const(text)) {
        if (atLineStart && isBlank(character))
            continue;
        atLineStart = isLineBreak(character);
        result += character;
    }
    text = result;
}

} // namespace QBMutableString
