/*
 * Splits XML text into tokens and colours them from a theme. parseString gathers the tokens in the
 * order the tokenizer reports them, and highlightParserStringType sets the foreground of one
 * token's range according to its type. The object keeps no parsing state of its own between calls.
 */
#include "Editor/XMLHighlighter.h"

#include <MorrowCore/Highlighting/QBHighlightable.h>
#include <MorrowCore/Tokenizers/XMLParserStringType.h>
#include <MorrowCore/Tokenizers/XMLTokenizer.h>

#include <QBrush>
#include <QTextFormat>

QString XMLHighlighter::highlighterTitle() const
{
    return QStringLiteral("XML");
}

QList<QBTokenizerTokenPointer> XMLHighlighter::parseString(const QString& string)
{
    QList<QBTokenizerTokenPointer> tokens;
    XMLTokenizer tokenizer(string);
    // The callback leaves its bool argument alone and simply collects each token it is handed.
    tokenizer.enumerateTokensWithBlock([&tokens](const QBTokenizerTokenPointer& token, quint64, bool&) {
        tokens.append(token);
    });
    return tokens;
}

void XMLHighlighter::highlightParserStringType(const QBTokenizerTokenPointer& entry, QBHighlightable& highlightable,
                                               const CoderThemePointer& theme, QBRange)
{
    // Without a theme there is no colour to take, so the text keeps its present attributes.
    if (!theme)
        return;
    QColor color;
    switch (entry->type()) {
    case XMLParsingStateMarkup:
    case XMLParsingStateElementName:
        color = theme->columnNameColor();
        break;
    case XMLParsingStateElementValue:
        color = theme->numberColor();
        break;
    case XMLParsingStateAttributeName:
        color = theme->keywordColor();
        break;
    case XMLParsingStateAttributeValue:
        color = theme->tableNameColor();
        break;
    case XMLParsingStateComment:
        color = theme->commentColor();
        break;
    // Token types not listed above get no attribute at all.
    default:
        return;
    }
    highlightable.addAttribute(QTextFormat::ForegroundBrush, QBrush(color), entry->range());
}

// Holds for a comment token whose text lacks its end: "<!-- a" answers true, "<!-- a -->" false.
// Other token types answer false whatever their text.
bool XMLHighlighter::needsToExpandParserStringType(const QBTokenizerTokenPointer& entry,
                                                   const QString& targetString) const
{
    return entry->type() == XMLParsingStateComment && !targetString.endsWith(QLatin1String("-->"));
}

bool XMLHighlighter::shouldAutoCompleteTriggerForPositions(const QList<qint64>&)
{
    return false;
}

// Both output pointers are left unwritten, so a caller must not read them after the false answer.
bool XMLHighlighter::arePositionsInCommentOrString(const QList<qint64>&, quint64*, qint64*)
{
    return false;
}

#include "moc_XMLHighlighter.cpp"
