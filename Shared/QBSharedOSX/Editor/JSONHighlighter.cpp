/*
 * Splits JSON text into tokens with a tokenizer made for each call, then colours each token's
 * range from the theme by its type. Highlighting and the unfinished-string test both treat the two
 * quote styles as strings.
 */
#include "Editor/JSONHighlighter.h"

#include <MorrowCore/Highlighting/QBHighlightable.h>
#include <MorrowCore/Tokenizers/JSONMetadataTokenizer.h>
#include <MorrowCore/Tokenizers/JSONParserTokenizerToken.h>

#include <QBrush>
#include <QTextFormat>

namespace {

// Strings in apostrophes; the tokenizer reports double-quoted ones as 3.
constexpr quint64 apostropheString = 2;

} // namespace

QString JSONHighlighter::highlighterTitle() const
{
    return QStringLiteral("JSON");
}

QList<QBTokenizerTokenPointer> JSONHighlighter::parseString(const QString& string)
{
    QList<QBTokenizerTokenPointer> tokens;
    JSONMetadataTokenizer tokenizer(string);
    // The stop flag is left alone, so the list holds each token reported, in the order reported.
    tokenizer.enumerateTokensWithBlock([&tokens](const QBTokenizerTokenPointer& token, quint64, bool&) {
        tokens.append(token);
    });
    return tokens;
}

void JSONHighlighter::highlightParserStringType(const QBTokenizerTokenPointer& entry, QBHighlightable& highlightable,
                                                const CoderThemePointer& theme, QBRange)
{
    // Every colour here comes from the theme, so without one the text is left untouched.
    if (!theme)
        return;
    QColor color;
    switch (entry->type()) {
    case JSONParsingStatePunctuation:
        color = theme->keywordColor();
        break;
    case apostropheString:
    case JSONParsingStateString:
        color = theme->stringColor();
        break;
    case JSONParsingStateNumber:
        color = theme->numberColor();
        break;
    // Remaining types get the plain colour explicitly, which replaces a colour left from an
    // earlier pass.
    default:
        color = theme->plainTextColor();
        break;
    }
    highlightable.addAttribute(QTextFormat::ForegroundBrush, QBrush(color), entry->range());
}

bool JSONHighlighter::needsToExpandParserStringType(const QBTokenizerTokenPointer& entry,
                                                    const QString& targetString) const
{
    QChar quote;
    if (entry->type() == apostropheString)
        quote = u'\'';
    else if (entry->type() == JSONParsingStateString)
        quote = u'"';
    else
        return false;
    // The size test is needed because a lone quote also ends with a quote: "\"" is unfinished,
    // "\"a\"" is complete.
    return targetString.size() <= 1 || !targetString.endsWith(quote);
}

#include "moc_JSONHighlighter.cpp"
