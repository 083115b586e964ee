/*
 * Splits XML text into tokens in two passes: a state machine reads every character and collects
 * the tokens in a list, then the list is tidied and handed to the block. The token being read is
 * open, without a length, until a later character or the end of the text closes it. The state is
 * the kind of that token, and it decides what the next character means. Tokens are shared objects,
 * so the list sees each change made to the current one.
 */
#include "XMLTokenizer.h"

#include <QBCore/Extensions/StringFastEnumeration.h>
#include "Tokenizers/XMLParserStringType.h"

#include <QList>

#include <memory>

namespace {

using XMLToken = std::shared_ptr<XMLParserStringType>;

inline bool isXMLWhitespace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

inline bool isLetterOrDigit(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// QBNotFound as the length marks a token whose end has not been met yet.
inline bool isOpen(const XMLToken& token)
{
    return token->range().length == QBNotFound;
}

} // namespace

XMLTokenizer::XMLTokenizer(const QString& string)
    : m_stringToParse(string)
{
}

void XMLTokenizer::enumerateTokensWithBlock(const TokenBlock& block)
{
    enumerateTokensWithBlock(block, QBMakeRange(0, m_stringToParse.size()));
}

// As an example, <a b="c"> gives markup {0, 1}, element name {1, 2}, attribute name {3, 1}, markup
// {4, 1} for the equals sign, attribute value {5, 3} with its quotes, and markup {8, 1}.
void XMLTokenizer::enumerateTokensWithBlock(const TokenBlock& block, QBRange range)
{
    const qint64 textLength = m_stringToParse.size();
    // The range is checked but not applied: a valid one that is not empty has the whole text
    // tokenized. Subtracting the location, rather than adding the length to it, keeps the test
    // from overflowing.
    if (textLength == 0 || range.length == 0 || range.location < 0 || range.location > textLength
        || range.length > textLength - range.location)
        return;

    QList<XMLToken> tokens;
    // The text before the first "<" belongs to this token, which never joins
    // the list.
    XMLToken current = std::make_shared<XMLParserStringType>(XMLParsingStateUnknown, QBMakeRange(0, QBNotFound));
    quint64 state = XMLParsingStateUnknown;
    bool commentStart = false;
    // Set, among other places, at the ">" after an element name or a quoted value, and cleared at
    // "<". In the markup state it means that the tag is finished, so what follows is element text
    // and not a name.
    bool closing = false;
    char16_t quote = 0;

    // A token whose length is already fixed keeps it.
    auto closeAt = [&](qint64 p) {
        if (isOpen(current))
            current->setRange(QBMakeRange(current->range().location, p - current->range().location));
    };
    // Copies the closing flag into the new token, so the flag must be set before the call. The
    // previous token is not ended here; that has to happen first, because current is replaced.
    auto begin = [&](quint64 kind, qint64 p) {
        current = std::make_shared<XMLParserStringType>(kind, QBMakeRange(p, QBNotFound));
        current->setIsClosingElement(closing);
        tokens.append(current);
        state = kind;
    };
    auto startMarkup = [&](qint64 p) {
        closeAt(p);
        begin(XMLParsingStateMarkup, p);
    };

    QBString::enumerateCharactersWithBlock(m_stringToParse, [&](char16_t previous, char16_t c, char16_t next, qint64 p,
                                                                bool&) {
        const QBRange range = current->range();
        // When a token was begun ahead of the current character, as after "-->", the characters
        // before its start are passed over.
        if ((!isOpen(current) && range.location + range.length <= p) || range.location > p)
            return;

        // p is the first dash of "<!--", so the comment starts two back, at the "<". With p at 2
        // the markup token begun at 0 would be left empty and is removed; further on it is cut at
        // p - 2, which keeps a ">" standing before the comment.
        if (commentStart && c == u'-' && next == u'-' && previous == u'!') {
            closing = false;
            if (p < 3) {
                tokens.removeOne(current);
            } else {
                closeAt(p - 2);
            }
            begin(XMLParsingStateComment, p - 2);
        } else if (state != XMLParsingStateAttributeName) {
            commentStart = c == u'!' && previous == u'<' && next == u'-';
        }

        // p is the last "[" of the opening, eight after its "<". In "<a><![CDATA[x]]>" p is 11 and
        // the name began at 6, so the section starts at 3.
        if (p >= 10 && previous == u'A' && c == u'[' && state == XMLParsingStateElementName && tokens.size() >= 2
            && QStringView(m_stringToParse).mid(p - 8, 9).compare(u"<![CDATA[", Qt::CaseInsensitive) == 0) {
            // The name that began after "<![" becomes the section, from its "<".
            current->setType(XMLParsingStateElementValue);
            current->setIsCData(true);
            current->setRange(QBMakeRange(current->range().location - 3, QBNotFound));
            state = XMLParsingStateElementValue;
        }

        switch (state) {
        case XMLParsingStateUnknown:
            if (c == u'<') {
                closing = false;
                startMarkup(p);
            }
            break;
        case XMLParsingStateMarkup:
            if (c == u'/' && previous == u'<') {
                // "</" is one piece of markup.
            } else if (c == u'/') {
                closing = true;
                current->setRange(QBMakeRange(current->range().location, p + 1 - current->range().location));
                begin(XMLParsingStateUnknown, p + 1);
            } else if (c == u'<') {
                closing = false;
            } else if (closing) {
                // A ">" stays in the token, which makes "/>" one piece of markup; another
                // character is the first of the element's text.
                if (c != u'>') {
                    closeAt(p);
                    begin(XMLParsingStateElementValue, p);
                }
            } else if (isLetterOrDigit(c) || c == u'_') {
                closeAt(p);
                begin(XMLParsingStateElementName, p);
            }
            break;
        case XMLParsingStateElementName:
            if (!closing && isXMLWhitespace(c) && isLetterOrDigit(next)) {
                // The name keeps the white space before its first attribute.
                closing = true;
                quote = 0;
                closeAt(p + 1);
                begin(XMLParsingStateAttributeName, p + 1);
            } else if (c == u'>' || (c == u'/' && previous != u'<')) {
                closing = true;
                startMarkup(p);
            }
            break;
        case XMLParsingStateElementValue:
            if (current->isCData()) {
                // p is the second "]", so p + 2 lies just past the ">" and the section keeps its
                // whole ending.
                if (previous == u']' && c == u']' && next == u'>') {
                    closeAt(p + 2);
                    closing = false;
                    startMarkup(p + 2);
                }
            } else if (c == u'<') {
                closing = false;
                startMarkup(p);
            }
            break;
        case XMLParsingStateAttributeName:
            if (c == u'=') {
                closing = false;
                closeAt(p);
                begin(XMLParsingStateMarkup, p);
                // The length is fixed at once, because the value token replaces current on the
                // next line and closeAt could no longer reach this one.
                current->setRange(QBMakeRange(p, 1));
                begin(XMLParsingStateAttributeValue, p + 1);
            } else if (c == u'>' || c == u'/') {
                closing = c == u'/';
                startMarkup(p);
            } else if (c == u'<') {
                closing = false;
                startMarkup(p);
            }
            break;
        case XMLParsingStateAttributeValue:
            if (quote == 0) {
                if (c == u'"' || c == u'\'') {
                    // Remembers which quote opened the value, so the other kind, "<" and "/" count
                    // as text until the same quote returns.
                    quote = c;
                } else if (c == u'/') {
                    closing = true;
                    startMarkup(p);
                } else if (c == u'<') {
                    closing = false;
                    startMarkup(p);
                }
            } else if (c == quote) {
                closeAt(p + 1);
                closing = false;
                quote = 0;
                // Beginning the markup here avoids an empty attribute name in front of the ">".
                if (next == u'>') {
                    closing = true;
                    startMarkup(p + 1);
                } else {
                    // White space before the next attribute becomes part of its name token. When
                    // "/" follows the quote directly, this token ends with no length and is not
                    // delivered.
                    begin(XMLParsingStateAttributeName, p + 1);
                }
            }
            break;
        case XMLParsingStateComment:
            if (previous == u'-' && c == u'-' && next == u'>') {
                closeAt(p + 2);
                closing = false;
                begin(XMLParsingStateUnknown, p + 2);
            }
            break;
        default:
            break;
        }
    });

    closeAt(textLength);
    // In "a<!--" the markup token {1, 0} stands first, emptied by the comment that took over its
    // "<".
    if (!tokens.isEmpty() && (isOpen(tokens.first()) || tokens.first()->range().length == 0))
        tokens.removeFirst();
    // A text that ends in "-->" leaves an empty token begun at its very end.
    if (!tokens.isEmpty() && tokens.last()->range().length == 0)
        tokens.removeLast();
    // Equal neighbours join pairwise; of three, the third stays apart.
    for (qint64 index = 0; index + 1 < tokens.size(); ++index) {
        const XMLToken& token = tokens.at(index);
        const XMLToken& following = tokens.at(index + 1);
        if (token->type() != following->type())
            continue;
        const qint64 followingEnd =
            isOpen(following) ? textLength : following->range().location + following->range().length;
        token->setRange(QBMakeRange(token->range().location, followingEnd - token->range().location));
        token->setIsClosingElement(following->isClosingElement());
        // The removal must come last, since following refers to the entry that goes.
        tokens.removeAt(index + 1);
    }
    if (!tokens.isEmpty() && isOpen(tokens.last()))
        tokens.last()->setRange(
            QBMakeRange(tokens.last()->range().location, textLength - tokens.last()->range().location));

    bool stop = false;
    // Delivery begins after the whole text has been read, so a stop saves only the remaining
    // calls. Empty tokens inside the list are skipped here and not earlier, so they still kept
    // equal neighbours apart in the joining above.
    for (const XMLToken& token : std::as_const(tokens)) {
        if (token->range().length == 0 || isOpen(token))
            continue;
        block(token, 0, stop);
        if (stop)
            break;
    }
}
