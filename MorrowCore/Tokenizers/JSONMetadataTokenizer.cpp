/*
 * Walks the text once with a small state machine (between tokens, in a string, in a number) and
 * hands each token to the block as soon as its end is known. One flag carries the block's wish to
 * stop from the delivery helper to the character loop and to the final flush after it. All of this
 * state is local to the call, so every enumeration starts afresh at the first character.
 */
#include "JSONMetadataTokenizer.h"

#include <QBCore/Extensions/StringFastEnumeration.h>
#include "Tokenizers/JSONParserTokenizerToken.h"

namespace {

inline bool isWhitespace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

inline bool isJSONDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

inline bool isPunctuation(char16_t c)
{
    return c == u'{' || c == u'}' || c == u'[' || c == u']' || c == u':' || c == u',';
}

} // namespace

JSONMetadataTokenizer::JSONMetadataTokenizer(const QString& string)
    : m_stringToParse(string)
{
}

void JSONMetadataTokenizer::enumerateTokensWithBlock(const TokenBlock& block)
{
    enumerateTokensWithBlock(block, QBMakeRange(0, m_stringToParse.size()));
}

void JSONMetadataTokenizer::enumerateTokensWithBlock(const TokenBlock& block, QBRange range)
{
    if (m_stringToParse.isEmpty() || range.length == 0)
        return;

    // A string's kind is set only when it closes, so an unterminated one is
    // never delivered.
    quint64 tokenKind = JSONParsingStateUnknown;
    qint64 tokenLocation = 0;
    quint64 state = JSONParsingStateUnknown;
    qint64 skip = 0;
    bool decimalPoint = false;
    bool stopped = false;

    // The block receives the stop flag by reference, so once it sets the flag later calls here do
    // nothing. Empty tokens are dropped as well.
    auto deliver = [&](quint64 kind, qint64 location, qint64 length) {
        if (stopped || length <= 0)
            return;
        block(std::make_shared<JSONParserTokenizerToken>(kind, QBMakeRange(location, length)), 0, stopped);
    };

    QBString::enumerateCharactersWithBlock(
        m_stringToParse,
        [&](char16_t previous, char16_t current, char16_t next, qint64 p, bool& stop) {
            if (stopped) {
                stop = true;
                return;
            }
            if (p < tokenLocation || p < skip)
                return;
            switch (state) {
            case JSONParsingStateUnknown:
                if (isWhitespace(current))
                    return;
                if (current == u'"') {
                    // The character after the opening quote never closes it.
                    skip = p + 2;
                    tokenKind = JSONParsingStateUnknown;
                    tokenLocation = p;
                    // An empty string must be delivered at once, because skip passes over its
                    // closing quote: for "" at 5 the token is {5, 2} and reading resumes at 7 with
                    // the state unchanged.
                    if (next == u'"') {
                        deliver(JSONParsingStateString, p, 2);
                    } else {
                        state = JSONParsingStateString;
                    }
                } else if (isPunctuation(current)) {
                    deliver(JSONParsingStatePunctuation, p, 1);
                } else if (isJSONDigit(current) && (previous == u':' || isWhitespace(previous))) {
                    state = JSONParsingStateNumber;
                    // Setting the kind already here, unlike for a string, lets a number that runs
                    // to the end of the text be delivered after the loop: in ": 42" it is {2, 2}.
                    tokenKind = JSONParsingStateNumber;
                    tokenLocation = p;
                }
                break;
            case JSONParsingStateString:
                if (current == u'"' && previous != u'\\') {
                    // The length counts both quotes: "ab" starting at 0 closes at 3 and gives {0,
                    // 4}.
                    deliver(JSONParsingStateString, tokenLocation, p + 1 - tokenLocation);
                    tokenKind = JSONParsingStateUnknown;
                    state = JSONParsingStateUnknown;
                }
                break;
            case JSONParsingStateNumber:
                // One point is taken into a number, and only with a digit after it: ":12.5}" gives
                // {1, 4}, while in ":1.2.3" the second point ends the token after "1.2".
                if (current == u'.' && isJSONDigit(next) && !decimalPoint) {
                    decimalPoint = true;
                } else if (!isJSONDigit(current)) {
                    // The character that ends a number is not looked at again.
                    deliver(JSONParsingStateNumber, tokenLocation, p - tokenLocation);
                    tokenKind = JSONParsingStateUnknown;
                    decimalPoint = false;
                    state = JSONParsingStateUnknown;
                }
                break;
            default:
                break;
            }
            // Ends the walk on the same character whose delivery made the block ask for it.
            if (stopped)
                stop = true;
        });

    if (!stopped && tokenKind != JSONParsingStateUnknown)
        deliver(tokenKind, tokenLocation, m_stringToParse.size() - tokenLocation);
}
