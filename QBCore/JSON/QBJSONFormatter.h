#pragma once

#include "QBCoreExport.h"
#include <QBCore/JSON/ArrayIterator.h>

#include <QChar>
#include <QList>
#include <QString>

// Re-lays JSON text without parsing it: strings stay as they are, white
// space outside strings goes, and the structure is written again
// pretty-printed or minified. Nothing is validated, so text that is not quite
// JSON is re-laid all the same.
class QBCORE_EXPORT QBJSONFormatter {
public:
    // Line feeds, the indent per level and one space after each colon.
    static QString beautify(const QString& text, const QString& indent, bool unescapeUnicodeSequence);
    static QString minify(const QString& text, bool unescapeUnicodeSequence);
    static QString format(const QString& text, const QString& indent, const QString& newLine,
                          const QString& separator, bool unescapeUnicodeSequence);

    static QList<QChar> charactersFromString(const QString& text);
    static void consumeWhitespaces(ArrayIterator<QChar>& iterator);
    // Reads a string token whose opening quote was taken. An unescaped line
    // feed ends it early, without the line feed.
    static QString consumeString(ArrayIterator<QChar>& iterator, bool unescapeUnicodeSequence);
    // With the flag, \uXXXX escapes become their characters, except those a
    // JSON string must keep escaped (quote, backslash, control characters).
    static QString performUnescaping(const QString& token, bool unescapeUnicodeSequence);
    static bool isWhitespace(QChar character);
};
