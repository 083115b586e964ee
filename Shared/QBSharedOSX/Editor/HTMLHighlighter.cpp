/*
 * Gives each HTML token a foreground colour chosen by its type and writes it over the token's
 * range. Markup, names and values take theme colours, while comments, scripts and styles have
 * fixed ones and are coloured even without a theme. Both position queries answer false for any
 * input.
 */
#include "Editor/HTMLHighlighter.h"
#include "Editor/HTMLParserStringType.h"
#include "Editor/HTMLPreParser.h"

#include <MorrowCore/Highlighting/QBHighlightable.h>

#include <QBrush>
#include <QTextFormat>

HTMLHighlighter::HTMLHighlighter() : m_preParser(std::make_unique<HTMLPreParser>()) {}

HTMLHighlighter::HTMLHighlighter(QTextDocument* textStorage)
    : QBSyntaxHighlighter(textStorage), m_preParser(std::make_unique<HTMLPreParser>())
{
}

HTMLHighlighter::~HTMLHighlighter() = default;

void HTMLHighlighter::highlightParserStringType(const QBTokenizerTokenPointer& entry, QBHighlightable& highlightable,
                                                const CoderThemePointer& theme, QBRange)
{
    QColor color;
    switch (entry->type()) {
    case HTMLParsingStateMarkup:
    case HTMLParsingStateElementName:
        // Without a theme the colour stays invalid, and the check after the switch then leaves the
        // text as it was.
        color = theme ? theme->columnNameColor() : QColor();
        break;
    case HTMLParsingStateElementValue:
        color = theme ? theme->numberColor() : QColor();
        break;
    case HTMLParsingStateAttributeName:
        color = theme ? theme->keywordColor() : QColor();
        break;
    case HTMLParsingStateAttributeValue:
        color = theme ? theme->tableNameColor() : QColor();
        break;
    // The platform's system colours, not the theme's.
    case HTMLParsingStateComment:
        color = QColor(142, 142, 147);
        break;
    case HTMLParsingStateJavascript:
        color = QColor(255, 149, 0);
        break;
    case HTMLParsingStateCSS:
        color = QColor(50, 173, 230);
        break;
    // HTMLParsingStateUnknown and unlisted types add no attribute at all.
    default:
        return;
    }
    if (color.isValid())
        highlightable.addAttribute(QTextFormat::ForegroundBrush, QBrush(color), entry->range());
}

bool HTMLHighlighter::needsToExpandParserStringType(const QBTokenizerTokenPointer& entry,
                                                    const QString& targetString) const
{
    // "<!-- a" gives true, "<!-- a -->" gives false; other token types never ask to expand.
    return entry->type() == HTMLParsingStateComment && !targetString.endsWith(QLatin1String("-->"));
}

bool HTMLHighlighter::shouldAutoCompleteTriggerForPositions(const QList<qint64>&)
{
    return false;
}

bool HTMLHighlighter::arePositionsInCommentOrString(const QList<qint64>&, quint64*, qint64*)
{
    // Neither output is written, so callers must not read them after this call.
    return false;
}

#include "moc_HTMLHighlighter.cpp"
